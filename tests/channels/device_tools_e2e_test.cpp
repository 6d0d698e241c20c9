// The RAM test and the run/stop button end to end against the simulated
// device, on both links: a late answer, a lost one, and two quick clicks.
#include <gtest/gtest.h>

#include "device_rig.h"

namespace qmx::channels::testing {
namespace {

const ui::Color kGreen = ui::Color::rgb(0, 255, 0);
const ui::Color kRed = ui::Color::rgb(255, 0, 0);

// The RAM lamps of answer 0x05: lamps 0 and 2 red.
void expectLampsOf05(app::Form1Controls& f) {
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.ram_sap[i].backColor(), i == 0 || i == 2 ? kRed : kGreen) << i;
}

void ramAnswers05(sim::DeviceState& d) { d.ramTestResult = 0x05; }

TEST(RamEndToEnd, SerialAnswerAfterThreeSecondsAndNoAnswer) {
    SerialDeviceRig r{ramAnswers05};
    r.startSerial();
    r.settle();
    r.dev.faults().setSerial(40, sim::Fault::delay(3000));
    ASSERT_TRUE(r.f.bt_CheckRAM.press());
    r.run(2500);
    EXPECT_EQ(r.f.ram_sap[0].backColor(), ui::colors::White);
    EXPECT_EQ(r.f.timMscon.interval(), 8000);
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "读测试扩展RAM结束"; }, 1500));
    expectLampsOf05(r.f);
    EXPECT_EQ(r.f.timMscon.interval(), 5000);

    // Unanswered: the time-out at 8 s sets the watchdog back as well.
    r.settle();
    r.dev.state().ramTestResult = 0xFF;
    r.dev.faults().setSerial(40, sim::Fault::drop());
    ASSERT_TRUE(r.f.bt_CheckRAM.press());
    r.run(7800);
    EXPECT_EQ(r.f.timMscon.interval(), 8000);
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "通讯超时"; }, 500));
    EXPECT_EQ(r.f.timMscon.interval(), 5000);
    expectLampsOf05(r.f);
}

TEST(RamEndToEnd, NetworkAnswerAfterThreeSecondsAndNoAnswer) {
    NetDeviceRig r{ramAnswers05};
    r.dev.faults().setUdp(10003, 18, sim::Fault::delay(3000));
    r.window.w.channels.tools().bt_CheckRAM_Click();
    ASSERT_TRUE(r.loop.runUntil([&] { return r.f.Text2.text() == "测试RAM结束"; }, 4000));
    EXPECT_GE(r.loop.now(), 3000);
    expectLampsOf05(r.f);
    EXPECT_EQ(r.f.timMscon.interval(), 5000);

    r.settle();
    r.dev.faults().setUdp(10003, 18, sim::Fault::drop());
    r.window.w.channels.tools().bt_CheckRAM_Click();
    r.loop.runFor(1000);
    EXPECT_EQ(r.f.timMscon.interval(), 8000);
    ASSERT_TRUE(r.loop.runUntil([&] { return r.f.Text2.text() == "通讯超时"; }, 8000));
    EXPECT_EQ(r.f.timMscon.interval(), 5000);
}

// A clock the device keeps at an impossible date, and a week day the list
// cannot show: each costs one log line and the pump goes on.
TEST(ClockEndToEnd, ImpossibleValuesOnBothLinks) {
    {
        SerialDeviceRig r;
        r.startSerial();
        r.settle();
        const auto before = r.logTags().size();
        r.dev.state().clock.month = 13;
        ASSERT_TRUE(r.f.cmdReclock.press());
        r.settle();
        EXPECT_EQ(r.logTags().size(), before + 1);
        EXPECT_EQ(r.f.clkDate.month(), 3);
    }
    {
        NetDeviceRig r;
        ASSERT_TRUE(logTagsHere().empty());
        r.dev.state().setWeekDay(9);
        r.window.w.channels.tools().cmdReclock_Click();
        // Read 107 answered: the pump resumes at once, long before its
        // 3 s time-out, and reads the date.
        const auto start = r.loop.now();
        ASSERT_TRUE(r.loop.runUntil([&] { return r.f.Text2.text() == "读实时时钟成功"; }, 2000));
        EXPECT_LT(r.loop.now() - start, 2000);
        EXPECT_EQ(logTagsHere().size(), 1u);
        EXPECT_NE(r.f.Text2.text(), "通讯超时");
    }
}

// The run/stop bytes the device received, in order.
std::vector<int> runStopBytes(const sim::SimDevice& dev) {
    std::vector<int> out;
    for (const auto& e : dev.log()) {
        // The byte follows the command byte of the frame, or the datagram's
        // 18-byte header.
        if (e.link == sim::Link::Serial && e.command == 49 && e.request.size() > 3) out.push_back(e.request[3]);
        if (e.link == sim::Link::Udp && e.write && e.object == 10003 && e.subindex == 25 && e.request.size() > 18)
            out.push_back(e.request[18]);
    }
    return out;
}

TEST(RunStopEndToEnd, TwoQuickClicksOnBothLinks) {
    {
        SerialDeviceRig r;
        r.startSerial();
        r.settle();
        ASSERT_EQ(r.f.bt_RunStop.backColor(), kGreen);  // the device runs
        ASSERT_TRUE(r.f.bt_RunStop.press());
        ASSERT_TRUE(r.f.bt_RunStop.press());
        r.settle();
        EXPECT_EQ(runStopBytes(r.dev), (std::vector<int>{0, 1}));
        EXPECT_EQ(r.f.bt_RunStop.backColor(), kGreen);
        // The first request lost: the second asks the same.
        r.dev.faults().setSerial(49, sim::Fault::drop());
        ASSERT_TRUE(r.f.bt_RunStop.press());
        ASSERT_TRUE(r.f.bt_RunStop.press());
        r.settle();
        EXPECT_EQ(runStopBytes(r.dev), (std::vector<int>{0, 1, 0, 0}));
        EXPECT_EQ(r.dev.state().sys.runState, 0);
    }
    {
        NetDeviceRig r;
        ASSERT_EQ(r.f.bt_RunStop.backColor(), kGreen);
        ASSERT_TRUE(r.f.bt_RunStop.press());
        ASSERT_TRUE(r.f.bt_RunStop.press());
        r.settle();
        EXPECT_EQ(runStopBytes(r.dev), (std::vector<int>{0, 1}));
        EXPECT_EQ(r.f.bt_RunStop.backColor(), kGreen);
    }
}

}  // namespace
}  // namespace qmx::channels::testing
