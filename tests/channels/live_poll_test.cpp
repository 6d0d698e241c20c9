// The live measurement poll against the simulated device on both links:
// which reads go out and in which order, what the live cells show, and
// that its replies leave the pump alone. Short replies are written by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "dual_link_rig.h"
#include "net_rig.h"
#include "sim/protocol.h"

namespace qmx::channels::testing {
namespace {

using link::testing::NetRig;
using link::testing::RawRig;

TEST(LivePoll, MeasurementAndDIDOReadsAlternateByDisplayModeOnBothLinks) {
    for (Via via : {Via::Serial, Via::Network}) {
        for (auto [mode, measure] : {std::pair{0, 9}, {1, 8}, {2, 12}}) {
            DualLinkRig r(via);
            r.st.MeasMode = static_cast<std::uint8_t>(mode);
            ASSERT_TRUE(r.runRequests(4));
            const auto reads = r.reads();
            // Each pair is a display mode and the read it selects (temperatures 9, AD codes 8,
            // voltages 12). Every measurement read is followed by DI/DO read 13, so four requests
            // cover two full cycles.
            EXPECT_EQ(std::vector<int>(reads.begin(), reads.begin() + 4), (std::vector<int>{measure, 13, measure, 13}))
                << name(via) << " mode " << mode;
            // The poll never waits: no reply time-out is armed.
            EXPECT_FALSE(r.f.Timer2.enabled());
            // The poll's own tick stays on, so the next request follows without a reply having to
            // arrive.
            EXPECT_TRUE(r.f.Timer1.enabled());
        }
    }
}

TEST(LivePoll, SerialRequestsAreBareSevenByteFrames) {
    DualLinkRig r(Via::Serial);
    ASSERT_TRUE(r.runRequests(2));
    const auto req = r.requests();
    // A bare request is two 0x55 bytes, the read code, two further bytes and two 0xAA bytes, with
    // no data between them.
    EXPECT_EQ(req[0].bytes, (Bytes{0x55, 0x55, 0x09, 0x7F, 0x46, 0xAA, 0xAA}));
    EXPECT_EQ(req[1].bytes, (Bytes{0x55, 0x55, 0x0D, 0x7E, 0x85, 0xAA, 0xAA}));
}

TEST(LivePoll, ModeSwitchedWhileTheDIDOReadIsNextTakesEffectAfterIt) {
    for (Via via : {Via::Serial, Via::Network}) {
        DualLinkRig r(via);
        ASSERT_TRUE(r.runRequests(1));
        // One request (read 9) has gone out, so read 13 is already next; the switch only changes
        // the measurement read that comes after it.
        r.window.w.shell.Option3_Click();  // voltages
        ASSERT_TRUE(r.runRequests(3));
        EXPECT_EQ(r.reads(), (std::vector<int>{9, 13, 12, 13})) << name(via);
    }
}

TEST(LivePoll, LiveCellsShowEachKindOfValueAsTheDeviceSendsIt) {
    for (Via via : {Via::Serial, Via::Network}) {
        DualLinkRig r(via);
        auto& d = r.dev.state();
        // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int; the cell
        // must still show "-2147483648".
        d.adCode = {-12, 2500, -2147483647 - 1};
        d.temperature = {-5, 2500};
        d.voltage = {2.5f, -0.003f, 1e-5f, 0.0f, 10.0f, 1234567.0f};
        r.f.Text_Average.setText("old");

        r.st.MeasMode = 0;
        // Each wait ends once the reply for the newly chosen mode has reached the cells; 5000 is
        // the limit for that wait.
        ASSERT_TRUE(r.runUntil([&] { return r.f.ChnlDis[0].text() == "-5"; }, 5000)) << name(via);
        EXPECT_EQ(r.f.ChnlDis[1].text(), "2500");
        // The status text differs by link for the same read.
        EXPECT_EQ(r.f.Text2.text(), r.serial() ? "读温度测量值成功" : "读温度值成功");
        EXPECT_EQ(r.st.TemMeas[0], -5);
        // Only the serial reply runs the cold-junction preview (-5 lies
        // outside its range).
        EXPECT_EQ(r.f.Text_Average.text(), r.serial() ? "Error" : "old");

        r.st.MeasMode = 1;
        ASSERT_TRUE(r.runUntil([&] { return r.f.ChnlDis[0].text() == "-12"; }, 5000)) << name(via);
        EXPECT_EQ(r.f.ChnlDis[2].text(), "-2147483648");
        EXPECT_EQ(r.st.ADMeas[1], 2500);

        r.st.MeasMode = 2;
        ASSERT_TRUE(r.runUntil([&] { return r.f.ChnlDis[0].text() == "2.5"; }, 5000)) << name(via);
        // Voltages appear as the device's floats are printed: 1e-5 shows as "1E-05", and 1234567.0
        // shows without a fraction.
        const char* volts[] = {"2.5", "-0.003", "1E-05", "0", "10", "1234567"};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(r.f.ChnlDis[i].text(), volts[i]) << name(via) << " " << i;
        EXPECT_TRUE(r.logLines().empty());
    }
}

// A poll reply that arrives while the pump rests, paused or waiting for a
// DO write, leaves it resting.
TEST(LivePoll, RepliesArrivingDuringAPauseOrAWriteWaitLeaveThePumpAsItIs) {
    for (Via via : {Via::Serial, Via::Network}) {
        for (bool pause : {true, false}) {
            DualLinkRig r(via);
            // Read 9's reply is held back so it arrives after the pause or the DO write has begun.
            // The longer 450 gives the write time to go out first. Request 14 never gets a reply.
            const auto late = sim::Fault::delay(pause ? 150 : 450);
            if (r.serial()) {
                r.dev.faults().setSerial(9, late);
                r.dev.faults().setSerial(14, sim::Fault::drop());
            } else {
                r.dev.faults().setUdp(common::OBJ_USER_BLOCK, 9, late);
                r.dev.faults().setUdp(common::OBJ_USER_BLOCK, 14, sim::Fault::drop());
            }
            // A value no other step shows, so the cell proves that the late reply was decoded.
            r.dev.state().temperature[0] = 2718;
            ASSERT_TRUE(r.runRequests(1));
            if (pause) {
                r.link.cmdPause_Click();
            } else {
                r.channels.cmdDO_Click(0);
                ASSERT_TRUE(r.runUntil([&] { return !r.doWrites().empty(); }, 1000));
                // The write is waiting on its reply time-out before the late poll reply lands.
                EXPECT_TRUE(r.f.Timer2.enabled());
            }
            ASSERT_TRUE(r.runUntil([&] { return r.f.ChnlDis[0].text() == "2718"; }, 1000)) << name(via);
            // Decoding the late reply must not restart the poll tick.
            EXPECT_FALSE(r.f.Timer1.enabled()) << name(via) << (pause ? " pause" : " write");
            EXPECT_EQ(r.f.Timer2.enabled(), !pause) << name(via);
            if (!pause) {
                // The pump still waits for the DO write, not for the poll.
                EXPECT_EQ(r.link.pump().waitingJob(), std::optional<std::int16_t>(JOB_WRITE_DO));
            }
        }
    }
}

Bytes le16s(std::initializer_list<int> values) { return testsupport::le16(values); }

// A 20-byte temperature frame that passes the frame checks holds 13 data
// bytes: six whole channels, the seventh cut after its first byte.
TEST(LivePoll, ShortTemperatureRepliesFillTheirWholeChannelsAndLogOnce) {
    // 13 data bytes: six little-endian 16-bit values (12 bytes) plus one stray byte of channel 6.
    const Bytes data = [] {
        Bytes b = le16s({2001, 2002, 2003, 2004, 2005, 2006});
        b.push_back(0x07);
        return b;
    }();
    {
        RawRig r;
        r.f.ChnlDis[6].setText("old");
        r.f.Text_Average.setText("kept");
        const Bytes frame = sim::makeFrame(9, data);
        // 13 data bytes plus the 7 bytes a bare frame has around its data give 20.
        ASSERT_EQ(frame.size(), 20u);
        // With the threshold at the frame's length, the whole short frame arrives as a single
        // receive event.
        r.comm1.setRThreshold(20);
        r.send(frame);
        EXPECT_EQ(r.f.ChnlDis[5].text(), "2006");
        // Only one byte of channel 6 arrived, so its cell keeps the old text.
        EXPECT_EQ(r.f.ChnlDis[6].text(), "old");
        EXPECT_EQ(r.f.Text_Average.text(), "kept");
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Comm1_OnComm(Form1)"}));
    }
    {
        NetRig r;
        r.choosePeer();
        r.f.ChnlDis[6].setText("old");
        r.f.Text_Average.setText("kept");
        // The idle poll's first phase reads the temperatures (10003/9).
        r.st.MeasMode = 0;
        r.dispatch(NET_JOB_CIRCULAR_READ);
        const Bytes request = r.lastRequest();
        ASSERT_GE(request.size(), 14u);
        // Bytes 12–13 of the request hold the read code, little-endian.
        EXPECT_EQ(common::u16le(request, 12), 9);
        // The reply carries the pending read's invoke ID, so it is matched to this read and its
        // data is decoded.
        r.answer(link::testing::reply(0x4C, static_cast<std::uint16_t>(r.st.ReadInvokeID), data));
        EXPECT_EQ(r.f.Text2.text(), "读温度值成功");
        EXPECT_EQ(r.f.ChnlDis[5].text(), "2006");
        EXPECT_EQ(r.f.ChnlDis[6].text(), "old");
        EXPECT_EQ(r.f.Text_Average.text(), "kept");
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"DistributeTemMeas(Form1)"}));
    }
}

}  // namespace
}  // namespace qmx::channels::testing
