#pragma once
// Where the controls go in the AQ station's own window (Form_AQ): the
// channel types and output values on top; the current, voltage and DQ
// result frames on the left, each with its button group level with it on
// the right; the module addresses and the status line at the bottom. The
// station's opener on the main window is laid out in aqstation_layout.h.
#include "gui/layout.h"

namespace qmx::gui {

layout::WindowLayout stationWindowLayout();

}  // namespace qmx::gui
