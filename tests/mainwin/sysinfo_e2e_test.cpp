// The read button against the simulated device over a pty: the link
// started from the window, the read-back run by the job pump, reply 1
// decoded and shown; then another device on the same line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/device_constants.h"
#include "mainwin/jobs_port.h"
#include "record_text.h"
#include "sysinfo_rig.h"

namespace qmx::mainwin::testing {
namespace {

const std::string kGreen = "RGB(0,255,0)";

struct ReadRig : SysRig {
    // Presses the read button and runs until the read-back is through.
    void read() {
        dev.clearLog();
        ASSERT_TRUE(f.cmdGetSys.press());
        ASSERT_TRUE(loop.runUntil(
            [&] {
                const auto c = commands();
                return std::count(c.begin(), c.end(), 1) == 1 && st.MainChannel.JobTop == 0 &&
                       !f.Timer2.enabled();
            },
            60000));
        loop.runFor(3000);
    }
};

TEST(SysInfoReadButton, ShowsEachDeviceOnTheLine) {
    ReadRig r;
    ASSERT_TRUE(r.f.StartRun.press());
    ASSERT_TRUE(r.loop.runUntil([&] { return r.st.MainChannel.JobTop == 0 && !r.f.Timer2.enabled(); }, 60000));

    // A HWT50DQ with the line settings the engineer set up on it.
    auto& a = r.dev.state().sys;
    a.deviceCode = 13;
    a.series = 345;
    a.ip = {10, 1, 2, 3};
    a.moduleAddr = 5;
    a.portCfg = {{{0xC3, 0x11}, {0x63, 0x02}}};
    a.adRate = 0x13;
    a.innerVersion = 0x3238;
    a.mainVersion = 0x21;
    a.bootVerCode = 0x32;
    a.prodYear = 2019, a.prodMonth = 11, a.prodDay = 30, a.prodHour = 10, a.prodMinute = 20, a.prodSecond = 30;
    a.udpPort = 50001;
    a.comm2Intv = 200, a.comm2Wait = 800;
    r.read();

    expectShown(r, {
                       {"txtDeviceType", "Text", q("HWT50DQ")},
                       {"lblNUM", "Text", q("195201911300345")},
                       {"txtSeries", "Text", q("0345")},
                       {"txtDevID", "Text", q("00000000000000000" "195201911300345")},
                       {"txtInnerVersion", "Text", q("3.238")},
                       {"lblVersion", "Caption", q("2.1")},
                       {"lb_BookNo", "Caption", q("BootVer 3.2")},
                       {"txtIp(0)", "Text", q("10")},
                       {"txtIp(3)", "Text", q("3")},
                       {"txtModuleAddr", "Text", q("5")},
                       {"Combo6(0)", "Text", q("Mark校验")},
                       {"Combo10(0)", "Text", q("ModbusRTU")},
                       {"Combo6(1)", "Text", q("奇校验")},
                       {"Combo7(1)", "Text", q("7位")},
                       {"Combo9(1)", "Text", q("9600bps")},
                       {"Combo10(1)", "Text", q("ModbusASII")},
                       {"ComboADFilter", "Text", q("滤波")},
                       {"ComboADRate1", "ListIndex", "3"},
                       {"uPortTxt", "Text", q("50001")},
                       {"Text_InterTimeComm2", "Text", q("200")},
                       {"Text_WaitTimeComm2", "Text", q("800")},
                       {"chanl(9)", "Visible", "False"},
                       {"ChnlSensor(10)", "Visible", "False"},
                       {"cmdChnlEnable(9)", "Visible", "False"},
                       {"bt_RunStop", "BackColor", kGreen},
                   });
    EXPECT_EQ(r.prop("datePicker", "Value").substr(0, 10), "2019-11-30");
    EXPECT_EQ(r.prop("timePicker", "Value").substr(11), "10:20:30");
    // The request: command 1 in a 7-byte frame, CRC-16/MODBUS of 0x01 is 0x807E.
    std::vector<common::Bytes> requests;
    for (const auto& e : r.dev.log()) {
        if (e.link == sim::Link::Serial && e.command == 1) requests.push_back(e.request);
    }
    EXPECT_EQ(requests, (std::vector<common::Bytes>{{0x55, 0x55, 0x01, 0x7E, 0x80, 0xAA, 0xAA}}));
    auto cmds = r.commands();
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), 89), 0);  // no voltage or current channel

    // Another device on the line: a KVR5000 with a 0~5V input on channel 3.
    auto& b = r.dev.state().sys;
    b = sim::SysRecord{};
    b.sensorCode[3] = 24;
    r.read();

    expectShown(r, {
                       {"txtDeviceType", "Text", q("KVR5000")},
                       {"lblNUM", "Text", q("95201605090012")},
                       {"txtSeries", "Text", q("0012")},
                       {"txtDevID", "Text", q("000000000000000000" "95201605090012")},
                       {"txtInnerVersion", "Text", q("2.604")},
                       {"lblVersion", "Caption", q("1.2")},
                       {"lb_BookNo", "Caption", q("BootVer 2.1")},
                       {"txtIp(0)", "Text", q("127")},
                       {"Combo6(0)", "Text", q("无校验")},
                       {"Combo6(1)", "Text", q("无校验")},
                       {"Combo7(1)", "Text", q("8位")},
                       {"Combo10(1)", "Text", q("ModbusRTU")},
                       {"ComboADFilter", "Text", q("不滤波")},
                       {"ComboADRate", "ListIndex", "4"},
                       {"ComboADRate", "Visible", "True"},
                       {"ComboADRate1", "Visible", "False"},
                       {"ChnlSensor(3)", "Text", q("0~5V")},
                       {"chanl(9)", "Visible", "True"},
                       {"ChnlSensor(10)", "Visible", "True"},
                       {"cmdChnlEnable(9)", "Visible", "True"},
                   });
    EXPECT_EQ(r.prop("datePicker", "Value").substr(0, 10), "2016-05-09");
    // The mixed zero/full read follows the system information.
    cmds = r.commands();
    const auto one = std::find(cmds.begin(), cmds.end(), 1);
    ASSERT_NE(one, cmds.end());
    EXPECT_NE(std::find(one, cmds.end(), 89), cmds.end());

    EXPECT_TRUE(SysRig::lines(common::kMainLogName).empty());
    EXPECT_TRUE(r.dialogs.messages().empty());
}

// The same over the network link: the device on loopback announces itself,
// is chosen from the list, and is read with the network's read-back.
struct NetReadRig : ReadRig {
    std::vector<std::string> reads() const {
        std::vector<std::string> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Udp && !e.write)
                out.push_back(std::to_string(e.object) + "/" + std::to_string(e.subindex));
        return out;
    }
    bool idle() const { return st.MainChannel.JobTop == 0 && f.Timer1.enabled() && !f.Timer2.enabled(); }
};

TEST(SysInfoReadButton, ShowsTheDeviceOverTheNetwork) {
    NetReadRig r;
    r.startNetwork("127.0.0.5");

    // A KVR4000 with a current input: over the network its channels 4 to 7
    // stay, and no mixed zero/full read follows.
    auto& d = r.dev.state().sys;
    d.deviceCode = 16;
    d.series = 88;
    d.sensorCode[2] = 25;
    d.prodYear = 2021, d.prodMonth = 6, d.prodDay = 1;
    d.bootVerCode = 0x21;
    d.comm2Err = 2, d.comm2Intv = 36880, d.comm2Wait = 65535;
    d.flashFlags = 0x4000;
    r.dev.clearLog();
    r.st.PdTagToSend = 1;
    ASSERT_TRUE(r.f.cmdGetSys.press());
    EXPECT_EQ(r.st.PdTagToSend, 0);
    ASSERT_TRUE(r.loop.runUntil([&] { return r.idle(); }, 120000));
    r.loop.runFor(2000);

    const auto reads = r.reads();
    EXPECT_EQ(std::count(reads.begin(), reads.end(), "10003/1"), 1);
    expectShown(r, {
                       {"txtDeviceType", "Text", q("KVR4000")},
                       {"lblNUM", "Text", q("129202106010088")},
                       {"txtSeries", "Text", q("0088")},
                       {"txtDevID", "Text", q("00000000000000000" "129202106010088")},
                       {"lb_BookNo", "Caption", q("2.1")},
                       {"txtIp(0)", "Text", q("127")},
                       {"txtIp(3)", "Text", q("5")},
                       {"uPortTxt", "Text", q(std::to_string(r.dev.udpAddress().port))},
                       {"ChnlSensor(2)", "Text", q("0~20mA")},
                       {"ChnlSensor(4)", "Visible", "True"},
                       {"cmdChnlEnable(7)", "Visible", "True"},
                       {"Text_ErrorTimeComm2", "Text", q("2")},
                       {"Text_InterTimeComm2", "Text", q("36880")},
                       {"Text_WaitTimeComm2", "Text", q("65535")},
                       {"shpFlash(14)", "FillColor", "RGB(255,0,0)"},
                       {"shpFlash(4)", "FillColor", kGreen},
                   });
    for (const auto& e : r.dev.log()) EXPECT_EQ(e.link, sim::Link::Udp);
    EXPECT_TRUE(SysRig::lines(common::kMainLogName).empty());
    EXPECT_TRUE(r.dialogs.messages().empty());
}

// A network reply too short to decode is trapped by its decoder: the
// channel services and whoever else follows "decoded" must not act on a
// record that was not read, and the status line never says it was read.
// The next whole reply is decoded and said to be read as usual.
TEST(SysInfoReadButton, ANetworkReplyTooShortToDecodeRaisesNoDecoded) {
    NetReadRig r;
    r.startNetwork("127.0.0.5");
    std::vector<link::LinkKind> decoded;
    r.sys.events().decoded.subscribe([&](link::LinkKind k) { decoded.push_back(k); });
    std::vector<std::string> status;
    r.f.Text2.onChange = [&] { status.push_back(r.f.Text2.text()); };
    auto read = [&] {
        status.clear();
        ASSERT_TRUE(r.f.cmdGetSys.press());
        ASSERT_TRUE(r.loop.runUntil([&] { return r.idle(); }, 120000));
    };
    const auto saidRead = [&] { return std::count(status.begin(), status.end(), "读系统参数成功"); };

    // Half the block: the decoder's trap takes it.
    r.dev.faults().setUdp(common::OBJ_USER_BLOCK, 1, sim::Fault::shortReply(common::kSysInfoReadBlockLen / 2).once());
    r.dev.state().sys.series = 4321;
    read();
    EXPECT_TRUE(decoded.empty());
    EXPECT_EQ(SysRig::tags(), std::vector<std::string>{"DistributeSysParam(Form1)"});
    EXPECT_NE(r.prop("txtSeries", "Text"), q("4321"));
    EXPECT_EQ(saidRead(), 0);

    read();
    EXPECT_EQ(decoded, std::vector<link::LinkKind>{link::LinkKind::Network});
    EXPECT_EQ(r.prop("txtSeries", "Text"), q("4321"));
    EXPECT_EQ(SysRig::tags().size(), 1u);
    EXPECT_EQ(saidRead(), 1);
}

// What the decoding and the display of the system information show, as
// the window dump has it.
std::vector<std::string> sysInfoShown(const SysRig& r) {
    std::vector<std::string> out;
    for (const auto& [control, property] : std::vector<std::pair<const char*, const char*>>{
             {"txtDeviceType", "Text"}, {"txtSeries", "Text"}, {"txtModuleAddr", "Text"}, {"lblNUM", "Text"},
             {"txtDevID", "Text"}, {"lb_BookNo", "Caption"}, {"ChnlSensor(0)", "Text"}, {"chanl(9)", "Visible"},
             {"ChnlSensor(10)", "Visible"}, {"cmdChnlEnable(9)", "Visible"}, {"Text_ErrorTimeComm2", "Text"},
             {"Text_WaitTimeComm2", "Text"}, {"shpFlash(4)", "FillColor"}, {"bt_CheckRAM", "Enabled"}})
        out.push_back(std::string(control) + "." + property + "=" + r.prop(control, property));
    return out;
}

// A network reply shorter than the record is refused before any field of
// it is read: another device answering with 70 bytes of block, or with one
// byte fewer than the last field needs, leaves the record, the window and
// the channel rows as they were, raises nothing and leaves one line. A
// reply that ends right after the last field is decoded whole.
TEST(SysInfoReadButton, ANetworkReplyShorterThanTheRecordChangesNothing) {
    NetReadRig r;
    r.startNetwork("127.0.0.5");
    ASSERT_TRUE(r.loop.runUntil([&] { return r.idle(); }, 120000));
    r.loop.runFor(5000);  // the idle poll has brought what it brings
    std::vector<std::string> events;
    auto& ev = r.sys.events();
    ev.decoded.subscribe([&](link::LinkKind) { events.push_back("decoded"); });
    ev.ramTestOffered.subscribe([&](bool) { events.push_back("ramTestOffered"); });
    ev.channelRowShown.subscribe([&](int c, bool on, bool) {
        events.push_back("channelRowShown " + std::to_string(c) + (on ? " on" : " off"));
    });
    ev.controlsReset.subscribe([&] { events.push_back("controlsReset"); });
    ev.sensorModeReset.subscribe([&] { events.push_back("sensorModeReset"); });
    ev.sensorsShown.subscribe([&](const common::SysInfoRecord&) { events.push_back("sensorsShown"); });
    ev.channelEnablesShown.subscribe([&](const common::SysInfoRecord&) { events.push_back("channelEnablesShown"); });
    ev.aqPrjvalShown.subscribe([&](const common::SysInfoRecord&) { events.push_back("aqPrjvalShown"); });
    ev.runStateShown.subscribe([&](const common::SysInfoRecord&) { events.push_back("runStateShown"); });

    // A HWT50DQ (its channels 9 and 10 hidden) without a user program, a
    // thermocouple on channel 0, a parameter error flagged.
    auto& d = r.dev.state().sys;
    d.deviceCode = 13;
    d.series = 4321;
    d.moduleAddr = 9;
    d.sensorCode[0] = 5;
    d.noUserProg = 1;
    d.comm2Wait = 1234;
    d.flashFlags = 0x0010;

    // The read of the system information alone; what the device sent.
    auto readSysInfo = [&]() -> std::string {
        r.dev.clearLog();
        r.dialogs.clear();
        events.clear();
        r.st.MainChannel.push(NET_JOB_READ_SYSINFO);
        const bool done = r.loop.runUntil([&] { return !r.reads().empty() && r.idle(); }, 20000);
        r.loop.runFor(2000);
        EXPECT_TRUE(done);
        for (const auto& e : r.dev.log())
            if (e.link == sim::Link::Udp && !e.write && e.object == common::OBJ_USER_BLOCK && e.subindex == 1)
                return e.outcome;
        return "no read";
    };

    // The block is 104 bytes; the datagram adds its 12-byte header.
    for (std::size_t block : {70u, 101u}) {
        SCOPED_TRACE(block);
        const std::string record = recordText(r.st.SysInfo);
        const auto shown = sysInfoShown(r);
        auto tags = SysRig::tags();
        r.dev.faults().setUdp(common::OBJ_USER_BLOCK, 1, sim::Fault::shortReply(104 - block).once());
        const std::string outcome = readSysInfo();
        EXPECT_NE(outcome.find("fault short: " + std::to_string(12 + block) + " bytes sent"), std::string::npos)
            << outcome;
        EXPECT_EQ(events, std::vector<std::string>{});
        EXPECT_EQ(recordText(r.st.SysInfo), record);
        EXPECT_EQ(sysInfoShown(r), shown);
        EXPECT_TRUE(r.dialogs.messages().empty());
        tags.push_back("DistributeSysParam(Form1)");
        EXPECT_EQ(SysRig::tags(), tags);
    }
    EXPECT_NE(r.st.SysInfo.DeviceCode, 13);
    EXPECT_EQ(r.prop("chanl(9)", "Visible"), "True");

    // 102 bytes: up to the flash flags, the last field read.
    const auto tags = SysRig::tags();
    r.dev.faults().setUdp(common::OBJ_USER_BLOCK, 1, sim::Fault::shortReply(2).once());
    const std::string outcome = readSysInfo();
    EXPECT_NE(outcome.find("fault short: 114 bytes sent"), std::string::npos) << outcome;
    EXPECT_EQ(r.st.SysInfo.DeviceCode, 13);
    EXPECT_EQ(r.st.SysInfo.Series, 4321);
    expectShown(r, {
                       {"txtDeviceType", "Text", q("HWT50DQ")},
                       {"txtSeries", "Text", q("4321")},
                       {"txtModuleAddr", "Text", q("9")},
                       {"Text_WaitTimeComm2", "Text", q("1234")},
                       {"chanl(9)", "Visible", "False"},
                       {"ChnlSensor(10)", "Visible", "False"},
                       {"shpFlash(4)", "FillColor", "RGB(255,0,0)"},
                   });
    EXPECT_NE(std::find(events.begin(), events.end(), "channelRowShown 9 off"), events.end());
    EXPECT_EQ(std::count(events.begin(), events.end(), "decoded"), 1);
    std::vector<std::string> texts;
    for (const auto& m : r.dialogs.messages()) texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"无用户程序，请升级用户程序", "设备参数错误，请恢复默认参数"}));
    EXPECT_EQ(SysRig::tags(), tags);
}

}  // namespace
}  // namespace qmx::mainwin::testing
