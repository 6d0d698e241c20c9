/*
 * Installs PanelCacheStyle wrapping Fusion, and a font list with the CJK face first and the
 * current family last as a fallback.
 */
#include "gui/app_look.h"

#include <QApplication>
#include <QFont>
#include <QStringList>
#include <QStyleFactory>

#include "gui/panel_cache_style.h"

namespace qmx::gui {

void applyAppLook() {
    QApplication::setStyle(new PanelCacheStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), font.family()});
    QApplication::setFont(font);
}

}  // namespace qmx::gui
