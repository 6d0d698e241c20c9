#pragma once
// Where the main window's controls go: the command area on top, always in
// sight, and the rest on four pages. Each panel lays out its own controls
// (the *_layout.h fragments beside this file); the window only puts the
// fragments together.
#include <functional>
#include <string>

#include "gui/layout.h"

namespace qmx::gui {

// `comPath(n)` is the device path of COM port n ("" when none); it notes
// each item of the port list and the chosen port beside the list.
layout::WindowLayout form1Layout(std::function<std::string(int port)> comPath);

}  // namespace qmx::gui
