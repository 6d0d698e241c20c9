// The desktop tool as qmxsetw puts it together, on the offscreen platform,
// with the simulated device behind COM1 on the same event loop: the Qt
// window opens, pressing the Qt button "通讯开始" reads the device and the
// system-information boxes of the Qt window show it.
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <array>

#include "app/form1_controls.h"
#include "main_window_rig.h"
#include "mainwin/form1_shell.h"

namespace qmx::app {
namespace {

TEST_F(MainWindowTest, PressingStartFillsTheSystemInformationOfTheQtWindow) {
    program->show();
    gui::FormView& view = program->mainView();
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(view.windowTitle().toStdString(),
              "KVR5ADQ,KVR5AAQ,KVR5000,KVR4000,ZNB5000,HWT50DQ,ZNB4000设置软件 V1.4.1 (用户版)");
    auto& f = program->form1().controls;

    // COM1 is the simulated device; its path is the item's tooltip and
    // stands beside the list.
    auto* ports = qt<QComboBox>("ComPort");
    ASSERT_NE(ports, nullptr);
    ASSERT_GE(ports->count(), 1);
    EXPECT_EQ(ports->itemText(0).toStdString(), "COM1");
    EXPECT_EQ(ports->itemData(0, Qt::ToolTipRole).toString().toStdString(), ptyPath);
    bool pathShown = false;
    for (auto* l : view.findChildren<QLabel*>())
        if (l->text().toStdString() == ptyPath && !l->isHidden()) pathShown = true;
    EXPECT_TRUE(pathShown);

    auto* start = qt<QPushButton>("StartRun");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text().toStdString(), "通讯开始");
    ASSERT_TRUE(startSerialLink()) << "status line: " << qtText("Text2");
    EXPECT_EQ(qtText("txtSeries"), "0012");  // the simulated device's serial sequence
    EXPECT_EQ(qtText("lblNUM"), "95201605090012");  // device code 7, made 2016-05-09
    EXPECT_EQ(qtText("txtModuleAddr"), "1");
    EXPECT_EQ(qtText("txtIp", 0), "127");
    // Every box of the Qt window says what the model holds.
    for (ui::Control* c : f.controls()) {
        auto* box = dynamic_cast<ui::TextBox*>(c);
        if (!box) continue;
        auto* e = qobject_cast<QLineEdit*>(view.widgetFor(*box));
        ASSERT_NE(e, nullptr) << box->displayName();
        EXPECT_EQ(e->text().toStdString(), box->text()) << box->displayName();
    }
    EXPECT_TRUE(view.unplaced().empty()) << "not in the layout: " << view.unplaced().front();
    // No failure escaped a handler, and the layout named no control the
    // window lacks (either would have been reported in a box).
    for (const auto& m : dialogs->messages()) EXPECT_EQ(m.text.find("程序内部错误"), std::string::npos) << m.text;
}

// The engineer's first step on the network: the prompt and no serial
// port, with whatever the program has built of the other subsystems.
TEST_F(MainWindowTest, ChoosingTheNetworkFirstShowsItsPromptAndPutsThePortListAway) {
    program->show();
    gui::FormView& view = program->mainView();
    auto& f = program->form1().controls;
    auto* ports = qt<QComboBox>("ComPort");
    ASSERT_NE(ports, nullptr);
    ASSERT_FALSE(ports->isHidden());
    QLabel* portCaption = nullptr;
    for (auto* l : view.findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8("串口")) portCaption = l;
    ASSERT_NE(portCaption, nullptr);

    QTest::mouseClick(qt<QRadioButton>("optComm", 1), Qt::LeftButton);
    ASSERT_TRUE(f.optComm[1].value());
    EXPECT_EQ(qtText("Text2"), "点击“开始”后，请选择设备IP");
    EXPECT_TRUE(ports->isHidden());
    EXPECT_FALSE(f.ComPort.enabled());
    EXPECT_TRUE(portCaption->isHidden());
    // The path of the port beside the list goes with it.
    for (auto* l : view.findChildren<QLabel*>())
        EXPECT_FALSE(l->text().toStdString() == ptyPath && !l->isHidden());
    EXPECT_TRUE(qt<QPushButton>("StartRun")->isEnabled());
    EXPECT_TRUE(qt<QPushButton>("bt_CheckRAM")->isHidden());
    EXPECT_EQ(program->form1().station.state().AQSerialLink, 0);

    // And back: the list, its first port and the serial prompt.
    QTest::mouseClick(qt<QRadioButton>("optComm", 0), Qt::LeftButton);
    EXPECT_EQ(qtText("Text2"), "确保接线无误后，选择通信方式，点击“开始”按钮");
    EXPECT_FALSE(ports->isHidden());
    EXPECT_TRUE(ports->isEnabled());
    EXPECT_EQ(ports->currentText().toStdString(), "COM1");
    EXPECT_EQ(program->form1().station.state().AQSerialLink, -1);
}

TEST_F(MainWindowTest, TheProgressBarShowsWithItsPercentageBesideIt) {
    program->show();
    auto& f = program->form1().controls;
    auto* bar = qt<QProgressBar>("ProgressBar");
    auto* label = qt<QLabel>("lb_ProgProc");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(label->isHidden());
    mainwin::ProgressStart(f, 4, false);
    mainwin::ProgressStep(f, 1);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text().toStdString(), " 50%");
    EXPECT_EQ(bar->value() - bar->minimum(), (bar->maximum() - bar->minimum()) / 2);
    // Side by side in one strip of the command area.
    ASSERT_EQ(bar->parentWidget(), label->parentWidget());
    bool sideBySide = false;
    for (auto* strip : bar->parentWidget()->findChildren<QHBoxLayout*>())
        if (strip->indexOf(bar) >= 0) sideBySide = strip->indexOf(label) == strip->indexOf(bar) + 1;
    EXPECT_TRUE(sideBySide);
}

TEST_F(MainWindowTest, EscInTheQtWindowClosesTheProgram) {
    program->show();
    gui::FormView& view = program->mainView();
    bool unloaded = false;
    int ended = 0;
    QObject::connect(&view, &gui::FormView::unloaded, [&] { unloaded = true; });
    program->onEnd = [&] { ++ended; };
    view.activateWindow();
    QApplication::processEvents();
    // Qt hands a key to the widget with the focus (one was chosen when
    // the window opened), else to the window.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &view;
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_TRUE(unloaded);
    EXPECT_FALSE(program->form1().controls.loaded());
    EXPECT_FALSE(view.isVisible());
    // The program ends once the key's handler is over.
    EXPECT_EQ(ended, 0);
    QApplication::processEvents();
    EXPECT_EQ(ended, 1);
}

// The zero/full edit mode in the Qt window: F8, Right and Enter copy the
// live A/D code of channel 1 into its zero cell, and Esc cancels, so that
// the cells of both rows show the device's values again.
TEST_F(MainWindowTest, EscInTheEditModeShowsTheDeviceValuesAgainInTheQtCells) {
    // The zero row's eleven texts, then the full row's.
    const std::array<const char*, 22> deviceRows{
        "-120",  "7",     "340", "0",     "12",    "-9",    "2048",  "15",    "16",    "170",   "99999",
        "31000", "31001", "-2",  "65536", "30004", "30005", "30006", "30007", "30008", "30009", "2147483647"};
    sim->state().zero = {-120, 7, 340, 0, 12, -9, 2048, 15, 16, 170, 99999};
    sim->state().full = {31000, 31001, -2, 65536, 30004, 30005, 30006, 30007, 30008, 30009, 2147483647};
    sim->state().adCode = {4410, 4411, 4412, 4413, 4414, 4415, 4416, 4417, 4418, 4419, 4420};
    program->show();
    gui::FormView& view = program->mainView();
    view.activateWindow();
    ASSERT_TRUE(startSerialLink()) << "status line: " << qtText("Text2");
    auto rowsShown = [&] {
        bool all = true;
        for (int k = 0; k < 22; ++k) all = all && qtText("ChnlDis", 11 + k) == deviceRows[static_cast<std::size_t>(k)];
        return all;
    };
    ASSERT_TRUE(program->loop().runUntil(rowsShown, 20000));
    // As the keyboard does it: each event to the widget that has the focus
    // then (an arrow on a button moves the focus on as it is pressed).
    auto focused = [&]() -> QWidget* {
        QApplication::processEvents();
        return QApplication::focusWidget() ? QApplication::focusWidget() : &view;
    };
    auto press = [&](Qt::Key key) {
        QWidget* t = focused();
        QTest::keyPress(t, key);
        t = focused();
        QTest::keyRelease(t, key);
    };

    press(Qt::Key_F8);
    ASSERT_TRUE(program->loop().runUntil([&] { return qtText("ChnlDis", 1) == "4411"; }, 20000));
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(qtText("ChnlDis", 12), "4411");

    press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(program->form1().channels.zeroFullMode(), 0);
    for (int k = 0; k < 22; ++k)
        EXPECT_EQ(qtText("ChnlDis", 11 + k), deviceRows[static_cast<std::size_t>(k)]) << "cell " << 11 + k;
}

// The ZigBee page's timing dialog runs modal in a window of its own: the
// page's button returns only once 确定 has hidden the dialog, the link
// waiting meanwhile, and the write with the new timing words follows.
TEST_F(MainWindowTest, TheZigbeeTimingDialogRunsModalUntilItIsAnswered) {
    program->show();
    ASSERT_TRUE(startSerialLink());
    auto& f = program->form1().controls;
    auto& pages = program->form1().pages.windows;
    QTest::mouseClick(qt<QPushButton>("btShowZigBee"), Qt::LeftButton);
    ASSERT_TRUE(program->loop().runUntil([&] { return pages.zigbee.Cmd_Advance.enabled(); }, 20000));
    // Something to write: one channel, a MAC and an EXPANID.
    pages.zigbee.Check1[0].setValue(1);
    pages.zigbee.txt_AC[0].setText("1");
    pages.zigbee.txt_EXPAN[0].setText("2");
    QApplication::processEvents();
    gui::FormView* page = program->viewOf("ZigBee");
    gui::FormView* dialog = program->viewOf("ZigbeeAdvanceParam");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(dialog, nullptr);

    bool modal = false, held = false;
    QTimer::singleShot(0, [&] {
        modal = dialog->isVisible() && dialog->isModal();
        held = program->loop().held();
        for (ui::TextBox* box : {&pages.zigbeeAdvance.Text1, &pages.zigbeeAdvance.Text2,
                                 &pages.zigbeeAdvance.Text3, &pages.zigbeeAdvance.Text4})
            box->setText("100");
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->widgetFor("Cmd_Ok")), Qt::LeftButton);
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(page->widgetFor("Cmd_Advance")), Qt::LeftButton);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(held);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(program->loop().held());
    EXPECT_EQ(pages.zigbeeAdvance.Text5.text(), "1");
    EXPECT_TRUE(program->loop().runUntil([&] { return f.Text2.text() == "写入zigbee参数成功"; }, 5000));
}

}  // namespace
}  // namespace qmx::app
