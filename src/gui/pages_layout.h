#pragma once
// Where the parameter pages' controls on the main window go
// (pages::PagesPanel): the page openers, the Profibus state, the
// stored-parameter commands and the restore of selected groups. The pages'
// own windows are laid out in page_windows_layout.h.
#include "gui/layout.h"

namespace qmx::gui::pages_layout {

// The page openers, the Profibus state and the stored-parameter commands.
layout::Box paramBox();
// The parameter groups to restore and their command.
layout::Box restoreBox();
// The openers of four of the pages, in a strip: the window keeps them
// under the lamps of their parameter blocks.
layout::Row blockOpeners();

// The hints of the pages' controls on the main window.
layout::Hints hints();

}  // namespace qmx::gui::pages_layout
