/*
 * Converts the control model's colours to Qt colours, and Qt key events and modifier flags to the
 * window codes the model uses. The functions keep no state. toQColor reads only the palette it is
 * given, so a system colour follows whichever palette the caller passes.
 */
#include "gui/qt_mapping.h"

#include "ui/keys.h"

namespace qmx::gui {

QColor toQColor(const ui::Color& c, const QPalette& p) {
    // An RGB colour ignores the palette; only system colours are looked up.
    if (!c.isSystem()) return QColor(c.red(), c.green(), c.blue());
    using S = ui::SystemColor;
    switch (c.systemColor()) {
        case S::ScrollBar: return p.color(QPalette::Mid);
        case S::Desktop: return p.color(QPalette::Dark);
        // The caption colours name the Active or Inactive group explicitly, while most roles here
        // take the palette's current group; GrayText likewise reads the Disabled group.
        case S::ActiveCaption: return p.color(QPalette::Active, QPalette::Highlight);
        case S::InactiveCaption: return p.color(QPalette::Inactive, QPalette::Highlight);
        case S::Menu: return p.color(QPalette::Window);
        case S::Window: return p.color(QPalette::Base);
        case S::WindowFrame: return p.color(QPalette::Shadow);
        case S::MenuText: return p.color(QPalette::WindowText);
        case S::WindowText: return p.color(QPalette::Text);
        case S::CaptionText: return p.color(QPalette::Active, QPalette::HighlightedText);
        case S::ActiveBorder: return p.color(QPalette::Window);
        case S::InactiveBorder: return p.color(QPalette::Window);
        case S::AppWorkspace: return p.color(QPalette::Dark);
        case S::Highlight: return p.color(QPalette::Highlight);
        case S::HighlightText: return p.color(QPalette::HighlightedText);
        case S::ButtonFace: return p.color(QPalette::Button);
        case S::ButtonShadow: return p.color(QPalette::Dark);
        case S::GrayText: return p.color(QPalette::Disabled, QPalette::Text);
        case S::ButtonText: return p.color(QPalette::ButtonText);
        case S::InactiveCaptionText: return p.color(QPalette::Inactive, QPalette::HighlightedText);
        case S::ButtonHighlight: return p.color(QPalette::Light);
        case S::DarkShadow3D: return p.color(QPalette::Shadow);
        case S::Light3D: return p.color(QPalette::Midlight);
        case S::InfoText: return p.color(QPalette::ToolTipText);
        case S::InfoBackground: return p.color(QPalette::ToolTipBase);
    }
    // Reached by a system colour the switch does not list, which then paints as the window
    // background.
    return p.color(QPalette::Window);
}

int windowKeyCode(const QKeyEvent& e) {
    const int k = e.key();
    // Digits, letters and F1 to F12 are contiguous runs in both schemes, so an offset maps them:
    // Qt::Key_C is two past Key_A and becomes ui::KeyA + 2.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return ui::Key0 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return ui::KeyA + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return ui::KeyF1 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Backspace: return ui::KeyBack;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab; both give the Tab code, and the Shift travels
        // separately through windowShiftState.
        case Qt::Key_Backtab: return ui::KeyTab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return ui::KeyReturn;
        case Qt::Key_Shift: return ui::KeyShift;
        case Qt::Key_Control: return ui::KeyControl;
        case Qt::Key_Alt: return ui::KeyMenu;
        case Qt::Key_Pause: return ui::KeyPause;
        case Qt::Key_Escape: return ui::KeyEscape;
        case Qt::Key_Space: return ui::KeySpace;
        case Qt::Key_PageUp: return ui::KeyPageUp;
        case Qt::Key_PageDown: return ui::KeyPageDown;
        case Qt::Key_End: return ui::KeyEnd;
        case Qt::Key_Home: return ui::KeyHome;
        case Qt::Key_Left: return ui::KeyLeft;
        case Qt::Key_Up: return ui::KeyUp;
        case Qt::Key_Right: return ui::KeyRight;
        case Qt::Key_Down: return ui::KeyDown;
        case Qt::Key_Insert: return ui::KeyInsert;
        case Qt::Key_Delete: return ui::KeyDelete;
        // Every key not listed here, including keypad and Meta keys that fall outside the runs
        // above, gives 0.
        default: return 0;
    }
}

// Only Shift, Ctrl and Alt count, and Meta is dropped. Shift with Ctrl gives ShiftMask | CtrlMask,
// which is 3 by the header's values.
int windowShiftState(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= ui::ShiftMask;
    if (m & Qt::ControlModifier) s |= ui::CtrlMask;
    if (m & Qt::AltModifier) s |= ui::AltMask;
    return s;
}

}  // namespace qmx::gui
