// The alarm limits of AI channels 0 to 7 and their lamps: the frames and
// datagrams the write and the read-back send, how the limit boxes are
// read, how a reply is shown, also when it is short, and a box that
// "写入" refuses.
#include <gtest/gtest.h>

#include <optional>

#include "calibration_rig.h"

namespace qmx::channels::testing {
namespace {

using link::testing::RawRig;

const ui::Color kRed = ui::Color::rgb(255, 0, 0);
const ui::Color kWhite = ui::Color::rgb(255, 255, 255);

void setLimits(RawRig& r, int channel, const char* up, const char* down) {
    r.f.txt_AIUp[channel].setText(up);
    r.f.txt_AIDown[channel].setText(down);
}

TEST(AlarmLimits, SerialWriteFrameThenReadBackFrame) {
    RawRig r;
    for (int i = 0; i < 8; ++i) setLimits(r, i, "0", "0");
    setLimits(r, 0, "100", "-100");
    r.f.show();
    r.f.cmd_WriteAIWarning.setEnabled(true);
    ASSERT_TRUE(r.f.cmd_WriteAIWarning.press());
    EXPECT_EQ(r.st.MainChannel.JobTop, 2);

    r.link.Timer1_Timer();
    Bytes want{0x55, 0x55, 0x33, 0x64, 0x00, 0x9C, 0xFF};
    want.resize(35, 0x00);
    want.insert(want.end(), {0x20, 0x44, 0xAA, 0xAA});
    EXPECT_EQ(r.wire(), want);
    EXPECT_EQ(r.f.Text2.text(), "正在写AI报警上下限值");
    EXPECT_EQ(r.f.Timer2.interval(), 3000);
    EXPECT_FALSE(r.f.Timer1.enabled());

    r.reply(51, Bytes(want.begin() + 3, want.begin() + 35));
    EXPECT_EQ(r.f.Text2.text(), "写入AI通道报警值成功");
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Timer2.enabled());

    r.link.Timer1_Timer();
    EXPECT_EQ(r.wire(), (Bytes{0x55, 0x55, 0x32, 0x3E, 0x95, 0xAA, 0xAA}));
    EXPECT_EQ(r.f.Text2.text(), "正在刷新AI报警灯状态");
    EXPECT_EQ(r.f.Timer2.interval(), 3000);
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
}

TEST(AlarmLimits, ReplyLightsLampsAndFillsBoxes) {
    RawRig r;
    r.st.MainChannel.push(JOB_READ_AI_WARNING);
    r.link.Timer1_Timer();
    r.wire();
    // Flags 0x81; channel 0 at -1 / -32768, channel 7 at 32767 / 5.
    Bytes block(33, 0);
    block[0] = 0x81;
    block[1] = 0xFF;
    block[2] = 0xFF;
    block[3] = 0x00;
    block[4] = 0x80;
    block[29] = 0xFF;
    block[30] = 0x7F;
    block[31] = 0x05;
    block[3 + 4 * 3] = 0x2C;  // channel 3 lower limit 300
    block[4 + 4 * 3] = 0x01;
    r.reply(50, block);
    EXPECT_EQ(r.f.Text2.text(), "读取AI通道报警灯成功");
    EXPECT_TRUE(r.f.Timer1.enabled());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.f.sapAI[i].backColor(), i == 0 || i == 7 ? kRed : kWhite) << i;
    EXPECT_EQ(r.f.txt_AIUp[0].text(), "-1");
    EXPECT_EQ(r.f.txt_AIDown[0].text(), "-32768");
    EXPECT_EQ(r.f.txt_AIDown[3].text(), "300");
    EXPECT_EQ(r.f.txt_AIUp[7].text(), "32767");
    EXPECT_EQ(r.f.txt_AIDown[7].text(), "5");
    EXPECT_EQ(r.f.txt_AIUp[4].text(), "0");
    EXPECT_TRUE(r.logTags().empty());
}

// A limit box is a whole number as it stands, an empty box 0; anything
// else, or a value beyond 16 bits, sends nothing: read by the number it
// starts with or rounded, "1OO" would become a limit of 1.
TEST(AlarmLimits, BoxTextsAsSent) {
    struct Case {
        const char* text;
        std::optional<std::int16_t> sent;
    };
    const Case cases[] = {
        {"", 0},         {"  ", 0},      {"1e3", 1000},    {"+5", 5},           {" -7 ", -7},
        {"12.0", 12},    {"32767", 32767}, {"-32768", -32768},
        {"12.5", {}},    {"-0.5", {}},   {"2.7", {}},      {"abc", {}},         {"1e3x", {}},
        {"  -7 volts", {}}, {"1OO", {}}, {"7abc", {}},     {"-", {}},           {"32768", {}},
        {"-32769", {}},  {"32767.5", {}}, {"1e9", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RawRig r;
        for (int i = 0; i < 8; ++i) setLimits(r, i, "1", "2");
        r.f.txt_AIDown[5].setText(c.text);
        r.st.MainChannel.push(JOB_WRITE_AI_WARNING);
        r.link.Timer1_Timer();
        const Bytes w = r.wire();
        // Sent or not, the job waits for its reply.
        EXPECT_TRUE(r.f.Timer2.enabled());
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
        if (c.sent) {
            ASSERT_EQ(w.size(), 39u);
            EXPECT_EQ(common::i16le(w, 3 + 4 * 5 + 2), *c.sent);
            EXPECT_EQ(common::i16le(w, 3 + 4 * 5), 1);
            EXPECT_EQ(common::i16le(w, 3 + 4 * 6 + 2), 2);
            EXPECT_TRUE(r.logTags().empty());
        } else {
            EXPECT_TRUE(w.empty());
            EXPECT_EQ(r.logTags(), (std::vector<std::string>{"WriteAIWarning(Form1)"}));
            r.loop.advance(2999);
            EXPECT_EQ(r.f.Text2.text(), "正在写AI报警上下限值");
            r.loop.advance(1);
            EXPECT_EQ(r.f.Text2.text(), "通讯超时");
        }
    }
}

TEST(AlarmLimits, ShortReplySetsTheWholeChannelsItHoldsAndLogsOnce) {
    // Serial: flags and channels 0 and 1, then one byte of channel 2.
    {
        RawRig r;
        for (int i = 0; i < 8; ++i) setLimits(r, i, "old", "old");
        r.st.MainChannel.push(JOB_READ_AI_WARNING);
        r.link.Timer1_Timer();
        r.wire();
        r.reply(50, Bytes{0x07, 10, 0, 11, 0, 20, 0, 21, 0, 30});
        EXPECT_EQ(r.f.txt_AIUp[1].text(), "20");
        EXPECT_EQ(r.f.txt_AIDown[1].text(), "21");
        EXPECT_EQ(r.f.sapAI[2].backColor(), kRed);
        EXPECT_EQ(r.f.txt_AIUp[2].text(), "old");
        EXPECT_EQ(r.f.sapAI[3].backColor(), kWhite);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"DistributeAIWarning(Form1)"}));
        EXPECT_TRUE(r.f.Timer1.enabled());
        EXPECT_FALSE(r.f.Timer2.enabled());
    }
    // Network: the datagram stops within channel 5's lower limit; the pump
    // goes on all the same.
    {
        CalibrationRig r;
        r.startNetwork();
        auto& d = r.dev.state();
        d.aiAlarm = 0xFF;
        for (std::size_t i = 0; i < 8; ++i) {
            d.aiUp[i] = static_cast<std::int16_t>(100 + i);
            d.aiDown[i] = static_cast<std::int16_t>(-100 - static_cast<int>(i));
        }
        for (int i = 0; i < 8; ++i) {
            r.f.txt_AIUp[i].setText("old");
            r.f.txt_AIDown[i].setText("old");
        }
        r.dev.faults().setUdp(10003, 20, sim::Fault::shortReply(9).once());
        r.f.cmdFreshAI.setEnabled(true);
        ASSERT_TRUE(r.f.cmdFreshAI.press());
        ASSERT_TRUE(r.settleJobs());
        EXPECT_EQ(r.f.txt_AIUp[5].text(), "105");
        EXPECT_EQ(r.f.txt_AIDown[4].text(), "-104");
        EXPECT_EQ(r.f.txt_AIDown[5].text(), "old");
        EXPECT_EQ(r.f.sapAI[5].backColor(), kRed);
        EXPECT_EQ(r.f.sapAI[6].backColor(), kWhite);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"DistributeAIWarning(Form1)"}));
        EXPECT_TRUE(r.f.Timer1.enabled());
        EXPECT_NE(r.f.Text2.text(), "通讯超时");
    }
}

// "写入" against the device: the write first, then the read-back, which
// shows what the device now holds.
TEST(AlarmLimits, WriteThenReadBackOnBothLinks) {
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "serial");
        CalibrationRig r;
        r.start(network);
        r.dev.state().aiAlarm = 0x81;
        for (int i = 0; i < 8; ++i) {
            r.f.txt_AIUp[i].setText(std::to_string(1000 + i));
            r.f.txt_AIDown[i].setText(std::to_string(-1000 - i));
        }
        r.f.txt_AIUp[0].setText("100");
        r.f.txt_AIDown[0].setText("-100");
        r.f.txt_AIUp[3].setText("1.2e1");
        // An empty box is 0, and no refusal: the button lets them by.
        r.dev.state().aiUp[5] = 55;
        r.dev.state().aiDown[6] = 66;
        r.f.txt_AIUp[5].setText("");
        r.f.txt_AIDown[6].setText(" ");
        // Whatever an earlier job left as the offset, these go at offset 0.
        r.st.JobArg = 5;
        r.f.cmd_WriteAIWarning.setEnabled(true);
        ASSERT_TRUE(r.f.cmd_WriteAIWarning.press());
        ASSERT_TRUE(r.settleJobs());
        r.run(300);
        EXPECT_EQ(r.requests(), network ? (std::vector<std::string>{"W26", "R20"})
                                        : (std::vector<std::string>{"S51", "S50"}));
        const auto& d = r.dev.state();
        EXPECT_EQ(d.aiUp[0], 100);
        EXPECT_EQ(d.aiDown[0], -100);
        EXPECT_EQ(d.aiUp[3], 12);
        EXPECT_EQ(d.aiDown[7], -1007);
        EXPECT_EQ(d.aiUp[5], 0);
        EXPECT_EQ(d.aiDown[6], 0);
        EXPECT_TRUE(r.dialogs.shown().empty());
        if (network) {
            const Bytes w = r.lastRequest("W26");
            ASSERT_EQ(w.size(), 18u + 32u);
            EXPECT_EQ(common::u16le(w, 14), 0);
            EXPECT_EQ(Bytes(w.begin() + 18, w.begin() + 22), (Bytes{0x64, 0x00, 0x9C, 0xFF}));
            EXPECT_EQ(common::u16le(r.lastRequest("R20"), 14), 0);
        }
        EXPECT_EQ(r.f.txt_AIUp[3].text(), "12");
        EXPECT_EQ(r.f.txt_AIDown[0].text(), "-100");
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(r.f.sapAI[i].backColor(), i == 0 || i == 7 ? kRed : kWhite) << i;
        EXPECT_TRUE(r.logTags().empty());
    }
}

// A box out of range, typed by the engineer among fifteen that convert:
// "写入" names it and queues neither the write nor its read-back, so
// nothing reaches the device, no wait runs out into "通讯超时", and all
// sixteen boxes keep what was typed.
TEST(AlarmLimits, ABoxOutOfRangeIsRefusedAtTheButtonAndEveryEditStays) {
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "serial");
        CalibrationRig r;
        r.start(network);
        r.dev.state().aiUp[0] = 55;
        r.dev.state().aiUp[2] = 77;
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(r.f.txt_AIUp[i].typeText(std::to_string(100 + i)));
            ASSERT_TRUE(r.f.txt_AIDown[i].typeText(std::to_string(-100 - i)));
        }
        ASSERT_TRUE(r.f.txt_AIUp[2].typeText("40000"));
        ASSERT_TRUE(r.f.cmd_WriteAIWarning.press());

        ASSERT_EQ(r.dialogs.messages().size(), 1u);
        expectRefusalBox(r.dialogs.messages()[0], "上限报警 通道2应为-32768到32767之间的数，参数未写入！请核查后再操作");
        EXPECT_EQ(r.f.activeControl(), &r.f.txt_AIUp[2]);
        EXPECT_EQ(r.f.txt_AIUp[2].selStart(), 0);
        EXPECT_EQ(r.f.txt_AIUp[2].selLength(), 5);
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);

        EXPECT_FALSE(r.runUntil([&] { return r.f.Text2.text() == "通讯超时"; }, 6000));
        EXPECT_TRUE(r.requests().empty());
        EXPECT_EQ(r.f.txt_AIUp[2].text(), "40000");
        for (int i = 0; i < 8; ++i) {
            if (i != 2) {
                EXPECT_EQ(r.f.txt_AIUp[i].text(), std::to_string(100 + i)) << i;
            }
            EXPECT_EQ(r.f.txt_AIDown[i].text(), std::to_string(-100 - i)) << i;
        }
        EXPECT_EQ(r.dev.state().aiUp[0], 55);
        EXPECT_EQ(r.dev.state().aiUp[2], 77);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"WriteAIWarning(Form1)"}));
        EXPECT_EQ(r.dialogs.messages().size(), 1u);
    }
}

}  // namespace
}  // namespace qmx::channels::testing
