#pragma once
// Plain translations between the control model and Qt: colours, keys,
// texts.
#include <QColor>
#include <QKeyEvent>
#include <QPalette>
#include <QString>
#include <string>

#include "ui/color.h"

namespace qmx::gui {

// An RGB colour as it is; a system colour as the application's palette
// paints that role.
QColor toQColor(const ui::Color& c, const QPalette& palette);

// The window key code of a Qt key event (Enter 13, Esc 27, F1 112, ...),
// 0 for a key that has none.
int windowKeyCode(const QKeyEvent& e);
// Shift 1, Ctrl 2, Alt 4.
int windowShiftState(Qt::KeyboardModifiers m);

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }

}  // namespace qmx::gui
