// Sensor types and channel enables: the set operation in its two modes and
// its write on both links (frames and datagrams by hand), the codes the
// device keeps, the display of a group's values, and the enable buttons
// against the simulated device.
#include <gtest/gtest.h>

#include "dual_link_rig.h"
#include "mainwin/jobs_port.h"
#include "net_rig.h"

namespace qmx::channels::testing {
namespace {

using link::testing::NetRig;
using link::testing::RawRig;

// The lists filled as the window's start-up fills them (a rig that
// started the link filled them before its start), the window shown and
// the mode options usable, as after a system-information display.
template <class Rig>
void prepare(Rig& r) {
    if (r.f.ChnlSensor[0].listCount() == 0) {
        // The port probe of the start-up closes a port it finds open; a rig
        // whose port is open gets it opened again after it, as the link
        // start would.
        const bool open = r.comm1.isOpen();
        const std::string settings = r.comm1.settings();
        r.window.w.shell.InitialComboBox();
        if (open) {
            if constexpr (requires { r.pty.slavePath(); }) r.comm1.open(r.pty.slavePath(), settings);
            else if constexpr (requires { r.path; }) r.comm1.open(r.path, settings);
        }
    }
    r.f.show();
    r.f.opSingle.setEnabled(true);
    r.f.opUnion.setEnabled(true);
    r.f.opSingle.setValue(true);
}

Bytes sensorFrame(const Bytes& codes, std::uint8_t crcLo, std::uint8_t crcHi) {
    Bytes b{0x55, 0x55, 0x05};
    b.insert(b.end(), codes.begin(), codes.end());
    b.insert(b.end(), {crcLo, crcHi, 0xAA, 0xAA});
    return b;
}

// Union mode with "0~5V" in channel 0: every channel gets code 24, on both
// links; the reply ends the wait (the network one reads the system
// information back).
TEST(SensorTypes, UnionModeWritesChannel0sTypeForAllChannels) {
    {
        RawRig r;
        prepare(r);
        r.f.opUnion.setValue(true);
        EXPECT_FALSE(r.f.opSingle.value());
        EXPECT_TRUE(r.f.ChnlSensor[0].enabled());
        EXPECT_FALSE(r.f.ChnlSensor[1].enabled());
        r.f.ChnlSensor[0].setListIndex(24);
        r.f.ChnlSensor[5].setListIndex(3);
        r.channels.Command3_Click();
        // The focus on the single option selects it again.
        EXPECT_TRUE(r.f.opSingle.value());
        EXPECT_TRUE(r.f.ChnlSensor[1].enabled());
        r.link.Timer1_Timer();
        EXPECT_EQ(r.wire(), sensorFrame(Bytes(11, 0x18), 0x0B, 0x0D));
        EXPECT_EQ(r.f.Text2.text(), "正在写入传感器类型，请等待");
        EXPECT_EQ(r.f.Timer2.interval(), 5000);
        // The lists keep their own entries until the echo comes.
        EXPECT_EQ(r.f.ChnlSensor[5].listIndex(), 3);
        r.reply(5, Bytes(11, 0x18));
        EXPECT_EQ(r.f.Text2.text(), "设置传感器类型成功");
        EXPECT_EQ(r.f.ChnlSensor[5].listIndex(), 24);
        EXPECT_TRUE(r.f.Timer1.enabled());
        EXPECT_TRUE(r.logTags().empty());
    }
    {
        NetRig r;
        r.choosePeer();
        prepare(r);
        r.f.opUnion.setValue(true);
        r.f.ChnlSensor[0].setListIndex(24);
        r.channels.Command3_Click();
        r.link.Timer1_Timer();
        const Bytes sent = r.lastRequest();
        ASSERT_EQ(sent.size(), 18u + 11u);
        EXPECT_EQ(common::u16le(sent, 10), common::OBJ_USER_BLOCK);
        EXPECT_EQ(sent[12], 5);
        EXPECT_EQ(Bytes(sent.begin() + 18, sent.end()), Bytes(11, 0x18));
        r.answer(link::testing::reply(0x4D, static_cast<std::uint16_t>(r.st.WriteInvokeID)));
        EXPECT_EQ(r.f.Text2.text(), "写传感器类型成功");
        const auto& ch = r.st.MainChannel;
        EXPECT_EQ(ch.JobStack[static_cast<std::size_t>(ch.JobTop)], mainwin::NET_JOB_READ_SYSINFO);
        EXPECT_TRUE(r.logTags().empty());
    }
}

// Single mode: each list gives its channel's code; a list without a
// selection keeps the code the channel had.
TEST(SensorTypes, SingleModeKeepsTheCodeOfAListWithoutSelection) {
    RawRig r;
    prepare(r);
    for (std::size_t i = 0; i < 11; ++i) r.st.SysInfo.SensorCode[i] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < 11; ++i) r.f.ChnlSensor[i].setListIndex(13);
    r.f.ChnlSensor[3].setListIndex(-1);
    r.channels.Command3_Click();
    r.link.Timer1_Timer();
    const Bytes sent = r.wire();
    ASSERT_EQ(sent.size(), 18u);
    EXPECT_EQ(Bytes(sent.begin() + 3, sent.begin() + 14), (Bytes{13, 13, 13, 3, 13, 13, 13, 13, 13, 13, 13}));
}

// Neither option selected: nothing copied, nothing queued. The focus that
// cannot reach the single option is one log line; the job stays queued.
TEST(SensorTypes, SetOperationWithoutModeOrFocus) {
    {
        RawRig r;
        prepare(r);
        r.f.opSingle.setValue(false);
        r.f.ChnlSensor[0].setListIndex(7);
        r.f.opSingle.setEnabled(false);
        r.channels.Command3_Click();
        EXPECT_EQ(r.st.SysInfo.SensorCode[0], 0);
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Command3_Click(Form1)"}));
    }
    {
        RawRig r;
        prepare(r);
        r.f.ChnlSensor[0].setListIndex(7);
        r.f.opSingle.setEnabled(false);
        r.channels.Command3_Click();
        EXPECT_EQ(r.st.SysInfo.SensorCode[0], 7);
        EXPECT_EQ(r.st.MainChannel.JobTop, 1);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Command3_Click(Form1)"}));
    }
}

// Against the device that refuses PT100 and keeps code 30: the echo (or
// the read-back) shows the codes it kept; a code without an item shows no
// selection and is sent back unchanged.
TEST(SensorTypes, TheDevicesKeptCodesComeBackAndAnUnknownCodeIsKept) {
    for (Via via : {Via::Serial, Via::Network}) {
        SCOPED_TRACE(name(via));
        DualLinkRig r(via);
        prepare(r);
        auto& dev = r.dev.state();
        dev.refusedSensorCodes.set(13);
        dev.sys.sensorCode = {3, 3, 30, 3, 3, 3, 3, 3, 3, 3, 3};
        r.link.push(r.serial() ? mainwin::JOB_READ_SYSINFO : mainwin::NET_JOB_READ_SYSINFO);
        ASSERT_TRUE(r.runUntil([&] { return r.st.SysInfo.SensorCode[2] == 30; }, 3000));
        r.run(1500);
        EXPECT_EQ(r.f.ChnlSensor[2].listIndex(), -1);
        EXPECT_EQ(r.f.ChnlSensor[1].listIndex(), 3);

        r.f.ChnlSensor[0].setListIndex(13);  // refused
        r.f.ChnlSensor[1].setListIndex(2);
        r.channels.Command3_Click();
        ASSERT_TRUE(r.runUntil([&] { return r.f.ChnlSensor[1].listIndex() == 2 && r.f.ChnlSensor[0].listIndex() == 3; },
                               3000));
        r.run(1500);
        EXPECT_EQ(r.st.SysInfo.SensorCode[0], 3);
        EXPECT_EQ(r.st.SysInfo.SensorCode[2], 30);
        EXPECT_EQ(r.f.ChnlSensor[2].listIndex(), -1);
        EXPECT_EQ(dev.sys.sensorCode, (std::array<std::uint8_t, 11>{3, 2, 30, 3, 3, 3, 3, 3, 3, 3, 3}));
        // What went out: channel 0's refused code, channel 2's unknown one.
        Bytes last;
        for (const auto& q : r.requests())
            if (q.code == 5) last = q.bytes;
        ASSERT_FALSE(last.empty());
        const std::size_t at = r.serial() ? 3 : 18;
        EXPECT_EQ(last[at], 13);
        EXPECT_EQ(last[at + 2], 30);
        EXPECT_TRUE(r.logLines().empty());
    }
}

// A serial echo of a code without an item goes on with the next channel.
TEST(SensorTypes, EchoOfAnUnknownCodeDecodesTheRest) {
    RawRig r;
    prepare(r);
    r.reply(5, Bytes{30, 1, 26, 25, 0, 0, 0, 0, 0, 0, 4});
    EXPECT_EQ(r.st.SysInfo.SensorCode, (std::array<std::uint8_t, 11>{30, 1, 26, 25, 0, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(r.f.ChnlSensor[0].listIndex(), -1);
    EXPECT_EQ(r.f.ChnlSensor[2].listIndex(), -1);
    EXPECT_EQ(r.f.ChnlSensor[10].listIndex(), 4);
    EXPECT_TRUE(r.logTags().empty());
}

// A list of channels 0 to 7 switched to a group type shows that group's
// values in the channel's zero and full cells; other types and channels
// change no cell.
TEST(SensorTypes, GroupTypesShowTheirValuesForChannels0To7) {
    struct Case {
        int channel, item;
        std::string zero, full;  // "" : the cells keep "old"
    };
    const Case cases[] = {
        {7, 2, "-27", "-37"},   // I
        {7, 25, "-27", "-37"},  // 0~20mA
        {7, 24, "27", "37"},    // 0~5V
        {0, 1, "20", "30"},     // V
        {8, 24, "", ""},
        {3, 13, "", ""},        // PT100
        {3, -1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + "/" + std::to_string(c.item));
        RawRig r;
        prepare(r);
        for (std::size_t i = 0; i < 11; ++i) {
            r.st.VZero[i] = 20 + static_cast<int>(i);
            r.st.VFull[i] = 30 + static_cast<int>(i);
            r.st.IZero[i] = -20 - static_cast<int>(i);
            r.st.IFull[i] = -30 - static_cast<int>(i);
        }
        for (int cell = 11; cell <= 32; ++cell) r.f.ChnlDis[cell].setText("old");
        r.f.ChnlSensor[c.channel].setListIndex(c.item);
        EXPECT_EQ(r.f.ChnlDis[c.channel + 11].text(), c.zero.empty() ? "old" : c.zero);
        EXPECT_EQ(r.f.ChnlDis[c.channel + 22].text(), c.full.empty() ? "old" : c.full);
        // A selection alone does not reach the device.
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    }
}

// The system-information display sets the lists, and the group values
// follow.
TEST(SensorTypes, TheDisplayOfTheSystemInformationShowsGroupValues) {
    DualLinkRig r(Via::Serial);
    prepare(r);
    r.dev.state().sys.sensorCode[4] = 25;
    r.st.IZero[4] = -12;
    r.st.IFull[4] = 4095;
    r.link.push(mainwin::JOB_READ_SYSINFO);
    ASSERT_TRUE(r.runUntil([&] { return r.f.ChnlSensor[4].listIndex() == 25; }, 3000));
    EXPECT_EQ(r.f.ChnlDis[15].text(), "-12");
    EXPECT_EQ(r.f.ChnlDis[26].text(), "4095");
}

// The short block the network's system write sends, as its builder fills
// the request.
Bytes systemWriteBlock(DualLinkRig& r) {
    link::Request out(link::LinkKind::Network, r.st, r.st.MainChannel);
    if (!r.window.w.syswrite.StoreSysInfo(out)) return {};
    return Bytes(out.payload().begin(), out.payload().end());
}

// An enable button starts the system write with its channel's flag
// toggled, which the block carries: channel 9 is bit 1 of the second
// enable byte. The toggle is the record's, and the button shows it, once
// the write is queued; a write whose checks fail leaves both as they were.
TEST(ChannelEnable, ButtonTogglesTheFlagWithTheWriteThatCarriesIt) {
    DualLinkRig r(Via::Serial);
    prepare(r);
    r.link.push(mainwin::JOB_READ_SYSINFO);
    ASSERT_TRUE(r.runUntil([&] { return r.f.cmdChnlEnable[9].caption() == "Enabled"; }, 3000));
    r.run(1000);
    // The read-back filled the window; with the hardware number taken out
    // of it the write stops at its first check.
    const std::string hardware = r.f.txthardwarenum.text();
    r.f.txthardwarenum.setText("");
    ASSERT_TRUE(r.f.cmdChnlEnable[9].press());
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_EQ(r.dialogs.messages()[0].text, "硬件版号位数不正确");
    EXPECT_EQ(r.f.cmdChnlEnable[9].caption(), "Enabled");
    EXPECT_EQ(r.f.cmdChnlEnable[9].backColor(), ui::colors::Green);
    EXPECT_EQ(r.st.SysInfo.ChnlEnable[9], 1);
    Bytes block = systemWriteBlock(r);
    ASSERT_GE(block.size(), 45u);
    EXPECT_EQ(block[28], 0xFF);
    EXPECT_EQ(block[44], 0x07);

    r.f.txthardwarenum.setText(hardware);
    ASSERT_TRUE(r.f.cmdChnlEnable[9].press());
    EXPECT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_EQ(r.f.cmdChnlEnable[9].caption(), "Disabled");
    EXPECT_EQ(r.f.cmdChnlEnable[9].backColor(), ui::colors::ButtonFace);
    EXPECT_FALSE(r.f.cmdChnlEnable[9].fontBold());
    EXPECT_EQ(r.st.SysInfo.ChnlEnable[9], 0);
    EXPECT_EQ(r.f.Text2.text(), "正在设置系统信息，请稍候");
    block = systemWriteBlock(r);
    ASSERT_GE(block.size(), 45u);
    EXPECT_EQ(block[44], 0x05);
    EXPECT_TRUE(r.logLines().empty());
}

// A flag that is neither 0 nor 1 is left as it is; the write still runs.
TEST(ChannelEnable, AnyOtherFlagIsLeftAndTheWriteStillRuns) {
    RawRig r;
    r.st.SysInfo.ChnlEnable[2] = 7;
    r.f.cmdChnlEnable[2].setCaption("Enabled");
    r.channels.cmdChnlEnable_Click(2);
    EXPECT_EQ(r.st.SysInfo.ChnlEnable[2], 7);
    EXPECT_EQ(r.f.cmdChnlEnable[2].caption(), "Enabled");
    // The write ran and stopped at its checks (nothing was read into the
    // window's boxes), telling so in one box.
    EXPECT_EQ(r.dialogs.messages().size(), 1u);
}

}  // namespace
}  // namespace qmx::channels::testing
