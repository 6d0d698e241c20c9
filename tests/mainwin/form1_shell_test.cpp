// The main window's start-up, closing, key map, display mode, clock,
// progress bar and the two list handlers, in the program as it is put
// together: the link the shell chooses and starts, the channel table whose
// edit mode its keys drive, the order data it applies and the AQ station
// it sets up are the program's own. The COM ports lead to real
// pseudo-terminals; time is virtual.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "app/form1.h"
#include "app/state.h"
#include "common/error_log.h"
#include "platform/cp936.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/pty.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"
#include "ui/color.h"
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

// The status line once the serial link runs.
constexpr const char* kRunning = "运行开始................";

// The program as qmxsetw puts it together, on the virtual clock, in a
// scratch directory (the error log lands in the current directory).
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
        program.reset();
        comm1.close();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }

    // Puts the program together for a command line. The COM ports in
    // `listed` lead to pseudo-terminals; COM2 names a device that is gone,
    // COM17 a pseudo-terminal beyond the probed range; the others have no
    // device.
    app::Form1Controls& build(std::string commandLine = "", std::vector<int> listed = {1, 3}) {
        for (int n : listed) ports[n] = pty(n).slavePath();
        ports[2] = (dir_ / "gone").string();
        ports[17] = pty(17).slavePath();
        app::Options o;
        o.comPath = [this](int n) {
            asked.push_back(n);
            const auto it = ports.find(n);
            return it == ports.end() ? std::string() : it->second;
        };
        o.settings = settings;
        o.commandLine = std::move(commandLine);
        o.localNow = [] { return at(2016, 6, 24, 9, 5, 7); };
        o.netConfig = {"127.0.0.1", 0, "127.0.0.1"};
        program = std::make_unique<app::Form1>(app::Host{loop, dialogs, log, st, comm1}, std::move(o));
        // The program leaves its own end to its host, here the test.
        program->endProgram = [this] { ++ended; };
        // How often the link's own procedures chose and started a link.
        program->link.events.linkChosen.subscribe([this](int i) { chosen.push_back(i); });
        program->link.events.linkStarted.subscribe([this](link::LinkKind) { ++started; });
        return program->controls;
    }

    platform::Pty& pty(int n) {
        auto& p = ptys[n];
        if (!p) p = std::make_unique<platform::Pty>();
        return *p;
    }

    // The dump line of one control (the window itself under its name).
    std::string dumpLine(const std::string& name) const {
        std::istringstream in(ui::dumpForm(program->controls));
        std::string line;
        while (std::getline(in, line)) {
            const auto sp = line.find(' ');
            if (sp == std::string::npos) continue;
            const auto sp2 = line.find(' ', sp + 1);
            if (line.substr(sp + 1, sp2 - sp - 1) == name) return line;
        }
        return "(no control " + name + ")";
    }

    // The main error log, decoded from the Chinese code page it is written in.
    std::string logText() const {
        std::ifstream in(common::kMainLogName, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return platform::cp936ToUtf8(ss.str());
    }
    long logLineCount() const {
        const std::string text = logText();
        return std::count(text.begin(), text.end(), '\n');
    }

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : dialogs.messages()) out.push_back(m.text);
        return out;
    }

    fs::path old_, dir_;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    common::ErrorLog log{[] { return at(2026, 12, 14, 10, 0, 0); }};
    app::State st;
    platform::SerialPort comm1{loop};
    std::map<int, std::unique_ptr<platform::Pty>> ptys;
    std::map<int, std::string> ports;
    Form1Settings settings = [] {
        Form1Settings s;
        s.RefHostM = "10.0.0.7";
        s.RefHostV = "10.0.0.8";
        return s;
    }();
    std::unique_ptr<app::Form1> program;
    // The COM ports whose device the program asked the host for, in order.
    std::vector<int> asked;
    std::vector<int> chosen;
    int started = 0;
    int ended = 0;
};

// ------------------------------------------------------------- start-up

TEST_F(Form1ShellTest, WindowAfterStartUpMatchesTheDesignAndStartUpTable) {
    auto& f = build("", {1, 3, 16});
    for (int i = 0; i < 11; ++i) st.VZero[i] = st.VFull[i] = st.IZero[i] = st.IFull[i] = 7;
    st.ZeroFullBase = 7;
    st.MeasMode = 2;
    st.ZFMode = 1;
    st.PollInterval = 1;
    st.AQStationOpen = -1;
    st.SkipAQViewRefresh = -1;
    st.AQPairWrite = -1;
    st.OrderEmployee = st.OrderBinFile = st.OrderBinVersion = st.OrderBootVersion = st.OrderDeviceNo = "x";
    st.OrderDept = "12";
    f.show();

    // Control, then what its dump line must hold after the start-up.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Form1", "Caption=\"KVR5ADQ,KVR5AAQ,KVR5000,KVR4000,ZNB5000,HWT50DQ,ZNB4000设置软件 V1.4.1 (用户版)\""},
        // lists, index = stored code; the serial link's choice shows the ports
        {"ComPort", "Text=\"COM1\" ListIndex=0 List=[\"COM1\",\"COM3\",\"COM16\"] Enabled=True Visible=True"},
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
        // link choice: serial, ready to start
        {"optComm(0)", "Caption=\"串行通信\" Value=True"},
        {"optComm(1)", "Caption=\"网络通信\" Value=False"},
        {"StartRun", "Enabled=True"},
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

    // COM1 to COM16 probed, nothing beyond (COM17 has a device too), and
    // every probed port closed again; the serial link chosen once, which
    // the AQ station follows
    EXPECT_THAT(asked, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
    EXPECT_FALSE(comm1.isOpen());
    EXPECT_THAT(chosen, ElementsAre(0));
    EXPECT_EQ(st.AQSerialLink, -1);
    EXPECT_EQ(started, 0);

    // shared values
    EXPECT_EQ(st.AQStationOpen, 0);
    EXPECT_EQ(st.RefHostM, "10.0.0.7");
    EXPECT_EQ(st.RefHostV, "10.0.0.8");
    EXPECT_EQ(st.PollInterval, 300);
    EXPECT_EQ(st.AQReadRepeat, 4);
    EXPECT_EQ(st.SkipAQViewRefresh, 0);
    EXPECT_EQ(st.AQPairWrite, 0);
    EXPECT_EQ(st.ComPortIndex, 0);
    EXPECT_EQ(st.MeasMode, 0);
    EXPECT_EQ(st.ZFMode, 0);
    EXPECT_EQ(st.ZeroFullBase, 0);
    EXPECT_EQ(st.OrderEmployee + st.OrderBinFile + st.OrderBinVersion + st.OrderBootVersion + st.OrderDeviceNo, "");
    EXPECT_EQ(st.OrderDept, "12");  // not part of the order's reset
    EXPECT_EQ(st.OrderText, "");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(st.VZero[i] | st.VFull[i] | st.IZero[i] | st.IFull[i], 0) << i;
    }
    // channels 8 to 10 keep their values
    EXPECT_EQ(st.VZero[8], 7);
    EXPECT_EQ(st.IFull[10], 7);
    EXPECT_THAT(dialogs.shown(), IsEmpty());
    EXPECT_FALSE(fs::exists(common::kMainLogName));
}

TEST_F(Form1ShellTest, NoComPortLeavesTheListEmptyAndStartUpGoesOn) {
    auto& f = build("", {});
    f.show();
    EXPECT_THAT(dumpLine("ComPort"), HasSubstr("Text=\"\" ListIndex=-1 List=[]"));
    EXPECT_THAT(dumpLine("ComboCold"), HasSubstr("List=[\"NO\",\"YES\"]"));
    EXPECT_THAT(chosen, ElementsAre(0));
    EXPECT_TRUE(f.ComPort.visible());
    EXPECT_EQ(f.Text2.text(), kStartPrompt);
    EXPECT_FALSE(comm1.isOpen());
    EXPECT_FALSE(fs::exists(common::kMainLogName));
}

TEST_F(Form1ShellTest, FailureWhileFillingListsIsLoggedAndStartUpGoesOnWithTheLinkChoice) {
    auto& f = build("", {1});
    // The port list refuses the selection of its first item: the lists
    // after it are not filled.
    f.ComPort.onClick = [] { throw Failure("设备 I/O 错误"); };
    f.show();
    // COM2's device is gone: the probe leaves it out without a word
    EXPECT_THAT(dumpLine("ComPort"), HasSubstr("List=[\"COM1\"]"));
    EXPECT_EQ(f.ComboCold.listCount(), 0);  // after the failure: empty
    EXPECT_EQ(f.ChnlSensor[0].listCount(), 0);
    EXPECT_THAT(chosen, ElementsAre(0));
    EXPECT_TRUE(f.ComPort.visible());
    EXPECT_EQ(f.Text2.text(), kStartPrompt);
    const std::string text = logText();
    EXPECT_THAT(text, HasSubstr("InitialComboBox(Form1)"));
    EXPECT_THAT(text, HasSubstr("设备 I/O 错误"));
    EXPECT_THAT(text, Not(HasSubstr("Form_Load(Form1)")));
    EXPECT_EQ(logLineCount(), 1);
}

TEST_F(Form1ShellTest, FailureOfAStartUpStepSkipsTheRestAndTheWindowStillOpens) {
    auto& f = build("order");
    // The first of the port 2 slave defaults refuses its text.
    f.Text_ErrorTimeComm2.onChange = [] { throw Failure("无效的过程调用或参数"); };
    f.show();
    EXPECT_TRUE(f.loaded());
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(f.Text2.text(), kStartPrompt);  // the steps before it done
    // the other two defaults and the command line not reached
    EXPECT_NE(f.Text_InterTimeComm2.text(), "100");
    EXPECT_NE(f.Text_WaitTimeComm2.text(), "1000");
    EXPECT_EQ(st.OrderText, "");
    EXPECT_FALSE(f.Time2Start.enabled());
    const std::string text = logText();
    EXPECT_THAT(text, HasSubstr("Form_Load(Form1)"));
    EXPECT_THAT(text, HasSubstr("无效的过程调用或参数"));
    EXPECT_EQ(logLineCount(), 1);
    loop.advance(1000);
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(comm1.isOpen());
}

struct RefHostCase {
    const char* value;
    bool kept;
};

class RefHostTest : public Form1ShellTest, public ::testing::WithParamInterface<RefHostCase> {};

TEST_P(RefHostTest, AReferenceHostThatIsNotADottedIPv4AddressIsLoggedAndTheDefaultKept) {
    const RefHostCase c = GetParam();
    settings.RefHostV = c.value;
    auto& f = build();
    f.show();
    EXPECT_EQ(st.RefHostM, "10.0.0.7");
    EXPECT_EQ(st.RefHostV, c.kept ? std::string(c.value) : Form1Settings{}.RefHostV);
    if (c.kept) {
        EXPECT_FALSE(fs::exists(common::kMainLogName));
    } else {
        EXPECT_THAT(logText(), HasSubstr("Form_Load(Form1)"));
        EXPECT_EQ(logLineCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, RefHostTest,
                         ::testing::Values(RefHostCase{"10.0.0.9", true}, RefHostCase{"192.168.1.300", false},
                                           RefHostCase{"abc", false}, RefHostCase{"10.0.0", false},
                                           RefHostCase{"10.0.0.9 ", false}, RefHostCase{"10.0.0.9;x", false}));

// ---------------------------------------------------------- command line

TEST_F(Form1ShellTest, BlanksOnlyCommandLineIsKeptAndStartsNothing) {
    auto& f = build("   ");
    // The order parser notes the device number an order gave; this note
    // stays as it is only if the parser never ran.
    st.OrderDeviceNoOfCommandLine = "A7";
    f.show();
    loop.advance(10000);
    EXPECT_EQ(st.OrderText, "   ");
    EXPECT_EQ(st.OrderDeviceNoOfCommandLine, "A7");
    EXPECT_THAT(chosen, ElementsAre(0));
    EXPECT_FALSE(f.Time2Start.enabled());
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(comm1.isOpen());
    EXPECT_TRUE(f.StartRun.enabled());
    EXPECT_EQ(f.Text2.text(), kStartPrompt);
}

TEST_F(Form1ShellTest, OrderDataIsAppliedBeforeTheWindowShowsAndTheLinkStartsOnceAfter500ms) {
    // As the program receives it: decoded, "€" between key and value.
    const std::string order = " 员工编号€0815|\r\n设备序列号€QX7-0042|\r\n";
    auto& f = build(order);
    // What the order had done by the end of the load, before the window shows.
    std::string employeeAtLoad;
    bool visibleAtLoad = true;
    f.onLoad = [&, inner = f.onLoad] {
        inner();
        employeeAtLoad = st.OrderEmployee;
        visibleAtLoad = f.visible();
    };
    f.show();
    EXPECT_EQ(employeeAtLoad, "0815");
    EXPECT_FALSE(visibleAtLoad);
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(st.OrderText, order);
    EXPECT_EQ(st.OrderEmployee, "0815");
    EXPECT_EQ(st.OrderDeviceNo, "QX7-0042");
    EXPECT_EQ(st.OrderDeviceNoOfCommandLine, "QX7-0042");
    EXPECT_TRUE(f.Time2Start.enabled());
    EXPECT_FALSE(fs::exists(common::kMainLogName));

    loop.advance(499);
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(comm1.isOpen());
    EXPECT_TRUE(f.StartRun.enabled());
    EXPECT_EQ(f.Text2.text(), kStartPrompt);

    loop.advance(1);
    EXPECT_EQ(started, 1);
    ASSERT_TRUE(comm1.isOpen());
    EXPECT_EQ(comm1.path(), pty(1).slavePath());  // the first listed port
    EXPECT_EQ(f.Text2.text(), kRunning);
    EXPECT_FALSE(f.StartRun.enabled());
    EXPECT_TRUE(f.cmdStop.enabled());
    EXPECT_TRUE(f.Timer1.enabled());
    EXPECT_GT(st.MainChannel.JobTop, 0);
    EXPECT_FALSE(f.Time2Start.enabled());

    loop.advance(5000);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(f.Time2Start.enabled());
    EXPECT_THAT(chosen, ElementsAre(0));
}

TEST_F(Form1ShellTest, OrderTextWithoutItemsIsKeptAndTheLinkStillStarts) {
    // No "|" ends the piece: no item to apply.
    auto& f = build("a€b");
    f.show();
    EXPECT_EQ(st.OrderText, "a€b");
    EXPECT_EQ(st.OrderEmployee + st.OrderBinFile + st.OrderBinVersion + st.OrderBootVersion + st.OrderDeviceNo, "");
    EXPECT_FALSE(fs::exists(common::kMainLogName));
    loop.advance(500);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(comm1.isOpen());
    EXPECT_EQ(f.Text2.text(), kRunning);
}

TEST_F(Form1ShellTest, AStartThatFailsStillStopsTheDelay) {
    // No port listed: the start opens COM1, which has no device.
    auto& f = build("x", {});
    f.show();
    loop.advance(500);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "请注意串行口错误!");
    EXPECT_EQ(dialogs.messages()[0].text, "无效的端口号,请选择存在的串口号");
    EXPECT_EQ(f.Text2.text(), "请确认设置正确后,重新开始");
    EXPECT_TRUE(f.StartRun.enabled());
    EXPECT_FALSE(comm1.isOpen());
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(f.Time2Start.enabled());
    loop.advance(5000);
    EXPECT_EQ(dialogs.messages().size(), 1u);  // no second try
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
    auto& f = build();
    const SecondaryWindows& w = program->shell.windows;
    std::vector<std::string> unloaded;
    // Every window notes its unload, then runs its own.
    for (ui::Form* win : w.inUnloadOrder()) {
        ASSERT_NE(win, nullptr);
        win->onUnload = [&unloaded, win, inner = win->onUnload](int& cancel) {
            unloaded.push_back(win->name());
            if (inner) inner(cancel);
        };
    }
    f.onUnload = [&unloaded, inner = f.onUnload](int& cancel) {
        inner(cancel);
        unloaded.push_back("Form1");
    };
    f.show();
    // loaded in another order than the closing order; two stay unloaded
    for (ui::Form* win : {w.ZigbeeAdvanceParam, w.Form_AQ, w.SlaveInfoForm, w.Form_Resend, w.Form_Resend_Slave,
                          w.Form_SM, w.ZigBee})
        win->load();
    ASSERT_FALSE(w.Form_Ctrl->loaded());
    ASSERT_FALSE(w.Form_Rongyu->loaded());
    ASSERT_EQ(st.AQStationOpen, -1);  // the station holds the link

    program->shell.CloseMainWindow();
    EXPECT_THAT(unloaded, ElementsAre("SlaveInfoForm", "Form_AQ", "Form_Resend", "Form_Resend_Slave", "Form_SM",
                                      "ZigBee", "ZigbeeAdvanceParam", "Form1"));
    for (ui::Form* win : w.inUnloadOrder()) EXPECT_FALSE(win->loaded()) << win->name();
    EXPECT_EQ(st.AQStationOpen, 0);  // the station's own unload ran
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(ended, 1);
}

// --------------------------------------------------------------- key map

// One key in a run of keys: what the window holds after it.
struct KeyCase {
    const char* what;
    int key;
    int shift;
    std::uint8_t mode;                 // ZFMode
    int cursorCell;                    // the one cell painted as the cursor; -1 none
    std::int16_t measMode;
    std::vector<std::string> asked;    // message boxes the key showed
    std::vector<std::int16_t> pushed;  // jobs the key pushed, in order
    int copiedFrom = -1;               // the live cell whose text the cursor cell got
    bool inert = false;                // the window and the values stay as they were
};

TEST_F(Form1ShellTest, KeyMapActsOnItsKeysWhateverTheButtonsAndTheFocus) {
    auto& f = build();
    f.show();
    // live A/D codes and the rows as read from a device
    for (int i = 0; i < 11; ++i) {
        f.ChnlDis[i].setText(std::to_string(1000 + i));
        f.ChnlDis[11 + i].setText("0");
        f.ChnlDis[22 + i].setText("50000");
    }
    f.txthardwarenum.setFocus();
    // cmdSetPara, cmdSetZero and cmdSetFull are disabled: the keys still act.
    ASSERT_FALSE(f.cmdSetPara.enabled());
    ASSERT_FALSE(f.cmdSetZero.enabled());
    ASSERT_FALSE(f.cmdSetFull.enabled());

    const ui::Color blue = ui::Color::rgb(0, 0, 255);
    const ui::Color white = ui::Color::rgb(255, 255, 255);
    const std::vector<KeyCase> cases = {
        {"A", 65, 0, 0, -1, 0, {}, {}, -1, true},
        {"F1", 112, 0, 0, -1, 0, {}, {}, -1, true},
        {"F10", 121, 0, 0, -1, 0, {}, {}, -1, true},
        {"F11", 122, 0, 0, -1, 0, {}, {}, -1, true},
        {"F12", 123, 0, 0, -1, 0, {}, {}, -1, true},
        {"F2 without the edit mode", 113, 0, 0, -1, 0, {}, {}, -1, true},
        {"Enter without the edit mode", 13, 0, 0, -1, 0, {}, {}, -1, true},
        {"Left without the edit mode", 37, 0, 0, -1, 0, {}, {}, -1, true},
        {"Right without the edit mode", 39, 0, 0, -1, 0, {}, {}, -1, true},
        {"F7", 118, 0, 0, -1, 0, {"硬件版号位数不正确"}, {}},
        {"Shift+Ctrl+F7", 118, ui::ShiftMask | ui::CtrlMask, 0, -1, 0, {"硬件版号位数不正确"}, {}},
        {"F8", 119, 0, 1, 11, 1, {}, {}},
        {"F3 in the zero mode", 114, 0, 1, 11, 1, {}, {}, -1, true},
        {"Up in the zero mode", 38, 0, 1, 11, 1, {}, {}, -1, true},
        {"Left from channel 0", 37, 0, 1, 21, 1, {}, {}},
        {"Enter on channel 10", 13, 0, 1, 21, 1, {}, {}, 10},
        {"Esc in the zero mode", 27, 0, 0, -1, 0, {}, {}},
        {"F9", 120, 0, 2, 22, 1, {}, {}},
        {"Right from channel 0", 39, 0, 2, 23, 1, {}, {}},
        {"Esc in the full mode", 27, 0, 0, -1, 0, {}, {}},
        {"F8 again", 119, 0, 1, 11, 1, {}, {}},
        {"F9 in the zero mode", 120, 0, 2, 22, 1, {}, {}},
        // JOB_READ_FULL (3), then JOB_WRITE_FULL (7)
        {"F2 in the full mode", 113, 0, 0, -1, 1, {"确实要保存满度？"}, {3, 7}},
        {"F8 once more", 119, 0, 1, 11, 1, {}, {}},
        // JOB_READ_ZERO (2), then JOB_WRITE_ZERO (6)
        {"F2 in the zero mode", 113, 0, 0, -1, 1, {"确实要保存零点？"}, {2, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = ui::dumpForm(f);
        const int topBefore = st.MainChannel.JobTop;
        dialogs.clear();

        f.keyUp(c.key, c.shift);

        EXPECT_TRUE(f.loaded());
        EXPECT_EQ(st.ZFMode, c.mode);
        EXPECT_EQ(st.MeasMode, c.measMode);
        std::vector<int> cursor;
        for (int cell = 11; cell < 33; ++cell)
            if (f.ChnlDis[cell].backColor() == blue) cursor.push_back(cell);
        if (c.cursorCell < 0) {
            EXPECT_THAT(cursor, IsEmpty());
        } else {
            EXPECT_THAT(cursor, ElementsAre(c.cursorCell));
            EXPECT_EQ(f.ChnlDis[c.cursorCell].foreColor(), white);
        }
        EXPECT_EQ(messageTexts(), c.asked);
        std::vector<std::int16_t> pushed;
        for (int i = topBefore + 1; i <= st.MainChannel.JobTop; ++i) pushed.push_back(st.MainChannel.JobStack[i]);
        EXPECT_EQ(pushed, c.pushed);
        if (c.copiedFrom >= 0) {
            EXPECT_EQ(f.ChnlDis[c.cursorCell].text(), f.ChnlDis[c.copiedFrom].text());
        }
        if (c.inert) {
            EXPECT_EQ(ui::dumpForm(f), before);
        }
    }
    // Esc took the copied reading out of the zero row again: the row saved
    // is the one read
    EXPECT_EQ(f.ChnlDis[21].text(), "0");
    EXPECT_EQ(st.ZeroPoint[10], 0);
    EXPECT_EQ(st.FullPoint[0], 50000);
}

TEST_F(Form1ShellTest, FunctionKeysF4ToF6SwitchTheReadingWhileTheOptionsAreDisabled) {
    auto& f = build();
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
    auto& f = build();
    f.show();
    f.txtSeries.setFocus();
    ASSERT_EQ(st.ZFMode, 0);
    f.keyUp(27, 0);
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(ended, 1);
    EXPECT_THAT(dialogs.shown(), IsEmpty());  // no question asked
}

TEST_F(Form1ShellTest, EnterButtonRunsTheKeyMapWithEnter) {
    auto& f = build();
    f.show();
    f.ChnlDis[0].setText("4711");
    f.ChnlDis[11].setText("0");
    f.keyUp(119, 0);  // F8: the zero row, channel 0
    ASSERT_TRUE(f.cmdEnter.enabled());
    ASSERT_TRUE(f.cmdEnter.press());
    EXPECT_EQ(f.ChnlDis[11].text(), "4711");
    EXPECT_EQ(st.ZFMode, 1);
}

TEST_F(Form1ShellTest, FailureInsideAKeyIsLoggedUnderTheKeyMap) {
    auto& f = build();
    // A window whose unload fails: the closing that Esc starts traps
    // nothing of its own.
    ui::Form& zigbee = *program->shell.windows.ZigBee;
    zigbee.onUnload = [](int&) { throw Failure("类型不匹配"); };
    f.show();
    zigbee.load();
    f.keyUp(27, 0);
    const std::string text = logText();
    EXPECT_THAT(text, HasSubstr("Form_KeyUp(Form1)"));
    EXPECT_THAT(text, HasSubstr("类型不匹配"));
    EXPECT_EQ(logLineCount(), 1);
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(ended, 0);
}

// ------------------------------------------------------ clock, progress

TEST_F(Form1ShellTest, ClockShowsDateAndTimeEverySecond) {
    auto& f = build();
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
    auto& f = build();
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
    auto& f = build();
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
    auto& f = build();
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
    auto& f = build();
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
    auto& f = build();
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
