#pragma once
// Where the lamp panel's controls go (demo::LampsPanel): one box, the
// lamps' line over the lamp number and its button. A window's layout puts
// this box where it wants it; the fragment names the lamp panel's controls
// only.
#include "gui/layout.h"

namespace qmx::demo::lamps_layout {

gui::layout::Box lampsBox();

}  // namespace qmx::demo::lamps_layout
