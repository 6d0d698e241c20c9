// The DI/DO read and the DO buttons: what the read expects and how its
// reply is shown (frames and datagrams written by hand), the receive of a
// reply of either length, and the click that writes the outputs and reads
// them back, end to end against the simulated device on both links.
#include <gtest/gtest.h>

#include "dual_link_rig.h"
#include "net_rig.h"
#include "sim/protocol.h"

namespace qmx::channels::testing {
namespace {

using link::testing::NetRig;
using link::testing::RawRig;
using ui::colors::ButtonFace;
const ui::Color kGreen = ui::Color::rgb(0, 255, 0);

// The DI/DO block: DI, DO, eight AQ values, hardware address, and the
// battery byte when given.
Bytes didoBlock(std::uint8_t di, std::uint8_t dOut, std::array<int, 8> aq, std::uint8_t addr, int battery = -1) {
    Bytes b{di, dOut};
    for (int v : aq) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    b.push_back(addr);
    if (battery >= 0) b.push_back(static_cast<std::uint8_t>(battery));
    return b;
}

// The serial DI/DO read dispatched from the stack, as the pump does.
void dispatchSerial(RawRig& r, std::int16_t job) {
    r.st.MainChannel.seed(JOB_CIRCULAR_READ, {job});
    r.link.Timer1_Timer();
}

// The network read of 10003/13 dispatched from the stack; returns its
// invoke ID.
std::uint16_t sendNetRead(NetRig& r) {
    r.dispatch(NET_JOB_READ_DIDO);
    r.drain();
    return static_cast<std::uint16_t>(r.st.ReadInvokeID);
}

struct ShownDIDO {
    std::string battery;
    std::string aq0, aq1;
    std::string hardAddr;
};

void expectShown(const app::Form1Controls& f, const app::State& st, const ShownDIDO& want,
                 const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(f.txtCellPressure.text(), want.battery);
    // DI 0xF5: inputs 0 and 2 lit, the upper bits ignored.
    EXPECT_EQ(f.shpDI[0].fillColor(), kGreen);
    EXPECT_EQ(f.shpDI[1].fillColor(), ButtonFace);
    EXPECT_EQ(f.shpDI[2].fillColor(), kGreen);
    EXPECT_EQ(f.shpDI[3].fillColor(), ButtonFace);
    EXPECT_EQ(st.DIBits, (std::array<std::uint8_t, 4>{1, 0, 1, 0}));
    // DO 0x06: output 1 green, output 0 not, both buttons usable.
    EXPECT_EQ(f.cmdDO[0].backColor(), ButtonFace);
    EXPECT_EQ(f.cmdDO[1].backColor(), kGreen);
    EXPECT_TRUE(f.cmdDO[0].enabled());
    EXPECT_TRUE(f.cmdDO[1].enabled());
    EXPECT_EQ(st.DOState, (std::array<std::uint8_t, 2>{0, 1}));
    EXPECT_EQ(f.txtAQ[0].text(), want.aq0);
    EXPECT_EQ(f.txtAQ[1].text(), want.aq1);
    EXPECT_EQ(f.txt_HardAddr.text(), want.hardAddr);
    EXPECT_TRUE(f.cmdSetAO.enabled());
}

// Type and version of the device against what the read expects, and the
// battery shown exactly when the reply holds its byte.
TEST(DIDORead, ExpectedLengthAndBatteryByDeviceAndReplyOnBothLinks) {
    struct Case {
        std::uint8_t type;
        std::uint16_t version;
        bool withBattery;  // serial 27 / datagram 32 bytes, else 26 / 31
        int batteryByte;
        std::int16_t expected;
        std::string shown;
    };
    const Case cases[] = {
        {29, 0x1000, true, 36, 27, "3.6"},
        {5, 0x3238, true, 5, 27, ".5"},
        {5, 0x3237, false, 0, 26, ""},
        {5, 0x8100, false, 0, 26, ""},  // read as a signed number: below 0x3238
        {7, 0x2604, false, 0, 27, ""},
        {7, 0x2604, true, 30, 27, "3"},
        {0, 0x0000, false, 0, 26, ""},  // nothing read yet
        {5, 0x3237, true, 36, 26, "3.6"},  // longer than expected: still whole
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.type) + "/" + std::to_string(c.version) +
                                 (c.withBattery ? " with battery" : " without battery");
        const Bytes block = didoBlock(0xF5, 0x06, {-32768, 1234, 0, 0, 0, 0, 0, 0}, 200,
                                      c.withBattery ? c.batteryByte : -1);
        {
            RawRig r;
            r.st.SysInfo.DeviceCode = c.type;
            r.st.SysInfo.InnerVersion = c.version;
            r.f.txtCellPressure.setText("stale");
            dispatchSerial(r, JOB_READ_DIDO);
            EXPECT_EQ(r.f.Text2.text(), "读DIDO");
            EXPECT_EQ(r.wire(), (Bytes{0x55, 0x55, 0x0D, 0x7E, 0x85, 0xAA, 0xAA})) << what;
            EXPECT_EQ(r.st.MainChannel.ReplyLen, c.expected) << what;
            // Whatever was expected, the receive takes a whole frame of 26
            // or 27 bytes.
            EXPECT_EQ(r.comm1.rThreshold(), 26) << what;
            r.send(sim::makeFrame(13, block));
            EXPECT_EQ(r.f.Text2.text(), "读入AO/DI/DO数值") << what;
            expectShown(r.f, r.st, {c.shown, "-32.768", "1.234", "200"}, "serial " + what);
            EXPECT_EQ(r.st.AOValue[0], -32768);
            EXPECT_EQ(r.st.DOByte, 0x06);
            EXPECT_TRUE(r.logTags().empty());
        }
        {
            NetRig r;
            r.choosePeer();
            r.st.SysInfo.DeviceCode = c.type;
            r.st.SysInfo.InnerVersion = c.version;
            r.f.txtCellPressure.setText("stale");
            r.answer(link::testing::reply(0x4C, sendNetRead(r), block));
            EXPECT_EQ(r.f.Text2.text(), "读AO/DI/DO值成功") << what;
            expectShown(r.f, r.st, {c.shown, "-32.768", "1.234", "200"}, "network " + what);
            EXPECT_TRUE(r.logTags().empty());
        }
    }
}

// The poll's own DI/DO read expects what the explicit read expects.
TEST(DIDORead, ThePollsReadExpectsTheSameLength) {
    for (auto [version, expected] : {std::pair<std::uint16_t, std::int16_t>{0x2604, 27}, {0x3237, 26}}) {
        RawRig r;
        r.st.SysInfo.InnerVersion = version;
        r.st.MainChannel.seed(JOB_CIRCULAR_READ, {});
        r.link.Timer1_Timer();  // measurement read
        r.link.Timer1_Timer();  // DI/DO read
        const Bytes sent = r.wire();
        ASSERT_EQ(sent.size(), 14u);
        EXPECT_EQ(sent[9], 0x0D);
        EXPECT_EQ(r.st.MainChannel.ReplyLen, expected) << version;
    }
}

// The receive of the serial reply: a frame of the longer length that comes
// in two pieces, a shorter one that is whole, and a piece that stays alone.
TEST(DIDORead, ReceiveTakesAWholeFrameOfEitherLength) {
    const Bytes longFrame = sim::makeFrame(13, didoBlock(0x01, 0x02, {7, 0, 0, 0, 0, 0, 0, 0}, 9, 36));
    const Bytes shortFrame = sim::makeFrame(13, didoBlock(0x01, 0x02, {7, 0, 0, 0, 0, 0, 0, 0}, 9));
    ASSERT_EQ(longFrame.size(), 27u);
    ASSERT_EQ(shortFrame.size(), 26u);
    {
        SCOPED_TRACE("27 bytes split 26 + 1 where 26 are expected");
        RawRig r;
        r.st.SysInfo.InnerVersion = 0x3237;
        dispatchSerial(r, JOB_READ_DIDO);
        r.wire();
        r.send(Bytes(longFrame.begin(), longFrame.begin() + 26));
        EXPECT_EQ(r.f.txt_HardAddr.text(), "");
        EXPECT_EQ(r.st.SerialReplyCount, 0);
        r.send(Bytes(longFrame.begin() + 26, longFrame.end()));
        EXPECT_EQ(r.f.txt_HardAddr.text(), "9");
        EXPECT_EQ(r.f.txtCellPressure.text(), "3.6");
        EXPECT_EQ(r.st.SerialReplyCount, 1);
        EXPECT_TRUE(r.logTags().empty());
    }
    {
        SCOPED_TRACE("26 bytes where 27 are expected");
        RawRig r;
        r.st.SysInfo.InnerVersion = 0x2604;
        dispatchSerial(r, JOB_READ_DIDO);
        r.wire();
        r.send(shortFrame);
        EXPECT_EQ(r.f.txt_HardAddr.text(), "9");
        EXPECT_EQ(r.f.txtCellPressure.text(), "");
    }
    {
        SCOPED_TRACE("a piece whose rest never comes");
        RawRig r;
        r.f.timMscon.setInterval(5000);
        dispatchSerial(r, JOB_READ_DIDO);
        r.wire();
        r.send(Bytes(longFrame.begin(), longFrame.begin() + 26));
        r.loop.advance(5000);  // the receive watchdog flushes what was kept
        EXPECT_EQ(r.f.Text3.text(), " 1");
        dispatchSerial(r, JOB_READ_DIDO);
        r.wire();
        r.send(shortFrame);
        EXPECT_EQ(r.f.txt_HardAddr.text(), "9");
        EXPECT_EQ(r.st.SerialReplyCount, 1);
    }
}

// End to end: the poll's read of a device at 0x2604 with and without the
// battery byte, its 27 bytes arriving split 26 + 1.
TEST(DIDORead, PollDecodesBothLayoutsOfTheDeviceAt2604) {
    for (bool battery : {false, true}) {
        DualLinkRig r(Via::Serial);
        r.st.SysInfo.InnerVersion = 0x2604;
        r.dev.state().batteryAt2604 = battery;
        r.dev.state().hardAddr = 42;
        if (battery) r.dev.faults().setSerial(13, sim::Fault::split(26, 30));
        ASSERT_TRUE(r.runUntil([&] { return r.f.txt_HardAddr.text() == "42"; }, 3000)) << battery;
        EXPECT_EQ(r.f.txtCellPressure.text(), battery ? "3.6" : "");
        EXPECT_TRUE(r.logLines().empty());
    }
}

// A click toggles the output, writes the mask and reads the outputs back.
// The device's output 0 is on: the first read puts it into the outputs the
// write sends, on both links.
TEST(DOButtons, ClickWritesTheMaskThenReadsBack) {
    struct Case {
        Via via;
        std::uint8_t stuckMask;  // outputs the device keeps off
        const char* text;
        ui::Color output1;
    };
    const Case cases[] = {
        {Via::Serial, 0, "设置DO值成功", kGreen},
        {Via::Network, 0, "写DO值成功", kGreen},
        {Via::Serial, 2, "设置DO值失败", ButtonFace},
        {Via::Network, 2, "写DO值成功", ButtonFace},  // the write reply says nothing of the outputs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name(c.via)) + (c.stuckMask ? " stuck" : ""));
        DualLinkRig r(c.via);
        r.f.show();
        r.dev.state().doMask = 1;
        r.dev.state().doStuckMask = c.stuckMask;
        ASSERT_TRUE(r.runUntil([&] { return !r.f.txt_HardAddr.text().empty(); }, 3000));
        EXPECT_EQ(r.st.DOState, (std::array<std::uint8_t, 2>{1, 0}));
        ASSERT_TRUE(r.f.cmdDO[1].press());
        EXPECT_EQ(r.st.DOState, (std::array<std::uint8_t, 2>{1, 1}));
        ASSERT_TRUE(r.runUntil([&] { return !r.doWrites().empty(); }, 2000));
        EXPECT_EQ(r.f.Text2.text(), "正在写入DO数据，请等待");
        const Bytes sent = r.doWrites()[0].bytes;
        if (r.serial()) {
            EXPECT_EQ(sent, (Bytes{0x55, 0x55, 0x0E, 0x03, 0x45, 0xD1, 0xAA, 0xAA}));
        } else {
            ASSERT_EQ(sent.size(), 19u);
            Bytes want{0x0D, 0x00, 0x00, 0x00, 0x13, 0x00, sent[6], sent[7], 0x00, 0x00,
                       0x13, 0x27, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03};
            EXPECT_EQ(sent, want);
            EXPECT_EQ(common::u16le(sent, 6), r.st.WriteInvokeID);
        }
        ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == c.text; }, 1000));
        EXPECT_TRUE(r.f.Timer1.enabled());
        // The read-back follows the write at once.
        const std::size_t writeAt = r.requests().size() - 1;
        ASSERT_TRUE(r.runRequests(1));
        EXPECT_EQ(r.requests()[writeAt + 1].code, 13);
        ASSERT_TRUE(r.runUntil([&] { return r.f.cmdDO[1].backColor() == c.output1; }, 1000));
        EXPECT_EQ(r.f.cmdDO[0].backColor(), kGreen);
        EXPECT_EQ(r.dev.state().doMask, c.stuckMask ? 1 : 3);
    }
}

// Two clicks before the pump runs: both writes send the outputs as they
// stand after the second.
TEST(DOButtons, TwoQuickClicksPushTwoPairsThatSendTheFinalMask) {
    DualLinkRig r(Via::Serial);
    r.link.cmdPause_Click();
    r.channels.cmdDO_Click(0);
    r.channels.cmdDO_Click(0);
    const auto& ch = r.st.MainChannel;
    ASSERT_EQ(ch.JobTop, 4);
    EXPECT_EQ((std::array<std::int16_t, 4>{ch.JobStack[1], ch.JobStack[2], ch.JobStack[3], ch.JobStack[4]}),
              (std::array<std::int16_t, 4>{13, 14, 13, 14}));
    r.link.cmdPause_Click();
    ASSERT_TRUE(r.runUntil([&] { return r.doWrites().size() == 2; }, 5000));
    EXPECT_EQ(r.doWrites()[0].bytes[3], 0);
    EXPECT_EQ(r.doWrites()[1].bytes[3], 0);
}

// A read that lands between the click and the end of its write shows the
// device's outputs but leaves the click's outputs to be written.
TEST(DOButtons, AReadBetweenClickAndWriteLeavesTheClickInForce) {
    const Bytes outputsOff = didoBlock(0, 0x00, {}, 1);
    const Bytes output0On = didoBlock(0, 0x01, {}, 1);
    {
        SCOPED_TRACE("serial");
        RawRig r;
        r.st.MainChannel.seed(JOB_CIRCULAR_READ, {});
        r.channels.cmdDO_Click(0);
        r.reply(13, outputsOff);  // queued
        EXPECT_EQ(r.st.DOState, (std::array<std::uint8_t, 2>{1, 0}));
        EXPECT_EQ(r.f.cmdDO[0].backColor(), ButtonFace);
        r.link.Timer1_Timer();
        EXPECT_EQ(r.wire(), (Bytes{0x55, 0x55, 0x0E, 0x01, 0xC4, 0x10, 0xAA, 0xAA}));
        ASSERT_EQ(r.link.pump().waitingJob(), std::optional<std::int16_t>(JOB_WRITE_DO));
        r.reply(13, outputsOff);  // waiting
        EXPECT_EQ(r.st.DOState, (std::array<std::uint8_t, 2>{1, 0}));
        // The echo is compared with the mask sent, not with the read.
        r.reply(14, {0x01});
        EXPECT_EQ(r.f.Text2.text(), "设置DO值成功");
        // The write is over: reads set the outputs again.
        r.reply(13, outputsOff);
        EXPECT_EQ(r.st.DOState, (std::array<std::uint8_t, 2>{0, 0}));
        r.reply(13, output0On);
        EXPECT_EQ(r.st.DOState, (std::array<std::uint8_t, 2>{1, 0}));
    }
    {
        SCOPED_TRACE("network");
        NetRig r;
        r.choosePeer();
        r.st.MainChannel.seed(NET_JOB_CIRCULAR_READ, {});
        // Two reads out before the click, answered after it.
        const std::uint16_t first = sendNetRead(r);
        const std::uint16_t second = sendNetRead(r);
        r.channels.cmdDO_Click(0);
        r.answer(link::testing::reply(0x4C, first, outputsOff));  // queued
        EXPECT_EQ(r.f.Text2.text(), "读AO/DI/DO值成功");
        EXPECT_EQ(r.st.DOState, (std::array<std::uint8_t, 2>{1, 0}));
        r.link.Timer1_Timer();
        const Bytes write = r.lastRequest();
        ASSERT_EQ(write.size(), 19u);
        EXPECT_EQ(write[18], 0x01);
        r.answer(link::testing::reply(0x4C, second, outputsOff));  // waiting
        EXPECT_EQ(r.f.Text2.text(), "读AO/DI/DO值成功");
        EXPECT_EQ(r.st.DOState, (std::array<std::uint8_t, 2>{1, 0}));
        r.answer(link::testing::reply(0x4D, static_cast<std::uint16_t>(r.st.WriteInvokeID)));
        EXPECT_EQ(r.f.Text2.text(), "写DO值成功");
        EXPECT_TRUE(r.f.Timer1.enabled());
        r.answer(link::testing::reply(0x4C, sendNetRead(r), outputsOff));
        EXPECT_EQ(r.st.DOState, (std::array<std::uint8_t, 2>{0, 0}));
    }
}

// A reply shorter than its block: the fields that lie whole in it are
// shown, in the order of each link's decoder, and one line is logged.
TEST(DIDORead, ShortRepliesShowTheirWholeFieldsAndLogOnce) {
    // DI, DO, AQ 0 to 2 and the first byte of AQ 3.
    Bytes block = didoBlock(0x01, 0x01, {100, 200, 300, 400, 0, 0, 0, 0}, 9);
    block.resize(2 + 7);
    {
        RawRig r;
        r.f.txtAQ[3].setText("old");
        r.f.txt_HardAddr.setText("old");
        dispatchSerial(r, JOB_READ_DIDO);
        r.wire();
        // A whole frame, however short, is taken as it is.
        r.comm1.setRThreshold(16);
        r.send(sim::makeFrame(13, block));
        EXPECT_EQ(r.f.txtAQ[2].text(), "0.3");
        EXPECT_EQ(r.f.txtAQ[3].text(), "old");
        EXPECT_EQ(r.f.txt_HardAddr.text(), "old");
        // The serial decoder shows the outputs and inputs last.
        EXPECT_EQ(r.f.cmdDO[0].backColor(), ButtonFace);
        EXPECT_FALSE(r.f.cmdSetAO.enabled());
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Comm1_OnComm(Form1)"}));
    }
    {
        NetRig r;
        r.choosePeer();
        r.f.txtAQ[3].setText("old");
        r.f.txt_HardAddr.setText("old");
        r.answer(link::testing::reply(0x4C, sendNetRead(r), block));
        EXPECT_EQ(r.f.txtAQ[2].text(), "0.3");
        EXPECT_EQ(r.f.txtAQ[3].text(), "old");
        EXPECT_EQ(r.f.txt_HardAddr.text(), "old");
        // The network decoder shows them first.
        EXPECT_EQ(r.f.cmdDO[0].backColor(), kGreen);
        EXPECT_EQ(r.f.shpDI[0].fillColor(), kGreen);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"DistributeDIDO(Form1)"}));
    }
}

TEST(DOButtons, LinkStopAndDeviceLossDisableBothButtons) {
    for (Via via : {Via::Serial, Via::Network}) {
        for (bool loss : {false, true}) {
            if (loss && via == Via::Serial) continue;
            SCOPED_TRACE(std::string(name(via)) + (loss ? " device lost" : " stop"));
            DualLinkRig r(via);
            ASSERT_TRUE(r.runUntil([&] { return !r.f.txt_HardAddr.text().empty(); }, 3000));
            EXPECT_TRUE(r.f.cmdDO[0].enabled());
            EXPECT_TRUE(r.f.cmdDO[1].enabled());
            if (loss) {
                r.dev.stopAnnouncements();
                ASSERT_TRUE(r.runUntil([&] { return !r.f.cmdDO[1].enabled(); }, 30000));
            } else {
                r.link.cmdStop_Click();
            }
            EXPECT_FALSE(r.f.cmdDO[0].enabled());
            EXPECT_FALSE(r.f.cmdDO[1].enabled());
        }
    }
}

}  // namespace
}  // namespace qmx::channels::testing
