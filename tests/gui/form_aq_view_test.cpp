// The AQ station's Qt window as the program shows it: opened by the main
// window's hidden button's procedure, without a maximise button, on a
// 1366x768 screen, every control placed, the result boxes wide enough for
// the longest reading, the channel types the device reports shown.
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include "main_window_rig.h"

namespace qmx::app {
namespace {

TEST_F(MainWindowTest, TheAqStationOpensCentredWithEveryControlPlacedAndItsReadingsShown) {
    sim->state().aqType = {1, 1, 1, 1, 0, 0, 2, 2};
    program->show();
    ASSERT_TRUE(startSerialLink());
    program->form1().station.bt_AQAuto_Click();
    gui::FormView* view = program->viewOf("Form_AQ");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle().toStdString(), "AQ检测");
    EXPECT_FALSE(view->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(view->unplaced().empty());
    EXPECT_LE(view->width(), 1366);
    EXPECT_LE(view->height(), 768);
    EXPECT_EQ(view->tabs(), nullptr);

    for (const char* name : {"AQZ_M", "AQF_M", "AQ_M_20", "AQ_M_10", "AQ_M_0", "AQZ_V", "AQF_V", "AQ_V_10", "AQ_V_5",
                             "AQ_F_0", "AQ_T_0"})
        for (int i = 0; i < 8; ++i) {
            auto* e = qobject_cast<QLineEdit*>(view->widgetFor(name, i));
            ASSERT_NE(e, nullptr) << name << i;
            EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(QStringLiteral("-65.536"))) << name << i;
        }

    auto* type6 = qobject_cast<QComboBox*>(view->widgetFor("cbAQType", 6));
    ASSERT_NE(type6, nullptr);
    ASSERT_TRUE(program->loop().runUntil([&] { return type6->currentText() == QStringLiteral("开关量输出"); }, 5000))
        << program->form1().station.form().Text1.text();
    auto* type0 = qobject_cast<QComboBox*>(view->widgetFor("cbAQType", 0));
    EXPECT_EQ(type0->currentText().toStdString(), "电流输出");
    EXPECT_FALSE(type0->isEnabled());

    // The main window rests under the station and comes back after it.
    EXPECT_FALSE(program->mainView().isEnabled());
    view->close();
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(program->mainView().isEnabled());
}

}  // namespace
}  // namespace qmx::app
