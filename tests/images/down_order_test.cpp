// The order application: the device number, the fetch of the final-test
// text, the two texts applied in their order, the write queued.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "channels/jobs_port.h"
#include "common/device_constants.h"
#include "images/upgrade_chain.h"
#include "device_rig.h"
#include "mainwin/jobs_port.h"
#include "mainwin/syswrite_text.h"
#include "production_rig.h"

namespace qmx::images::testing {
namespace {

using Stack = std::vector<std::pair<int, int>>;

// The texts are applied by the window's own parser: what they set shows in
// the boxes.
using OrderRig = ProductionRig;

enum class Link { Serial, Network, Neither };

// The window as the whole write needs it: the program's lists, a device read
// over the link in use (over the serial line when neither option is chosen
// at the write), a sensor-type option and an AQ setting option chosen, every
// AQ kind selected, and AQ points, engineering and internal calibration
// values of the window's own.
void readyForTheWholeWrite(OrderRig& r, Link link) {
    auto& f = r.f;
    r.window.w.shell.InitialComboBox();
    f.show();
    const auto settle = [&r] {
        ASSERT_TRUE(r.runUntil([&r] { return r.st.MainChannel.JobTop == 0 && r.f.Timer1.enabled(); }, 120000));
        r.run(3000);
    };
    if (link != Link::Network) r.startSerial();
    else r.startNetwork("127.0.0.2");
    settle();
    if (link == Link::Neither) {
        // read over the serial line, then no option chosen
        f.optComm[0].setValue(false);
        f.optComm[1].setValue(false);
    }
    f.opSingle.setEnabled(true);
    f.opSingle.setValue(true);
    f.OpAqSingle.setEnabled(true);
    f.OpAqSingle.setValue(true);
    f.ophandornot[0].setValue(true);  // the MAC as the boxes hold it
    for (int i = 0; i < 8; ++i) {
        f.ComboType2[i].setListIndex(i % 2);
        f.txt_AQV[i].setText(std::to_string(i) + ".5");  // zero points
        f.txt_AQV[i + 8].setText(std::to_string(10 - i % 3));
        f.txt_AQM[i].setText(std::to_string(4 + i));
        f.txt_AQM[i + 8].setText("20.25");
        f.txt_AQjust[i].setText(std::to_string(-20 + i));
        f.txt_LeiCkeck[i].setText(std::to_string(300 + i));
    }
    r.dialogs.clear();
    r.dev.clearLog();
}

TEST(DownOrder, QueuesTheWholeWriteOnEachLink) {
    using namespace channels;
    using namespace mainwin;
    struct Case {
        const char* name;
        Link link;
        // Top first: the order's own jobs (internal calibration, engineering
        // values, the zero/full pair, AQ kinds written and read back, sensor
        // types), then the parameter write laid down beneath them, which
        // carries its own MAC, sensor-type, alarm-limit, zero/full-pair and
        // AQ-kind jobs.
        Stack want;
    } cases[] = {
        {"serial", Link::Serial,
         {{JOB_WRITE_LEI_CHECK, 0}, {JOB_WRITE_AQ_PRJVAL, 0},
          {JOB_WRITE_OR_OUT_AQ_ZEROFULL, 8}, {JOB_WRITE_OR_OUT_AQ_ZEROFULL, 9},
          {JOB_WRITE_AQ_TYPE, 0}, {JOB_READ_AQ_TYPE, 0}, {JOB_WRITE_SENSOR_TYPE, 0},
          {JOB_WRITE_MAC, 0}, {JOB_WRITE_SENSOR_TYPE, 0}, {JOB_WRITE_AI_WARNING, 0},
          {JOB_WRITE_OR_OUT_AQ_ZEROFULL, 2}, {JOB_WRITE_OR_OUT_AQ_ZEROFULL, 3},
          {JOB_WRITE_AQ_TYPE, 0}, {JOB_READ_AQ_TYPE, 0},
          {JOB_WRITE_PDTAG, 0}, {JOB_READ_PDTAG, 0}, {JOB_WRITE_SYSINFO, 0}, {JOB_WRITE_ZERO, 0},
          {JOB_WRITE_FULL, 0}}},
        {"network", Link::Network,
         {{NET_JOB_WRITE_LEI_CHECK, 0}, {NET_JOB_WRITE_AQ_PRJVAL, 0},
          {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, 8}, {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, 9},
          {NET_JOB_WRITE_AQ_TYPE, 0}, {NET_JOB_READ_AQ_TYPE, 0}, {NET_JOB_WRITE_SENSOR_TYPE, 0},
          {NET_JOB_WRITE_MAC, 0}, {NET_JOB_WRITE_SENSOR_TYPE, 0}, {NET_JOB_WRITE_AI_WARNING, 0},
          {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, 2}, {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, 3},
          {NET_JOB_WRITE_AQ_TYPE, 0}, {NET_JOB_READ_AQ_TYPE, 0},
          {NET_JOB_READ_PDTAG, 0}, {NET_JOB_WRITE_PDTAG, 0}, {NET_JOB_WRITE_SYSINFO, 0},
          {NET_JOB_READ_PDTAG, 0}, {NET_JOB_WRITE_ZERO, 0}, {NET_JOB_WRITE_FULL, 0}}},
        // No link: the parameter write leaves the stack as it was, and only
        // the jobs that go on either link or on neither are queued.
        {"neither", Link::Neither,
         {{JOB_WRITE_AQ_PRJVAL, 0},
          {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, 8}, {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, 9}, {77, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderRig r;
        readyForTheWholeWrite(r, c.link);
        r.st.MainChannel.push(77);  // replaced by the parameter write on a link
        r.st.UpgradeState = UPGRADE_PARAMS;
        r.p.DownOrder();
        EXPECT_EQ(r.stackTopFirst(), c.want);
        EXPECT_EQ(r.st.UpgradeState, UPGRADE_USER);
        EXPECT_EQ(r.f.Text2.text(), "正在设置系统信息，请稍候");
        EXPECT_TRUE(r.boxes().empty()) << ::testing::PrintToString(r.boxes());
        EXPECT_TRUE(r.logTags().empty()) << ::testing::PrintToString(r.logTags());
        EXPECT_TRUE(r.firmwareLogTags().empty()) << ::testing::PrintToString(r.firmwareLogTags());
        if (c.link == Link::Neither) continue;

        // The pump takes the jobs from the top: the order's zero/full pair
        // goes out before the parameter write's, each zero points (mode 2)
        // first, and the device ends holding the window's values. The flag
        // of the parameter write's pair is still set when the order's first
        // write goes out, so that one carries the flagged write's offset 2;
        // its reply clears the flag.
        const bool serial = c.link == Link::Serial;
        ASSERT_TRUE(r.runUntil([&r] { return r.st.MainChannel.JobTop == 0; }, 120000));
        r.run(3000);
        std::vector<int> modes, offsets;
        for (const auto& e : r.dev.log()) {
            if (serial && e.link == sim::Link::Serial && e.command == JOB_WRITE_OR_OUT_AQ_ZEROFULL)
                modes.push_back(e.request.at(3));
            if (!serial && e.link == sim::Link::Udp && e.write && e.object == common::OBJ_USER_BLOCK &&
                e.subindex == 18) {
                modes.push_back(e.request.at(18));
                offsets.push_back(e.offset);
            }
        }
        EXPECT_EQ(modes, (std::vector<int>{2, 3, 2, 3}));
        if (!serial) {
            EXPECT_EQ(offsets, (std::vector<int>{2, 0, 2, 3}));
        }
        const auto& d = r.dev.state();
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const auto k = static_cast<std::size_t>(i);
            EXPECT_EQ(d.aqType[k], i % 2);
            EXPECT_EQ(d.aqZeroFull[k].vZero, i * 1000 + 500);
            EXPECT_EQ(d.aqZeroFull[k].vFull, (10 - i % 3) * 1000);
            EXPECT_EQ(d.aqZeroFull[k].iZero, (4 + i) * 1000);
            EXPECT_EQ(d.aqZeroFull[k].iFull, 20250);
            EXPECT_EQ(d.sys.aqPrjval[k], -20 + i);
            EXPECT_EQ(d.innerCal[k], 300 + i);
        }
        EXPECT_TRUE(r.logTags().empty()) << ::testing::PrintToString(r.logTags());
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
        OrderRig r{OrderRig::Service::ThisPortsOwn};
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
        OrderRig r{OrderRig::Service::ThisPortsOwn};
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
        OrderRig r{OrderRig::Service::ThisPortsOwn};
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
        r.window.w.production.setOrderText(item("设备序列号", "SN9"));
        r.window.w.production.analyseOrderText();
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
    fake.serve(r.window.w.images);
    r.startSerial();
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
