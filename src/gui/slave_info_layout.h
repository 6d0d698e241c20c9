#pragma once
// Where the controls of the slave-device table page go: one table of the
// sixteen rows under their column headings, the two buttons below it.
#include "gui/layout.h"

namespace qmx::gui {

layout::WindowLayout slaveInfoLayout();

}  // namespace qmx::gui
