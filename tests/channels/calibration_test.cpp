// Internal, self and cold-junction calibration: what each request sends,
// what the cold-junction button computes from the live cells, and the
// requests against the device on both links.
#include <gtest/gtest.h>

#include <optional>

#include "calibration_rig.h"
#include "channels/channel_rows.h"
#include "net_rig.h"

namespace qmx::channels::testing {
namespace {

using link::testing::NetRig;
using link::testing::RawRig;

void setCells(app::Form1Controls& f, std::initializer_list<const char*> cells) {
    int i = 0;
    for (const char* c : cells) f.ChnlDis[i++].setText(c);
}

// ===================================================================
// Cold-junction calibration
// ===================================================================

TEST(ColdJunction, SerialWritesTheValueThenReadsTheSystemInformation) {
    RawRig r;
    setCells(r.f, {"2990", "3000", "3000", "3000", "3000", "3000", "3000", "3000"});
    r.f.txtTempComp.setText("5");
    r.channels.Cmd_Wtite_Temprature_Click();
    EXPECT_EQ(r.st.ColdCalValue, 6);
    r.link.Timer1_Timer();
    EXPECT_EQ(r.wire(), (Bytes{0x55, 0x55, 0x3C, 0x06, 0x00, 0xB2, 0x6C, 0xAA, 0xAA}));
    EXPECT_EQ(r.f.Text2.text(), "正在写入冷端校准值");
    EXPECT_EQ(r.f.Timer2.interval(), 1000);
    r.reply(60, Bytes{0x06, 0x00});
    EXPECT_EQ(r.f.Text2.text(), "写入冷端校准成功");
    r.link.Timer1_Timer();
    EXPECT_EQ(r.wire(), (Bytes{0x55, 0x55, 0x01, 0x7E, 0x80, 0xAA, 0xAA}));
    EXPECT_TRUE(r.dialogs.shown().empty());
    EXPECT_TRUE(r.logTags().empty());
}

// The correction is the mean of 3000 - t over channels 0 to 7, halves to
// even, added to txtTempComp. A temperature outside 0..6000 is refused with
// a message, a text that is no whole 16-bit number with a log line; either way
// nothing is pushed and ColdCalValue keeps its value.
TEST(ColdJunction, Computation) {
    struct Case {
        const char* cell0;
        const char* comp;
        std::optional<std::int16_t> value;  // nullopt: refused
        const char* message;                // with the refusal; nullptr: a log line
    };
    const Case cases[] = {
        {"3000", "0", 0, nullptr},          {"2990", "5", 6, nullptr},
        {"2996", "0", 0, nullptr},          {"2988", "0", 2, nullptr},
        {"3012", "0", -2, nullptr},         {"2995.5", "0", {}, nullptr},
        {"6000", "0", -375, nullptr},       {"0", "-10", 365, nullptr},
        {"3000", "32767", 32767, nullptr},  {"2992", "32767", {}, nullptr},
        {"6001", "0", {}, "通道温度值存在问题，请检查"},
        {"-1", "0", {}, "通道温度值存在问题，请检查"},
        {"abc", "0", {}, nullptr},          {"", "0", {}, nullptr},
        {"40000", "0", {}, nullptr},        {"3000", "x", {}, nullptr},
        {"3000", "", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell0) + " / " + c.comp);
        RawRig r;
        setCells(r.f, {c.cell0, "3000", "3000", "3000", "3000", "3000", "3000", "3000"});
        r.f.txtTempComp.setText(c.comp);
        r.st.ColdCalValue = 99;
        r.channels.Cmd_Wtite_Temprature_Click();
        if (c.value) {
            EXPECT_EQ(r.st.ColdCalValue, *c.value);
            ASSERT_EQ(r.st.MainChannel.JobTop, 2);
            EXPECT_EQ(r.st.MainChannel.JobStack[1], mainwin::JOB_READ_SYSINFO);
            EXPECT_EQ(r.st.MainChannel.JobStack[2], JOB_WRITE_COLD_CAL);
            EXPECT_TRUE(r.logTags().empty());
            continue;
        }
        EXPECT_EQ(r.st.ColdCalValue, 99);
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
        if (c.message) {
            ASSERT_EQ(r.dialogs.messages().size(), 1u);
            EXPECT_EQ(r.dialogs.messages()[0].text, c.message);
            EXPECT_EQ(r.dialogs.messages()[0].title, common::kAppTitle);
            EXPECT_EQ(r.dialogs.messages()[0].icon, platform::MessageIcon::None);
            EXPECT_TRUE(r.logTags().empty());
        } else {
            EXPECT_TRUE(r.dialogs.shown().empty());
            EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Cmd_Wtite_Temprature_Click(Form1)"}));
        }
    }
}

// The first channel out of range stops the loop: a bad text after it is
// never read.
TEST(ColdJunction, FirstRefusedChannelStops) {
    RawRig r;
    setCells(r.f, {"3000", "7000", "abc", "3000", "3000", "3000", "3000", "3000"});
    r.f.txtTempComp.setText("0");
    r.channels.Cmd_Wtite_Temprature_Click();
    EXPECT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_TRUE(r.logTags().empty());
}

TEST(ColdJunction, DeviceHoldsTheNewValueAfterTheSerialWrite) {
    CalibrationRig r;
    r.startSerial();
    r.dev.state().sys.tempComp = 5;
    r.f.txtTempComp.setText("5");
    // The live cells as the poll left them; the button does not look at
    // the display mode.
    r.dev.state().temperature = {2990, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 0, 0, 0};
    ASSERT_TRUE(r.runUntil([&] { return r.f.ChnlDis[0].text() == "2990"; }, 3000));
    r.dev.clearLog();
    r.channels.Cmd_Wtite_Temprature_Click();
    ASSERT_TRUE(r.settleJobs());
    r.run(300);
    EXPECT_EQ(r.requests(), (std::vector<std::string>{"S60", "S1"}));
    EXPECT_EQ(r.dev.state().sys.tempComp, 6);
    EXPECT_EQ(r.f.txtTempComp.text(), "6");
}

TEST(ColdJunction, NetworkComputesTheValueAndSendsNothing) {
    CalibrationRig r;
    r.startNetwork();
    setCells(r.f, {"2990", "3000", "3000", "3000", "3000", "3000", "3000", "3000"});
    r.f.txtTempComp.setText("5");
    r.channels.Cmd_Wtite_Temprature_Click();
    EXPECT_EQ(r.st.ColdCalValue, 6);
    EXPECT_EQ(r.f.Text2.text(), "冷端校准值只能通过串口写入");
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    r.run(3000);
    EXPECT_TRUE(r.requests().empty());
    EXPECT_TRUE(r.logTags().empty());
}

// ===================================================================
// Self-gain and self-offset calibration
// ===================================================================

TEST(SelfCalibration, ConfirmedRequestsCarryTheirOwnMode) {
    RawRig r;
    r.dialogs.pushAnswer(platform::Answer::Ok);
    r.channels.CmdGainE_Click();
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    const auto ask = r.dialogs.messages()[0];
    EXPECT_EQ(ask.text, "确定要执行自增益校准？");
    EXPECT_EQ(ask.title, common::kAppTitle);
    EXPECT_EQ(ask.buttons, platform::MessageButtons::OkCancel);
    EXPECT_EQ(ask.icon, platform::MessageIcon::None);
    r.dialogs.pushAnswer(platform::Answer::Ok);
    r.channels.CmdGainD_Click();
    EXPECT_EQ(r.dialogs.messages()[1].text, "确定要执行自偏移校准？");
    EXPECT_EQ(r.st.SelfCalMode, 1);
    r.dialogs.pushAnswer(platform::Answer::Cancel);
    r.channels.CmdGainE_Click();
    EXPECT_EQ(r.st.SelfCalMode, 1);
    // On the serial line no system-information read follows; the offset
    // request pushed last goes first, each with its own mode.
    ASSERT_EQ(r.st.MainChannel.JobTop, 2);
    r.link.Timer1_Timer();
    EXPECT_EQ(r.wire(), (Bytes{0x55, 0x55, 0x0B, 0x01, 0xC7, 0x40, 0xAA, 0xAA}));
    EXPECT_EQ(r.f.Text2.text(), "正在写入自增益校准值，请等待");
    EXPECT_EQ(r.f.Timer2.interval(), 20000);
    EXPECT_EQ(r.comm1.rThreshold(), 14);
    r.reply(11, Bytes(7, 0));
    EXPECT_EQ(r.f.Text2.text(), "执行自增益校准成功");
    r.link.Timer1_Timer();
    EXPECT_EQ(r.wire(), (Bytes{0x55, 0x55, 0x0B, 0x00, 0x06, 0x80, 0xAA, 0xAA}));
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    EXPECT_TRUE(r.logTags().empty());
}

// The device may take its time: an answer at 15 s is a success; none at
// all ends in the time-out at 20 s.
TEST(SelfCalibration, SerialAnswerWithinTwentySeconds) {
    CalibrationRig r;
    r.startSerial();
    r.dev.faults().setSerial(11, sim::Fault::delay(15000).once());
    r.dialogs.pushAnswer(platform::Answer::Ok);
    r.channels.CmdGainE_Click();
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "执行自增益校准成功"; }, 16000));
    EXPECT_EQ(r.requests(), (std::vector<std::string>{"S11"}));
    EXPECT_EQ(r.dev.state().selfCalMode, 0);
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_TRUE(r.logTags().empty());

    r.dev.faults().setSerial(11, sim::Fault::drop().once());
    r.dialogs.pushAnswer(platform::Answer::Ok);
    r.channels.CmdGainD_Click();
    ASSERT_TRUE(r.runUntil([&] { return r.f.Timer2.enabled(); }, 1000));
    const platform::Millis sent = r.loop.now();
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "通讯超时"; }, 21000));
    EXPECT_EQ(r.loop.now() - sent, 20000);
    EXPECT_EQ(r.dev.state().selfCalMode, 1);
}

TEST(SelfCalibration, NetworkWritesThenReadsTheSystemInformation) {
    CalibrationRig r;
    r.startNetwork();
    r.dialogs.pushAnswer(platform::Answer::Ok);
    r.channels.CmdGainD_Click();
    ASSERT_TRUE(r.settleJobs());
    r.run(300);
    EXPECT_EQ(r.requests(), (std::vector<std::string>{"W11", "R1"}));
    const Bytes w = r.lastRequest("W11");
    ASSERT_EQ(w.size(), 19u);
    EXPECT_EQ(common::u16le(w, 14), 0);
    EXPECT_EQ(w[18], 1);
    EXPECT_EQ(r.dev.state().selfCalMode, 1);
}

// No job sends the self-offset request: a row of the test's own carries
// each builder, the serial one choosing its command and lengths itself.
TEST(SelfCalibration, OffsetByItsOwnCommand) {
    constexpr std::int16_t kTestJob = 200;
    {
        RawRig r;
        r.link.serialJobs().add(link::serialRow(kTestJob, "SELF_OFFSET", rows::none, 0, 7, 0,
                                                [&r](link::Job& j) { return r.channels.ExecuteSelfOffect(j); }, 0));
        r.st.MainChannel.seed(JOB_CIRCULAR_READ, {kTestJob});
        r.link.Timer1_Timer();
        EXPECT_EQ(r.wire(), (Bytes{0x55, 0x55, 0x0A, 0x00, 0x07, 0x10, 0xAA, 0xAA}));
        EXPECT_EQ(r.comm1.rThreshold(), 14);
        EXPECT_TRUE(r.logTags().empty());
    }
    {
        NetRig r;
        r.choosePeer();
        r.link.netJobs().add(rows::netWrite(kTestJob, "SELF_OFFSET", rows::none, 99, 0,
                                            [&r](link::Job& j) { return r.channels.StoreSelfoffset(j); }));
        r.dispatch(kTestJob);
        const Bytes w = r.lastRequest();
        ASSERT_EQ(w.size(), common::kWriteHeaderLen + 1);
        EXPECT_EQ(w.back(), 0x00);
        EXPECT_TRUE(r.logTags().empty());
    }
}

// ===================================================================
// Internal calibration values
// ===================================================================

// The button writes the boxes as they stand, 16 bits of each; a read
// afterwards shows what the device keeps.
TEST(InternalCalibration, ButtonWritesTheBoxesOnBothLinks) {
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "serial");
        CalibrationRig r;
        r.start(network);
        const char* texts[8] = {"40000", "-1", "+2", "0", "1", "2", "3", "-32768"};
        for (int i = 0; i < 8; ++i) r.f.txt_LeiCkeck[i].setText(texts[i]);
        r.channels.Cmd_LeiCheck_Click();
        ASSERT_TRUE(r.settleJobs());
        r.run(300);
        EXPECT_EQ(r.requests(), (std::vector<std::string>{network ? "W27" : "S61"}));
        const std::array<std::int16_t, 8> want{-25536, -1, 2, 0, 1, 2, 3, -32768};
        EXPECT_EQ(r.dev.state().innerCal, want);
        const Bytes w = r.lastRequest(network ? "W27" : "S61");
        const std::size_t at = network ? 18 : 3;
        ASSERT_GE(w.size(), at + 16);
        EXPECT_EQ(w[at], 0x40);
        EXPECT_EQ(w[at + 1], 0x9C);

        r.st.MainChannel.push(network ? NET_JOB_READ_LEI_CHECK : JOB_READ_LEI_CHECK);
        ASSERT_TRUE(r.settleJobs());
        EXPECT_EQ(r.f.txt_LeiCkeck[0].text(), "-25536");
        EXPECT_EQ(r.f.txt_LeiCkeck[2].text(), "2");
        EXPECT_TRUE(r.logTags().empty());
    }
}

// A read too short for the eight values fills the boxes of the values it
// holds whole and logs once; the wait is left to its time-out.
TEST(InternalCalibration, ShortReadFillsTheValuesItHoldsWhole) {
    {
        RawRig r;
        for (int i = 0; i < 8; ++i) r.f.txt_LeiCkeck[i].setText("old");
        r.st.MainChannel.push(JOB_READ_LEI_CHECK);
        r.link.Timer1_Timer();
        r.wire();
        r.reply(62, Bytes{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6});
        EXPECT_EQ(r.f.txt_LeiCkeck[4].text(), "5");
        EXPECT_EQ(r.f.txt_LeiCkeck[5].text(), "old");
        EXPECT_EQ(r.logTags().size(), 1u);
        EXPECT_TRUE(r.f.Timer2.enabled());
        r.loop.advance(1000);
        EXPECT_EQ(r.f.Text2.text(), "通讯超时");
    }
    {
        CalibrationRig r;
        r.startNetwork();
        for (std::size_t i = 0; i < 8; ++i) r.dev.state().innerCal[i] = static_cast<std::int16_t>(i + 1);
        for (int i = 0; i < 8; ++i) r.f.txt_LeiCkeck[i].setText("old");
        r.dev.faults().setUdp(10003, 21, sim::Fault::shortReply(5).once());
        r.st.MainChannel.push(NET_JOB_READ_LEI_CHECK);
        ASSERT_TRUE(r.runUntil([&] { return r.f.Timer2.enabled(); }, 1000));
        r.run(100);
        EXPECT_EQ(r.f.txt_LeiCkeck[4].text(), "5");
        EXPECT_EQ(r.f.txt_LeiCkeck[5].text(), "old");
        EXPECT_EQ(r.logTags().size(), 1u);
        ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "通讯超时"; }, 1000));
    }
}

}  // namespace
}  // namespace qmx::channels::testing
