// The output type change, the zero/full block and the calibration and
// adjustment runs, down to a closed loop against the simulated device,
// modules and fixture.
#include <gtest/gtest.h>

#include <algorithm>

#include "station_rig.h"

namespace qmx::aqstation::testing {
namespace {

using ModuleFault = sim::ModuleFault;
using platform::Answer;

// Joins n copies of unit end to end; an n of zero or less gives an empty result.
Bytes repeat(Bytes unit, int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// Sets the first eight boxes of the array to the same text, one per channel.
void fill(ui::ControlArray<ui::TextBox>& boxes, const std::string& text) {
    for (int i = 0; i < 8; ++i) boxes[i].setText(text);
}

// ---------------------------------------------------------------- blocks

// "写零满" writes every channel's zero values, then its full values; on the
// network the zero write's offset is 9 and the full write's 0.
TEST(StationBlocks, WriteZeroFullSendsZeroThenFullWithTheirOffsets) {
    // Each case runs once per link, on a new rig each time, so nothing carries over from the
    // serial pass.
    for (bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "network");
        PumpRig r(serial);
        r.q.AutoManual[1].setValue(true);
        r.st.AQOutType = 1;
        fill(r.q.AQZ_V, "6.000");
        fill(r.q.AQZ_M, "5.000");
        fill(r.q.AQF_V, "17.000");
        // The spaces around the text are accepted: channel 7 of the device ends with iFull 16000,
        // as the last check of the loop shows.
        fill(r.q.AQF_M, " 16.000 ");
        r.st.JobArg = 300;
        // Only requests logged after this point are counted, so the rig's own opening traffic is
        // left out.
        const std::size_t from = r.dev.log().size();
        ASSERT_TRUE(r.q.WriteTFM.press());
        r.q.Timer1.setEnabled(true);
        ASSERT_TRUE(r.runUntil([&] { return r.q.Text1.text() == "读AQ零点满度成功"; }, 10000));
        const auto got = r.requestsSince(from);
        // Three requests: the zero write, the full write, and a third one. That third request is
        // picked out below by command 35 on serial or subindex 15 on the network.
        ASSERT_EQ(got.size(), 3u);
        const Bytes zero = framed({{0x02}, repeat({0x70, 0x17, 0x88, 0x13}, 8)});
        const Bytes full = framed({{0x03}, repeat({0x68, 0x42, 0x80, 0x3E}, 8)});
        if (serial) {
            EXPECT_EQ(got[0].request, framed({{0x55, 0x55, 0x22}, zero, {0xD6, 0x6C, 0xAA, 0xAA}}));
            EXPECT_EQ(Bytes(got[1].request.begin() + 3, got[1].request.end() - 4), full);
            EXPECT_EQ(got[2].command, 35);
        } else {
            // The invoke ID is not fixed, so it is read back from bytes 6 and 7 and put into the
            // expected header. Byte 14 of that header carries the offset 9 that the zero write
            // uses.
            const std::uint16_t id = u16(got[0].request, 6);
            EXPECT_EQ(Bytes(got[0].request.begin(), got[0].request.begin() + 18),
                      (Bytes{0x0D, 0, 0, 0, 0x33, 0, static_cast<std::uint8_t>(id & 0xFF),
                             static_cast<std::uint8_t>(id >> 8), 0, 0, 0x13, 0x27, 0x12, 0x00, 0x09, 0x00, 0, 0}));
            EXPECT_EQ(Bytes(got[0].request.begin() + 18, got[0].request.end()), zero);
            EXPECT_EQ(got[1].offset, 0);
            EXPECT_EQ(Bytes(got[1].request.begin() + 18, got[1].request.end()), full);
            EXPECT_EQ(got[2].subindex, 15);
        }
        // This shows the full values reached the device, not just the wire: " 16.000 " in AQF_M
        // lands as 16000.
        EXPECT_EQ(r.dev.state().aqZeroFull[7].iFull, 16000);
    }
}

// A case lists a box text and the signed thousandths expected on the wire for it.
struct ValueCase {
    std::string text;
    std::optional<std::int16_t> sent;  // nullopt: nothing sent
};

// Box texts as thousandths, halves to even; a text that does not convert
// stops the block, and nothing is sent.
TEST(StationBlocks, BoxTextsBecomeThousandthsOrStopTheBlock) {
    // Worked rounding: 0.0625 is 62.5 thousandths and goes to the even 62, 0.1875 is 187.5 and
    // goes to 188. 32.768 would be 32768, one past the int16 range, so it is refused like the
    // empty and non-numeric texts.
    const std::vector<ValueCase> cases{
        {"0.0625", 62}, {"0.1875", 188}, {"-0.0625", -62}, {"32.767", 32767}, {"-32.768", -32768},
        {"32.768", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt},
    };
    PumpRig r(true);
    r.q.AutoManual[1].setValue(true);
    fill(r.q.AQZ_V, "6.000");
    fill(r.q.AQZ_M, "5.000");
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        r.q.AQZ_M[4].setText(c.text);
        const std::size_t from = r.dev.log().size();
        // The job is dispatched directly, without the timer, so its requests are in the log as
        // soon as the call returns.
        r.dispatch(AQ_JOB_WRITE_OUT_AQ, kOutWriteZero);
        const auto got = r.requestsSince(from);
        if (!c.sent) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        // Byte 22 is reached as 3 frame bytes, then the block's mode byte and four channels of
        // four bytes, then 2 more. That is the second word of channel 4, the only value the cases
        // change.
        EXPECT_EQ(static_cast<std::int16_t>(u16(got[0].request, 3 + 3 + 16)), *c.sent);
    }
}

// A current calibration's write-zero block: the current values are the
// zero readings, the voltage values the voltage zero boxes.
TEST(StationBlocks, ACalibrationWritesItsReadingsForItsKindAndTheBoxesForTheOther) {
    PumpRig r(false);
    fill(r.q.AQZ_V, "6.000");
    r.q.AQZ_V[2].setText("0.012");
    r.st.AQZeroReading.fill("4.000");
    r.st.AQZeroReading[2] = "3.994";
    // AQCalRunning is -1 while a calibration runs; the run tests expect it back at 0 once a run
    // ends.
    r.st.AQCalRunning = -1;
    r.st.AQCalKind = 1;
    r.st.AQCalState = 3;
    const std::size_t from = r.dev.log().size();
    r.dispatch(AQ_NET_JOB_WRITE_OUT_AQ);
    const auto got = r.requestsSince(from);
    ASSERT_EQ(got.size(), 1u);
    const Bytes block(got[0].request.begin() + 18, got[0].request.end());
    EXPECT_EQ(block[0], 2);
    // Channel 2 starts at block byte 9, right after the mode byte and channels 0 and 1.
    EXPECT_EQ(Bytes(block.begin() + 9, block.begin() + 13), (Bytes{0x0C, 0x00, 0x9A, 0x0F}));
    // The plain zero write goes at offset 9, but this calibration write goes at offset 0. The
    // dispatch also moves AQCalState one step, from 3 to 4.
    EXPECT_EQ(got[0].offset, 0);
    EXPECT_EQ(r.st.AQCalState, 4);
}

// ---------------------------------------------------------------- type change

TEST(StationTypes, ATypeChangeSwitchesTheFixtureWritesAndReadsBackTheTypes) {
    // button is a pointer to a member, so one loop can press a different button of the form for
    // each case through r.q.*c.button.
    struct Case {
        bool serial;
        ui::CommandButton FormAQ::*button;
        const char* question;
        std::uint8_t code, fixture;
        std::int16_t outType, calKind;
        const char* shown;
    };
    const std::vector<Case> cases{
        {true, &FormAQ::SetMA, "确定跳线帽已换为电流型？", 1, 0x01, 1, 1, "电流输出"},
        {false, &FormAQ::SetVStyle, "确定跳线帽已换为电压型？", 0, 0x00, 2, 2, "电压输出"},
        {false, &FormAQ::SetDQStyle, "确定跳线帽已换为DQ型？", 2, 0x00, 3, 1, "开关量输出"},
        {true, &FormAQ::SetDQStyle, "确定跳线帽已换为DQ型？", 2, 0x00, 3, 1, "开关量输出"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.question) + (c.serial ? " serial" : " network"));
        VerifyRig r;
        // The device starts with type 7 on every channel, so the read-back check below can only
        // pass if the write really happened.
        r.dev.state().aqType.fill(7);
        r.open(c.serial, 0);
        r.st.AQCalKind = 1;
        const std::size_t from = r.dev.log().size();

        // "No" changes nothing.
        r.dialogs.pushAnswer(Answer::No);
        ASSERT_TRUE((r.q.*c.button).press());
        EXPECT_EQ(r.st.AQChannel.JobTop, 0);
        EXPECT_EQ(r.st.AQOutType, 0);
        EXPECT_FALSE(r.q.cbAQType[0].enabled());

        r.dialogs.pushAnswer(Answer::Yes);
        ASSERT_TRUE((r.q.*c.button).press());
        const platform::MessageBox box = r.dialogs.messages().back();
        EXPECT_EQ(box.text, c.question);
        EXPECT_EQ(box.title, common::kAppTitle);
        EXPECT_EQ(box.buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(r.st.AQOutType, c.outType);
        EXPECT_EQ(r.st.AQCalKind, c.calKind);
        EXPECT_FALSE(r.q.SetMA.enabled());
        ASSERT_TRUE(r.runUntil([&] { return r.q.Text1.text() == "等待换跳线帽..."; }, 10000));
        EXPECT_TRUE(r.q.cbAQType[0].enabled());
        for (int i = 0; i < 8; ++i) EXPECT_EQ(r.q.cbAQType[i].text(), c.shown);
        // The fixture switch is sent as the single request to the v reference module, ending in
        // the fixture byte; the m module gets nothing.
        EXPECT_EQ(r.ref.fixture.switchByte, c.fixture);
        ASSERT_EQ(r.ref.v.requests().size(), 1u);
        EXPECT_EQ(r.ref.v.requests()[0].back(), c.fixture);
        EXPECT_TRUE(r.ref.m.requests().empty());
        const auto got = r.requestsSince(from);
        // The type write comes first (command 38, subindex 20), then the read-back (command 39,
        // subindex 17), whose types fill cbAQType.
        ASSERT_EQ(got.size(), 2u);
        if (c.serial) {
            EXPECT_EQ(got[0].command, 38);
            EXPECT_EQ(got[1].command, 39);
        } else {
            EXPECT_EQ(got[0].subindex, 20);
            EXPECT_EQ(got[1].subindex, 17);
        }
        EXPECT_EQ(r.dev.state().aqType, (std::array<std::uint8_t, 8>{c.code, c.code, c.code, c.code, c.code, c.code,
                                                                      c.code, c.code}));
        if (c.code == 1 && c.serial) {
            EXPECT_EQ(got[0].request, framed({{0x55, 0x55, 0x26}, Bytes(8, 0x01), {0xC5, 0xE0, 0xAA, 0xAA}}));
        }
        // The starters are disabled while the change runs; SetMA is checked as enabled again a
        // second later.
        r.run(1000);
        EXPECT_TRUE(r.q.SetMA.enabled());
        EXPECT_TRUE(r.stationLogTags().empty());
    }
}

// The click handler itself refuses the change while a reading runs, not only the disabled button.
// Calling it directly shows no dialog and leaves the type at 1.
TEST(StationTypes, NoTypeChangeWhileAReadingRuns) {
    VerifyRig r;
    r.open(true, 1, true);
    r.setType(1, 0x01);
    ASSERT_TRUE(r.q.ManualCheck10mA.press());
    EXPECT_FALSE(r.q.SetVStyle.enabled());
    r.station.SetVStyle_Click();
    EXPECT_TRUE(r.dialogs.messages().empty());
    EXPECT_EQ(r.st.AQOutType, 1);
}

// ---------------------------------------------------------------- runs

std::vector<int> blockModes(const std::vector<sim::LogEntry>& log, bool serial) {
    // Collects the first block byte of each block write. On serial that is byte 3 of command 34;
    // on the network it is byte 18 of object 10003, subindex 18.
    std::vector<int> modes;
    for (const auto& e : log)
        if (serial ? e.command == 34 : (e.object == 10003 && e.subindex == 18))
            modes.push_back(e.request[serial ? 3 : 18]);
    return modes;
}

// A miscalibrated device: stored constants off the raw points but inside
// the limits.
void miscalibrate(VerifyRig& r) {
    // Stored constants are in the order vZero, vFull, iZero, iFull. For channel 3 the raw points
    // are 5230, 16800, 4100, 15840, against a stored 6000, 17000, 5000, 16000.
    for (std::size_t i = 0; i < 8; ++i) {
        const auto n = static_cast<std::int16_t>(i);
        r.ref.fixture.raw[i] = sim::AqZeroFull{static_cast<std::int16_t>(5200 + 10 * n), 16800, 4100,
                                               static_cast<std::int16_t>(15900 - 20 * n)};
        r.dev.state().aqZeroFull[i] = sim::AqZeroFull{6000, 17000, 5000, 16000};
    }
}

// Type change, automatic calibration and verification on both links:
// the constants end at the raw points, every box white.
TEST(StationRuns, TypeChangeCalibrationAndVerificationCloseTheLoop) {
    for (bool serial : {true, false})
        for (int kind : {1, 2}) {
            SCOPED_TRACE(std::string(kind == 1 ? "current" : "voltage") + (serial ? " serial" : " network"));
            VerifyRig r;
            miscalibrate(r);
            r.open(serial, 0);
            r.st.JobArg = 300;
            r.dialogs.pushAnswer(Answer::Yes);
            ASSERT_TRUE((kind == 1 ? r.q.SetMA : r.q.SetVStyle).press());
            ASSERT_TRUE(r.runUntil([&] { return !r.st.AQRun.active(); }, 10000));

            const std::size_t from = r.dev.log().size();
            int ended = 0;
            // The handler counts how often Text1 becomes the end message; the check below requires
            // exactly one.
            r.q.Text1.onChange = [&] { ended += r.q.Text1.text() == "自动校准结束"; };
            ASSERT_TRUE((kind == 1 ? r.q.AutoAdjustM : r.q.AutoAdjustV).press());
            EXPECT_FALSE(r.q.AutoCheck.enabled());
            ASSERT_TRUE(r.runUntil([&] { return !r.st.AQRun.active(); }, 30000));
            EXPECT_EQ(ended, 1);
            EXPECT_EQ(r.st.AQCalRunning, 0);
            EXPECT_EQ(r.st.AQCalState, 0);
            // A calibration writes four blocks with modes 0, 1, 2 and 3, in that order.
            EXPECT_EQ(blockModes(r.requestsSince(from), serial), (std::vector<int>{0, 1, 2, 3}));
            const auto& module = kind == 1 ? r.ref.m : r.ref.v;
            // Six requests to the reference module of the calibrated kind start with byte 0x0C,
            // the same first byte as the plain read request in the check tests.
            EXPECT_EQ(std::count_if(module.requests().begin(), module.requests().end(),
                                    [](const Bytes& q) { return q[0] == 0x0C; }),
                      6);
            for (std::size_t i = 0; i < 8; ++i) {
                const auto& z = r.dev.state().aqZeroFull[i];
                const auto& p = *r.ref.fixture.raw[i];
                if (kind == 1) {
                    // The calibrated kind must end within 2 of its raw points, while the other
                    // kind's zero keeps its stored value.
                    EXPECT_NEAR(z.iZero, p.iZero, 2) << i;
                    EXPECT_NEAR(z.iFull, p.iFull, 2) << i;
                    EXPECT_EQ(z.vZero, 6000);
                } else {
                    EXPECT_NEAR(z.vZero, p.vZero, 2) << i;
                    EXPECT_NEAR(z.vFull, p.vFull, 2) << i;
                    EXPECT_EQ(z.iZero, 5000);
                }
            }
            EXPECT_EQ(r.q.Text1.text(), "读AQ零点满度成功");

            // Verification right after the calibration must find every box of that kind in range,
            // which closes the loop.
            ASSERT_TRUE((kind == 1 ? r.q.AutoCheck : r.q.SetVAutoCheck).press());
            ASSERT_TRUE(r.runUntil([&] { return !r.st.AQRun.active(); }, 60000));
            EXPECT_EQ(r.q.Text1.text(), "自动验证成功");
            for (auto* boxes : kind == 1 ? std::vector<ui::ControlArray<ui::TextBox>*>{&r.q.AQ_M_20, &r.q.AQ_M_10,
                                                                                       &r.q.AQ_M_0, &r.q.AQZ_M}
                                         : std::vector<ui::ControlArray<ui::TextBox>*>{&r.q.AQ_V_10, &r.q.AQ_V_5,
                                                                                       &r.q.AQZ_V})
                for (int i = 0; i < 8; ++i) {
                    EXPECT_FALSE((*boxes)[i].text().empty());
                    EXPECT_EQ((*boxes)[i].backColor(), ui::colors::White) << (*boxes)[i].text();
                }
            EXPECT_TRUE(r.stationLogTags().empty());
        }
}

// The final write unanswered: never a success, the failure said, the flag
// cleared, the starters back.
TEST(StationRuns, ALostFinalWriteEndsTheCalibrationWithItsFailure) {
    for (bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "network");
        VerifyRig r;
        r.open(serial, 1);
        r.setType(1, 0x01);
        // Only the fourth block is lost: the device carries it out and
        // does not answer.
        int blocks = 0;
        // The hook counts block writes as they are logged. When the third one is logged it sets a
        // drop fault, so the fourth block is carried out by the device but not answered.
        r.dev.setOnLog([&](const sim::LogEntry& e) {
            if ((serial && e.command == 34) || (!serial && e.subindex == 18 && e.object == 10003)) ++blocks;
            if (blocks != 3) return;
            if (serial) r.dev.faults().setSerial(34, sim::Fault::drop());
            else r.dev.faults().setUdp(10003, 18, sim::Fault::drop());
        });
        int texts = 0;
        r.q.Text1.onChange = [&] { texts += r.q.Text1.text() == "自动校准结束" || r.q.Text1.text() == "自动校准成功"; };
        ASSERT_TRUE(r.q.AutoAdjustM.press());
        ASSERT_TRUE(r.runUntil([&] { return !r.st.AQRun.active(); }, 30000));
        // The extra second gives any late success message time to show; none must appear.
        r.run(1000);
        EXPECT_EQ(texts, 0);
        EXPECT_EQ(r.q.Text1.text(), "自动校准未完成：写满度无应答");
        EXPECT_EQ(r.st.AQCalRunning, 0);
        EXPECT_TRUE(r.q.AutoAdjustM.enabled());
        EXPECT_TRUE(r.q.AutoCheck.enabled());
    }
}

// Adjustment: the device drives its point and the reading lands in the
// zero box, over and over; "写零满" pressed meanwhile stops it and writes.
TEST(StationRuns, AnAdjustmentReadsUntilWriteZeroFullStopsAndWrites) {
    for (bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "network");
        VerifyRig r;
        miscalibrate(r);
        r.open(serial, 1, true);
        r.setType(1, 0x01);
        ASSERT_TRUE(r.q.ManualAdjustM.press());
        // While an adjustment runs its button caption reads "停止"; pressing WriteTFM puts back the
        // "校准零点" caption.
        EXPECT_EQ(r.q.ManualAdjustM.caption(), "停止");
        ASSERT_TRUE(r.runUntil([&] { return r.ref.m.requests().size() >= 3; }, 10000));
        // 4.100 is channel 0's raw iZero of 4100 from miscalibrate, shown in thousandths.
        EXPECT_EQ(r.q.AQZ_M[0].text(), "4.100");
        const std::size_t from = r.dev.log().size();
        ASSERT_TRUE(r.q.WriteTFM.press());
        EXPECT_EQ(r.q.ManualAdjustM.caption(), "校准零点");
        ASSERT_TRUE(r.runUntil([&] { return !r.st.AQRun.active() && r.st.AQChannel.JobTop == 0; }, 20000));
        r.run(3000);
        // The write that follows an adjustment sends only the zero and full blocks, modes 2 and 3.
        EXPECT_EQ(blockModes(r.requestsSince(from), serial), (std::vector<int>{2, 3}));
        EXPECT_EQ(r.dev.state().aqZeroFull[0].iZero, 4100);
        // After the write, the device's aqDrive reads -1.
        EXPECT_EQ(r.dev.state().aqDrive, -1);
        EXPECT_TRUE(r.stationLogTags().empty());
    }
}

}  // namespace
}  // namespace qmx::aqstation::testing
