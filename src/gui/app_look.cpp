#include "gui/app_look.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace qmx::gui {

void applyAppLook() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), font.family()});
    QApplication::setFont(font);
}

}  // namespace qmx::gui
