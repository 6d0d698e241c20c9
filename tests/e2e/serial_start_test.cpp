// The serial link started against the simulated device over a pty: the
// port opened at 9600 baud, the read-back of the whole device in its order,
// every reply decoded into its variables and controls, then the idle poll;
// and the start's messages for a port that is missing or in use.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/sysinfo.h"
#include "link_rig.h"
#include "pages/jobs_port.h"
#include "platform/udp_socket.h"

namespace qmx::link::testing {
namespace {

// The colour a lit lamp, a set DI shape and an active DO button take; the read-back test compares
// their colours against it.
const ui::Color kGreen = ui::Color::rgb(0, 255, 0);

// A LinkRig whose window lists are filled the way start-up leaves them, so StartRun_Click finds a
// chosen port. The default config is loopbackConfig().
struct StartRig : LinkRig {
    explicit StartRig(link::NetLinkConfig config = loopbackConfig()) : LinkRig(std::move(config)) {
        // The lists the window's start-up fills: the ports, and those the
        // system information's display chooses from.
        window.w.shell.InitialComboBox();
        // The seven day names, Sunday first.
        for (const char* d : {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"})
            f.Combo_WeekDay.addItem(d);
        // The lists listed COM1, the one port there is; COM2 is there to
        // choose a port that maps to no device.
        EXPECT_EQ(f.ComPort.listCount(), 1);
        // Added after checking that the list holds exactly one entry, so index 1 always names a
        // port with no device behind it. MissingPortAndPortInUse and LinkChoice rely on this.
        f.ComPort.addItem("COM2");
        // Index 0 is COM1, the pty-backed port each test opens unless it picks another.
        f.ComPort.setListIndex(0);
    }
};

TEST(SerialStart, ReadsTheWholeDeviceThenPolls) {
    StartRig r;
    auto& d = r.dev.state();
    // Each channel gets its own value so every decoded control can be traced to its index. Zero is
    // -(i+1) and full is 50000+i, so channel 10 gives -11 in ChnlDis[21] and 50010 in ChnlDis[32],
    // and prjval 110 shows in prjTxt[10].
    for (std::size_t i = 0; i < 11; ++i) {
        d.zero[i] = -static_cast<std::int32_t>(i) - 1;
        d.full[i] = 50000 + static_cast<std::int32_t>(i);
        d.prjval[i] = static_cast<std::int16_t>(100 + i);
        d.temperature[i] = static_cast<std::int16_t>(2990);
    }
    // Channel 7 gets -5-7 = -12, which is checked in txt_LeiCkeck[7].
    for (std::size_t i = 0; i < 8; ++i) d.innerCal[i] = static_cast<std::int16_t>(-5 - static_cast<int>(i));
    // Shown as "-1.5" in txtAQ[0], so the stored value is read in thousandths.
    d.aoValue[0] = -1500;
    // Bits 0 and 2 are set; shpDI[2] being green checks bit 2. doMask bit 0 lights cmdDO[0].
    d.di = 0x05;
    d.doMask = 0x01;
    d.hardAddr = 12;
    d.lamps[3] = 1;
    d.profibus = 1;
    // Reaches both st.ZigbeeLogic and the ZigBee page's list index, both 2.
    d.zigbee[0] = 2;
    d.clock = sim::Clock{2025, 6, 30, 23, 58, 1};
    d.sys.series = 4321;
    d.setPdTag("BOILER-3");

    // On the serial option, start opens the port at 9600 8N1 and queues 14 read jobs before any
    // reply arrives.
    r.link.StartRun_Click();
    EXPECT_TRUE(r.comm1.isOpen());
    EXPECT_EQ(r.comm1.settings(), "9600,N,8,1");
    EXPECT_EQ(r.f.Text2.text(), "运行开始................");
    EXPECT_EQ(r.st.ComPortIndex, 0);
    EXPECT_TRUE(r.f.cmdStop.enabled());
    EXPECT_FALSE(r.f.StartRun.enabled());
    EXPECT_FALSE(r.f.optComm[0].enabled());
    EXPECT_EQ(r.f.ComboType2[3].list(2), "开关量输出");
    EXPECT_EQ(r.st.MainChannel.JobTop, 14);

    // Waits until 18 commands have gone out, then runs 50 ms more so the last reply is decoded
    // before the checks.
    ASSERT_TRUE(r.runUntil([&] { return r.commands().size() >= 18; }, 30000));
    r.run(50);
    EXPECT_EQ(r.dev.lineBaud(), 9600);
    // The kinds' reply queues the AQ zero/full and switch-output reads.
    const std::vector<int> want{57, 62, 21, 1, 19, 23, 2, 3, 18, 77, 37, 39, 35, 42, 50, 79, 9, 13};
    const auto got = r.commands();
    // Only the first 18 are compared, because the idle poll keeps adding commands after the
    // read-back.
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 18), want);

    // Decoded into variables and controls.
    EXPECT_EQ(r.st.ZigbeeLogic, 2);
    EXPECT_EQ(r.f.txt_LeiCkeck[7].text(), "-12");
    EXPECT_EQ(r.st.SysInfo.Series, 4321);
    EXPECT_EQ(r.st.SysInfo.DeviceCode, 7);
    EXPECT_EQ(r.f.clkDate.year(), 2025);
    EXPECT_EQ(r.f.clkDate.month(), 6);
    EXPECT_EQ(r.f.clkTime.second(), 1);
    EXPECT_EQ(r.f.LightState[3].backColor(), kGreen);
    EXPECT_EQ(r.f.ChnlDis[11].text(), "-1");
    EXPECT_EQ(r.f.ChnlDis[21].text(), "-11");
    EXPECT_EQ(r.f.ChnlDis[32].text(), "50010");
    EXPECT_EQ(r.f.prjTxt[10].text(), "110");
    EXPECT_EQ(r.f.ckProfibus.caption(), "开启");
    EXPECT_EQ(r.f.ChnlDis[0].text(), "2990");
    EXPECT_EQ(r.f.Text_Average.text(), "10");
    EXPECT_EQ(r.f.txtAQ[0].text(), "-1.5");
    EXPECT_EQ(r.f.txt_HardAddr.text(), "12");
    EXPECT_EQ(r.f.shpDI[2].fillColor(), kGreen);
    EXPECT_EQ(r.f.cmdDO[0].backColor(), kGreen);
    EXPECT_EQ(r.f.txtCellPressure.text(), "");  // type 7 at 0x2604 has no battery
    // The main window's own displays: tag, system information, gateway, MAC.
    EXPECT_EQ(r.f.txtPD_Tag.text(), "BOILER-3" + std::string(24, ' '));  // the whole field
    EXPECT_EQ(r.f.txtSeries.text(), "4321");
    EXPECT_EQ(r.f.txtGate[0].text(), "127");
    EXPECT_EQ(r.f.txt_MAC[1].text(), "FC");
    // The ZigBee record is shown on its page, which comes alive; no mixed
    // zero/full values were asked for, so none were decoded.
    const auto& zb = r.pages().windows.zigbee;
    EXPECT_EQ(zb.Combo_zlogic.listIndex(), 2);
    EXPECT_TRUE(zb.Combo_zlogic.enabled());
    EXPECT_TRUE(zb.Cmd_WritezParam.enabled());
    // Command 89 is the read that VoltageChannelAddsTheMixedZeroFullRead shows appearing after
    // command 1.
    EXPECT_EQ(std::count(got.begin(), got.end(), 89), 0);
    // An empty job stack means the read-back finished, and every command sent was counted as one
    // reply.
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    EXPECT_EQ(r.st.SerialReplyCount, static_cast<std::int32_t>(r.commands().size()));
    EXPECT_TRUE(r.logLines().empty());
}

// A sensor code of 24 on channel 0 inserts 89 between commands 1 and 19. The rest keeps the order
// of the full read-back test.
TEST(SerialStart, VoltageChannelAddsTheMixedZeroFullRead) {
    StartRig r;
    r.dev.state().sys.sensorCode[0] = 24;
    r.link.StartRun_Click();
    ASSERT_TRUE(r.runUntil([&] { return r.commands().size() >= 6; }, 30000));
    const auto got = r.commands();
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 6), (std::vector<int>{57, 62, 21, 1, 89, 19}));
}

// Two fresh rigs in separate scopes: one picks a port with no device, the other finds the pty
// already held open. Both end with the controls re-enabled for another try.
TEST(SerialStart, MissingPortAndPortInUse) {
    {
        StartRig r;
        r.f.ComPort.setListIndex(1);  // COM2 maps to no device
        r.link.StartRun_Click();
        ASSERT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_EQ(r.dialogs.messages()[0].text, "无效的端口号,请选择存在的串口号");
        EXPECT_EQ(r.dialogs.messages()[0].title, "请注意串行口错误!");
        EXPECT_EQ(r.dialogs.messages()[0].icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(r.f.Text2.text(), "请确认设置正确后,重新开始");
        EXPECT_TRUE(r.f.StartRun.enabled());
        EXPECT_TRUE(r.f.ComPort.enabled());
        EXPECT_TRUE(r.f.optComm[0].enabled());
        EXPECT_TRUE(r.f.optComm[1].enabled());
        EXPECT_FALSE(r.f.cmdStop.enabled());
        // The index comes from the chosen name, COM2 giving 1, even though the open then fails.
        EXPECT_EQ(r.st.ComPortIndex, 1);
        EXPECT_FALSE(r.comm1.isOpen());
        EXPECT_FALSE(r.f.Timer1.enabled());
        EXPECT_TRUE(r.logLines().empty());  // the start reports in its box only
    }
    {
        StartRig r;
        // A second port on the same loop holds the pty, so the link's own open of the same path is
        // refused as in use.
        platform::SerialPort other(r.loop);
        other.open(r.path, "9600,N,8,1");
        r.link.StartRun_Click();
        ASSERT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_EQ(r.dialogs.messages()[0].text, "该端口已经被其他程序打开,请关闭相应的程序或选择其他串口");
        EXPECT_EQ(r.f.Text2.text(), "请确认设置正确后,重新开始");
        EXPECT_FALSE(r.comm1.isOpen());
        EXPECT_TRUE(r.logLines().empty());
    }
}

// The index is the number after an exact upper-case "COM", minus one: "COM3" gives 2 and "COM128"
// gives 127. Lower case, a space or an empty name leave the earlier value in place.
TEST(SerialStart, PortNameChoosesThePortIndex) {
    struct Case {
        std::string text;
        std::int16_t before, after;
    };
    const Case cases[] = {{"COM3", 0, 2}, {"com3", 5, 5}, {"COM 3", 5, 5}, {"", 4, 4}, {"COM128", 0, 127}};
    for (const auto& c : cases) {
        StartRig r;
        r.st.ComPortIndex = c.before;
        // Appended after COM1 and COM2, so listCount()-1 selects the new entry.
        r.f.ComPort.addItem(c.text);  // chosen from the list
        r.f.ComPort.setListIndex(r.f.ComPort.listCount() - 1);
        r.link.StartRun_Click();
        EXPECT_EQ(r.st.ComPortIndex, c.after) << c.text;
    }
}

// A second start while the first read-back is running reopens the port without a dialog. It
// rebuilds the queue to 14 entries, dropping the pushed job 55.
TEST(SerialStart, RestartAfterAUserUpgradeReadsEverythingAgain) {
    StartRig r;
    r.link.StartRun_Click();
    // 700 ms lets the first read-back get partway.
    r.run(700);
    r.st.MainChannel.push(55);
    r.link.StartRun_Click();
    EXPECT_TRUE(r.comm1.isOpen());
    EXPECT_EQ(r.st.MainChannel.JobTop, 14);
    EXPECT_EQ(r.st.MainChannel.JobStack[14], pages::JOB_READ_ZIGBEE);
    EXPECT_TRUE(r.dialogs.messages().empty());
}

TEST(LinkChoice, OptionsPrepareTheWindow) {
    StartRig r;
    const ui::CommandButton& zigbeeTest = r.pages().windows.zigbee.Cmd_TestZigbee;
    r.f.optComm[1].setValue(true);
    EXPECT_FALSE(zigbeeTest.visible());
    EXPECT_FALSE(r.f.bt_CheckRAM.visible());
    EXPECT_FALSE(r.f.ComPort.visible());
    EXPECT_FALSE(r.f.ComPort.enabled());
    EXPECT_TRUE(r.f.StartRun.enabled());
    EXPECT_EQ(r.f.Text2.text(), "点击“开始”后，请选择设备IP");
    EXPECT_EQ(r.st.AQSerialLink, 0);
    // The index is changed while serial is hidden; choosing serial again shows COM1, so the option
    // resets the selection.
    r.f.ComPort.setListIndex(1);
    r.f.optComm[0].setValue(true);
    EXPECT_TRUE(zigbeeTest.visible());
    EXPECT_TRUE(r.f.bt_CheckRAM.visible());
    EXPECT_TRUE(r.f.ComPort.visible());
    EXPECT_EQ(r.f.ComPort.text(), "COM1");
    EXPECT_EQ(r.f.Text2.text(), "确保接线无误后，选择通信方式，点击“开始”按钮");
    EXPECT_EQ(r.st.AQSerialLink, -1);
}

// With neither option chosen, start still locks the choices and enables stop, but opens no port
// and queues no job.
TEST(LinkChoice, NeitherOptionOpensNothing) {
    StartRig r;
    r.f.optComm[0].setValue(false);
    r.link.StartRun_Click();
    EXPECT_FALSE(r.f.optComm[0].enabled());
    EXPECT_FALSE(r.f.StartRun.enabled());
    EXPECT_TRUE(r.f.cmdStop.enabled());
    EXPECT_FALSE(r.comm1.isOpen());
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
}

TEST(NetworkStart, BindsTheDiscoverySocketAndWaits) {
    StartRig r;
    // Three stale entries; start shrinks the list back to one.
    r.st.DeviceList.resize(3);  // from an earlier run
    platform::UdpSocket& discovery = r.link.discoverySocket();
    r.f.optComm[1].setValue(true);
    // Enabled beforehand so the test can show that the network start turns it off and sets its
    // interval to 300.
    r.f.Timer1.setEnabled(true);
    r.link.StartRun_Click();
    EXPECT_TRUE(discovery.isOpen());
    EXPECT_EQ(discovery.remoteHost(), "255.255.255.255");
    EXPECT_EQ(discovery.remotePort(), 12000);
    EXPECT_EQ(r.f.Text2.text(), "正在查询设备，请稍候");
    EXPECT_EQ(r.st.DeviceList.size(), 1u);  // the new list: its unused first entry only
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_EQ(r.f.Timer1.interval(), 300);
    EXPECT_EQ(r.f.timMscon.interval(), 5000);
    EXPECT_FALSE(r.f.StartRun.enabled());
    EXPECT_TRUE(r.f.cmdStop.enabled());
    EXPECT_FALSE(r.comm1.isOpen());
    // With no device announcing, two seconds pass with no serial command and no dialog.
    r.run(2000);
    EXPECT_TRUE(r.commands().empty());
    EXPECT_TRUE(r.dialogs.messages().empty());
}

TEST(NetworkStart, PortInUseShowsTheSocketText) {
    platform::VirtualLoop elsewhere;
    platform::UdpSocket taken(elsewhere);
    taken.bind(0, "127.0.0.1");
    // The rig is configured with the port `taken` already holds on another loop, so binding the
    // discovery socket fails.
    StartRig r({"127.0.0.1", taken.localPort(), "127.0.0.1"});
    r.f.optComm[1].setValue(true);
    r.link.StartRun_Click();
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_EQ(r.dialogs.messages()[0].text, "指定的端口被其他程序占用");
    EXPECT_EQ(r.dialogs.messages()[0].title, "请注意Winsock错误!");
    EXPECT_EQ(r.f.Text2.text(), "请排除错误原因后,重新开始");
    EXPECT_TRUE(r.f.StartRun.enabled());
    EXPECT_TRUE(r.f.optComm[0].enabled());
    EXPECT_TRUE(r.f.optComm[1].enabled());
    EXPECT_FALSE(r.f.cmdStop.enabled());
    EXPECT_TRUE(r.logLines().empty());
}

// TestCom reports whether a port can be opened and leaves it closed: true for the pty, false for
// COM2 or a port in use. It raises no dialog and no log line, unlike StartRun_Click.
TEST(TestCom, ProbeLeavesThePortClosed) {
    StartRig r;
    EXPECT_TRUE(r.link.TestCom(1));
    EXPECT_FALSE(r.comm1.isOpen());
    EXPECT_FALSE(r.link.TestCom(2));
    platform::SerialPort other(r.loop);
    other.open(r.path, "9600,N,8,1");
    EXPECT_FALSE(r.link.TestCom(1));
    EXPECT_FALSE(r.comm1.isOpen());
    EXPECT_TRUE(r.dialogs.messages().empty());
    EXPECT_TRUE(r.logLines().empty());
}

}  // namespace
}  // namespace qmx::link::testing
