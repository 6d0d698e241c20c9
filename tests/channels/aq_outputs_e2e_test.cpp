// The analog outputs end to end against the simulated device, on the
// serial line over a pty and on the network over loopback: the link start
// and the device choice read the kinds and follow them with the zero/full
// and switch-state reads; a kind write, a switch press and an output write
// reach the device and come back.
#include <gtest/gtest.h>

#include <algorithm>

#include "device_rig.h"

namespace qmx::channels::testing {
namespace {

const ui::Color kGreen = ui::Color::rgb(0, 255, 0);

// A device with switch outputs on channels 0 to 2, current outputs on 4
// and 6, the switch mask A5 and a few zero/full points.
void mixedDevice(sim::DeviceState& d) {
    d.aqType = {2, 2, 2, 0, 1, 0, 1, 0};
    d.aqDq = 0xA5;
    d.aqZeroFull[3] = {4000, -500, 0, 32767};
}

void expectMixedDeviceShown(app::Form1Controls& f, const channels::ChannelsState& st) {
    const int kind[8] = {2, 2, 2, 0, 1, 0, 1, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(f.ComboType2[i].listIndex(), kind[i]) << i;
        EXPECT_EQ(f.cmdDQ3[i].enabled(), kind[i] == 2) << i;
    }
    EXPECT_EQ(f.lbl_unit0[4].caption(), "mA");
    EXPECT_EQ(f.lbl_unit0[11].caption(), "V");
    // Bits 5 and 7 belong to channels that are no switch outputs.
    EXPECT_EQ(st.AQDQState, (std::array<std::uint8_t, 8>{1, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f.cmdDQ3[2].backColor(), kGreen);
    EXPECT_EQ(f.txt_AQV[3].text(), "4.000");
    EXPECT_EQ(f.txt_AQV[11].text(), "-0.500");
    EXPECT_EQ(f.txt_AQM[3].text(), "0.000");
    EXPECT_EQ(f.txt_AQM[11].text(), "32.767");
}


TEST(AqSerialEndToEnd, StartReadsTheKindsThenTheZeroFullAndSwitchStates) {
    SerialDeviceRig r{mixedDevice};
    r.startSerial();
    r.settle();
    const auto c = r.commands();
    const auto at = std::find(c.begin(), c.end(), 39);
    ASSERT_NE(at, c.end());
    ASSERT_GE(c.end() - at, 3);
    EXPECT_EQ((std::vector<int>(at, at + 3)), (std::vector<int>{39, 35, 42}));
    expectMixedDeviceShown(r.f, r.st);
    EXPECT_TRUE(r.f.OpAqSingle.value());
    EXPECT_TRUE(r.logTags().empty()) << ::testing::PrintToString(r.logTags());
}

TEST(AqSerialEndToEnd, UnionWriteSwitchPressAndOutputWrite) {
    SerialDeviceRig r{mixedDevice};
    r.startSerial();
    r.settle();

    // One kind for all: current outputs; back in single mode, the views
    // follow the kinds the device now holds.
    ASSERT_TRUE(r.f.OpAqUnion.press());
    r.f.ComboType2[0].setListIndex(1);
    std::size_t n = r.commands().size();
    ASSERT_TRUE(r.f.bt_WriteAQType.press());
    EXPECT_TRUE(r.f.OpAqSingle.value());
    r.settle();
    EXPECT_EQ(r.dev.state().aqType, (std::array<std::uint8_t, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(SerialDeviceRig::withoutPolls(r.commandsFrom(n)), (std::vector<int>{38, 35, 42, 39, 35, 42}));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(r.f.lbl_unit0[i].caption(), "mA");
        EXPECT_FALSE(r.f.cmdDQ3[i].enabled());
    }

    // Channel 3 as the only switch output, all states off: "DQ3" sends
    // mask 08.
    r.dev.state().aqType = {0, 0, 0, 2, 0, 0, 0, 0};
    r.dev.state().aqDq = 0;
    ASSERT_TRUE(r.f.bt_ReadAQType.press());
    r.settle();
    ASSERT_TRUE(r.f.cmdDQ3[3].enabled());
    r.dev.clearLog();
    ASSERT_TRUE(r.f.cmdDQ3[3].press());
    r.settle();
    const auto& log = r.dev.log();
    const auto dq = std::find_if(log.begin(), log.end(), [](const sim::LogEntry& e) { return e.command == 41; });
    ASSERT_NE(dq, log.end());
    EXPECT_EQ(dq->request, (Bytes{0x55, 0x55, 0x29, 0x08, 0x1F, 0xE6, 0xAA, 0xAA}));
    EXPECT_EQ(r.dev.state().aqDq, 0x08);
    EXPECT_EQ(r.f.cmdDQ3[3].backColor(), kGreen);

    // An output value goes to the device and comes back in the read-back.
    for (int i = 0; i < 8; ++i) r.f.txtAQ_Set[i].setText("0");
    r.f.txtAQ_Set[5].setText("12.5");
    ASSERT_TRUE(r.f.cmdSetAO.press());
    r.settle();
    EXPECT_EQ(r.dev.state().aoValue[5], 12500);
    EXPECT_EQ(r.f.txtAQ[5].text(), "12.5");
    EXPECT_TRUE(r.logTags().empty()) << ::testing::PrintToString(r.logTags());
}

TEST(AqSerialEndToEnd, ZeroFullOutputDrivesAndWriteStores) {
    SerialDeviceRig r{mixedDevice};
    r.startSerial();
    r.settle();
    // The boxes hold what the device sent; "输出满度" drives the zero
    // points, "写满度" stores the full points.
    r.channels.aq().bt_WriteOrOut_Click(1);
    r.settle();
    EXPECT_EQ(r.dev.state().aqDriven.mode, 1);
    EXPECT_EQ(r.dev.state().aqDriven.voltage[3], 4000);
    EXPECT_EQ(r.dev.state().aqZeroFull[3].vZero, 4000);
    r.f.txt_AQV[11].setText("10");
    r.channels.aq().bt_WriteOrOut_Click(3);
    r.settle();
    EXPECT_EQ(r.dev.state().aqDriven.mode, 3);
    EXPECT_EQ(r.dev.state().aqZeroFull[3].vFull, 10000);
    EXPECT_EQ(r.dev.state().aqZeroFull[3].iFull, 32767);
}

// ---------------------------------------------------------------- network


TEST(AqNetEndToEnd, DeviceChoiceReadsTheKindsThenTheZeroFullAndSwitchStates) {
    NetDeviceRig r{mixedDevice};
    const auto reads = r.reads();
    const auto at = std::find(reads.begin(), reads.end(), "17");
    ASSERT_NE(at, reads.end());
    ASSERT_GE(reads.end() - at, 3);
    EXPECT_EQ((std::vector<std::string>(at, at + 3)), (std::vector<std::string>{"17", "15", "19"}));
    expectMixedDeviceShown(r.f, r.st);

    // A kind write, then an output value read back.
    r.f.ComboType2[0].setListIndex(0);
    ASSERT_TRUE(r.f.bt_WriteAQType.press());
    r.settle();
    EXPECT_EQ(r.dev.state().aqType[0], 0);
    EXPECT_FALSE(r.f.cmdDQ3[0].enabled());
    r.f.txtAQ_Set[1].setText("20");
    ASSERT_TRUE(r.f.cmdSetAO.press());
    r.settle();
    EXPECT_EQ(r.dev.state().aoValue[1], 20000);
    EXPECT_EQ(r.f.txtAQ[1].text(), "20");
    EXPECT_TRUE(logTagsHere().empty()) << ::testing::PrintToString(logTagsHere());
}

}  // namespace
}  // namespace qmx::channels::testing
