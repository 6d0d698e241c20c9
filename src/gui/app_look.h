#pragma once
// The look of every window of the tool: one widget style and a face that
// has the Chinese characters, whatever the desktop's defaults are. The
// program and the window tests use the same, so the widths the tests
// measure are the widths the user sees.

namespace qmx::gui {

// Call once, after the QApplication exists and before any window.
void applyAppLook();

}  // namespace qmx::gui
