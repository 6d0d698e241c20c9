// Every window of the program as the engineer opens it: the main window
// with the device shown, each parameter page, the slave table, the AQ
// station and the ZigBee dialog. In each, a label reads out what it shows
// (a value is its own accessible name, its row caption the description),
// the station's result boxes have names of their own, every box is
// wide enough for the longest value its field can hold, in its own font,
// and each window is the dialog of the one that opens it.
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWindow>
#include <QStyle>
#include <QStyleOptionFrame>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "main_window_rig.h"

namespace qmx::app {
namespace {

std::vector<std::string> repeated(const std::string& alphabet, int n) {
    std::vector<std::string> out;
    for (char c : alphabet) out.emplace_back(static_cast<std::size_t>(n), c);
    return out;
}

const std::string kHex = "0123456789ABCDEF";
const std::vector<std::string> kI16 = {"-32768", "32767"}, kI32 = {"-2147483648"}, kU16 = {"65535"},
                               kByte = {"255"};

// The longest values of each window's boxes, by the fields behind them.
// The forwarding boxes and the slave map convert 32-bit texts.
std::map<std::string, std::vector<std::string>> longestOf(const std::string& window) {
    if (window == "Form_Ctrl") {
        std::map<std::string, std::vector<std::string>> m = {
            {"txt_fbdCount", kI32},      {"txt_SlaveADQ", kI32},      {"txt_resendFreshTime", kByte},
            {"txt_freeze", kI16},        {"txt_VKeepAddr", kI16},     {"txt_VKeepLen", kI16},
            {"txt_QAQ", repeated(kHex, 16)}, {"txt_fbdCheck", repeated(kHex, 20)},
        };
        for (const char* b : {"txt_delayTime", "txt_WPC", "txt_PS", "txt_resendKeepTime", "txt_netWrongTime",
                              "txt_netOverTime", "txt_netRMinTime", "txt_netWMinTime", "txt_outFre", "txt_ryMaxError",
                              "txt_clockSync", "txt_ryDataSync", "txt_ryDataSend", "txt_errorCheck", "txt_rySlave"})
            m[b] = kI16;
        return m;
    }
    if (window == "Form_SM") return {{"txt_sm", kI32}};
    if (window == "Form_Resend_Slave") return {{"txt_start", kI32}, {"txt_end", kI32}};
    if (window == "Form_Resend") {
        std::map<std::string, std::vector<std::string>> m = {{"txt_portS", kU16}, {"txt_portD", kU16}};
        for (const char* b : {"txt_ipS0", "txt_ipS1", "txt_ipS2", "txt_ipS3", "txt_serialS", "txt_ipD0", "txt_ipD1",
                              "txt_ipD2", "txt_ipD3", "txt_serialD"})
            m[b] = kByte;
        return m;
    }
    if (window == "Form_Rongyu") return {{"txt_maxError", kI16}, {"txt_switchTime", kI16}, {"txt_rongyuAddr", kI16}};
    if (window == "ZigBee")
        return {{"Text_DNO", kU16}, {"Text_ChainAddr", kByte}, {"txt_AC", repeated(kHex, 2)},
                {"txt_EXPAN", repeated(kHex, 2)}};
    if (window == "ZigbeeAdvanceParam")
        return {{"Text1", kU16}, {"Text2", kU16}, {"Text3", kU16}, {"Text4", kU16}, {"Text5", kU16}};
    if (window == "SlaveInfoForm") return {{"txtAddr", kByte}, {"txtScanTime", kU16}, {"txtScanNo", kByte}};
    if (window == "Form_AQ") {
        // Readings in thousandths of the reference modules' 16-bit counts;
        // a point's nominal value; the module addresses; the status texts.
        std::map<std::string, std::vector<std::string>> m = {
            {"txt_AQOut", {"20", "20.000"}},
            {"txtIpM", {"255.255.255.255"}},
            {"txtIpV", {"255.255.255.255"}},
            {"Text1", {"自动验证未完成：有读数丢失", "正在读测试设备AI数据，请等待"}},
        };
        for (const char* b : {"AQZ_M", "AQF_M", "AQ_M_20", "AQ_M_10", "AQ_M_0", "AQZ_V", "AQF_V", "AQ_V_10",
                              "AQ_V_5", "AQ_F_0", "AQ_T_0"})
            m[b] = {"-65.536", "20.000"};
        return m;
    }
    // The main window: the boxes the issue of cut values named; the rest
    // is the main window's own test of its boxes.
    std::map<std::string, std::vector<std::string>> m = {
        {"txthardwarenum", {"HW5000V1A000001", "ABCDEFGHIJKLMNO"}}};
    for (auto& t : repeated("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 15)) m["txthardwarenum"].push_back(t);
    return m;
}

// A 1366x768 screen that keeps 30 px for a desktop panel and up to 38 px
// for a title bar and the frame's lower edge.
constexpr int kScreen = 768, kPanel = 30, kDecoration = 38;

struct Findings {
    std::vector<std::string> problems;
    void add(const std::string& window, const std::string& what) { problems.push_back(window + ": " + what); }
};

// Labels read out their text; value controls have names of their own;
// boxes fit their longest values (typed in, in the box's own font, bold
// too, as the program emboldens boxes).
void walk(gui::FormView& view, Findings& out) {
    const std::string window = view.form().name();
    const auto longest = longestOf(window);
    for (ui::Control* c : view.form().controls()) {
        QWidget* w = view.widgetFor(*c);
        if (!w) continue;
        const std::string name = w->accessibleName().toStdString();
        if (dynamic_cast<ui::Label*>(c)) {
            const std::string shown = qobject_cast<QLabel*>(w)->text().toStdString();
            if (!shown.empty() && name != shown)
                out.add(window, c->displayName() + " shows \"" + shown + "\" but is named \"" + name + "\"");
        }
        auto* box = dynamic_cast<ui::TextBox*>(c);
        if (!box) continue;
        auto* e = qobject_cast<QLineEdit*>(w);
        const auto texts = longest.find(box->name());
        if (texts == longest.end()) {
            if (window != "Form1") out.add(window, "no longest value for " + box->displayName());
            continue;
        }
        for (bool bold : {false, true}) {
            const bool was = box->fontBold();
            box->setFontBold(bold);
            QApplication::processEvents();
            for (const auto& t : texts->second) {
                const QString q = QString::fromStdString(t);
                if (e->fontMetrics().horizontalAdvance(q) >= textRoom(e))
                    out.add(window, box->displayName() + (bold ? " (bold)" : "") + " cuts \"" + t + "\" (" +
                                        std::to_string(e->fontMetrics().horizontalAdvance(q)) + " px in " +
                                        std::to_string(textRoom(e)) + ")");
            }
            box->setFontBold(was);
        }
    }
}

TEST_F(MainWindowTest, EveryWindowNamesItsValuesAndFitsThemAndIsTheDialogOfItsOpener) {
    program->show();
    ASSERT_TRUE(startSerialLink());
    auto& main = program->form1().controls;
    Findings found;

    // The version beside "版本号", with the device shown.
    QWidget* version = program->mainView().widgetFor("lblVersion");
    ASSERT_FALSE(main.lblVersion.caption().empty());
    EXPECT_EQ(version->accessibleName().toStdString(), main.lblVersion.caption());
    EXPECT_EQ(version->accessibleDescription().toStdString(), "版本号");
    walk(program->mainView(), found);

    auto& pages = program->form1().pages.windows;
    struct Opened {
        const char* window;
        const char* opener;
        std::function<void()> open;
        const char* readText;  // the main window's status once its read is back ("" for none)
    };
    const Opened list[] = {
        {"Form_Ctrl", "Form1", [&] { main.bt_Ctrl.press(); }, "读取控制参数成功"},
        {"Form_SM", "Form1", [&] { main.bt_SM.press(); }, "读取SM区数据成功"},
        {"Form_Resend", "Form1", [&] { main.bt_Resend.press(); }, "读取转发参数成功"},
        {"Form_Resend_Slave", "Form_Resend", [&] { pages.resend.bt_resendSlave.press(); }, "读取从设备转发参数成功"},
        {"Form_Rongyu", "Form1", [&] { main.bt_Rongyu.press(); }, "读取冗余信息成功"},
        {"ZigBee", "Form1", [&] { main.btShowZigBee.press(); }, "读取zigbee参数成功"},
        {"ZigbeeAdvanceParam", "ZigBee", [&] { program->viewOf("ZigbeeAdvanceParam")->form().show(); }, ""},
        {"SlaveInfoForm", "Form1", [&] { main.btSlaveShow.press(); }, ""},
    };
    for (const Opened& o : list) {
        SCOPED_TRACE(o.window);
        o.open();
        if (*o.readText) {
            ASSERT_TRUE(program->loop().runUntil([&] { return main.Text2.text() == o.readText; }, 20000));
        }
        QApplication::processEvents();
        gui::FormView* view = program->viewOf(o.window);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        // A dialog of its opener, which the desktop keeps it above.
        EXPECT_EQ(view->windowType(), Qt::Dialog);
        ASSERT_NE(view->windowHandle(), nullptr);
        EXPECT_EQ(view->windowHandle()->transientParent(), program->viewOf(o.opener)->windowHandle());
        walk(*view, found);
    }

    // The station, on its own: the main window rests under it.
    program->form1().station.bt_AQAuto_Click();
    gui::FormView* station = program->viewOf("Form_AQ");
    ASSERT_TRUE(station->isVisible());
    EXPECT_EQ(station->windowHandle()->transientParent(), program->mainView().windowHandle());
    // The output columns read 0 to 7 as the screen shows them.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(station->widgetFor("Label3", i)->accessibleName().toStdString(), std::to_string(i));
    // A channel's current and voltage results, and every other result, are
    // told apart.
    EXPECT_NE(station->widgetFor("AQZ_M", 3)->accessibleName(), station->widgetFor("AQZ_V", 3)->accessibleName());
    std::map<QString, std::string> owner;
    for (const char* name : {"cbAQType", "txt_AQOut", "AQZ_M", "AQF_M", "AQ_M_20", "AQ_M_10", "AQ_M_0", "AQZ_V",
                             "AQF_V", "AQ_V_10", "AQ_V_5", "AQ_F_0", "AQ_T_0"})
        for (int i = 0; i < 8; ++i) {
            const QString a = station->widgetFor(name, i)->accessibleName();
            const std::string who = std::string(name) + "(" + std::to_string(i) + ")";
            auto [it, fresh] = owner.emplace(a, who);
            EXPECT_TRUE(fresh) << who << " and " << it->second << " share \"" << a.toStdString() << "\"";
        }
    EXPECT_EQ(station->widgetFor("AQZ_V", 3)->accessibleName().toStdString(), "AQ电压(V) 零 3");
    walk(*station, found);

    for (const auto& p : found.problems) ADD_FAILURE() << p;
}

// Choosing the network link swaps the port list and its path for the
// device list: 退出(ESC) must not land where 通讯开始 was, nor move at all.
TEST_F(MainWindowTest, TheCommandStripsButtonsStayPutWhenTheLinkChanges) {
    program->show();
    gui::FormView& view = program->mainView();
    QApplication::processEvents();
    auto where = [&](const char* name) {
        for (auto* l : view.findChildren<QLayout*>()) l->activate();
        return view.widgetFor(name)->mapTo(&view, QPoint(0, 0));
    };
    const char* buttons[] = {"StartRun", "cmdStop", "cmdPause", "cmdESC"};
    std::map<std::string, QPoint> serial;
    for (const char* b : buttons) serial[b] = where(b);
    ASSERT_FALSE(view.widgetFor("ComPort")->isHidden());
    QTest::mouseClick(qt<QRadioButton>("optComm", 1), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(program->form1().controls.optComm[1].value());
    EXPECT_TRUE(view.widgetFor("ComPort")->isHidden());
    for (const char* b : buttons) EXPECT_EQ(where(b), serial[b]) << b;
    // Once devices announce themselves, the list shows where the port list
    // was, holding the widest address.
    auto& f = program->form1().controls;
    f.cmbDevice.addItem("255.255.255.255");
    f.cmbDevice.setVisible(true);
    QApplication::processEvents();
    for (const char* b : buttons) EXPECT_EQ(where(b), serial[b]) << b << " with the device list";
    f.cmbDevice.setVisible(false);
    QTest::mouseClick(qt<QRadioButton>("optComm", 0), Qt::LeftButton);
    QApplication::processEvents();
    for (const char* b : buttons) EXPECT_EQ(where(b), serial[b]) << b << " back on the serial link";
}

// The windows and their decorations as designed, each within that screen.
TEST_F(MainWindowTest, EveryWindowFitsTheScreenWithItsTitleBarAndAPanel) {
    program->show();
    struct Expect {
        const char* window;
        bool fixed;     // fixed border: no minimise, no maximise, no resizing
        bool maximise;  // a maximise button
    };
    const Expect list[] = {
        {"Form1", false, true},        {"Form_AQ", false, false},        {"Form_Ctrl", true, false},
        {"Form_SM", true, false},      {"Form_Resend", true, false},     {"Form_Resend_Slave", true, false},
        {"Form_Rongyu", true, false},  {"ZigBee", true, false},          {"ZigbeeAdvanceParam", true, false},
        {"SlaveInfoForm", false, true},
    };
    for (const Expect& x : list) {
        SCOPED_TRACE(x.window);
        gui::FormView* view = program->viewOf(x.window);
        ASSERT_NE(view, nullptr);
        const Qt::WindowFlags f = view->windowFlags();
        EXPECT_EQ(bool(f & Qt::WindowMaximizeButtonHint), x.maximise);
        if (x.fixed) {
            EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
            EXPECT_EQ(view->layout()->sizeConstraint(), QLayout::SetFixedSize);
        }
        // Without maximise, the desktop must be told: Qt passes the
        // buttons on only for a customised window.
        if (!x.maximise) {
            EXPECT_TRUE(f & Qt::CustomizeWindowHint);
        }
        // The size it opens at: its layout's, or what its contents need.
        const QSize size = x.fixed ? view->sizeHint() : view->size().expandedTo(view->minimumSizeHint());
        EXPECT_LE(size.height() + kDecoration + kPanel, kScreen) << size.height();
        EXPECT_LE(size.width(), 1366) << size.width();
    }
}

// Every page of the main window whole in its place, at the size the window
// opens at on that screen: no scroll bar, and each page's boxes at the
// height and width they ask for. Laid out as drawn (nested layouts settle
// one level per round of events).
std::vector<std::string> pagesOverTheirPlace(gui::FormView& view) {
    std::vector<std::string> out;
    eachPage(view, 8, [&](QWidget* page, const std::string& title) {
        auto* area = qobject_cast<QScrollArea*>(page);
        if (!area) {
            out.push_back(title + ": not a scrolled page");
            return;
        }
        const QSize room = area->viewport()->size(), need = area->widget()->sizeHint();
        if (area->verticalScrollBar()->maximum() > 0 || need.height() > room.height())
            out.push_back(title + ": " + std::to_string(need.height()) + " px high in " +
                          std::to_string(room.height()));
        if (area->horizontalScrollBar()->maximum() > 0 || need.width() > room.width())
            out.push_back(title + ": " + std::to_string(need.width()) + " px wide in " + std::to_string(room.width()));
    });
    return out;
}

// Before the first read the system page holds more than after it: the MAC
// options with their button, and the restore button; a stop does not bring
// them back. Each link, each state, on the window as it opens with a title
// bar and a panel.
TEST_F(MainWindowTest, EveryPageFitsItsPlaceBeforeTheStartWithTheDeviceShownAndAfterAStopOnEitherLink) {
    program->show();
    gui::FormView& view = program->mainView();
    // The size the window opens at, its title bar and the panel below it.
    view.resize(1360, kScreen - kPanel - kDecoration);
    auto& f = program->form1().controls;
    auto expectFit = [&](const char* when) {
        for (const auto& p : pagesOverTheirPlace(view)) ADD_FAILURE() << when << ": " << p;
    };
    auto shown = [&] {
        return !qtText("txtDeviceType").empty() && !qtText("lblNUM").empty() && !qtText("txtSeries").empty();
    };

    ASSERT_TRUE(f.optComm[0].value());
    ASSERT_TRUE(view.widgetFor("fraMAC")->isVisibleTo(&view));
    ASSERT_TRUE(view.widgetFor("Cmd_ResumeParam")->isVisibleTo(&view));
    expectFit("serial, before the start");
    QTest::mouseClick(qt<QRadioButton>("optComm", 1), Qt::LeftButton);
    ASSERT_TRUE(f.optComm[1].value());
    expectFit("network, before the start");

    // The network: the device announces itself and is picked from the list.
    ASSERT_TRUE(startNetworkUntilListed());
    expectFit("network, the device listed");
    f.cmbDevice.setListIndex(0);
    ASSERT_TRUE(program->loop().runUntil(shown, 20000)) << "status line: " << qtText("Text2");
    EXPECT_FALSE(view.widgetFor("fraMAC")->isVisibleTo(&view));
    expectFit("network, the device shown");
    QTest::mouseClick(qt<QPushButton>("cmdStop"), Qt::LeftButton);
    ASSERT_TRUE(f.StartRun.enabled());
    sim->stopAnnouncements();
    expectFit("network, after the stop");

    QTest::mouseClick(qt<QRadioButton>("optComm", 0), Qt::LeftButton);
    ASSERT_TRUE(startSerialLink()) << "status line: " << qtText("Text2");
    expectFit("serial, the device shown");
    QTest::mouseClick(qt<QPushButton>("cmdStop"), Qt::LeftButton);
    ASSERT_TRUE(f.StartRun.enabled());
    expectFit("serial, after the stop");
}

}  // namespace
}  // namespace qmx::app
