#pragma once
// The tool's widget style: the base style, except that the face of a text
// box (its filled, rounded, antialiased frame) is drawn once into a pixmap
// and then only copied. The idle poll changes a status box and a counter
// with every exchange; drawing that frame afresh each time cost more than
// everything else the window does between two requests.
//
// The pixmap is reused only for a face drawn the same way: same size, state,
// palette, frame widths and pixel ratio, onto a painter that does nothing
// but copy it (no scaling, rotation, opacity or other composition). Any
// other face is drawn by the base style as it always was.
#include <QPixmap>
#include <QProxyStyle>
#include <array>
#include <cstdint>
#include <map>

namespace qmx::gui {

class PanelCacheStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes ownership of `base` (QProxyStyle's rule).
    explicit PanelCacheStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Faces kept at most; beyond, the oldest half goes (a window shows a
    // few dozen sizes and colours of boxes).
    static constexpr std::size_t kMaxFaces = 256;

private:
    static bool reusable(const QStyleOption* option, const QPainter* painter, const QWidget* widget);
    void dropOldest() const;

    // Everything the base style draws a face from, and the colour under it.
    using Key = std::array<std::int64_t, 12>;
    struct Face {
        QPixmap pixmap;
        std::uint64_t used = 0;
    };
    mutable std::map<Key, Face> faces_;
    mutable std::uint64_t clock_ = 0;
};

}  // namespace qmx::gui
