#pragma once
// Where the AQ station's control on the main window goes
// (aqstation::StationPanel): the button that opens the station. The
// station's own window is laid out in station_window_layout.h.
#include <vector>

#include "gui/layout.h"

namespace qmx::gui::aqstation_layout {

// The station's opener; the window keeps it with the upgrade commands.
std::vector<layout::Cell> opener();

// The hints of the opener: the main window keeps it hidden.
layout::Hints hints();

}  // namespace qmx::gui::aqstation_layout
