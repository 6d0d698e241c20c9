#include "gui/panel_cache_style.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace qmx::gui {

namespace {

// Faces larger than this are drawn directly: the cache is for the boxes of
// a window, not for whatever a style may be asked to fill.
constexpr int kMaxCachedPixels = 1024 * 128;

bool integral(qreal v) { return v == std::floor(v); }

}  // namespace

PanelCacheStyle::PanelCacheStyle(QStyle* base) : QProxyStyle(base) {}

void PanelCacheStyle::dropOldest() const {
    std::vector<std::uint64_t> ages;
    ages.reserve(faces_.size());
    for (const auto& [k, f] : faces_) ages.push_back(f.used);
    auto mid = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
    std::nth_element(ages.begin(), mid, ages.end());
    const std::uint64_t cut = *mid;
    for (auto i = faces_.begin(); i != faces_.end();) i = i->second.used < cut ? faces_.erase(i) : std::next(i);
}

bool PanelCacheStyle::reusable(const QStyleOption* option, const QPainter* painter, const QWidget* widget) {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (!frame || !painter || !painter->device()) return false;
    // A text box of its own; those inside a list or a spin box belong to
    // their owner's face.
    if (!qobject_cast<const QLineEdit*>(widget)) return false;
    if (const QWidget* owner = widget->parentWidget())
        if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner)) return false;
    const QSize size = option->rect.size();
    if (size.isEmpty() || size.width() * size.height() > kMaxCachedPixels) return false;
    // A patterned or textured fill depends on where the box sits.
    if (option->palette.base().style() != Qt::SolidPattern) return false;
    // Copying the pixmap equals drawing only where the painter would have
    // drawn the same pixels at an offset.
    const QTransform& t = painter->worldTransform();
    if (t.type() > QTransform::TxTranslate || !integral(t.dx()) || !integral(t.dy())) return false;
    if (painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver) return false;
    return true;
}

void PanelCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    if (element != PE_PanelLineEdit || !reusable(option, painter, widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    const qreal ratio = painter->device()->devicePixelRatio();
    const QSize size = option->rect.size();
    // A box that fills its own background (the window's text boxes do) has
    // that colour under its face's rounded corners: the face is kept with
    // it, opaque, and copies as a plain block of pixels.
    QColor under = Qt::transparent;
    if (widget->autoFillBackground()) {
        const QBrush& b = widget->palette().brush(widget->backgroundRole());
        if (b.style() == Qt::SolidPattern && b.isOpaque()) under = b.color();
    }
    const Key key{size.width(),
                  size.height(),
                  static_cast<std::int64_t>(option->state),
                  option->palette.cacheKey(),
                  static_cast<std::int64_t>(option->palette.currentColorGroup()),
                  frame->lineWidth,
                  frame->midLineWidth,
                  static_cast<std::int64_t>(frame->features),
                  static_cast<std::int64_t>(std::llround(ratio * 1000)),
                  static_cast<std::int64_t>(option->direction),
                  static_cast<std::int64_t>(painter->renderHints()),
                  static_cast<std::int64_t>(under.rgba())};
    auto it = faces_.find(key);
    if (it == faces_.end()) {
        if (faces_.size() >= kMaxFaces) dropOldest();
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(under);
        QStyleOptionFrame at(*frame);
        at.rect = QRect(QPoint(0, 0), size);
        QPainter p(&pixmap);
        p.setRenderHints(painter->renderHints());
        QProxyStyle::drawPrimitive(element, &at, &p, widget);
        p.end();
        it = faces_.emplace(key, Face{std::move(pixmap), 0}).first;
    }
    it->second.used = ++clock_;
    const QPixmap& face = it->second.pixmap;
    painter->drawPixmap(option->rect.topLeft(), face);
}

}  // namespace qmx::gui
