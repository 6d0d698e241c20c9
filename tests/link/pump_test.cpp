// The job pump against the simulated device over a pty: dispatch order,
// waits and their time-outs, the slave-row rule, firmware time-out, replies
// that arrive split, late or damaged, the watchdog, pause.
#include <gtest/gtest.h>

#include "link/row_makers.h"
#include "link_rig.h"
#include "platform/failure.h"

namespace qmx::link::testing {
namespace {

using channels::JOB_CIRCULAR_READ;
using sim::Fault;

TEST(JobStack, PushOntoAFullStackIsRefusedAndLeavesItAsItWas) {
    JobChannel ch;
    for (int i = 0; i < kJobStackLast; ++i) ch.push(static_cast<std::int16_t>(i % 90), i);
    ASSERT_EQ(ch.JobTop, 10000);
    const auto before = ch.JobStack;
    const auto argsBefore = ch.JobArgs;
    EXPECT_THROW(ch.push(55, 7), Failure);
    EXPECT_EQ(ch.JobTop, 10000);
    EXPECT_EQ(ch.JobStack, before);
    EXPECT_EQ(ch.JobArgs, argsBefore);
}

TEST(Pump, NewestJobFirstThenTheIdlePollAlternates) {
    LinkRig r;
    r.startPump({55, 56, 57});
    // One job per tick; each of these waits for its reply, which the device
    // sends at once, so the next tick follows one interval after it.
    r.run(1550);
    EXPECT_EQ(r.commands(), (std::vector<int>{57, 56, 55, 9, 13}));
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    EXPECT_EQ(r.st.MainChannel.JobStack[0], JOB_CIRCULAR_READ);
    EXPECT_TRUE(r.logLines().empty());
}

TEST(Pump, JobPushedDuringAWaitRunsBeforeOlderOnes) {
    LinkRig r;
    r.dev.faults().setSerial(56, Fault::delay(500));
    r.startPump({55, 56});
    r.run(400);  // 56 went out at 300 and waits
    EXPECT_FALSE(r.f.Timer1.enabled());
    r.st.MainChannel.push(57);
    r.run(1300);
    const auto cmds = r.commands();
    ASSERT_GE(cmds.size(), 3u);
    EXPECT_EQ((std::vector<int>(cmds.begin(), cmds.begin() + 3)), (std::vector<int>{56, 57, 55}));
}

TEST(Pump, UnknownJobShowsItsTextAndIsRemoved) {
    LinkRig r;
    r.startPump({55, 20});
    r.run(310);
    EXPECT_EQ(r.f.Text2.text(), "无此功能号");
    EXPECT_TRUE(r.commands().empty());
    EXPECT_EQ(r.st.MainChannel.JobTop, 1);
    EXPECT_TRUE(r.f.Timer1.enabled());
    r.run(300);
    EXPECT_EQ(r.commands(), (std::vector<int>{55}));
    EXPECT_TRUE(r.logLines().empty());
}

TEST(Pump, WaitWithoutReplyTimesOutAndTheNextJobFollowsOneIntervalLater) {
    LinkRig r;
    r.dev.faults().setSerial(55, Fault::drop());
    r.startPump({56, 55});
    r.run(310);  // 55 sent at 300, waits 1000 ms
    EXPECT_EQ(r.f.Text2.text(), "正在保存系统参数");
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_TRUE(r.f.Timer2.enabled());
    EXPECT_EQ(r.f.Timer2.interval(), 1000);
    r.run(985);  // 1295
    EXPECT_EQ(r.f.Text2.text(), "正在保存系统参数");
    r.run(10);  // 1305
    EXPECT_EQ(r.f.Text2.text(), "通讯超时");
    EXPECT_EQ(r.st.MainChannel.JobTop, 1);
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Timer2.enabled());
    r.run(290);  // 1595
    EXPECT_EQ(r.commands(), (std::vector<int>{55}));
    r.run(10);  // 1605: the job below, never the timed-out one again
    EXPECT_EQ(r.commands(), (std::vector<int>{55, 56}));
    EXPECT_TRUE(r.logLines().empty());
    EXPECT_TRUE(r.dialogs.messages().empty());
}

// A row may follow the time-out of its own wait (a read series ending with
// its last request): after the link's own text, with the job's argument;
// never after a reply ended the wait.
TEST(Pump, ARowsStepAfterItsOwnTimeOut) {
    EngineRig r;
    std::vector<std::pair<std::int32_t, std::string>> seen;
    JobRow row;
    row.job = 1;
    row.name = "store";
    row.command = 55;
    row.sendLen = 7;
    row.replyLen = 7;
    row.send = Send::Frame;
    row.wait.ms = 1000;
    row.alsoOnTimeout = [&](std::int32_t arg) { seen.emplace_back(arg, r.f.Text2.text()); };
    r.link.serialJobs().add(std::move(row));
    ReplyRow ack;
    ack.pump = PumpEffect::Resume;
    r.link.addSerialReply(55, ack);
    r.dev.faults().setSerial(55, Fault::drop().once());
    r.startPump({});
    r.st.MainChannel.push(1, 42);
    r.st.MainChannel.push(1, 7);
    r.run(1400);
    EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, std::string>>{{7, "通讯超时"}}));
    r.run(1500);  // the second one is answered
    EXPECT_EQ(r.countOf(55), 2);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(Pump, FirmwareTimeOutAbandonsTheDownload) {
    LinkRig r;
    r.st.UpgradeBlocks.assign(2, common::Bytes(512, 0x11));
    r.st.UpgradeBlockCount = 2;
    r.st.UpgradeBlockNo = 0;
    r.dev.faults().setSerial(47, Fault::drop());
    r.startPump({47, 47, 46, 45});
    mainwin::ProgressStart(r.f, 5, false);

    ASSERT_TRUE(r.runUntil([&] { return r.countOf(47) == 1; }, 5000));
    EXPECT_EQ(r.comm1.settings(), "115200,N,8,1");
    EXPECT_EQ(r.f.Timer1.interval(), 10);
    EXPECT_EQ(r.f.Text2.text(), "正在发送主程序");
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "系统升级超时"; }, 6000));

    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_EQ(r.dialogs.messages()[0].text, "通讯超时，系统升级失败！");
    EXPECT_EQ(r.dialogs.messages()[0].title, "QmxSetW");
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    EXPECT_EQ(r.comm1.settings(), "9600,N,8,1");
    EXPECT_EQ(r.f.Timer1.interval(), 300);
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Timer2.enabled());
    EXPECT_EQ(r.st.UpgradeBlockCount, 0);
    EXPECT_EQ(r.st.UpgradeBlockNo, 0);
    ASSERT_EQ(r.st.UpgradeBlocks.size(), 2u);
    EXPECT_EQ(r.st.UpgradeBlocks[0], common::Bytes(512, 0));
    EXPECT_FALSE(r.f.ProgressBar.visible());
    EXPECT_FALSE(r.f.lb_ProgProc.visible());
    // Only the idle poll is left.
    r.run(700);
    EXPECT_EQ(r.countOf(47), 1);
    EXPECT_TRUE(r.logLines().empty());
}

// A row's own time-out step runs when its wait runs out, after the time-out
// text, and not when the reply ends the wait.
TEST(Pump, ARowsOwnTimeOutStepRunsOnlyWhenItsWaitRunsOut) {
    EngineRig r;
    std::vector<std::string> steps;
    JobRow row = serialRow(55, "JOB_55", "等待", 55, 7, 7, {}, 1000);
    row.alsoOnTimeout = [&](std::int32_t) { steps.push_back(r.f.Text2.text()); };
    r.link.serialJobs().add(std::move(row));
    {
        // An idle job that sends nothing.
        JobRow idle = serialRow(JOB_CIRCULAR_READ, "IDLE", StatusText::none(), 0, 7, 0, {}, 0);
        idle.build = [](Job&) { return false; };
        r.link.serialJobs().add(std::move(idle));
    }
    r.link.addSerialReply(55, replyRow("好", PumpEffect::Resume));

    r.startPump({55});
    r.run(400);  // answered at once
    EXPECT_TRUE(steps.empty());
    r.dev.faults().setSerial(55, Fault::drop());
    r.st.MainChannel.push(55);
    r.run(1400);
    EXPECT_EQ(steps, std::vector<std::string>{"通讯超时"});
    r.run(2000);  // only the idle job since
    EXPECT_EQ(steps.size(), 1u);
}

TEST(Replies, SplitReplyIsHandledOnce) {
    LinkRig r;
    // Each showing of the ZigBee record on its page chooses its logic type.
    int shown = 0;
    r.pages().windows.zigbee.Combo_zlogic.onClick = [&] { ++shown; };
    r.dev.faults().setSerial(57, Fault::split(8, 30));
    r.startPump({57});
    ASSERT_TRUE(r.runUntil([&] { return shown > 0; }, 3000));
    r.run(100);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(r.st.SerialReplyCount, 1);
    EXPECT_EQ(r.f.Text4.text(), "1");
    EXPECT_EQ(r.f.Text2.text(), "读取zigbee参数成功");
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Timer2.enabled());
}

TEST(Replies, LateReplyOfAnotherCommandIsDecodedButDoesNotEndTheWait) {
    LinkRig r;
    r.dev.state().temperature[0] = 2950;
    r.dev.faults().setSerial(9, Fault::late(400).once());
    r.dev.faults().setSerial(55, Fault::delay(600));
    r.startPump({});
    r.run(350);  // the poll's temperature read went out at 300
    ASSERT_EQ(r.commands(), (std::vector<int>{9}));
    r.st.MainChannel.push(55);
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "读温度测量值成功"; }, 1000));
    // The temperature reply came in while 55 waits: decoded, wait kept.
    EXPECT_EQ(r.f.ChnlDis[0].text(), "2950");
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_TRUE(r.f.Timer2.enabled());
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "保存系统参数成功"; }, 1000));
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Timer2.enabled());
    EXPECT_TRUE(r.logLines().empty());
}

TEST(Replies, BadChecksumShowsItsTextAndIsDropped) {
    LinkRig r;
    r.dev.faults().setSerial(55, Fault::badCrc());
    r.startPump({55});
    ASSERT_TRUE(r.runUntil([&] { return r.st.SerialReplyCount == 1; }, 1000));
    EXPECT_EQ(r.f.Text2.text(), "CRC 校验错误");
    EXPECT_FALSE(r.f.Timer1.enabled());  // not dispatched: the wait goes on
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "通讯超时"; }, 1500));
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_TRUE(r.logLines().empty());
}

TEST(Watchdog, CountsInText3AndEmptiesTheInput) {
    LinkRig r;
    r.dev.faults().setSerial(9, Fault::shortReply(5));
    r.startPump({});
    r.run(350);  // the temperature read went out at 300; 24 of 29 bytes came
    r.link.cmdPause_Click();
    EXPECT_EQ(r.f.cmdPause.caption(), "继续");
    EXPECT_EQ(r.comm1.inBufferCount(), 24);
    r.run(4900);  // 5250
    EXPECT_EQ(r.f.Text3.text(), "0");
    r.run(100);  // 5350: the watchdog armed at 300 has fired
    EXPECT_EQ(r.f.Text3.text(), " 1");
    EXPECT_EQ(r.st.WatchdogCount, 1);
    EXPECT_EQ(r.comm1.inBufferCount(), 0);
    EXPECT_FALSE(r.f.timMscon.enabled());
    EXPECT_EQ(r.st.SerialReplyCount, 0);
    EXPECT_TRUE(r.logLines().empty());
}

TEST(Pause, StopsAndResumesThePump) {
    LinkRig r;
    r.startPump({});
    r.run(310);
    ASSERT_EQ(r.commands().size(), 1u);
    r.link.cmdPause_Click();
    EXPECT_EQ(r.f.cmdPause.caption(), "继续");
    EXPECT_FALSE(r.f.Timer1.enabled());
    r.run(2000);
    EXPECT_EQ(r.commands().size(), 1u);
    r.link.cmdPause_Click();
    EXPECT_EQ(r.f.cmdPause.caption(), "暂停");
    EXPECT_TRUE(r.f.Timer1.enabled());
    r.run(310);
    EXPECT_EQ(r.commands().size(), 2u);
}

TEST(Pause, AWaitInProgressStillEndsAndRestartsThePump) {
    LinkRig r;
    r.dev.faults().setSerial(55, Fault::delay(500));
    r.startPump({55});
    r.run(400);  // 55 waits
    r.link.cmdPause_Click();
    EXPECT_EQ(r.f.cmdPause.caption(), "继续");
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "保存系统参数成功"; }, 1000));
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_EQ(r.f.cmdPause.caption(), "继续");
    r.run(310);
    EXPECT_EQ(r.commands().size(), 2u);  // the poll runs again
}

TEST(FirmwarePause, SleepsThenRunsTheDeviceCheckEvery5s) {
    LinkRig r;
    r.startPump({});
    r.f.timCheckDevice.setInterval(10000);
    r.f.timCheckDevice.setEnabled(true);
    EXPECT_TRUE(r.link.Sleeping(5000));
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.timCheckDevice.enabled());
    r.run(4990);
    EXPECT_TRUE(r.commands().empty());
    r.run(20);
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Sleep_Timer.enabled());
    EXPECT_TRUE(r.f.timCheckDevice.enabled());
    EXPECT_EQ(r.f.timCheckDevice.interval(), 5000);
}

}  // namespace
}  // namespace qmx::link::testing
