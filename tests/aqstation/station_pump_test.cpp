// The station's job pump on both links against the simulated device: what
// each row shows and sends and whether the pump waits, the step of the
// automatic check, the DQ byte, the fixture's switch byte.
#include <gtest/gtest.h>

#include "station_rig.h"

namespace qmx::aqstation::testing {
namespace {

struct RowCase {
    bool serial;
    std::int16_t job;
    std::string status;
    platform::Millis wait;  // 0: the pump goes on
    Bytes request;          // what the device receives (UDP: from byte 0, invoke ID zeroed)
};

Bytes withoutInvokeId(Bytes d) {
    if (d.size() >= 8) d[6] = d[7] = 0;
    return d;
}

TEST(StationPump, EachRowShowsItsTextSendsItsRequestAndWaitsAsItsTableSays) {
    const std::vector<RowCase> cases{
        {true, AQ_JOB_READ_AQ_TYPE, "正在读AQ通道类型", 1000, {0x55, 0x55, 0x27, 0xFF, 0x5A, 0xAA, 0xAA}},
        {true, AQ_JOB_READ_AQ_ZEROFULL, "正在读AQ零点满度信息", 1000, {0x55, 0x55, 0x23, 0xFE, 0x99, 0xAA, 0xAA}},
        {false, AQ_JOB_READ_AQ_TYPE, "正在读AQ通道类型", 0,
         {0x0C, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0x13, 0x27, 0x11, 0x00, 0x00, 0x00}},
        {false, AQ_JOB_READ_AQ_ZEROFULL, "读取AQ零点满度信息", 0,
         {0x0C, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0x13, 0x27, 0x0F, 0x00, 0x00, 0x00}},
    };
    for (bool serial : {true, false}) {
        PumpRig r(serial);
        for (const RowCase& c : cases) {
            if (c.serial != serial) continue;
            SCOPED_TRACE(std::to_string(c.job) + (serial ? " serial" : " network"));
            const std::size_t from = r.dev.log().size();
            // A JobArg left behind by the main window changes nothing.
            r.st.JobArg = 300;
            const auto d = r.dispatch(c.job);
            EXPECT_EQ(d.status, c.status);
            EXPECT_EQ(d.pumpStopped, c.wait != 0);
            EXPECT_EQ(d.wait, c.wait);
            r.loop.settle();
            const auto got = r.requestsSince(from);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(serial ? got[0].request : withoutInvokeId(got[0].request), c.request);
        }
        EXPECT_TRUE(r.stationLogTags().empty());
    }
}

// The fixture's switch byte goes to the voltage module alone, as a one-byte
// write of 10003/14 at offset 0, whichever link the device is on; the flag
// is spent at once.
TEST(StationPump, TheFixtureByteGoesToTheVoltageModuleOnBothLinks) {
    for (bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "network");
        PumpRig r(serial);
        r.st.WriteInvokeID = 0;
        r.st.AQFixtureSwitch = -1;
        const std::size_t from = r.dev.log().size();
        const auto d = r.dispatch(AQ_JOB_FIXTURE, 0x01);
        EXPECT_EQ(d.status, "正在写入DQ数据，请等待");
        EXPECT_TRUE(d.pumpStopped);
        EXPECT_EQ(d.wait, 5000);
        EXPECT_EQ(r.st.AQFixtureSwitch, 0);
        EXPECT_EQ(r.st.DOByte, 0x01);
        r.loop.settle();
        ASSERT_EQ(r.modules.atV.size(), 1u);
        EXPECT_EQ(r.modules.atV[0], (Bytes{0x0D, 0x00, 0x00, 0x00, 0x13, 0x00, 0x01, 0x00, 0x00, 0x00, 0x13, 0x27,
                                           0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}));
        EXPECT_TRUE(r.modules.atM.empty());
        EXPECT_TRUE(r.requestsSince(from).empty());
    }
}

// The network DQ write takes its byte from the point: the automatic check
// steps down before it, never below 0; the manual check names its point.
TEST(StationPump, NetworkDqByteFollowsThePointAndTheAutomaticStepStopsAtZero) {
    PumpRig r(false);
    struct Case {
        bool automatic;
        std::int16_t step, point;
        std::uint8_t byte;
        std::int16_t stepAfter;
    };
    const Case cases[] = {
        {true, 2, 0, 0xFF, 1}, {true, 1, 1, 0x00, 0}, {true, 0, 1, 0x00, 0},
        {false, 2, 1, 0xFF, 2}, {false, 1, 0, 0x00, 1}, {false, 0, 2, 0x00, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + "/" + std::to_string(c.point) + (c.automatic ? " auto" : " manual"));
        r.q.AutoManual[c.automatic ? 0 : 1].setValue(true);
        r.st.AQCheckStep = c.step;
        r.st.AQManualPoint = c.point;
        const std::size_t from = r.dev.log().size();
        const auto d = r.dispatch(AQ_JOB_WRITE_DQ);
        EXPECT_EQ(d.status, "正在写入DQ数据，请等待");
        EXPECT_EQ(d.wait, 5000);
        EXPECT_EQ(r.st.AQCheckStep, c.stepAfter);
        EXPECT_EQ(r.st.DOByte, c.byte);
        r.loop.settle();
        const auto got = r.requestsSince(from);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(got[0].write);
        EXPECT_EQ(got[0].object, 10003);
        EXPECT_EQ(got[0].subindex, 14);
        EXPECT_EQ(got[0].offset, 0);
        ASSERT_EQ(got[0].request.size(), 19u);
        EXPECT_EQ(got[0].request[18], c.byte);
        EXPECT_EQ(r.dev.state().doMask, c.byte);
    }
}

// Last in, first out; an empty stack ticks without sending and keeps its
// bottom entry.
TEST(StationPump, TheLastJobPushedRunsFirstAndAnEmptyStackSendsNothing) {
    PumpRig r(true);
    const std::size_t from = r.dev.log().size();
    r.q.Timer1.setEnabled(true);
    r.station.push(AQ_JOB_READ_AQ_ZEROFULL);
    r.station.push(AQ_JOB_READ_AQ_TYPE);
    ASSERT_TRUE(r.runUntil([&] { return r.requestsSince(from).size() == 2; }, 5000));
    EXPECT_EQ(r.requestsSince(from)[0].command, 39);
    EXPECT_EQ(r.requestsSince(from)[1].command, 35);
    r.run(5000);
    EXPECT_EQ(r.requestsSince(from).size(), 2u);
    EXPECT_EQ(r.st.AQChannel.JobTop, 0);
    EXPECT_EQ(r.st.AQChannel.JobStack[0], 0);
}

}  // namespace
}  // namespace qmx::aqstation::testing
