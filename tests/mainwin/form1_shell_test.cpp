// The main window's start-up, closing, key map, display mode, clock,
// progress bar and the two list handlers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/form1_controls.h"
#include "mainwin/form1_shell.h"
#include "app/state.h"
#include "platform/failure.h"
#include "platform/virtual_loop.h"
#include "ui/dump.h"
#include "ui/keys.h"

namespace qmx::mainwin {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

std::tm at(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return t;
}

// One main window with its state, in a scratch directory (the error log
// lands in the current directory). Every hook records its call.
class Form1ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("qmx-form1-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    void TearDown() override {
        shell.reset();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }

    // The link as the shell sees it: the fixture's probe and link choice.
    struct LinkDouble final : ShellLink {
        explicit LinkDouble(Form1ShellTest& t) : t(t) {}
        bool TestCom(std::int16_t n) override { return t.testCom(n); }
        void optComm_Click(int i) override { t.optComm(i); }
        Form1ShellTest& t;
    };
    // The channel table: its start-up steps act on the fixture's window and
    // state as the table's own do; its edit commands are recorded.
    struct ChannelsDouble final : channels::ShellPort {
        explicit ChannelsDouble(Form1ShellTest& t) : t(t) {}
        void lockCalibration() override { t.f.cmdWriteprj.setEnabled(false); }
        void fillSensorLists(std::span<const char* const> names) override {
            for (int ch = 0; ch < 11; ++ch) {
                int code = 0;
                for (const char* n : names) t.f.ChnlSensor[ch].addItem(n, code++);
            }
        }
        void fillWeekDays(std::span<const char* const> names) override {
            t.f.Combo_WeekDay.clear();
            for (const char* n : names) t.f.Combo_WeekDay.addItem(n);
        }
        void startUpReset() override {
            t.st.SkipAQViewRefresh = 0;
            t.st.AQPairWrite = 0;
            t.st.ZFMode = 0;
            for (std::size_t i = 0; i < 8; ++i) t.st.IZero[i] = t.st.IFull[i] = t.st.VZero[i] = t.st.VFull[i] = 0;
            t.st.ZeroFullBase = 0;
        }
        void onEnterButton(std::function<void()> handler) override { t.f.cmdEnter.onClick = std::move(handler); }
        std::uint8_t zeroFullMode() const override { return t.st.ZFMode; }
        void ZFChange() override { t.calls.push_back("ZFChange"); }
        void cmdLeft_Click() override { t.calls.push_back("cmdLeft_Click"); }
        void cmdRight_Click() override { t.calls.push_back("cmdRight_Click"); }
        void cmdZFSave_Click() override { t.calls.push_back("cmdZFSave_Click"); }
        void cmdSetZero_Click() override { t.calls.push_back("cmdSetZero_Click"); }
        void cmdSetFull_Click() override { t.calls.push_back("cmdSetFull_Click"); }
        void cmdZFCancel_Click() override { t.calls.push_back("cmdZFCancel_Click"); }
        Form1ShellTest& t;
    };
    // The order data: kept in the fixture's state as the images keep it;
    // the parser is the fixture's `analyse`.
    struct OrderDouble final : images::OrderPort {
        explicit OrderDouble(Form1ShellTest& t) : t(t) {}
        void hideProductionButtons() override {
            t.f.cmd_DownOrderInfo.setVisible(false);
            t.f.cmd_DownOAPara.setVisible(false);
            t.f.Cmd_TransPara.setVisible(false);
        }
        void resetOrder() override {
            for (std::string* o : {&t.st.OrderEmployee, &t.st.OrderBinFile, &t.st.OrderBinVersion,
                                   &t.st.OrderBootVersion, &t.st.OrderDeviceNo})
                o->clear();
        }
        void setOrderText(const std::string& text) override { t.st.OrderText = text; }
        void analyseOrderText() override {
            if (t.analyse) t.analyse(t.st.OrderText);
        }
        Form1ShellTest& t;
    };

    // Builds the shell for a command line; ports listed in `ports` pass the
    // probe.
    void build(std::string commandLine = "", std::vector<int> ports = {1, 3}) {
        shell = std::make_unique<Form1Shell>(st, f, st, f, f, log,
                                             ShellPorts{linkDouble, channelsDouble, orderDouble, station},
                                             settings, std::move(commandLine),
                                             [] { return at(2016, 6, 24, 9, 5, 7); });
        testCom = [this, ports](std::int16_t n) {
            probed.push_back(n);
            for (int p : ports)
                if (p == n) return true;
            return false;
        };
        optComm = [this](int i) { calls.push_back("optComm_Click(" + std::to_string(i) + ")"); };
        f.StartRun.onClick = [this] { calls.push_back("StartRun_Click"); };
        analyse = [this](const std::string& text) {
            calls.push_back("AnalysisParam");
            analysed.push_back(text);
            windowVisibleWhenAnalysed = f.visible();
        };
        auto record = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        f.cmdSetPara.onClick = record("cmdSetPara_Click");
        shell->endProgram = record("EndProgram");
        shell->wire();
    }

    // The dump line of one control ("Form" for the window itself).
    std::string dumpLine(const std::string& name) const {
        std::istringstream in(ui::dumpForm(f));
        std::string line;
        while (std::getline(in, line)) {
            const auto sp = line.find(' ');
            if (sp == std::string::npos) continue;
            const auto sp2 = line.find(' ', sp + 1);
            if (line.substr(sp + 1, sp2 - sp - 1) == name) return line;
        }
        return "(no control " + name + ")";
    }

    std::string logText() const {
        std::ifstream in(common::kMainLogName, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path old_, dir_;
    platform::VirtualLoop loop;
    app::State st;
    app::Form1Controls f{loop};
    common::ErrorLog log{[] { return at(2026, 12, 14, 10, 0, 0); }};
    Form1Settings settings = [] {
        Form1Settings s;
        s.RefHostM = "10.0.0.7";
        s.RefHostV = "10.0.0.8";
        return s;
    }();
    std::function<bool(std::int16_t)> testCom;
    std::function<void(int)> optComm;
    std::function<void(const std::string&)> analyse;
    LinkDouble linkDouble{*this};
    ChannelsDouble channelsDouble{*this};
    OrderDouble orderDouble{*this};
    struct StationDouble final : aqstation::SettingsPort {
        explicit StationDouble(Form1ShellTest& t) : t(t) {}
        void stationClosed() override { t.st.AQStationOpen = 0; }
        void hideStationButton() override { t.f.bt_AQAuto.setVisible(false); }
        void setReferenceHosts(const std::string& m, const std::string& v) override {
            t.st.RefHostM = m;
            t.st.RefHostV = v;
        }
        void setReadRepeat(std::int16_t n) override { t.st.AQReadRepeat = n; }
        Form1ShellTest& t;
    } station{*this};
    std::unique_ptr<Form1Shell> shell;
    std::vector<std::int16_t> probed;
    std::vector<std::string> calls;
    std::vector<std::string> analysed;
    bool windowVisibleWhenAnalysed = true;
};

// ------------------------------------------------------------- start-up

TEST_F(Form1ShellTest, WindowAfterStartUpMatchesTheDesignAndStartUpTable) {
    for (int i = 0; i < 11; ++i) st.VZero[i] = st.VFull[i] = st.IZero[i] = st.IFull[i] = 7;
    st.ZeroFullBase = 7;
    st.MeasMode = 2;
    st.ZFMode = 1;
    st.PollInterval = 1;
    st.AQStationOpen = -1;
    st.OrderEmployee = st.OrderBinFile = st.OrderBinVersion = st.OrderBootVersion = st.OrderDeviceNo = "x";
    build("", {1, 3, 16});
    f.show();

    // Control, then what its dump line must hold after the start-up.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Form1", "Caption=\"KVR5ADQ,KVR5AAQ,KVR5000,KVR4000,ZNB5000,HWT50DQ,ZNB4000设置软件 V1.4.1 (用户版)\""},
        // lists, index = stored code
        {"ComPort", "Text=\"COM1\" ListIndex=0 List=[\"COM1\",\"COM3\",\"COM16\"] Enabled=False Visible=False"},
        {"ComboCold", "List=[\"NO\",\"YES\"] Enabled=False"},
        {"ComboADRate",
         "List=[\"101.1Hz 90/105ms\",\"84.5Hz 106/125ms\",\"61.6Hz 140/170ms\",\"30Hz 300/350ms\",\"15Hz "
         "600/700ms\",\"7.75Hz 1.2/1.4s\",\"3.76Hz 2.4/2.8s\",\"1.88Hz 4.8/5.6s\"] Enabled=False Visible=False"},
        {"ComboADRate1",
         "List=[\"101.1Hz 360/420ms\",\"84.5Hz 426/498ms\",\"61.6Hz 584/682ms\",\"30Hz 1.2/1.4s\",\"15Hz "
         "2.4/2.8s\",\"7.75Hz 4.8/5.6s\",\"3.76Hz 9.6/11.2s\",\"1.88Hz 19.2/22.4s\"] Enabled=False Visible=False"},
        {"Combo_WeekDay", "List=[\"一\",\"二\",\"三\",\"四\",\"五\",\"六\",\"日\"]"},
        {"ComboADFilter", "ListIndex=-1 List=[\"不滤波\",\"滤波\"]"},
        {"ComboMS(0)", "List=[\"从\",\"主\"]"},
        {"ComboMS(1)", "List=[\"从\",\"主\"]"},
        {"Combo6(0)", "List=[\"无校验\",\"奇校验\",\"偶校验\",\"Space校验\",\"Mark校验\"]"},
        {"Combo6(1)", "List=[\"无校验\",\"奇校验\",\"偶校验\",\"Space校验\",\"Mark校验\"]"},
        {"Combo7(0)", "List=[\"8位\",\"7位\"]"},
        {"Combo7(1)", "List=[\"8位\",\"7位\"]"},
        {"Combo8(0)", "List=[\"1位\",\"2位\"]"},
        {"Combo8(1)", "List=[\"1位\",\"2位\"]"},
        {"Combo9(0)",
         "List=[\"1200bps\",\"2400bps\",\"4800bps\",\"9600bps\",\"19200bps\",\"38400bps\",\"57600bps\","
         "\"115200bps\",\"500K bps\",\"1M bps\"]"},
        {"Combo9(1)",
         "List=[\"1200bps\",\"2400bps\",\"4800bps\",\"9600bps\",\"19200bps\",\"38400bps\",\"57600bps\","
         "\"115200bps\",\"500K bps\",\"1M bps\"]"},
        {"Combo10(0)", "List=[\"Debug\",\"ModbusRTU\",\"ModbusASII\",\"Adam\",\"Panasoic\",\"S7-200\",\"OMRON\"]"},
        {"Combo10(1)", "List=[\"Debug\",\"ModbusRTU\",\"ModbusASII\",\"Adam\",\"Panasoic\",\"S7-200\",\"OMRON\"]"},
        // hidden in this edition
        {"bt_AQAuto", "Visible=False"},
        {"cmd_DownOrderInfo", "Visible=False"},
        {"cmd_DownOAPara", "Visible=False"},
        {"Cmd_TransPara", "Visible=False"},
        {"ProgressBar", "Visible=False"},
        {"lb_ProgProc", "Caption=\"100.0%\" Enabled=True Visible=False"},
        // disabled
        {"Option1", "Caption=\"温度(F4)\" Value=True Enabled=False"},
        {"Option2", "Caption=\"A/D(F5)\" Value=False Enabled=False"},
        {"Option3", "Caption=\"电压(F6)\" Value=False Enabled=False"},
        {"cmdWriteprj", "Caption=\"校  准\" Enabled=False"},
        {"cmdGetSys", "Caption=\"取参数\" Enabled=False"},
        {"cmdSetPara", "Caption=\"置参数(F7)\" Enabled=False"},
        // link choice: serial
        {"optComm(0)", "Caption=\"串行通信\" Value=True"},
        {"optComm(1)", "Caption=\"网络通信\" Value=False"},
        // status line and port 2 slave defaults
        {"Text2", "Text=\"确保接线无误后，选择通信方式，点击“开始”按钮\""},
        {"Text2", "FontBold=True"},
        {"Text_ErrorTimeComm2", "Text=\"10\""},
        {"Text_InterTimeComm2", "Text=\"100\""},
        {"Text_WaitTimeComm2", "Text=\"1000\""},
        // timers
        {"Timer1", "Interval=0 Enabled=False"},
        {"Timer2", "Interval=20000 Enabled=False"},
        {"timMscon", "Interval=0 Enabled=False"},
        {"timCheckDevice", "Interval=10000 Enabled=False"},
        {"Sleep_Timer", "Interval=1000 Enabled=False"},
        {"ProgressTimer", "Interval=1000 Enabled=True"},
        {"DisTimer", "Interval=1000 Enabled=True"},
        {"Time2Start", "Interval=500 Enabled=False"},
    };
    for (const auto& [name, fragment] : expected) EXPECT_THAT(dumpLine(name), HasSubstr(fragment)) << name;

    // the 26 sensor types, index = code, in all eleven lists
    const std::string sensors =
        "List=[\"A/D\",\"V\",\"I\",\"PT01\",\"J\",\"E\",\"N\",\"T\",\"W\",\"R\",\"S\",\"B\",\"K\",\"PT100\","
        "\"Cu50\",\"Cu100\",\"0~50mv\",\"Ni120\",\"R470K\",\"BA1\",\"EA\",\"空\",\"PT1000\",\"NTC\",\"0~5V\","
        "\"0~20mA\"]";
    for (int i = 0; i < 11; ++i) {
        const std::string name = "ChnlSensor(" + std::to_string(i) + ")";
        EXPECT_THAT(dumpLine(name), HasSubstr(sensors)) << name;
    }

    // COM1 to COM16 probed, nothing beyond; the serial link chosen once
    EXPECT_THAT(probed, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
    EXPECT_THAT(calls, ElementsAre("optComm_Click(0)"));

    // shared values
    EXPECT_EQ(st.AQStationOpen, 0);
    EXPECT_EQ(st.RefHostM, "10.0.0.7");
    EXPECT_EQ(st.RefHostV, "10.0.0.8");
    EXPECT_EQ(st.PollInterval, 300);
    EXPECT_EQ(st.AQReadRepeat, 4);
    EXPECT_EQ(st.ComPortIndex, 0);
    EXPECT_EQ(st.MeasMode, 0);
    EXPECT_EQ(st.ZFMode, 0);
    EXPECT_EQ(st.ZeroFullBase, 0);
    EXPECT_EQ(st.OrderEmployee + st.OrderBinFile + st.OrderBinVersion + st.OrderBootVersion + st.OrderDeviceNo, "");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(st.VZero[i] | st.VFull[i] | st.IZero[i] | st.IFull[i], 0) << i;
    }
    // channels 8 to 10 keep their values
    EXPECT_EQ(st.VZero[8], 7);
    EXPECT_EQ(st.IFull[10], 7);
    EXPECT_FALSE(fs::exists(common::kMainLogName));
}

TEST_F(Form1ShellTest, NoComPortLeavesTheListEmptyAndStartUpGoesOn) {
    build("", {});
    f.show();
    EXPECT_THAT(dumpLine("ComPort"), HasSubstr("Text=\"\" ListIndex=-1 List=[]"));
    EXPECT_THAT(dumpLine("ComboCold"), HasSubstr("List=[\"NO\",\"YES\"]"));
    EXPECT_THAT(calls, ElementsAre("optComm_Click(0)"));
    EXPECT_EQ(f.Text2.text(), kStartPrompt);
    EXPECT_FALSE(fs::exists(common::kMainLogName));
}

TEST_F(Form1ShellTest, FailureWhileFillingListsIsLoggedAndStartUpGoesOnWithTheLinkChoice) {
    build();
    testCom = [](std::int16_t n) -> bool {
        if (n == 2) throw Failure("设备 I/O 错误");
        return n == 1;
    };
    f.show();
    EXPECT_THAT(dumpLine("ComPort"), HasSubstr("List=[\"COM1\"]"));
    EXPECT_EQ(f.ComboCold.listCount(), 0);  // after the failure: empty
    EXPECT_THAT(calls, ElementsAre("optComm_Click(0)"));
    EXPECT_EQ(f.Text2.text(), kStartPrompt);
    const std::string text = logText();
    EXPECT_THAT(text, HasSubstr("InitialComboBox(Form1)"));
    EXPECT_THAT(text, Not(HasSubstr("Form_Load(Form1)")));
}

TEST_F(Form1ShellTest, FailureOfAStartUpStepSkipsTheRestAndTheWindowStillOpens) {
    build("order");
    optComm = [](int) { throw Failure("无效的过程调用或参数"); };
    f.show();
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(f.Text2.text(), "");           // step 17 not reached
    EXPECT_TRUE(f.ComboADRate.visible());    // step 13 not reached
    EXPECT_EQ(st.OrderText, "");             // step 19 not reached
    EXPECT_FALSE(f.Time2Start.enabled());
    EXPECT_THAT(logText(), HasSubstr("Form_Load(Form1)"));
}

struct RefHostCase {
    const char* value;
    bool kept;
};

class RefHostTest : public Form1ShellTest, public ::testing::WithParamInterface<RefHostCase> {};

TEST_P(RefHostTest, AReferenceHostThatIsNotADottedIPv4AddressIsLoggedAndTheDefaultKept) {
    const RefHostCase c = GetParam();
    settings.RefHostV = c.value;
    build();
    f.show();
    EXPECT_EQ(st.RefHostM, "10.0.0.7");
    EXPECT_EQ(st.RefHostV, c.kept ? std::string(c.value) : Form1Settings{}.RefHostV);
    if (c.kept) {
        EXPECT_FALSE(fs::exists(common::kMainLogName));
    } else {
        const std::string text = logText();
        EXPECT_THAT(text, HasSubstr("Form_Load(Form1)"));
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, RefHostTest,
                         ::testing::Values(RefHostCase{"10.0.0.9", true}, RefHostCase{"192.168.1.300", false},
                                           RefHostCase{"abc", false}, RefHostCase{"10.0.0", false},
                                           RefHostCase{"10.0.0.9 ", false}, RefHostCase{"10.0.0.9;x", false}));

// ---------------------------------------------------------- command line

TEST_F(Form1ShellTest, BlanksOnlyCommandLineIsKeptAndStartsNothing) {
    build("   ");
    f.show();
    loop.advance(10000);
    EXPECT_EQ(st.OrderText, "   ");
    EXPECT_THAT(analysed, IsEmpty());
    EXPECT_THAT(calls, ElementsAre("optComm_Click(0)"));
    EXPECT_FALSE(f.Time2Start.enabled());
}

TEST_F(Form1ShellTest, OrderDataIsAppliedBeforeTheWindowShowsAndTheLinkStartsOnceAfter500ms) {
    const std::string order = " 员工编号\x80" "0815|\r\n";
    build(order);
    f.show();
    ASSERT_THAT(analysed, ElementsAre(order));
    EXPECT_FALSE(windowVisibleWhenAnalysed);
    EXPECT_EQ(st.OrderText, order);
    EXPECT_TRUE(f.Time2Start.enabled());

    loop.advance(499);
    EXPECT_THAT(calls, ElementsAre("optComm_Click(0)", "AnalysisParam"));
    loop.advance(1);
    EXPECT_THAT(calls, ElementsAre("optComm_Click(0)", "AnalysisParam", "StartRun_Click"));
    loop.advance(5000);
    EXPECT_THAT(calls, ElementsAre("optComm_Click(0)", "AnalysisParam", "StartRun_Click"));
    EXPECT_FALSE(f.Time2Start.enabled());
}

TEST_F(Form1ShellTest, WithoutAnOrderParserTheTextIsKeptAndTheLinkStillStarts) {
    build("a\x80" "b");
    analyse = nullptr;
    f.show();
    EXPECT_EQ(st.OrderText, "a\x80" "b");
    loop.advance(500);
    EXPECT_THAT(calls, ElementsAre("optComm_Click(0)", "StartRun_Click"));
}

TEST_F(Form1ShellTest, AStartThatFailsStillStopsTheDelay) {
    build("x");
    f.StartRun.onClick = [this] {
        calls.push_back("StartRun_Click");
        throw Failure("无效的端口号,请选择存在的串口号", 8002);
    };
    f.show();
    EXPECT_THROW(shell->Time2Start_Timer(), Failure);
    EXPECT_FALSE(f.Time2Start.enabled());
}

TEST(JoinCommandLine, JoinsArgumentsWithSingleBlanksByteForByte) {
    const char* argv[] = {"qmxsetw", "员工编号\x80" "12|", "Bin版本号\x80" "2.604|"};
    EXPECT_EQ(JoinCommandLine(3, argv), "员工编号\x80" "12| Bin版本号\x80" "2.604|");
    EXPECT_EQ(JoinCommandLine(1, argv), "");
}

TEST(Form1Settings, ReferenceHostsComeFromTheEnvironmentWhenSet) {
    std::map<std::string, std::string> env = {{"QMXSETW_REFHOSTM", "127.0.0.21"}, {"QMXSETW_REFHOSTV", ""}};
    auto s = Form1Settings::fromEnvironment([&](const char* n) -> const char* {
        auto it = env.find(n);
        return it == env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(s.RefHostM, "127.0.0.21");
    EXPECT_EQ(s.RefHostV, Form1Settings{}.RefHostV);  // empty: the default stays
}

// --------------------------------------------------------------- closing

TEST_F(Form1ShellTest, ClosingUnloadsTheLoadedWindowsInOrderThenEndsTheProgram) {
    build();
    std::vector<std::string> unloaded;
    std::vector<std::unique_ptr<ui::Form>> others;
    auto make = [&](const char* name, bool load) {
        auto w = std::make_unique<ui::Form>(name);
        w->onUnload = [&unloaded, name](int&) { unloaded.push_back(name); };
        w->endDesign();
        if (load) w->load();
        others.push_back(std::move(w));
        return others.back().get();
    };
    // made in another order than the closing order
    shell->windows.ZigbeeAdvanceParam = make("ZigbeeAdvanceParam", true);
    shell->windows.Form_AQ = make("Form_AQ", true);
    shell->windows.SlaveInfoForm = make("SlaveInfoForm", true);
    shell->windows.Form_Ctrl = make("Form_Ctrl", false);
    shell->windows.Form_Resend = make("Form_Resend", true);
    shell->windows.Form_Resend_Slave = make("Form_Resend_Slave", true);
    shell->windows.Form_SM = make("Form_SM", true);
    shell->windows.Form_Rongyu = make("Form_Rongyu", false);
    shell->windows.ZigBee = make("ZigBee", true);
    f.onUnload = [&, inner = f.onUnload](int& cancel) {
        inner(cancel);
        unloaded.push_back("Form1");
    };
    f.show();

    shell->CloseMainWindow();
    EXPECT_THAT(unloaded, ElementsAre("SlaveInfoForm", "Form_AQ", "Form_Resend", "Form_Resend_Slave", "Form_SM",
                                      "ZigBee", "ZigbeeAdvanceParam", "Form1"));
    for (auto& w : others) EXPECT_FALSE(w->loaded()) << w->name();
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(calls.back(), "EndProgram");
}

// --------------------------------------------------------------- key map

struct KeyCase {
    int key;
    int shift;
    std::uint8_t zfMode;
    std::vector<std::string> calls;  // procedures run, in order
};

TEST_F(Form1ShellTest, KeyMapActsOnItsKeysWhateverTheButtonsAndTheFocus) {
    build();
    f.show();
    f.txthardwarenum.setFocus();
    // cmdSetPara, cmdSetZero and cmdSetFull are disabled: the keys still act.
    ASSERT_FALSE(f.cmdSetPara.enabled());
    ASSERT_FALSE(f.cmdSetZero.enabled());
    ASSERT_FALSE(f.cmdSetFull.enabled());
    const std::vector<KeyCase> cases = {
        {13, 0, 0, {"ZFChange"}},
        {37, 0, 1, {"cmdLeft_Click"}},
        {39, 0, 2, {"cmdRight_Click"}},
        {113, 0, 0, {}},
        {113, 0, 1, {"cmdZFSave_Click"}},
        {113, 0, 2, {"cmdZFSave_Click"}},
        {118, 0, 0, {"cmdSetPara_Click"}},
        {118, ui::ShiftMask | ui::CtrlMask, 0, {"cmdSetPara_Click"}},
        {119, 0, 0, {"cmdSetZero_Click"}},
        {120, 0, 0, {"cmdSetFull_Click"}},
        {27, 0, 1, {"cmdZFCancel_Click"}},
        {27, 0, 2, {"cmdZFCancel_Click"}},
        {112, 0, 0, {}},  // F1
        {114, 0, 1, {}},  // F3
        {121, 0, 0, {}},  // F10
        {122, 0, 0, {}},  // F11
        {123, 0, 0, {}},  // F12
        {65, 0, 0, {}},   // A
        {38, 0, 1, {}},   // Up
    };
    for (const auto& c : cases) {
        calls.clear();
        st.ZFMode = c.zfMode;
        f.keyUp(c.key, c.shift);
        EXPECT_EQ(calls, c.calls) << "key " << c.key << " mode " << int(c.zfMode);
        EXPECT_TRUE(f.loaded()) << "key " << c.key;
    }
}

TEST_F(Form1ShellTest, FunctionKeysF4ToF6SwitchTheReadingWhileTheOptionsAreDisabled) {
    build();
    f.show();
    ASSERT_FALSE(f.Option2.enabled());
    const std::vector<std::tuple<int, std::int16_t, bool, bool, bool>> cases = {
        {116, 1, false, true, false},
        {117, 2, false, false, true},
        {115, 0, true, false, false},
        {117, 2, false, false, true},
    };
    for (const auto& [key, mode, o1, o2, o3] : cases) {
        f.keyUp(key, 0);
        EXPECT_EQ(st.MeasMode, mode) << key;
        EXPECT_EQ(f.Option1.value(), o1) << key;
        EXPECT_EQ(f.Option2.value(), o2) << key;
        EXPECT_EQ(f.Option3.value(), o3) << key;
    }
}

TEST_F(Form1ShellTest, EscOutsideTheEditModeClosesTheWindowAndEndsTheProgram) {
    build();
    f.show();
    f.txtSeries.setFocus();
    st.ZFMode = 0;
    f.keyUp(27, 0);
    EXPECT_FALSE(f.loaded());
    EXPECT_THAT(calls, ElementsAre("optComm_Click(0)", "EndProgram"));
}

TEST_F(Form1ShellTest, EnterButtonRunsTheKeyMapWithEnter) {
    build();
    f.show();
    calls.clear();
    f.cmdEnter.onClick();
    EXPECT_THAT(calls, ElementsAre("ZFChange"));
}

TEST_F(Form1ShellTest, FailureInsideAKeyIsLoggedUnderTheKeyMap) {
    build();
    f.cmdSetPara.onClick = [] { throw Failure("类型不匹配"); };
    f.show();
    f.keyUp(118, 0);
    EXPECT_THAT(logText(), HasSubstr("Form_KeyUp(Form1)"));
    EXPECT_TRUE(f.loaded());
}

// ------------------------------------------------------ clock, progress

TEST_F(Form1ShellTest, ClockShowsDateAndTimeEverySecond) {
    build();
    f.show();
    EXPECT_EQ(f.NowDis.caption(), "");
    loop.advance(1000);
    EXPECT_EQ(f.NowDis.caption(), "2016年06月24日    09:05:07");
}

TEST(ProgressPercentText, PlainNumberFormWithPercentSign) {
    EXPECT_EQ(ProgressPercentText(2, 9), " 22.2%");
    EXPECT_EQ(ProgressPercentText(3, 6), " 50%");
    EXPECT_EQ(ProgressPercentText(2, 300), " .7%");
    EXPECT_EQ(ProgressPercentText(1, 3), " 33.3%");
}

TEST_F(Form1ShellTest, ProgressRunWithoutTimerStepsToOneHundredPercent) {
    build();
    f.show();
    loop.advance(2000);  // the design-time run of the hidden bar is over
    ASSERT_FALSE(f.ProgressTimer.enabled());

    ProgressStart(f, 9, false);
    EXPECT_TRUE(f.ProgressBar.visible());
    EXPECT_TRUE(f.lb_ProgProc.visible());
    EXPECT_EQ(f.lb_ProgProc.caption(), "0.0%");
    EXPECT_EQ(f.ProgressBar.value(), 1);
    EXPECT_FALSE(f.ProgressTimer.enabled());

    ProgressStep(f, 1);
    EXPECT_EQ(f.lb_ProgProc.caption(), " 22.2%");
    for (int i = 0; i < 6; ++i) ProgressStep(f, 1);
    EXPECT_EQ(f.ProgressBar.value(), 8);
    EXPECT_EQ(f.lb_ProgProc.caption(), " 88.9%");
    ProgressStep(f, 1);
    EXPECT_EQ(f.lb_ProgProc.caption(), "100%");
    EXPECT_EQ(f.ProgressBar.value(), 9);
    ProgressStep(f, 1);  // past the end stays at the end
    EXPECT_EQ(f.ProgressBar.value(), 9);
    EXPECT_TRUE(f.ProgressBar.visible());  // the firmware chain hides it
}

TEST_F(Form1ShellTest, TimedProgressRunStepsEachSecondThenDisappears) {
    build();
    f.show();
    loop.advance(2000);
    ProgressStart(f, 6, true);
    EXPECT_TRUE(f.ProgressTimer.enabled());
    loop.advance(1000);
    EXPECT_EQ(f.lb_ProgProc.caption(), " 33.3%");
    loop.advance(1000);
    EXPECT_EQ(f.lb_ProgProc.caption(), " 50%");
    loop.advance(3000);  // m - 1 = 5 steps in all
    EXPECT_EQ(f.lb_ProgProc.caption(), "100%");
    EXPECT_TRUE(f.ProgressBar.visible());
    loop.advance(1000);
    EXPECT_FALSE(f.ProgressBar.visible());
    EXPECT_FALSE(f.lb_ProgProc.visible());
    EXPECT_FALSE(f.ProgressTimer.enabled());
}

TEST_F(Form1ShellTest, DesignTimeProgressTimerStopsWithinTwoTicksWithoutShowingTheBar) {
    build();
    f.show();
    loop.advance(1000);
    EXPECT_TRUE(f.ProgressTimer.enabled());
    EXPECT_FALSE(f.ProgressBar.visible());
    loop.advance(1000);
    EXPECT_FALSE(f.ProgressTimer.enabled());
    EXPECT_FALSE(f.ProgressBar.visible());
    EXPECT_FALSE(f.lb_ProgProc.visible());
}

// ------------------------------------------------------------- lists

TEST_F(Form1ShellTest, BaudRateSetsTheDefaultPacketIntervalOfItsPort) {
    build();
    f.show();
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "32"}, {1, "16"}, {2, "8"}, {3, "4"}, {4, "2"}, {7, "2"}, {9, "2"}, {-1, "2"},
    };
    for (const auto& [item, text] : cases) {
        f.txt_RSDataTime[0].setText("?");
        f.txt_RSDataTime[1].setText("?");
        f.Combo9[1].setListIndex(item);
        EXPECT_EQ(f.txt_RSDataTime[1].text(), text) << item;
        EXPECT_EQ(f.txt_RSDataTime[0].text(), "?") << item;
    }
    f.Combo9[0].setListIndex(0);
    EXPECT_EQ(f.txt_RSDataTime[0].text(), "32");
}

TEST_F(Form1ShellTest, FilterChoiceShowsOneRateListAndNoChoiceChangesNothing) {
    build();
    f.show();
    f.ComboADFilter.setListIndex(-1);
    EXPECT_FALSE(f.ComboADRate.visible());
    EXPECT_FALSE(f.ComboADRate1.visible());

    f.ComboADFilter.setListIndex(1);
    EXPECT_TRUE(f.ComboADRate1.visible());
    EXPECT_TRUE(f.ComboADRate1.enabled());
    EXPECT_FALSE(f.ComboADRate.visible());
    EXPECT_FALSE(f.ComboADRate.enabled());

    f.ComboADFilter.setListIndex(0);
    EXPECT_TRUE(f.ComboADRate.visible());
    EXPECT_TRUE(f.ComboADRate.enabled());
    EXPECT_FALSE(f.ComboADRate1.visible());
    EXPECT_FALSE(f.ComboADRate1.enabled());

    f.ComboADFilter.setListIndex(-1);
    EXPECT_TRUE(f.ComboADRate.visible());
    EXPECT_FALSE(f.ComboADRate1.visible());
}

}  // namespace
}  // namespace qmx::mainwin
