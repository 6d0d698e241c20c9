#pragma once
// Where the main window's own controls (mainwin::ShellPanel: the clock, the
// progress bar, the display mode of the readings) and the system
// information (mainwin::SysInfoPanel) go on the main window.
#include <vector>

#include "gui/layout.h"

namespace qmx::gui::mainwin_layout {

// ---- the window's own controls
// The clock.
std::vector<layout::Cell> clockLabel();
// The progress bar, which grows into the room its strip leaves, and its
// percentage.
std::vector<layout::Cell> progress();
// The frame of the display mode of the live readings.
layout::Cell measureMode();

// ---- the system information
// The read and write buttons.
std::vector<layout::Cell> readWrite();
// The device's identity, versions, addresses, production date and tags.
layout::Box deviceBox();
// The network addresses, the gateway download and the MAC address.
layout::Box networkBox();
// The A/D and scan settings.
layout::Box adBox();
// The settings of device serial port p (0 or 1).
layout::Box portBox(int p);
// The lamps of the parameter blocks, each beside the caption of its block,
// then the rows `below` (other panels' controls kept in this box).
layout::Box flashBox(std::vector<layout::Row> below);

// The hints of the system information's controls.
layout::Hints hints();

}  // namespace qmx::gui::mainwin_layout
