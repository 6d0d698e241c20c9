// The serial sender and the reception checks, on a bare pseudo-terminal
// whose other end the test writes and reads byte by byte.
#include <algorithm>

#include <gtest/gtest.h>

#include "common/crc.h"
#include "link_rig.h"

namespace qmx::link::testing {
namespace {

using common::Bytes;

// A job number no table uses: the row of a bare frame, added by the test.
constexpr std::int16_t kFrameJob = 240;

// A row that sends a bare frame of `command` expecting `replyLen` bytes,
// dispatched at once by the pump (no wait): the serial sender as every
// job's frame reaches it.
void sendFrame(RawRig& r, std::uint8_t command, std::int16_t replyLen) {
    JobRow row;
    row.job = kFrameJob;
    row.name = "FRAME";
    row.command = command;
    row.sendLen = 7;
    row.replyLen = replyLen;
    row.send = Send::Frame;
    r.link.serialJobs().add(std::move(row));
    r.st.MainChannel.push(kFrameJob);
    r.link.Timer1_Timer();
}

TEST(Sender, FramesOnTheWireAndTheThreshold) {
    struct Case {
        std::uint8_t command;
        std::int16_t replyLen;
        Bytes wire;
    };
    const Case cases[] = {
        {1, 111, {0x55, 0x55, 0x01, 0x7E, 0x80, 0xAA, 0xAA}},
        {8, 51, {0x55, 0x55, 0x08, 0xBE, 0x86, 0xAA, 0xAA}},
    };
    for (const auto& c : cases) {
        RawRig r;
        sendFrame(r, c.command, c.replyLen);
        EXPECT_EQ(r.wire(), c.wire) << int(c.command);
        EXPECT_EQ(r.comm1.rThreshold(), c.replyLen);
        EXPECT_TRUE(r.f.timMscon.enabled());
        EXPECT_EQ(r.st.Serial.FrameLen, 7u);
        EXPECT_TRUE(r.logTags().empty());
    }
}

TEST(Sender, ChecksumOfAReceivedFrameIncludingItsChecksumIsZero) {
    const Bytes digits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(common::CrcCheck(digits), 0x4B37);
    const Bytes received{0x01, 0x7E, 0x80};
    EXPECT_EQ(common::CrcCheck(received), 0);
}

TEST(Sender, WatchdogIntervalBySentCommand) {
    struct Case {
        std::uint8_t command;
        std::int64_t before, after;
    };
    const Case cases[] = {{4, 8000, 5000}, {10, 10000, 5000}, {11, 8000, 5000}, {40, 8000, 8000}, {1, 10000, 10000}};
    for (const auto& c : cases) {
        RawRig r;
        r.f.timMscon.setInterval(c.before);
        sendFrame(r, c.command, 7);
        EXPECT_EQ(r.f.timMscon.interval(), c.after) << int(c.command);
    }
}

TEST(Sender, BytesWaitingBeforeASendNeverReachTheReplyHandler) {
    RawRig r;
    r.comm1.setRThreshold(100);  // an earlier request's threshold, not reached
    r.send({0x55, 0x55, 0x09, 1, 2, 3});
    ASSERT_EQ(r.comm1.inBufferCount(), 6);
    sendFrame(r, 55, 7);
    EXPECT_EQ(r.comm1.inBufferCount(), 0);
    r.wire();
    // The reply to 55 alone is what the handler sees: with the stray bytes
    // before it, the frame would carry command 9 and fail its checksum.
    const auto crc = common::CrcCheck(Bytes{55});
    r.send({0x55, 0x55, 55, static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8), 0xAA, 0xAA});
    EXPECT_EQ(r.st.SerialReplyCount, 1);
    EXPECT_EQ(r.st.Serial.Frame.size(), 7u);
    EXPECT_EQ(r.f.Text2.text(), "保存系统参数成功");
}

TEST(Sender, RefusedWriteLogsOnceAndStartsNothing) {
    RawRig r;
    r.comm1.close();
    r.f.timMscon.setEnabled(false);
    sendFrame(r, 1, 111);
    EXPECT_FALSE(r.f.timMscon.enabled());
    EXPECT_EQ(r.comm1.rThreshold(), 0);
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"SendCommand(Form1)"}));
}

TEST(Reception, FewerThanThreeBytesLogOnceAndDispatchNothing) {
    RawRig r;
    r.f.Text2.setText("before");
    r.comm1.setRThreshold(2);
    r.send({0x55, 0x55});
    EXPECT_EQ(r.st.SerialReplyCount, 1);
    EXPECT_EQ(r.f.Text4.text(), "1");
    EXPECT_EQ(r.f.Text2.text(), "before");
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Comm1_OnComm(Form1)"}));
}

TEST(Reception, WrongMarkersChangeOnlyTheCounterAndTheWatchdog) {
    // Correct checksum, one marker wrong at either end.
    const auto crc = common::CrcCheck(Bytes{55});
    const std::uint8_t lo = crc & 0xFF, hi = crc >> 8;
    const Bytes frames[] = {{0x55, 0x54, 55, lo, hi, 0xAA, 0xAA}, {0x55, 0x55, 55, lo, hi, 0xAA, 0xAB}};
    for (const auto& fr : frames) {
        RawRig r;
        r.st.MainChannel.seed(8, {55});
        r.f.Timer1.setInterval(300);
        r.f.Timer1.setEnabled(true);
        r.loop.runFor(310);  // 55 sent, waiting
        r.wire();
        r.f.timMscon.setEnabled(true);
        r.send(fr);
        EXPECT_EQ(r.st.SerialReplyCount, 1);
        EXPECT_EQ(r.f.Text2.text(), "正在保存系统参数");
        EXPECT_FALSE(r.f.Timer1.enabled());
        EXPECT_FALSE(r.f.timMscon.enabled());
        EXPECT_TRUE(r.logTags().empty());
    }
}

TEST(Reception, CommandWithoutBranchShowsItsTextAndResumes) {
    RawRig r;
    r.st.MainChannel.seed(8, {72});  // the device-type conversion: command 63
    r.f.Timer1.setInterval(300);
    r.f.Timer1.setEnabled(true);
    r.loop.runFor(310);
    EXPECT_EQ(r.wire()[2], 63);
    EXPECT_FALSE(r.f.Timer1.enabled());
    const auto crc = common::CrcCheck(Bytes{63});
    r.send({0x55, 0x55, 63, static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8), 0xAA, 0xAA});
    EXPECT_EQ(r.f.Text2.text(), "无此功能号");
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Timer2.enabled());
}

TEST(Reception, LongFramesAreNotChecksummed) {
    // A 519-byte SM-area reply with a checksum of zeros is still handed on.
    RawRig r;
    r.comm1.setRThreshold(519);
    Bytes fr(519, 0);
    fr[0] = fr[1] = 0x55;
    fr[2] = 73;
    fr[517] = fr[518] = 0xAA;
    r.send(fr);
    // Handed on to the SM page, which shows the 128 zeros.
    EXPECT_TRUE(r.logTexts().empty());
    EXPECT_EQ(r.pages().windows.sm.txt_sm[127].text(), "0");
    EXPECT_EQ(r.f.Text2.text(), "读取SM区数据成功");
}

TEST(Reception, FramesUpToThePortsWholeBufferAreTakenAsLongFrames) {
    // The port holds at most 32,767 bytes. A frame of 32,766 or 32,767
    // bytes is a long frame like one of 32,765: unchecked and dispatched by
    // its command (none here: its text). Counted in 16 bits its length
    // would wrap below zero and the frame be taken for a damaged short one
    // ("CRC 校验错误", not dispatched).
    for (std::size_t len : {std::size_t{298}, std::size_t{32765}, std::size_t{32766}, std::size_t{32767}}) {
        RawRig r;
        r.comm1.setRThreshold(static_cast<int>(len));
        Bytes fr(len, 0x11);
        fr[0] = fr[1] = 0x55;
        fr[2] = 0xF3;  // no row
        fr[len - 2] = fr[len - 1] = 0xAA;
        for (std::size_t at = 0; at < len; at += 4096)
            r.send(Bytes(fr.begin() + static_cast<std::ptrdiff_t>(at),
                         fr.begin() + static_cast<std::ptrdiff_t>(std::min(len, at + 4096))));
        EXPECT_EQ(r.st.SerialReplyCount, 1) << len;
        EXPECT_EQ(r.st.Serial.FrameLen, len + 2) << len;
        EXPECT_EQ(r.f.Text2.text(), "无此功能号") << len;
        EXPECT_TRUE(r.logTags().empty()) << len;
    }
}

TEST(Reception, FullStackRefusesTheMixedZeroFullPushAndLogsOnce) {
    RawRig r;
    // The display enables the write button: it ran.
    auto shown = [&] { return r.f.cmdSetPara.enabled(); };
    for (int i = 0; i < kJobStackLast; ++i) r.st.MainChannel.push(55);
    r.comm1.setRThreshold(111);
    Bytes fr(111, 0);
    fr[0] = fr[1] = 0x55;
    fr[2] = 1;
    fr[3 + 9] = 1;  // channel 0 has a voltage sensor
    const auto crc = common::CrcCheck(common::slice(fr, 2, 105));
    fr[107] = crc & 0xFF;
    fr[108] = crc >> 8;
    fr[109] = fr[110] = 0xAA;
    r.send(fr);
    EXPECT_EQ(r.f.Text2.text(), "取系统信息");
    EXPECT_EQ(r.st.MainChannel.JobTop, 10000);
    EXPECT_EQ(r.st.MainChannel.JobStack[10000], 55);
    EXPECT_FALSE(shown());  // the rest of the branch is skipped
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Comm1_OnComm(Form1)"}));

    // With room on the stack the same reply pushes job 89 and shows.
    r.st.MainChannel.clear();
    r.send(fr);
    EXPECT_EQ(r.st.MainChannel.JobTop, 1);
    EXPECT_EQ(r.st.MainChannel.JobStack[1], channels::JOB_READ_AI_MIX_ZEROFULL);
    EXPECT_TRUE(shown());
    // The display itself complains about the window's empty lists (no
    // start-up ran); the reception logged nothing more.
    const auto tags = r.logTags();
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "Comm1_OnComm(Form1)"), 1);
}

TEST(Dispatcher, FailingOwnStepLogsOnceAndDropsTheJob) {
    // Job 61 converts the internal calibration texts; one that is not a
    // number stops the job before anything is sent.
    RawRig r;
    for (int i = 0; i < 8; ++i) r.f.txt_LeiCkeck[i].setText("0");
    r.f.txt_LeiCkeck[3].setText("abc");
    r.st.MainChannel.seed(8, {55, 61});
    r.f.Timer1.setInterval(300);
    r.f.Timer1.setEnabled(true);
    r.loop.runFor(310);
    EXPECT_TRUE(r.wire().empty());
    EXPECT_EQ(r.st.MainChannel.JobTop, 1);
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Timer2.enabled());
    r.loop.runFor(300);
    EXPECT_EQ(r.wire()[2], 55);
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Timer1_Timer(Form1)"}));
}

TEST(Dispatcher, BuilderThatDeclinesStillGetsItsWait) {
    RawRig r;
    // A value out of range: the builder shows its message and sends nothing.
    for (int i = 0; i < 11; ++i) r.f.prjTxt[i].setText("0");
    r.f.prjTxt[4].setText("40000");
    r.st.MainChannel.seed(8, {12});
    r.f.Timer1.setInterval(300);
    r.f.Timer1.setEnabled(true);
    r.loop.runFor(310);
    EXPECT_TRUE(r.wire().empty());
    EXPECT_EQ(r.f.Text2.text(), "写工程校准值");
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_EQ(r.f.Timer2.interval(), 1000);
    r.loop.runFor(1000);
    EXPECT_EQ(r.f.Text2.text(), "通讯超时");
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
}

TEST(Dispatcher, NeitherLinkChosenRemovesTheJobAndSendsNothing) {
    RawRig r;
    r.f.optComm[0].setValue(false);
    r.f.optComm[1].setValue(false);
    r.st.MainChannel.seed(8, {55});
    r.f.Text2.setText("x");
    r.link.Timer1_Timer();
    EXPECT_EQ(r.f.Text2.text(), "");
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    EXPECT_TRUE(r.wire().empty());
}

}  // namespace
}  // namespace qmx::link::testing
