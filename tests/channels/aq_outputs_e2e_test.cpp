// The analog outputs end to end against the simulated device, on the
// serial line over a pty and on the network over loopback: the link start
// and the device choice read the kinds and follow them with the zero/full
// and switch-state reads; a kind write, a switch press and an output write
// reach the device and come back.
#include <gtest/gtest.h>

#include <algorithm>

#include "aq_rig.h"

namespace qmx::channels::testing {
namespace {

using link::testing::LinkRig;

const ui::Color kGreen = ui::Color::rgb(0, 255, 0);

// The procedures the read-back reaches that other parts have not built yet
// are quiet stand-ins here.
void quietStandIns(app::Form1& w) {
    w.pages.procs.ShowZigbeeTest = [](bool) {};
    w.pages.procs.ShowZigbeeParam = [] {};
    w.channels.procs.DistributeAIWarning = [] {};
    w.channels.procs.DistributeAIMixZeroFull = [] {};
}

// A device with switch outputs on channels 0 to 2, current outputs on 4
// and 6, the switch mask A5 and a few zero/full points.
void mixedDevice(sim::DeviceState& d) {
    d.aqType = {2, 2, 2, 0, 1, 0, 1, 0};
    d.aqDq = 0xA5;
    d.aqZeroFull[3] = {4000, -500, 0, 32767};
}

void expectMixedDeviceShown(mainwin::Form1Controls& f, const channels::ChannelsState& st) {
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

struct SerialAqRig : LinkRig {
    SerialAqRig() {
        quietStandIns(window.w);
        window.w.shell.InitialComboBox();
        f.show();
        mixedDevice(dev.state());
    }
    bool idle() { return st.MainChannel.JobTop == 0 && f.Timer1.enabled() && !f.Timer2.enabled(); }
    void settle() {
        ASSERT_TRUE(runUntil([&] { return idle(); }, 60000));
        run(1000);
    }
    // The serial commands after the `n`th one.
    std::vector<int> commandsFrom(std::size_t n) const {
        const auto c = commands();
        return n < c.size() ? std::vector<int>(c.begin() + static_cast<long>(n), c.end()) : std::vector<int>{};
    }
    // The polls (9 and 13) left out.
    static std::vector<int> withoutPolls(std::vector<int> c) {
        std::erase_if(c, [](int x) { return x == 9 || x == 13; });
        return c;
    }
};

TEST(AqSerialEndToEnd, StartReadsTheKindsThenTheZeroFullAndSwitchStates) {
    SerialAqRig r;
    r.link.StartRun_Click();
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
    SerialAqRig r;
    r.link.StartRun_Click();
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
    EXPECT_EQ(SerialAqRig::withoutPolls(r.commandsFrom(n)), (std::vector<int>{38, 35, 42, 39, 35, 42}));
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
    SerialAqRig r;
    r.link.StartRun_Click();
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

struct NetAqRig {
    link::testing::TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    mainwin::State st;
    common::ErrorLog log{link::testing::fixedTime};
    platform::SerialPort comm1{loop};
    link::testing::Window window{loop, dialogs, log, st, comm1, [](int) { return std::string(); },
                                 link::testing::loopbackConfig()};
    mainwin::Form1Controls& f = window.w.controls;
    link::Engine& link = window.w.link;
    sim::SimDevice dev{loop};

    NetAqRig() {
        quietStandIns(window.w);
        window.w.shell.InitialComboBox();
        f.show();
        mixedDevice(dev.state());
        link::testing::chooseLink(f, 1);
        dev.serveUdp({"127.0.0.4", 0});
        link.StartRun_Click();
        dev.startAnnouncements({"127.0.0.1", link.discoverySocket().localPort()}, 3000);
        EXPECT_TRUE(loop.runUntil([&] { return f.cmbDevice.listCount() == 1; }, 10000));
        f.cmbDevice.setListIndex(0);
        settle();
    }
    bool idle() { return st.MainChannel.JobTop == 0 && f.Timer1.enabled() && !f.Timer2.enabled(); }
    void settle() {
        ASSERT_TRUE(loop.runUntil([&] { return idle(); }, 60000));
        loop.runFor(1500);
    }
    std::vector<std::string> reads() const {
        std::vector<std::string> out;
        for (const auto& e : dev.log())
            if (!e.write && e.object == 10003 && e.subindex != 9 && e.subindex != 13)
                out.push_back(std::to_string(e.subindex));
        return out;
    }
};

TEST(AqNetEndToEnd, DeviceChoiceReadsTheKindsThenTheZeroFullAndSwitchStates) {
    NetAqRig r;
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
