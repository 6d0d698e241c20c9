// The main window as an engineer sees it on a 1366x768 screen: the page
// stays where the user put it, every box is wide enough for the longest
// text it is given, the controls the window keeps hidden leave no hole,
// and every widget can be found by its control's name and is named for
// screen readers.
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gui/bindings.h"
#include "gui/page_windows_layout.h"
#include "main_window_rig.h"

namespace qmx::app {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string pageInView(gui::FormView& view) { return view.tabs()->tabText(view.tabs()->currentIndex()).toStdString(); }

void pickPage(gui::FormView& view, const char* title) {
    QTabBar* bar = view.tabs()->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == QString::fromUtf8(title)) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    ASSERT_EQ(pageInView(view), title);
}

// Where a key typed into the window goes first.
QWidget* keyTarget(gui::FormView& view) {
    QWidget* f = QApplication::focusWidget();
    return f && f->window() == &view ? f : &view;
}

TEST_F(MainWindowTest, TheSystemPageStaysInViewAfterTheSerialStartAndF8BringsTheChannelPage) {
    program->show();
    gui::FormView& view = program->mainView();
    auto& f = program->form1().controls;
    ASSERT_EQ(pageInView(view), "系统参数");
    ASSERT_TRUE(startSerialLink()) << "status line: " << qtText("Text2");
    EXPECT_EQ(pageInView(view), "系统参数");

    // The start gave the focus to an option on the AQ page; the page stayed
    // and the option gets the keyboard when the user turns to its page.
    ASSERT_EQ(f.activeControl(), &f.OpAqSingle);
    EXPECT_FALSE(view.widgetFor(f.OpAqSingle)->hasFocus());
    pickPage(view, "AQ通道");
    EXPECT_TRUE(view.widgetFor(f.OpAqSingle)->hasFocus());

    // A procedure's focus move to a control of another page, with the user
    // on the system page: the page stays.
    pickPage(view, "系统参数");
    f.OpAqUnion.setFocus();
    EXPECT_EQ(f.activeControl(), &f.OpAqUnion);
    EXPECT_EQ(pageInView(view), "系统参数");

    // F8 starts the zero/full edit on the channel page.
    QTest::keyClick(keyTarget(view), Qt::Key_F8);
    EXPECT_EQ(pageInView(view), "AI通道");
    // Outside the edit mode the edit keys leave the page alone.
    pickPage(view, "系统参数");
    QTest::keyClick(keyTarget(view), Qt::Key_Left);
    EXPECT_EQ(pageInView(view), "系统参数");
    // In it (its cancel button enabled), they bring the channel page.
    f.cmdZFCancel.setEnabled(true);
    QTest::keyClick(keyTarget(view), Qt::Key_Right);
    EXPECT_EQ(pageInView(view), "AI通道");
}

// The write command, clicked with another page in view, refuses a box of
// the system page: the engineer sees that box, with the keyboard in it,
// behind the message that names it.
TEST_F(MainWindowTest, AWriteRefusedForABoxBringsThatBoxIntoViewBehindItsMessage) {
    program->show();
    gui::FormView& view = program->mainView();
    auto& f = program->form1().controls;
    ASSERT_TRUE(startSerialLink()) << "status line: " << qtText("Text2");
    // Every box the read-back left empty gets a number.
    for (ui::Control* c : f.controls())
        if (auto* b = dynamic_cast<ui::TextBox*>(c); b && b->text().empty()) b->setText("0");
    f.txtIp[3].setText("256");
    pickPage(view, "AI通道");

    std::string pageAtMessage;
    QWidget* keyboardAtMessage = nullptr;
    dialogs->pushAnswer([&](const platform::MessageBox&) {
        pageAtMessage = pageInView(view);
        keyboardAtMessage = QApplication::focusWidget();
        return platform::Answer::Ok;
    });
    const std::size_t shown = dialogs->messages().size();
    QTest::mouseClick(qt<QPushButton>("cmdSetPara"), Qt::LeftButton);

    ASSERT_EQ(dialogs->messages().size(), shown + 1);
    EXPECT_EQ(dialogs->messages().back().text, "IP地址(第4段)应为0到255之间的数，参数未写入！请核查后再操作");
    EXPECT_EQ(pageAtMessage, "系统参数");
    EXPECT_EQ(keyboardAtMessage, view.widgetFor("txtIp", 3));
    EXPECT_EQ(f.activeControl(), &f.txtIp[3]);
}

// "40000" typed into channel 2's "上限报警" among fifteen limits that
// convert, then "写入", as the engineer does it in the Qt window on either
// link: the message names the box with the box's text selected in the
// keyboard behind it, nothing reaches the device, no "通讯超时" follows
// the alarm write's three seconds, and every limit box shows what was
// typed.
class RefusedLimitTest : public MainWindowTest {
protected:
    // The window shown, the link started on the serial line or the network.
    void start(bool network) {
        program->show();
        if (network) startNetworkLink();
        else ASSERT_TRUE(startSerialLink()) << "status line: " << qtText("Text2");
    }
    // F7 with `bad` in channel 2's upper limit: named, nothing sent, the
    // device's limits as they were.
    void f7Refused(bool network, const QString& bad) {
        start(network);
        if (HasFatalFailure()) return;
        const auto held = sim->state().aiUp;
        typeLimitsAndWrite(Press::F7, bad);
        EXPECT_EQ(sim->state().aiUp, held);
    }
    void startNetworkLink() {
        auto& f = program->form1().controls;
        QTest::mouseClick(qt<QRadioButton>("optComm", 1), Qt::LeftButton);
        QTest::mouseClick(qt<QPushButton>("StartRun"), Qt::LeftButton);
        sim->serveUdp({"127.0.0.2", 0});
        sim->startAnnouncements({"127.0.0.1", program->form1().link.discoverySocket().localPort()}, 1000);
        ASSERT_TRUE(program->loop().runUntil([&] { return f.cmbDevice.listCount() == 1; }, 5000));
        f.cmbDevice.setListIndex(0);
        ASSERT_TRUE(program->loop().runUntil([&] { return !qtText("txtDeviceType").empty(); }, 20000))
            << "status line: " << qtText("Text2");
    }

    // "写入" of the alarm group, or F7 where the keyboard is: the system
    // write, whose long block carries the same limits.
    enum class Press { WriteButton, F7 };

    // The read-back over, its last reply in, the limits shown.
    void waitForTheReadBack() {
        auto& f = program->form1().controls;
        ASSERT_TRUE(program->loop().runUntil(
            [&] {
                return program->form1().link.state().MainChannel.JobTop == 0 && !f.Timer2.enabled() &&
                       !qtText("txt_AIDown", 7).empty();
            },
            20000));
    }

    // The engineer's typing: a click into the box, its text selected, the
    // keys.
    QLineEdit* typeInto(const char* name, int index, const QString& text) {
        QLineEdit* e = qt<QLineEdit>(name, index);
        if (!e) return nullptr;
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClicks(e, text);
        return e;
    }

    // The poll's text, or the success text of the write and its wait over.
    bool writeDone() {
        auto& f = program->form1().controls;
        const std::string t = qtText("Text2");
        return program->form1().link.state().MainChannel.JobTop == 0 && !f.Timer2.enabled() &&
               (t == "设置配置信息成功" || t == "写系统参数成功" || sim->state().aiUp[2] == 1000);
    }

    void typeLimitsAndWrite(Press press = Press::WriteButton, const QString& bad = "40000",
                            const std::string& expected =
                                "上限报警 通道2应为-32768到32767之间的数，参数未写入！请核查后再操作") {
        gui::FormView& view = program->mainView();
        auto& f = program->form1().controls;
        waitForTheReadBack();
        if (HasFatalFailure()) return;
        pickPage(view, "AI通道");
        std::vector<std::pair<QLineEdit*, QString>> typed;
        for (int i = 0; i < 8; ++i)
            for (const char* column : {"txt_AIUp", "txt_AIDown"}) {
                const bool up = std::string_view(column) == "txt_AIUp";
                const QString text = up && i == 2 ? bad : QString::number(up ? 100 + i : -100 - i);
                QLineEdit* e = qt<QLineEdit>(column, i);
                ASSERT_NE(e, nullptr);
                QTest::mouseClick(e, Qt::LeftButton);
                e->selectAll();
                QTest::keyClicks(e, text);
                ASSERT_EQ(e->text(), text);
                typed.push_back({e, text});
            }
        QLineEdit* refused = qt<QLineEdit>("txt_AIUp", 2);
        ASSERT_EQ(f.txt_AIUp[2].text(), bad.toStdString());

        const std::size_t from = sim->log().size();
        std::string pageAtMessage;
        QWidget* keyboardAtMessage = nullptr;
        QString selectedAtMessage;
        dialogs->pushAnswer([&](const platform::MessageBox&) {
            pageAtMessage = pageInView(view);
            keyboardAtMessage = QApplication::focusWidget();
            selectedAtMessage = refused->selectedText();
            return platform::Answer::Ok;
        });
        const std::size_t shown = dialogs->messages().size();
        const std::string statusBefore = qtText("Text2");
        if (press == Press::WriteButton) {
            QTest::mouseClick(qt<QPushButton>("cmd_WriteAIWarning"), Qt::LeftButton);
        } else {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        }

        ASSERT_EQ(dialogs->messages().size(), shown + 1);
        const auto message = dialogs->messages().back();
        EXPECT_EQ(message.text, expected);
        EXPECT_EQ(message.title, "提示");
        EXPECT_EQ(pageAtMessage, "AI通道");
        EXPECT_EQ(keyboardAtMessage, refused);
        EXPECT_EQ(selectedAtMessage, bad);

        // The alarm write would have waited three seconds for its reply, the
        // system write five (serial) or ten (network).
        EXPECT_NE(qtText("Text2"), "正在设置系统信息，请稍候");
        if (press == Press::F7) {
            EXPECT_EQ(qtText("Text2"), statusBefore);
        }
        EXPECT_FALSE(program->loop().runUntil([&] { return qtText("Text2") == "通讯超时"; },
                                              press == Press::F7 ? 11000 : 3500));
        EXPECT_EQ(requestsBesidesThePoll(from), std::vector<std::string>{});
        for (const auto& [e, text] : typed) EXPECT_EQ(e->text(), text) << e->objectName().toStdString();
        EXPECT_EQ(dialogs->messages().size(), shown + 1);
    }
};

TEST_F(RefusedLimitTest, OnTheSerialLink) {
    start(false);
    if (HasFatalFailure()) return;
    typeLimitsAndWrite();
}

TEST_F(RefusedLimitTest, OnTheNetworkLink) {
    start(true);
    if (HasFatalFailure()) return;
    typeLimitsAndWrite();
}

// The same limit with F7, the system write of a device that takes the long
// block: before, its low 16 bits went out (-25536) and the write reported
// success.
TEST_F(RefusedLimitTest, F7OnTheSerialLink) { f7Refused(false, "40000"); }
TEST_F(RefusedLimitTest, F7OnTheNetworkLink) { f7Refused(true, "40000"); }

// Letters O for zeros, and a fraction, in a limit: read by the number they
// start with, or rounded, they went out as 1 and 3 and the write said it was
// done.
TEST_F(RefusedLimitTest, F7WithLettersForZerosOnTheSerialLink) { f7Refused(false, "1OO"); }
TEST_F(RefusedLimitTest, F7WithLettersForZerosOnTheNetworkLink) { f7Refused(true, "1OO"); }

TEST_F(RefusedLimitTest, AFractionAtTheAlarmButton) {
    start(false);
    if (HasFatalFailure()) return;
    const auto held = sim->state().aiUp;
    typeLimitsAndWrite(Press::WriteButton, "2.7", "上限报警 通道2应为-32768到32767之间的整数，参数未写入！请核查后再操作");
    EXPECT_EQ(sim->state().aiUp, held);
}

// A press of "通道使能" whose write is refused toggles nothing: before, the
// button turned to "Disabled" and the next write sent the channel
// disabled, after the engineer was told "参数未写入". Put right, F7 sends
// the device's own enable and the read-back shows it.
class RefusedEnableTest : public RefusedLimitTest {
protected:
    void toggleRefusedThenWrite() {
        gui::FormView& view = program->mainView();
        auto& f = program->form1().controls;
        const auto& record = program->form1().channels.sysInfo();
        waitForTheReadBack();
        if (HasFatalFailure()) return;
        pickPage(view, "AI通道");
        QPushButton* enable = qt<QPushButton>("cmdChnlEnable", 0);
        ASSERT_NE(enable, nullptr);
        const QColor green(0, 255, 0);
        ASSERT_EQ(enable->text(), "Enabled");
        ASSERT_EQ(enable->palette().color(QPalette::Button), green);
        ASSERT_EQ(sim->state().sys.chnlEnable[0], 1);
        QLineEdit* refused = typeInto("txt_AIUp", 2, "40000");
        ASSERT_NE(refused, nullptr);

        const std::size_t from = sim->log().size();
        const std::size_t shown = dialogs->messages().size();
        QString buttonAtMessage;
        dialogs->pushAnswer([&](const platform::MessageBox&) {
            buttonAtMessage = enable->text();
            return platform::Answer::Ok;
        });
        QTest::mouseClick(enable, Qt::LeftButton);

        ASSERT_EQ(dialogs->messages().size(), shown + 1);
        EXPECT_EQ(dialogs->messages().back().text, "上限报警 通道2应为-32768到32767之间的数，参数未写入！请核查后再操作");
        EXPECT_EQ(buttonAtMessage, "Enabled");
        EXPECT_EQ(enable->text(), "Enabled");
        EXPECT_EQ(enable->palette().color(QPalette::Button), green);
        EXPECT_EQ(record.ChnlEnable[0], 1);
        EXPECT_FALSE(program->loop().runUntil([&] { return qtText("Text2") == "通讯超时"; }, 11000));
        EXPECT_EQ(requestsBesidesThePoll(from), std::vector<std::string>{});
        EXPECT_EQ(refused->text(), "40000");

        // Put right, F7 where the keyboard is.
        ASSERT_NE(typeInto("txt_AIUp", 2, "1000"), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        EXPECT_EQ(qtText("Text2"), "正在设置系统信息，请稍候");
        ASSERT_TRUE(program->loop().runUntil([&] { return writeDone(); }, 30000)) << qtText("Text2");
        EXPECT_EQ(sim->state().aiUp[2], 1000);
        EXPECT_EQ(sim->state().sys.chnlEnable[0], 1);
        EXPECT_EQ(enable->text(), "Enabled");

        // What the device holds, read back.
        pickPage(view, "系统参数");
        QTest::mouseClick(qt<QPushButton>("cmdGetSys"), Qt::LeftButton);
        ASSERT_TRUE(program->loop().runUntil(
            [&] { return program->form1().link.state().MainChannel.JobTop == 0 && !f.Timer2.enabled(); }, 30000));
        EXPECT_EQ(enable->text(), "Enabled");
        EXPECT_EQ(enable->palette().color(QPalette::Button), green);
        EXPECT_EQ(dialogs->messages().size(), shown + 1);
    }
};

TEST_F(RefusedEnableTest, OnTheSerialLink) {
    start(false);
    if (HasFatalFailure()) return;
    toggleRefusedThenWrite();
}

TEST_F(RefusedEnableTest, OnTheNetworkLink) {
    start(true);
    if (HasFatalFailure()) return;
    toggleRefusedThenWrite();
}

// An engineering value beyond 32 bits, F7 pressed from another page: the
// refusal names it as the channels' own write does, with "AI通道" brought
// into view and the box selected. Before, F7 ended in its trap and said
// nothing.
class RefusedEngineeringTest : public RefusedLimitTest {
protected:
    void beyond32Bits() {
        gui::FormView& view = program->mainView();
        waitForTheReadBack();
        if (HasFatalFailure()) return;
        pickPage(view, "AI通道");
        QLineEdit* prj = typeInto("prjTxt", 3, "1e10");
        ASSERT_NE(prj, nullptr);
        ASSERT_EQ(prj->text(), "1e10");
        pickPage(view, "系统参数");
        QLineEdit* addr = qt<QLineEdit>("txtModuleAddr");
        QTest::mouseClick(addr, Qt::LeftButton);

        const std::size_t from = sim->log().size();
        const std::size_t shown = dialogs->messages().size();
        const auto held = sim->state().prjval;
        std::string pageAtMessage;
        QWidget* keyboardAtMessage = nullptr;
        QString selectedAtMessage;
        dialogs->pushAnswer([&](const platform::MessageBox&) {
            pageAtMessage = pageInView(view);
            keyboardAtMessage = QApplication::focusWidget();
            selectedAtMessage = prj->selectedText();
            return platform::Answer::Ok;
        });
        const std::string statusBefore = qtText("Text2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);

        ASSERT_EQ(dialogs->messages().size(), shown + 1);
        const auto message = dialogs->messages().back();
        EXPECT_EQ(message.text, "工程校准值超出范围!");
        EXPECT_EQ(message.title, "提示");
        EXPECT_EQ(message.icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(pageAtMessage, "AI通道");
        EXPECT_EQ(keyboardAtMessage, prj);
        EXPECT_EQ(selectedAtMessage, "1e10");
        EXPECT_EQ(qtText("Text2"), statusBefore);
        EXPECT_FALSE(program->loop().runUntil([&] { return qtText("Text2") == "通讯超时"; }, 11000));
        EXPECT_EQ(requestsBesidesThePoll(from), std::vector<std::string>{});
        EXPECT_EQ(sim->state().prjval, held);
        EXPECT_EQ(prj->text(), "1e10");
    }
};

TEST_F(RefusedEngineeringTest, F7OnTheSerialLink) {
    start(false);
    if (HasFatalFailure()) return;
    beyond32Bits();
}

TEST_F(RefusedEngineeringTest, F7OnTheNetworkLink) {
    start(true);
    if (HasFatalFailure()) return;
    beyond32Bits();
}

// A module address the byte cannot hold, typed on "系统参数" and written
// with "置参数(F7)": before, 300 went out as 44 and the device answered at
// another address than the one typed.
TEST_F(RefusedLimitTest, AModuleAddressBeyondAByteIsNamedAtTheButton) {
    start(false);
    if (HasFatalFailure()) return;
    gui::FormView& view = program->mainView();
    auto& f = program->form1().controls;
    ASSERT_TRUE(program->loop().runUntil(
        [&] { return program->form1().link.state().MainChannel.JobTop == 0 && !f.Timer2.enabled(); }, 20000));
    pickPage(view, "系统参数");
    QLineEdit* addr = qt<QLineEdit>("txtModuleAddr");
    ASSERT_NE(addr, nullptr);
    QTest::mouseClick(addr, Qt::LeftButton);
    addr->selectAll();
    QTest::keyClicks(addr, "300");

    const std::size_t from = sim->log().size();
    QWidget* keyboardAtMessage = nullptr;
    QString selectedAtMessage;
    dialogs->pushAnswer([&](const platform::MessageBox&) {
        keyboardAtMessage = QApplication::focusWidget();
        selectedAtMessage = addr->selectedText();
        return platform::Answer::Ok;
    });
    const std::size_t shown = dialogs->messages().size();
    QTest::mouseClick(qt<QPushButton>("cmdSetPara"), Qt::LeftButton);

    ASSERT_EQ(dialogs->messages().size(), shown + 1);
    EXPECT_EQ(dialogs->messages().back().text, "软地址应为0到255之间的数，参数未写入！请核查后再操作");
    EXPECT_EQ(keyboardAtMessage, addr);
    EXPECT_EQ(selectedAtMessage, "300");
    EXPECT_FALSE(program->loop().runUntil([&] { return qtText("Text2") == "通讯超时"; }, 6000));
    EXPECT_EQ(requestsBesidesThePoll(from), std::vector<std::string>{});
    EXPECT_EQ(addr->text(), "300");
    EXPECT_EQ(sim->state().sys.moduleAddr, 1);
}

TEST_F(MainWindowTest, TheSystemPageStaysInViewAfterTheNetworkStart) {
    program->show();
    gui::FormView& view = program->mainView();
    auto& f = program->form1().controls;
    QTest::mouseClick(qt<QRadioButton>("optComm", 1), Qt::LeftButton);
    ASSERT_TRUE(f.optComm[1].value());
    QTest::mouseClick(qt<QPushButton>("StartRun"), Qt::LeftButton);
    ASSERT_FALSE(f.StartRun.enabled());
    QApplication::processEvents();
    EXPECT_EQ(pageInView(view), "系统参数");
}

// The longest texts each box is given, from the Parts that fill it: the
// extremes of the numbers it shows or accepts, the longest model and
// status texts, the serial number of a three-character prefix, the
// 32-character DeviceID and PD_Tag (16 Chinese characters fill the tag's
// 32 bytes too).
const std::map<std::string, std::vector<std::string>>& longestTexts() {
    static const std::map<std::string, std::vector<std::string>> table = {
        {"Text2", {"确保接线无误后，选择通信方式，点击“开始”按钮", "点击“开始”后，请选择设备IP",
                   "写停止下位机运行并清空下位机程序命令成功", "当前无在线设备,请检查设备状态"}},
        {"Text3", {" 2147483647"}},                      // watchdog count, a blank before it
        {"Text4", {"2147483647"}},                       // reply count, signed 32-bit
        {"lblNUM", {"196201611300345"}},                 // 15 characters
        {"txtDeviceType", {"未编制设备,无法识别", "KVR3400/KVR3000", "KVR5ADQ"}},
        {"txthardwarenum", {"000000000000000", "123456789012345"}},
        {"txtSeries", {"-2147483648", "9999"}},
        {"txtModuleAddr", {"255"}},
        {"txt_HardAddr", {"255"}},
        {"txtInnerVersion", {"2.604", "0.A1F", "F.FFF"}},
        {"txtCellPressure", {"25.5"}},
        {"txtDevID", {"00000000000000000196201611300345", "02000000000000000090201605090007"}},
        {"txtPD_Tag", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "现场设备位号现场设备位号现场设备"}},
        {"uPortTxt", {"65535"}},
        {"cpuTxt", {"65535"}},
        {"txtIp", {"255"}},
        {"txtSubNet", {"255"}},
        {"txtGate", {"255"}},
        {"txt_MAC", {"FF", "FFC"}},                      // box 3 of an automatic MAC: high byte and month
        {"txtDIPrevent", {"2805", "65535"}},
        {"txtTempComp", {"-32768"}},
        {"ScanCtrl", {"65535"}},
        {"ScanInterval", {"65535"}},
        {"txt_RSDataTime", {"255"}},
        {"txtSubErr", {"255"}},
        {"txtSubcommIntv", {"65535"}},
        {"txtSubWaitTime", {"65535"}},
        {"Text_ErrorTimeComm2", {"255"}},
        {"Text_InterTimeComm2", {"65535", "-32768"}},
        {"Text_WaitTimeComm2", {"65535", "-32768"}},
        {"ChnlDis", {"-2147483648", "-1.234567E-38", "-32768"}},  // A/D, voltage, temperature
        {"prjTxt", {"-32768"}},
        {"txt_LeiCkeck", {"-32768"}},
        {"txt_AIUp", {"-32768"}},
        {"txt_AIDown", {"-32768"}},
        {"Text_Average", {"-1000", "Error"}},
        {"txtAQ", {"-32.768", "10"}},
        {"txtAQ_Set", {"19.999", "10"}},
        {"txt_AQV", {"-32.768"}},
        {"txt_AQM", {"-32.768"}},
        {"txt_AQjust", {"-32768"}},
    };
    return table;
}

// Boxes with no fixed length: the paths, and a width whose format is not
// fixed. They may grow with their rows.
const std::set<std::string> kNoLongestText = {"txtISOAddr", "txt_UpdataAddr", "txtPallTime"};

TEST_F(MainWindowTest, EveryTextBoxShowsTheLongestTextItIsGivenWholeInItsFont) {
    program->show();
    gui::FormView& view = program->mainView();
    view.resize(1366, 768);
    auto& f = program->form1().controls;
    ASSERT_TRUE(startSerialLink());

    auto check = [&](const char* when) {
        std::set<std::string> seen;
        QTabWidget* tabs = view.tabs();
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            for (ui::Control* c : f.controls()) {
                auto* box = dynamic_cast<ui::TextBox*>(c);
                if (!box || kNoLongestText.count(box->name())) continue;
                auto it = longestTexts().find(box->name());
                ASSERT_NE(it, longestTexts().end()) << "no longest text for " << box->displayName();
                auto* e = qobject_cast<QLineEdit*>(view.widgetFor(*box));
                ASSERT_NE(e, nullptr) << box->displayName();
                if (!e->isVisible()) continue;  // checked on its own page
                seen.insert(box->displayName());
                for (const auto& text : it->second)
                    EXPECT_LT(e->fontMetrics().horizontalAdvance(q(text)), textRoom(e))
                        << when << ": " << box->displayName() << " cuts \"" << text << "\" (box " << e->width()
                        << " px)";
            }
        }
        size_t boxes = 0;
        for (ui::Control* c : f.controls())
            if (dynamic_cast<ui::TextBox*>(c) && !kNoLongestText.count(c->name())) ++boxes;
        EXPECT_EQ(seen.size(), boxes) << when << ": some boxes were never in view";
        tabs->setCurrentIndex(0);
    };
    check("as the device is shown");
    // Bold text is wider: the program emboldens boxes as it sees fit.
    for (ui::Control* c : f.controls())
        if (auto* box = dynamic_cast<ui::TextBox*>(c)) box->setFontBold(true);
    check("in bold");
}

TEST_F(MainWindowTest, EveryPageFitsThe1366By768ScreenWithoutScrolling) {
    program->show();
    gui::FormView& view = program->mainView();
    ASSERT_TRUE(startSerialLink());
    // The window as it opens on that screen, less the frame the desktop
    // draws round it.
    view.resize(1360, 700);
    EXPECT_LE(view.minimumSizeHint().width(), 1366);
    QTabWidget* tabs = view.tabs();
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        auto* area = qobject_cast<QScrollArea*>(tabs->widget(page));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << tabs->tabText(page).toStdString();
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << tabs->tabText(page).toStdString();
    }
}

// A control kept hidden for good (one that takes no room) that leaves an
// empty cell (a hole): a shown control further right in its row of a grid,
// and its column held open by a shown control of another row. Also a
// group box shown with nothing shown in it (an empty frame). On the page
// in view. A control the program hides and shows keeps its place, and
// leaves a hole by design.
std::vector<std::string> holesInView(gui::FormView& view) {
    std::vector<std::string> out;
    for (QGroupBox* g : view.findChildren<QGroupBox*>()) {
        if (!g->isVisible()) continue;
        bool anything = false;
        for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) anything = anything || !w->isHidden();
        if (!anything) out.push_back("empty box \"" + g->title().toStdString() + "\" " + g->objectName().toStdString());
        auto* grid = qobject_cast<QGridLayout*>(g->layout());
        if (!grid) continue;
        struct Item {
            int row, col, cols;
            bool shown;
            std::string name;
        };
        std::vector<Item> items;
        for (int i = 0; i < grid->count(); ++i) {
            QWidget* w = grid->itemAt(i)->widget();
            if (!w) continue;
            int r, c, rs, cs;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            if (w->isHidden() && w->sizePolicy().retainSizeWhenHidden()) continue;
            items.push_back({r, c, cs, !w->isHidden(), w->objectName().toStdString()});
        }
        auto shownAt = [&](int row, int col, bool otherRows) {
            for (const Item& it : items)
                if (it.shown && (otherRows ? it.row != row : it.row == row) && it.col <= col && col < it.col + it.cols)
                    return true;
            return false;
        };
        for (const Item& it : items) {
            if (it.shown || shownAt(it.row, it.col, false) || !shownAt(it.row, it.col, true)) continue;
            bool right = false;
            for (const Item& o : items) right = right || (o.shown && o.row == it.row && o.col > it.col);
            if (right)
                out.push_back("hole in \"" + g->title().toStdString() + "\" row " + std::to_string(it.row) + " where " +
                              it.name + " is hidden");
        }
    }
    return out;
}

std::vector<std::string> holesOnEveryPage(gui::FormView& view) {
    std::vector<std::string> out;
    eachPage(view, 1, [&](QWidget*, const std::string& title) {
        for (auto& h : holesInView(view)) out.push_back(title + ": " + h);
    });
    return out;
}

TEST_F(MainWindowTest, ControlsKeptHiddenLeaveNoHolesAndNoFrameShowsEmpty) {
    program->show();
    gui::FormView& view = program->mainView();
    auto& f = program->form1().controls;
    for (const auto& h : holesOnEveryPage(view)) ADD_FAILURE() << "at start-up: " << h;
    ASSERT_TRUE(startSerialLink());
    for (const auto& h : holesOnEveryPage(view)) ADD_FAILURE() << "with the device shown: " << h;

    // The display hid both MAC options and the MAC button: their frame
    // goes with them.
    EXPECT_FALSE(f.ophandornot[0].visible());
    EXPECT_TRUE(view.widgetFor("fraMAC")->isHidden());
    // Nine parameter lamps, each beside its caption; the seven others are
    // not drawn and take no room.
    int lamps = 0;
    for (int i = 0; i < 16; ++i) {
        QWidget* lamp = view.widgetFor("shpFlash", i);
        if (!lamp->isHidden()) ++lamps;
        EXPECT_EQ(lamp->sizePolicy().retainSizeWhenHidden(), i <= 7 || i == 14) << i;
    }
    EXPECT_EQ(lamps, 9);
    // The DI lamps are captioned DI0 to DI3, right before each.
    for (int k = 0; k < 4; ++k) {
        QWidget* lamp = view.widgetFor("shpDI", k);
        QLabel* caption = nullptr;
        for (auto* strip : lamp->parentWidget()->findChildren<QHBoxLayout*>())
            if (int i = strip->indexOf(lamp); i > 0) caption = qobject_cast<QLabel*>(strip->itemAt(i - 1)->widget());
        ASSERT_NE(caption, nullptr) << k;
        EXPECT_EQ(caption->text().toStdString(), "DI" + std::to_string(k));
    }

    // The network link hides the port list and shows the device list in
    // its place: the buttons right of them stay where they were, so that
    // a click meant for one never lands on another.
    QWidget* start = view.widgetFor("StartRun");
    QWidget* exit = view.widgetFor("cmdESC");
    const QPoint startAt = start->mapTo(&view, QPoint(0, 0)), exitAt = exit->mapTo(&view, QPoint(0, 0));
    f.ComPort.setVisible(false);
    f.cmbDevice.setVisible(true);
    QApplication::processEvents();
    for (auto* l : view.findChildren<QLayout*>()) l->activate();
    EXPECT_TRUE(view.widgetFor("ComPort")->isHidden());
    EXPECT_FALSE(view.widgetFor("cmbDevice")->isHidden());
    EXPECT_EQ(start->mapTo(&view, QPoint(0, 0)), startAt);
    EXPECT_EQ(exit->mapTo(&view, QPoint(0, 0)), exitAt);
    for (const auto& h : holesOnEveryPage(view)) ADD_FAILURE() << "without the port list: " << h;
}

TEST_F(MainWindowTest, EveryWidgetCarriesItsControlsNameAndAnAccessibleName) {
    program->show();
    gui::FormView& view = program->mainView();
    auto& f = program->form1().controls;

    auto walk = [&](const char* when) {
        for (ui::Control* c : f.controls()) {
            QWidget* w = view.widgetFor(*c);
            if (!w) {
                EXPECT_EQ(c->kind(), "Timer") << c->displayName() << " has no widget";
                continue;
            }
            const std::string objectName =
                c->index() < 0 ? c->name() : c->name() + "_" + std::to_string(c->index());
            EXPECT_EQ(w->objectName().toStdString(), objectName);
            EXPECT_FALSE(w->accessibleName().isEmpty()) << when << ": " << c->displayName();
            // Buttons, options, check boxes and frames are named by their
            // captions.
            const bool captioned = dynamic_cast<ui::CommandButton*>(c) || dynamic_cast<ui::OptionButton*>(c) ||
                                   dynamic_cast<ui::CheckBox*>(c) || dynamic_cast<ui::Frame*>(c);
            if (captioned) {
                const auto caption = std::get<std::string>(gui::propertyOf(*c, "Caption"));
                if (!caption.empty()) {
                    EXPECT_EQ(w->accessibleName().toStdString(), caption) << when << ": " << c->displayName();
                }
            }
            // Outside tools find it by its name.
            EXPECT_EQ(view.findChild<QWidget*>(q(objectName)), w) << objectName;
        }
    };
    // Boxes, lists, pickers and lamps by the caption of their row, and in
    // the tables by the row and the column.
    const std::vector<std::tuple<const char*, int, const char*>> named = {
        {"lblNUM", -1, "序列号"},         {"txthardwarenum", -1, "硬件号"}, {"txtDevID", -1, "DeviceID"},
        {"txtPD_Tag", -1, "PD_Tag"},      {"txtIp", 3, "IP地址"},           {"txt_MAC", 5, "MAC"},
        {"txtPallTime", -1, "STB宽度"},   {"datePicker", -1, "生产日期"},   {"lblVersion", -1, "版本号"},
        {"ComboADRate1", -1, "转换速率"}, {"ComboMS", 1, "主从"},           {"ComPort", -1, "串口"},
        {"cmbDevice", -1, "设备"},        {"Text2", -1, "状态"},            {"Text3", -1, "看门狗"},
        {"shpDI", 0, "DI0"},              {"shpDI", 3, "DI3"},              {"shpFlash", 0, "设备"},
        {"shpFlash", 14, "冗余"},         {"ChnlDis", 11, "通道0 零点数据"}, {"ChnlSensor", 10, "通道10 传感器类型"},
        {"txt_AIUp", 7, "通道7 上限报警"}, {"sapAI", 2, "AI0~7"},              {"txtAQ_Set", 2, "AQ2 设定值"},
        {"ComboType2", 0, "AQ0 通道类型"}, {"optComm", 1, "网络通信"},       {"fraComm", -1, "通信方式"},
        {"StartRun", -1, "通讯开始"},     {"cmdChnlEnable", 3, "通道3 通道使能"},
    };
    for (const auto& [name, index, accessible] : named)
        EXPECT_EQ(view.widgetFor(name, index)->accessibleName().toStdString(), accessible)
            << name << "(" << index << ")";
    walk("at start-up");

    ASSERT_TRUE(startSerialLink());
    // The display captions the channel buttons: they take the caption.
    EXPECT_EQ(view.widgetFor("cmdChnlEnable", 3)->accessibleName().toStdString(), "Enabled");
    walk("with the device shown");
}

// Each parameter page as its opener shows it after a read: a window of its
// own with a fixed border that fits the screen, every control placed, every
// box wide enough for the longest text its field can hold, and the boxes
// the page never writes disabled.
TEST_F(MainWindowTest, EachParameterPageOpensInAFixedWindowThatFitsTheScreen) {
    program->show();
    ASSERT_TRUE(startSerialLink());
    auto& f = program->form1().controls;
    auto& pages = program->form1().pages.windows;
    struct Page {
        ui::Form& form;
        std::function<void()> open;
        const char* caption;
        const char* readText;
    };
    const Page list[] = {
        {pages.ctrl, [&] { QTest::mouseClick(qt<QPushButton>("bt_Ctrl"), Qt::LeftButton); }, "控制信息",
         "读取控制参数成功"},
        {pages.sm, [&] { QTest::mouseClick(qt<QPushButton>("bt_SM"), Qt::LeftButton); }, "SM区信息", "读取SM区数据成功"},
        {pages.resendSlave,
         [&] {
             pages.resendSlave.bt_readSlave_Click();
             pages.resendSlave.show();
         },
         "从设备转发映射表", "读取从设备转发参数成功"},
        {pages.resend, [&] { QTest::mouseClick(qt<QPushButton>("bt_Resend"), Qt::LeftButton); }, "转发配置",
         "读取转发参数成功"},
        {pages.rongyu, [&] { QTest::mouseClick(qt<QPushButton>("bt_Rongyu"), Qt::LeftButton); }, "冗余信息",
         "读取冗余信息成功"},
        {pages.zigbee, [&] { QTest::mouseClick(qt<QPushButton>("btShowZigBee"), Qt::LeftButton); }, "ZigBee参数配置",
         "读取zigbee参数成功"},
    };
    for (const Page& p : list) {
        SCOPED_TRACE(p.form.name());
        p.open();
        ASSERT_TRUE(program->loop().runUntil([&] { return f.Text2.text() == p.readText; }, 20000));
        QApplication::processEvents();
        gui::FormView* view = program->viewOf(p.form.name());
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->windowTitle().toStdString(), p.caption);
        EXPECT_TRUE(view->unplaced().empty()) << view->unplaced().front();
        EXPECT_FALSE(view->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(view->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_LE(view->width(), 1366);
        EXPECT_LE(view->height(), 700);
        const auto layout = gui::pageWindowLayout(p.form.name());
        ASSERT_TRUE(layout);
        // A window of several tabs shows each box on its own tab.
        QTabWidget* tabs = view->tabs();
        for (int t = 0; t < (tabs ? tabs->count() : 1); ++t) {
            for (ui::Control* c : p.form.controls()) {
                auto* box = dynamic_cast<ui::TextBox*>(c);
                if (!box || !box->visible()) continue;
                auto* e = qobject_cast<QLineEdit*>(view->widgetFor(*box));
                ASSERT_NE(e, nullptr) << box->displayName();
                if (tabs) {
                    if (!tabs->widget(t)->isAncestorOf(e)) continue;
                    tabs->setCurrentIndex(t);
                    QApplication::processEvents();
                }
                EXPECT_TRUE(e->isVisible()) << box->displayName();
                const auto it = layout->hints.longest.find(box->name());
                ASSERT_NE(it, layout->hints.longest.end()) << "no longest text for " << box->displayName();
                for (const auto& text : it->second)
                    EXPECT_LT(e->fontMetrics().horizontalAdvance(q(text)), textRoom(e))
                        << box->displayName() << " cuts \"" << text << "\" (box " << e->width() << " px)";
            }
        }
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(program->viewOf("Form_Ctrl")->widgetFor("txt_VKeepAddr", i)->isEnabled());
        EXPECT_FALSE(program->viewOf("Form_Ctrl")->widgetFor("txt_VKeepLen", i)->isEnabled());
    }
    EXPECT_FALSE(program->viewOf("Form_Ctrl")->widgetFor("txt_fbdCheck")->isEnabled());

    // A serial interface puts the station box where the octets stood.
    gui::FormView* resend = program->viewOf("Form_Resend");
    resend->tabs()->setCurrentIndex(0);
    const QPoint octets = resend->widgetFor("txt_ipS0", 0)->mapTo(resend, QPoint(0, 0));
    pages.resend.cb_infS[0].setListIndex(1);
    QApplication::processEvents();
    QWidget* station = resend->widgetFor("txt_serialS", 0);
    EXPECT_TRUE(station->isVisible());
    EXPECT_FALSE(resend->widgetFor("txt_ipS0", 0)->isVisible());
    EXPECT_FALSE(resend->widgetFor("txt_portS", 0)->isEnabled());
    EXPECT_EQ(station->mapTo(resend, QPoint(0, 0)).y(), octets.y());

    // Closing a page's window unloads it: the next opening starts afresh.
    program->viewOf("Form_SM")->close();
    EXPECT_FALSE(pages.sm.loaded());
}

}  // namespace
}  // namespace qmx::app
