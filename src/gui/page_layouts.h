#pragma once
// Where the controls of the parameter pages go. Each page is a window with
// a fixed border: its frames side by side, its buttons below.
#include <optional>
#include <string>

#include "gui/layout.h"

namespace qmx::gui {

// The layout of the window of that name, or nullopt for a window that has
// none of its own (it is then arranged by its frames).
std::optional<layout::WindowLayout> pageLayout(const std::string& formName);

}  // namespace qmx::gui
