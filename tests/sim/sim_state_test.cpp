// Device behaviour behind the links: stored parameters, restore by group,
// defaults, and the AQ zero/full modes. Driven through the command table.
#include <gtest/gtest.h>

#include "sim/protocol.h"

namespace qmx::sim {
namespace {

Bytes run(DeviceModel& m, std::uint8_t cmd, const Bytes& payload = {}) {
    const SerialCommand* row = m.serialCommand(cmd);
    EXPECT_NE(row, nullptr);
    Outcome o = m.runSerial(*row, payload);
    EXPECT_TRUE(o.answer) << o.note;
    return o.data;
}

TEST(SimState, StoreRestoreSelectedAndDefaults) {
    DeviceModel m;
    m.state().ctrl[0] = 1;
    m.state().zigbee[0] = 2;
    m.state().sys.series = 555;
    run(m, 55);  // store
    m.state().ctrl[0] = 10;
    m.state().zigbee[0] = 20;
    // Group 0 (control parameters) only.
    run(m, 56, {0x5A, 0xA5, 0x01});
    EXPECT_EQ(m.state().ctrl[0], 1);
    EXPECT_EQ(m.state().zigbee[0], 20);
    // Everything stored.
    run(m, 56);
    EXPECT_EQ(m.state().zigbee[0], 2);
    // Defaults: settings back to the factory state, the identity kept.
    m.state().sys.moduleAddr = 99;
    run(m, 52);
    EXPECT_EQ(m.state().ctrl[0], 0);
    EXPECT_EQ(m.state().sys.moduleAddr, m.factory().sys.moduleAddr);
    EXPECT_EQ(m.state().sys.series, 555);
}

TEST(SimState, AqZeroFullModesAndReadLayout) {
    DeviceModel m;
    Bytes req(33, 0);
    common::put16le(req, 1 + 4 * 7, 1000);  // channel 7 voltage
    common::put16le(req, 3 + 4 * 7, 2000);  // channel 7 current
    req[0] = 0;  // output only
    run(m, 34, req);
    EXPECT_EQ(m.state().aqZeroFull[7].vZero, 6000);  // the stored zero, unchanged
    req[0] = 3;  // write full
    run(m, 34, req);
    const Bytes r = run(m, 35);
    ASSERT_EQ(r.size(), 64u);
    EXPECT_EQ(common::i16le(r, 8 * 7 + 2), 1000);  // voltage full
    EXPECT_EQ(common::i16le(r, 8 * 7 + 6), 2000);  // current full
    EXPECT_EQ(common::i16le(r, 8 * 7 + 0), 6000);
}

TEST(SimState, ColdJunctionWriteIsTheSystemInformationsTempComp) {
    DeviceModel m;
    run(m, 60, {0xFB, 0xFF});
    const Bytes r = run(m, 1);
    EXPECT_EQ(common::i16le(r, 23), -5);
}

TEST(SimState, SerialRetainedAreaIsObject107FromWord256) {
    DeviceModel m;
    Bytes sm(512, 0);
    sm[0] = 0x11;
    sm[511] = 0x22;
    run(m, 74, sm);
    EXPECT_EQ(m.state().smArea[512], 0x11);
    EXPECT_EQ(m.state().smArea[1023], 0x22);
    EXPECT_EQ(run(m, 73), sm);
}

}  // namespace
}  // namespace qmx::sim
