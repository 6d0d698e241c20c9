#pragma once
// Where the AQ station's controls go: the channel types and output values
// on top; the current, voltage and DQ result frames on the left, each with
// its button group level with it on the right; the module addresses and
// the status line at the bottom.
#include "gui/layout.h"

namespace qmx::gui {

layout::WindowLayout formAQLayout();

}  // namespace qmx::gui
