#pragma once
// Where the link's controls go on the main window (link::LinkPanel): the
// link choice, the port or device list with the start, stop, pause and
// exit buttons, the status line and the two counters.
#include <functional>
#include <string>
#include <vector>

#include "gui/layout.h"

namespace qmx::gui::link_layout {

// The frame of the two link options.
layout::Box choiceBox();

// The box "通讯", in strips: the port or device list and the buttons after
// it; the status line and the counters, then `besideCounters`; then the
// rows `below`. The cells and rows given are other panels' controls that
// the window keeps in this box.
layout::Box commBox(std::vector<layout::Cell> besideCounters, std::vector<layout::Row> below);

// The hints of the link's controls. `comPath(n)` is the device path of COM
// port n ("" when none); it notes each item of the port list and the chosen
// port beside the list.
layout::Hints hints(std::function<std::string(int port)> comPath);

// The port number of a "COMn" text, or 0.
int comPortNumber(const std::string& item);

}  // namespace qmx::gui::link_layout
