#pragma once
// Where the controls go in the parameter pages' own windows
// (pages::PageWindows). Each page is a window with a fixed border: its
// frames side by side, its buttons below. The pages' controls on the main
// window (their openers and commands) are laid out in pages_layout.h.
#include <optional>
#include <string>

#include "gui/layout.h"

namespace qmx::gui {

// The layout of the window of that name, or nullopt for a window that has
// none of its own (it is then arranged by its frames).
std::optional<layout::WindowLayout> pageWindowLayout(const std::string& formName);

}  // namespace qmx::gui
