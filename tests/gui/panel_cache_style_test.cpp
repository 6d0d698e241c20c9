// The tool's style copies a text box's face from a pixmap instead of
// drawing it each time. It must look exactly as the base style draws it,
// in every state a box can be in, and a change of size, state or colours
// must never show a face drawn for another.
#include <QImage>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "gui/panel_cache_style.h"
#include "test_app.h"

namespace qmx::gui {
namespace {

// The base style, counting the faces it is asked to draw.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        if (e == PE_PanelLineEdit) ++faces;
        QProxyStyle::drawPrimitive(e, o, p, w);
    }
    mutable int faces = 0;
};

// A box as the window's text boxes are: opaque, on the window's colour.
std::unique_ptr<QLineEdit> box(QStyle* style) {
    auto b = std::make_unique<QLineEdit>();
    b->setStyle(style);
    b->setBackgroundRole(QPalette::Window);
    b->setAutoFillBackground(true);
    b->resize(283, 25);
    return b;
}

QImage shot(QLineEdit& b) { return b.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// Largest difference of any colour channel of any pixel (0: the same
// picture); images of different sizes differ entirely.
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 255;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

void setBase(QLineEdit& b, const QColor& c) {
    QPalette pal = b.palette();
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Text, Qt::white);
    b.setPalette(pal);
}

TEST(PanelCacheStyle, TheCopiedFaceLooksAsTheBaseStyleDrawsItInEveryState) {
    test::app();
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    PanelCacheStyle cached(QStyleFactory::create(QStringLiteral("Fusion")));
    auto direct = box(plain.get());
    auto copied = box(&cached);

    // One pair of boxes goes through all the states in turn, so a face
    // kept from an earlier state would show in a later one.
    const struct {
        const char* what;
        std::function<void(QLineEdit&)> change;
    } steps[] = {
        {"a status text", [](QLineEdit& b) { b.setText(QStringLiteral("读温度测量值成功")); }},
        {"another text", [](QLineEdit& b) { b.setText(QStringLiteral("读AD转换码")); }},
        {"a red back colour", [](QLineEdit& b) { setBase(b, QColor(255, 0, 0)); }},
        {"green after red", [](QLineEdit& b) { setBase(b, QColor(0, 255, 0)); }},
        {"disabled", [](QLineEdit& b) { b.setEnabled(false); }},
        {"enabled again", [](QLineEdit& b) { b.setEnabled(true); }},
        {"read-only", [](QLineEdit& b) { b.setReadOnly(true); }},
        {"narrower", [](QLineEdit& b) { b.resize(74, 25); }},
        {"taller", [](QLineEdit& b) { b.resize(74, 40); }},
        {"bold", [](QLineEdit& b) {
             QFont f = b.font();
             f.setBold(true);
             b.setFont(f);
         }},
        {"without a frame", [](QLineEdit& b) { b.setFrame(false); }},
        {"the frame back", [](QLineEdit& b) { b.setFrame(true); }},
        {"right to left", [](QLineEdit& b) { b.setLayoutDirection(Qt::RightToLeft); }},
        // A box that leaves its background to what lies behind it.
        {"not filling its background", [](QLineEdit& b) { b.setAutoFillBackground(false); }},
        {"on a red window colour", [](QLineEdit& b) {
             QPalette pal = b.palette();
             pal.setColor(QPalette::Window, QColor(255, 0, 0));
             b.setPalette(pal);
         }},
    };
    for (const auto& s : steps) {
        s.change(*direct);
        s.change(*copied);
        EXPECT_EQ(largestDifference(shot(*direct), shot(*copied)), 0) << s.what;
    }
}

TEST(PanelCacheStyle, AFaceIsDrawnOnceAndAgainOnlyWhenItsLookChanges) {
    test::app();
    auto* base = new CountingStyle;
    PanelCacheStyle cached(base);
    auto b = box(&cached);
    b->setText(QStringLiteral("读AD转换码"));

    (void)shot(*b);
    EXPECT_EQ(base->faces, 1);
    // What the idle poll does to a status box: new text, same face.
    for (const char* t : {"", "读温度测量值成功", "", "读入AO/DI/DO数值"}) {
        b->setText(QString::fromUtf8(t));
        (void)shot(*b);
    }
    EXPECT_EQ(base->faces, 1) << "a new text reuses the face";

    setBase(*b, QColor(255, 0, 0));
    (void)shot(*b);
    EXPECT_EQ(base->faces, 2) << "a new back colour draws a new face";
    b->resize(100, 25);
    (void)shot(*b);
    EXPECT_EQ(base->faces, 3) << "so does a new size";
    b->setEnabled(false);
    (void)shot(*b);
    EXPECT_EQ(base->faces, 4) << "and a new state";
}

TEST(PanelCacheStyle, KeepsABoundedNumberOfFacesAndStillReusesTheRecentOnes) {
    test::app();
    auto* base = new CountingStyle;
    PanelCacheStyle cached(base);
    auto b = box(&cached);
    const int sizes = static_cast<int>(PanelCacheStyle::kMaxFaces) + 20;
    for (int i = 0; i < sizes; ++i) {
        b->resize(40 + i, 25);
        (void)shot(*b);
    }
    EXPECT_EQ(base->faces, sizes);
    // The latest faces survive the trimming; the first ones were dropped.
    b->resize(40 + sizes - 1, 25);
    (void)shot(*b);
    EXPECT_EQ(base->faces, sizes);
    b->resize(40, 25);
    (void)shot(*b);
    EXPECT_EQ(base->faces, sizes + 1);
}

}  // namespace
}  // namespace qmx::gui
