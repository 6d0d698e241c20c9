// The order application: the device number, the fetch of the final-test
// text, the two texts applied in their order, the write queued.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "channels/channels_jobs.h"
#include "images/upgrade_chain.h"
#include "device_rig.h"
#include "mainwin/syswrite_text.h"
#include "production_rig.h"

namespace qmx::images::testing {
namespace {

using Stack = std::vector<std::pair<int, int>>;

// The texts are applied by the window's own parser: what they set shows in
// the boxes.
using OrderRig = ProductionRig;

TEST(DownOrder, QueuesTheWholeWriteOnEachLink) {
    struct Case {
        const char* name;
        int option;  // -1 neither
        int pairJob;
    };
    for (const Case c : {Case{"serial", 0, 34}, Case{"network", 1, 18}, Case{"neither", -1, 18}}) {
        SCOPED_TRACE(c.name);
        OrderRig r;
        r.f.optComm[0].setValue(false);
        r.f.optComm[1].setValue(false);
        if (c.option >= 0) link::testing::chooseLink(r.f, c.option);
        // The write sequence of the window, as the system-information write
        // lays it down; the calls after it push on top.
        std::vector<std::string> calls;
        auto& pr = r.window.w.imageImport.procs;
        pr.cmdSetPara_Vk = [&] {
            calls.push_back("cmdSetPara_Vk");
            r.st.MainChannel.seed(channels::JOB_CIRCULAR_READ, {1001, 1002});
        };
        pr.Command3_Click = [&] { calls.push_back("Command3_Click"), r.st.MainChannel.push(1003); };
        pr.bt_WriteAQType_Click = [&] { calls.push_back("bt_WriteAQType_Click"), r.st.MainChannel.push(1004); };
        pr.bt_AQAdjust_Click = [&] { calls.push_back("bt_AQAdjust_Click"), r.st.MainChannel.push(1005); };
        pr.Cmd_LeiCheck_Click = [&] { calls.push_back("Cmd_LeiCheck_Click"), r.st.MainChannel.push(1006); };
        r.st.MainChannel.push(77);  // replaced by the write sequence
        r.st.UpgradeState = UPGRADE_PARAMS;
        r.p.DownOrder();
        // zero points (8) go out before full points (9)
        EXPECT_EQ(r.stackTopFirst(),
                  (Stack{{1006, 0}, {1005, 0}, {c.pairJob, 8}, {c.pairJob, 9}, {1004, 0}, {1003, 0}, {1002, 0}, {1001, 0}}));
        EXPECT_EQ(calls, (std::vector<std::string>{"cmdSetPara_Vk", "Command3_Click", "bt_WriteAQType_Click",
                                                   "bt_AQAdjust_Click", "Cmd_LeiCheck_Click"}));
        EXPECT_EQ(r.st.UpgradeState, UPGRADE_USER);
    }
}

const std::string kSep = "\xE2\x82\xAC";
std::string item(const std::string& k, const std::string& v) { return k + kSep + v + "|\r\n"; }

TEST(DownOrder, FinalTestTextThenOrderAndTheMismatchRefusal) {
    {
        SCOPED_TRACE("both texts, the order last");
        OrderRig r;
        r.f.lblNUM.setText("SN5");
        r.st.OrderDeviceNo = "SN5";
        r.st.FinalTestText = item("模块地址", "3") + item("硬地址", "5");
        r.st.OrderText = item("模块地址", "4");
        r.p.DownOrder();
        EXPECT_EQ(r.f.txtModuleAddr.text(), "4");
        EXPECT_EQ(r.f.txt_HardAddr.text(), "5");
    }
    {
        SCOPED_TRACE("no final-test text: the order alone");
        OrderRig r;
        r.f.txt_HardAddr.setText("1");
        r.st.OrderText = item("模块地址", "4");
        r.p.DownOrder();
        EXPECT_EQ(r.f.txtModuleAddr.text(), "4");
        EXPECT_EQ(r.f.txt_HardAddr.text(), "1");
    }
    {
        SCOPED_TRACE("final-test text of another device");
        OrderRig r;
        r.f.lblNUM.setText(" SN6 ");
        r.st.OrderDeviceNo = "SN5";
        r.f.txtModuleAddr.setText("1");
        r.st.FinalTestText = item("模块地址", "3");
        r.st.OrderText = item("模块地址", "4");
        r.st.UpgradeState = UPGRADE_PARAMS;
        r.st.MainChannel.push(77);
        r.p.DownOrder();
        EXPECT_EQ(r.f.txtModuleAddr.text(), "1");
        EXPECT_EQ(r.boxes(), std::vector<std::string>{"设备序列号SN6与终调参数的设备编号SN5不符，终调参数未下载"});
        EXPECT_EQ(r.stackTopFirst(), (Stack{{77, 0}}));
        EXPECT_EQ(r.st.UpgradeState, UPGRADE_PARAMS);
    }
}

TEST(DownOAPara, FetchesUnderOneNumberAndReportsAnUnknownDevice) {
    {
        SCOPED_TRACE("found: applied with the order");
        OrderRig r;
        r.f.lblNUM.setText("  SN1 ");
        r.fake.finalTests["SN1"] = item("设备序列号", "SN1") + item("模块地址", "9");
        r.st.OrderText = item("员工编号", "E1");
        r.f.cmd_DownOAPara.onClick();
        EXPECT_EQ(r.fake.deviceParameterCalls, std::vector<std::string>{"SN1"});
        EXPECT_EQ(r.st.FinalTestText, r.fake.finalTests["SN1"]);
        EXPECT_EQ(r.f.txtModuleAddr.text(), "9");
        EXPECT_EQ(r.st.OrderEmployee, "E1");
    }
    {
        SCOPED_TRACE("two presses, the box edited between");
        OrderRig r;
        r.f.lblNUM.setText("SN1");
        r.f.txtModuleAddr.setText("1");
        r.f.cmd_DownOAPara.onClick();
        r.f.lblNUM.setText("SN2");
        r.f.cmd_DownOAPara.onClick();
        EXPECT_EQ(r.fake.deviceParameterCalls, (std::vector<std::string>{"SN1", "SN1"}));
        const std::string notFound = "该设备终调参数未找到,请与研发联系或手动下载终调参数,设备编号:";
        EXPECT_EQ(r.boxes(), (std::vector<std::string>{notFound + "SN1", notFound + "SN1"}));
        EXPECT_EQ(r.f.txtModuleAddr.text(), "1");
        EXPECT_TRUE(r.st.FinalTestText.empty());
    }
    {
        SCOPED_TRACE("empty number");
        OrderRig r;
        r.f.lblNUM.setText("");
        r.st.FinalTestText = "earlier";
        r.f.cmd_DownOAPara.onClick();
        EXPECT_EQ(r.boxes(),
                  std::vector<std::string>{"该设备终调参数未找到,请与研发联系或手动下载终调参数,设备编号:"});
        EXPECT_EQ(r.st.FinalTestText, "earlier");
    }
}

// Without a service nothing is fetched, applied or queued; each entry
// fails as its own trap says.
TEST(OrderApplication, DefaultServiceFailsCleanly) {
    {
        SCOPED_TRACE("button: its box, no log line");
        OrderRig r;
        r.p.service = noProductionService;
        r.f.lblNUM.setText("SN1");
        r.st.OrderText = item("员工编号", "E1");
        r.f.cmd_DownOAPara.onClick();
        EXPECT_EQ(r.boxes(), std::vector<std::string>{"DownOAPara_Click有错误"});
        EXPECT_TRUE(r.logLines().empty());
        EXPECT_TRUE(r.st.OrderEmployee.empty());
        EXPECT_TRUE(r.st.MainChannel.empty());
    }
    {
        SCOPED_TRACE("chain step: firmware log line naming the reason");
        OrderRig r;
        r.p.service = noProductionService;
        r.st.OrderDeviceNo = "SN1";
        r.st.OrderText = item("员工编号", "E1");
        r.st.UpgradeState = UPGRADE_PARAMS;
        r.p.DownParaAndOrder();
        EXPECT_TRUE(r.boxes().empty());
        EXPECT_EQ(r.firmwareLogTags(), std::vector<std::string>{"DownParaAndOrder(Form1)"});
        EXPECT_EQ(r.firmwareLogTexts(), std::vector<std::string>{"生产数据服务未安装"});
        EXPECT_TRUE(r.st.OrderEmployee.empty());
        EXPECT_TRUE(r.st.MainChannel.empty());
        EXPECT_EQ(r.st.UpgradeState, UPGRADE_PARAMS);
    }
    {
        SCOPED_TRACE("the chain's main program: its box, firmware log line naming the reason");
        OrderRig r;
        r.p.service = noProductionService;
        r.st.OrderBinFile = "main.bin";
        images::DownBin(r.images());
        EXPECT_EQ(r.boxes(), std::vector<std::string>{"DownBin异常3"});
        EXPECT_EQ(r.firmwareLogTags(), std::vector<std::string>{"DownBin(Form1)"});
        EXPECT_EQ(r.firmwareLogTexts(), std::vector<std::string>{"生产数据服务未安装"});
        EXPECT_TRUE(r.st.MainChannel.empty());
    }
}

// The chain's main program comes from the service; a count beyond the
// bytes handed over starts nothing.
TEST(OrderApplication, ChainTakesTheMainProgramFromTheService) {
    {
        OrderRig r;
        r.fake.programs["main.bin"] = std::vector<std::uint8_t>(600, 0x11);
        r.st.OrderBinFile = "main.bin";
        images::DownBin(r.images());
        EXPECT_EQ(r.fake.binContentCalls, std::vector<std::string>{"main.bin"});
        EXPECT_EQ(r.st.UpgradeState, UPGRADE_MAIN);
        EXPECT_EQ(r.st.UpgradeBlockCount, 2);
        EXPECT_FALSE(r.st.MainChannel.empty());
    }
    for (const char* name : {"other.bin", "main.bin"}) {
        SCOPED_TRACE(name);
        OrderRig r;
        r.fake.programs["main.bin"] = std::vector<std::uint8_t>(600, 0x11);
        r.fake.lengthExtra = 1;  // counts a byte it does not hand over
        r.st.OrderBinFile = name;
        images::DownBin(r.images());
        EXPECT_EQ(r.boxes(), std::vector<std::string>{std::string("获取下位机升级文件失败：") + name});
        EXPECT_EQ(r.st.UpgradeState, UPGRADE_FAILED);
        EXPECT_TRUE(r.st.MainChannel.empty());
    }
}

TEST(DownOrderInfo, AppliesAtOnceOnlyWhenNoDownloadIsNeeded) {
    for (const bool upToDate : {true, false}) {
        SCOPED_TRACE(upToDate ? "firmware as ordered" : "download started");
        OrderRig r;
        r.f.lblNUM.setText("SN3");
        r.st.OrderText = item("员工编号", "E1");
        // The device runs 2604; the order names it, or 2605, whose main
        // program the service does not have: the download stops at once.
        r.st.SysInfo.BinVer = "2604";
        r.st.OrderBinVersion = upToDate ? "2604" : "2605";
        r.st.OrderBinFile = "main.bin";
        r.f.cmd_DownOrderInfo.onClick();
        EXPECT_EQ(r.st.OrderDeviceNo, "SN3");
        EXPECT_TRUE(r.fake.deviceParameterCalls.empty());
        EXPECT_EQ(r.fake.binContentCalls, upToDate ? std::vector<std::string>{} : std::vector<std::string>{"main.bin"});
        EXPECT_EQ(r.st.UpgradeState, upToDate ? UPGRADE_USER : UPGRADE_FAILED);
        EXPECT_EQ(r.st.OrderEmployee, upToDate ? "E1" : "");
    }
}

// The number asked under is forgotten when the link stops or the device
// changes or drops, but not when the command line's order gave it.
TEST(OrderDeviceNo, KeptAtStopOnlyWhenTheCommandLineGaveIt) {
    {
        OrderRig r;
        r.f.lblNUM.setText("SN1");
        r.f.cmd_DownOAPara.onClick();
        EXPECT_EQ(r.st.OrderDeviceNo, "SN1");
        r.link.events.linkStopped.raise(link::LinkKind::Serial);
        EXPECT_EQ(r.st.OrderDeviceNo, "");
        r.f.lblNUM.setText("SN2");
        r.f.cmd_DownOAPara.onClick();
        EXPECT_EQ(r.fake.deviceParameterCalls.back(), "SN2");
        r.link.events.deviceSilent.raise(link::DeviceSilence::Chosen);
        EXPECT_EQ(r.st.OrderDeviceNo, "");
    }
    {
        OrderRig r;
        r.window.w.shell.hooks.AnalysisParam(item("设备序列号", "SN9"));
        EXPECT_EQ(r.st.OrderDeviceNo, "SN9");
        r.link.events.linkStopped.raise(link::LinkKind::Serial);
        EXPECT_EQ(r.st.OrderDeviceNo, "SN9");
        r.link.events.deviceChoosing.raise(link::DeviceRecord{}, "");
        EXPECT_EQ(r.st.OrderDeviceNo, "SN9");
    }
}

}  // namespace
}  // namespace qmx::images::testing

namespace qmx::images::testing {
namespace {

// The order application against the simulated device on the serial line:
// the window read back from the device, the final-test text fetched under
// the device's number, both texts applied (the order last), and the whole
// write run by the pump.
TEST(OrderApplicationEndToEnd, FinalTestAndOrderValuesReachTheDevice) {
    channels::testing::SerialDeviceRig r;
    FakeProductionService fake;
    Production& p = r.window.w.production;
    p.service = fake.factory();
    r.link.StartRun_Click();
    r.settle();
    const std::string number = mainwin::trimBlanks(r.f.lblNUM.text());
    ASSERT_FALSE(number.empty());
    fake.finalTests[number] = item("模块地址", "23") + item("0路AI上限报警值", "450");
    r.st.OrderText = item("模块地址", "31");
    const auto before = r.commands().size();

    r.f.cmd_DownOAPara.onClick();
    // the calibration writes first, then the AQ pair, zero points first
    const auto stack = entriesTopFirst(r.st.MainChannel);
    ASSERT_GE(stack.size(), 4u);
    EXPECT_EQ((Stack(stack.begin(), stack.begin() + 4)), (Stack{{61, 0}, {10, 0}, {34, 8}, {34, 9}}));
    r.settle();

    EXPECT_EQ(fake.deviceParameterCalls, std::vector<std::string>{number});
    EXPECT_EQ(r.dev.state().sys.moduleAddr, 31);      // the order wins
    EXPECT_EQ(r.dev.state().aiUp[0], 450);            // the final-test value
    const auto sent = r.commandsFrom(before);
    for (int command : {61, 10, 34, 5}) EXPECT_NE(std::find(sent.begin(), sent.end(), command), sent.end()) << command;
    EXPECT_EQ(r.st.UpgradeState, UPGRADE_USER);
    EXPECT_TRUE(r.logTags().empty()) << ::testing::PrintToString(r.logTags());
}

}  // namespace
}  // namespace qmx::images::testing
