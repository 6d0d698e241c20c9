// The lamps, the RAM test, the clock and the device's program on both
// links: the bytes each request puts on the line, what the replies do to the
// window, and what a lost or odd reply leaves behind.
#include <gtest/gtest.h>

#include "aq_rig.h"

namespace qmx::channels::testing {
namespace {

using ::testing::ElementsAre;

// Lamps and RAM cells are compared against these exact colours, so a lamp that is on must be
// painted rgb(0,255,0) and a set RAM bit rgb(255,0,0).
const ui::Color kGreen = ui::Color::rgb(0, 255, 0);
const ui::Color kRed = ui::Color::rgb(255, 0, 0);

template <class Rig>
void fillWeekDays(Rig& r) {
    // Returns early when the list already has entries, so calling it twice never adds a second
    // week of items. The list indices the tests expect (Monday 0 … Sunday 6) assume these seven
    // entries alone.
    if (r.f.Combo_WeekDay.listCount() > 0) return;
    for (const char* d : {"一", "二", "三", "四", "五", "六", "日"}) r.f.Combo_WeekDay.addItem(d);
}

// ---------------------------------------------------------------- clock

TEST(Clock, SerialSetSendsDateTimeAndWeekDayThenReadsBack) {
    AqSerialRig r;
    fillWeekDays(r);
    // Setting the date moves the week-day list by itself, so index 1 (Tuesday) is expected before
    // any click.
    r.f.clkDate.setDate(2024, 3, 5);  // a Tuesday: the list follows the date
    r.f.clkTime.setTime(14, 7, 9);
    EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), 1);
    // One click pushes a write and a read. The read ends up below the write on the stack, so the
    // write goes out first and the clock is read back after it.
    r.f.cmdWrclock.onClick();
    EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_CLOCK, JOB_WRITE_CLOCK));
    EXPECT_EQ(r.tick(),
              (Bytes{0x55, 0x55, 0x14, 0xE8, 0x07, 0x03, 0x05, 0x0E, 0x07, 0x09, 0x02, 0x74, 0x55, 0xAA, 0xAA}));
    EXPECT_EQ(r.f.Text2.text(), "正在写实时时钟");
    // The echo carries the device's own time: the pickers take it, the week
    // day stays.
    r.reply(20, {0xE8, 0x07, 0x03, 0x05, 0x0E, 0x07, 0x0A, 0x05});
    EXPECT_EQ(r.f.clkTime.second(), 10);
    EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), 1);
    EXPECT_EQ(r.tick(), (Bytes{0x55, 0x55, 0x13, 0xFE, 0x8D, 0xAA, 0xAA}));
}

TEST(Clock, WeekDaysBothWays) {
    // Sent: the list's selection as the device counts (Sunday 7, none 0).
    struct Sent {
        int y, m, d;
        bool clearList;
        int code;
    };
    // Cases: 10 March 2024 is a Sunday and is sent as 7. The 11th is a Monday and is sent as 1. A
    // cleared list (index -1) is sent as 0.
    for (const Sent& c : {Sent{2024, 3, 10, false, 7}, Sent{2024, 3, 11, false, 1}, Sent{2024, 3, 10, true, 0}}) {
        // The trace value is d*10+clearList, giving 100, 110 and 101, so each case has its own
        // number.
        SCOPED_TRACE(c.d * 10 + c.clearList);
        AqSerialRig r;
        fillWeekDays(r);
        r.f.clkDate.setDate(c.y, c.m, c.d);
        if (c.clearList) r.f.Combo_WeekDay.setListIndex(-1);
        // Dispatches the write job directly, with no click, so only the frame built from the
        // pickers and the list is checked.
        const Bytes fr = r.dispatch(JOB_WRITE_CLOCK);
        ASSERT_EQ(fr.size(), 15u);
        EXPECT_EQ(fr[10], c.code);
    }
    // Read: the device's byte selects code - 1; 9 is refused after date and
    // time were set, with one log line, and the list keeps the week day of
    // the date just set (a Tuesday).
    struct Read {
        std::uint8_t byte;
        int index;
        bool logged;
    };
    // Byte 0 gives index -1, 1 gives 0 and 7 gives 6. Byte 9 is out of range, so the index stays
    // at 1, the Tuesday of the 5 March date the same reply just set, not the 3 chosen before.
    for (const Read& c : {Read{0, -1, false}, Read{1, 0, false}, Read{7, 6, false}, Read{9, 1, true}}) {
        SCOPED_TRACE(int(c.byte));
        AqSerialRig r;
        fillWeekDays(r);
        // Starting at index 3 makes it visible that every case overwrites the list, either from
        // the byte or from the new date.
        r.f.Combo_WeekDay.setListIndex(3);
        r.reply(19, {0xE8, 0x07, 0x03, 0x05, 0x0E, 0x07, 0x09, c.byte});
        EXPECT_EQ(r.f.clkDate.day(), 5);
        EXPECT_EQ(r.f.clkTime.minute(), 7);
        EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), c.index);
        EXPECT_EQ(r.logTags().size(), c.logged ? 1u : 0u);
        EXPECT_TRUE(r.f.cmdNowclock.enabled());
    }
}

TEST(Clock, NowTakesDateAndTimeFromOneReading) {
    AqSerialRig r;
    fillWeekDays(r);
    // A clock read twice would cross midnight between the readings.
    int readings = 0;
    // The first call returns 31 March 23:59:59 (tm_mon is zero-based, so 2 is March). Any later
    // call returns 1 April 00:00:00. Mixing two calls would give a date and time that never
    // existed together.
    r.window.clock = [&readings] {
        std::tm t{};
        t.tm_year = 2024 - 1900;
        t.tm_mon = readings == 0 ? 2 : 3;
        t.tm_mday = readings == 0 ? 31 : 1;
        t.tm_hour = readings == 0 ? 23 : 0;
        t.tm_min = readings == 0 ? 59 : 0;
        t.tm_sec = readings == 0 ? 59 : 0;
        ++readings;
        return t;
    };
    r.f.cmdNowclock.onClick();
    // Exactly one call to the clock proves that date and time come from the same reading.
    EXPECT_EQ(readings, 1);
    EXPECT_EQ(r.f.clkDate.month(), 3);
    EXPECT_EQ(r.f.clkDate.day(), 31);
    EXPECT_EQ(r.f.clkTime.hour(), 23);
    EXPECT_EQ(r.f.clkTime.second(), 59);
    // 31 March 2024 is a Sunday, the last entry of the list.
    EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), 6);  // a Sunday
    EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_CLOCK, JOB_WRITE_CLOCK));
}

TEST(Clock, AnImpossibleDateStopsTheDecodeWithOneLine) {
    AqSerialRig r;
    fillWeekDays(r);
    r.f.clkTime.setTime(1, 2, 3);
    // Month 13 cannot be decoded, so the time set before (hour 1) is kept and one line is logged.
    r.reply(19, {0xE8, 0x07, 0x0D, 0x05, 0x0E, 0x07, 0x09, 0x02});
    EXPECT_EQ(r.f.clkTime.hour(), 1);
    EXPECT_EQ(r.logTags().size(), 1u);
}

TEST(ClockNet, SetWritesWeekDayThenDateThenReadsBoth) {
    AqNetRig r;
    // fillWeekDays skips a list that is not empty. Clearing it first makes the list hold only the
    // seven entries the indices assume.
    r.f.Combo_WeekDay.clear();
    fillWeekDays(r);
    r.f.clkDate.setDate(2024, 3, 5);
    r.f.clkTime.setTime(14, 7, 9);
    r.channels.tools().cmdWrclock_Click();
    const Bytes weekDay = r.tick();
    ASSERT_EQ(weekDay.size(), 18u);
    EXPECT_EQ(Bytes(weekDay.begin(), weekDay.begin() + 6), (Bytes{0x0D, 0x00, 0x00, 0x00, 0x12, 0x00}));
    EXPECT_EQ(Bytes(weekDay.begin() + 8, weekDay.end()),
              (Bytes{0x00, 0x00, 0x6B, 0x00, 0x3B, 0x00, 0x00, 0x00, 0x02, 0x00}));
    EXPECT_EQ(r.f.Text2.text(), "正在写实时时钟星期");
    r.ack(weekDay);
    const Bytes clock = r.tick();
    EXPECT_EQ(link::testing::u16(clock, 10), 10003);
    EXPECT_EQ(link::testing::u16(clock, 12), 9);
    EXPECT_EQ(payloadOf(clock), (Bytes{0xE8, 0x07, 0x03, 0x05, 0x0E, 0x07, 0x09}));
    r.ack(clock);
    const Bytes readWeekDay = r.tick();
    EXPECT_EQ(readWeekDay[0], 0x0C);
    EXPECT_EQ(link::testing::u16(readWeekDay, 10), 107);
    EXPECT_EQ(link::testing::u16(readWeekDay, 14), 0);
    // The device answers a week day of 9: one line, and the pump goes on
    // at once instead of waiting for the time-out.
    Bytes data(118, 0);
    data[116] = 9;
    r.ack(readWeekDay, data);
    EXPECT_EQ(r.logTags().size(), 1u);
    // Timer1 running and Timer2 stopped means the pump went on to the next request right after the
    // bad reply.
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Timer2.enabled());
    const Bytes readClock = r.tick();
    EXPECT_EQ(link::testing::u16(readClock, 10), 10003);
    EXPECT_EQ(link::testing::u16(readClock, 12), 5);
}

// ---------------------------------------------------------------- lamps

TEST(Lamps, RunLampClickWritesItThenReadsAllBack) {
    AqSerialRig r;
    // Lamp 16 is the run lamp. Its byte is frame byte 3+16 = 19, the only one of the 18 lamp bytes
    // (3 to 20) that must be 1.
    r.f.LightState[16].onClick();
    EXPECT_EQ(r.f.LightState[16].backColor(), kGreen);
    EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_LIGHT_STATE, JOB_WRITE_LIGHT_STATE));
    const Bytes fr = r.tick();
    ASSERT_EQ(fr.size(), 25u);
    for (std::size_t i = 3; i < 21; ++i) EXPECT_EQ(fr[i], i == 19 ? 1 : 0) << i;
    r.reply(24, Bytes(18, 0));
    EXPECT_EQ(r.f.Text2.text(), "写入小灯状态成功");
    EXPECT_EQ(r.tick(), (Bytes{0x55, 0x55, 0x17, 0xFF, 0x4E, 0xAA, 0xAA}));
}

TEST(Lamps, AValueOfTwoStaysAndIsPaintedByLink) {
    {
        AqSerialRig r;
        // A lamp at 2 is neither off nor on. The click leaves both the value and the colour as
        // they were.
        r.st.LampState[4] = 2;
        r.f.LightState[4].setBackColor(kRed);
        r.f.LightState[4].onClick();
        EXPECT_EQ(r.st.LampState[4], 2);
        EXPECT_EQ(r.f.LightState[4].backColor(), kRed);
        EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_LIGHT_STATE, JOB_WRITE_LIGHT_STATE));
        Bytes lamps(18, 0);
        lamps[4] = 2;
        r.reply(23, lamps);
        // On the serial link a read-back of 2 paints the lamp ButtonFace. On the network link
        // (below) the same 2 leaves the earlier red untouched.
        EXPECT_EQ(r.f.LightState[4].backColor(), ui::colors::ButtonFace);
    }
    {
        AqNetRig r;
        r.f.LightState[4].setBackColor(kRed);
        r.dispatch(NET_JOB_READ_LIGHT_STATE);
        Bytes lamps(18, 0);
        lamps[4] = 2;
        lamps[5] = 1;
        r.ack(r.lastRequest(), lamps);
        EXPECT_EQ(r.st.LampState[4], 2);
        EXPECT_EQ(r.f.LightState[4].backColor(), kRed);
        EXPECT_EQ(r.f.LightState[5].backColor(), kGreen);
    }
}

TEST(Lamps, AShortNetworkReplySetsTheLampsItHolds) {
    AqNetRig r;
    r.dispatch(NET_JOB_READ_LIGHT_STATE);
    // An 8-byte reply fills lamps 0 to 7 with 1. Lamps 8 to 17 stay 0, and the short length costs
    // one log line.
    r.ack(r.lastRequest(), Bytes(8, 1));
    for (int i = 0; i < 18; ++i) EXPECT_EQ(r.st.LampState[static_cast<std::size_t>(i)], i < 8 ? 1 : 0) << i;
    EXPECT_EQ(r.logTags().size(), 1u);
}

TEST(LampBoard, TheClicksArgumentTravelsWithItsJob) {
    AqSerialRig r;
    r.f.cmdCheckLight.onClick();
    // Whatever runs before the dispatch leaves the argument as clicked.
    r.st.JobArg = 0;
    EXPECT_EQ(r.tick(), (Bytes{0x55, 0x55, 0x2C, 0x01, 0xDC, 0xB0, 0xAA, 0xAA}));
    EXPECT_EQ(r.f.Text2.text(), "正在写使能灯板自动检测功能");
    r.reply(44, {0x01});
    EXPECT_EQ(r.st.JobArg, 0);
    r.f.cmdStopCheck.onClick();
    // Setting 1 after the stop click proves the frame still carries the click's 0 at byte 3.
    r.st.JobArg = 1;
    const Bytes off = r.tick();
    ASSERT_EQ(off.size(), 8u);
    EXPECT_EQ(off[3], 0);
    EXPECT_EQ(r.f.Text2.text(), "正在写禁止灯板自动检测功能");
}

TEST(LampBoardNet, OffsetAndPayloadFromTheEntry) {
    AqNetRig r;
    r.channels.tools().cmdCheckLight_Click();
    r.st.JobArg = 0;
    const Bytes on = r.tick();
    EXPECT_EQ(offsetOf(on), 1);
    EXPECT_EQ(payloadOf(on), Bytes{1});
    r.ack(on);
    EXPECT_EQ(r.f.Text2.text(), "灯板检测通信成功");
    EXPECT_EQ(r.st.JobArg, 0);
}

// ---------------------------------------------------------------- RAM test

TEST(RamTest, AnswersPaintTheLampsRedForSetBits) {
    struct Case {
        std::uint8_t answer;
        std::uint8_t redMask;
    };
    // Each answer bit i paints cell i red when set and green when clear. For example 0x05 makes
    // cells 0 and 2 red and the other six green.
    for (const Case& c : {Case{0x00, 0x00}, Case{0xFF, 0xFF}, Case{0x05, 0x05}, Case{0x80, 0x80}}) {
        SCOPED_TRACE(int(c.answer));
        AqSerialRig r;
        r.f.bt_CheckRAM.setEnabled(true);
        r.f.bt_CheckRAM.onClick();
        EXPECT_EQ(r.tick(), (Bytes{0x55, 0x55, 0x28, 0xBF, 0x5E, 0xAA, 0xAA}));
        EXPECT_EQ(r.comm1.rThreshold(), 8);
        // The watchdog is stretched to 8000 ms while the test runs and goes back to 5000 ms once
        // the answer arrives.
        EXPECT_EQ(r.f.timMscon.interval(), 8000);
        r.reply(40, {c.answer});
        for (int i = 0; i < 8; ++i) EXPECT_EQ(r.f.ram_sap[i].backColor(), (c.redMask >> i) & 1 ? kRed : kGreen) << i;
        EXPECT_EQ(r.f.timMscon.interval(), 5000);
    }
}

TEST(RamTest, NetworkAnswer) {
    AqNetRig r;
    r.dispatch(NET_JOB_CHECK_RAM);
    const Bytes req = r.lastRequest();
    EXPECT_EQ(link::testing::u16(req, 12), 18);
    EXPECT_EQ(r.f.timMscon.interval(), 8000);
    r.ack(req, {0x05});
    EXPECT_EQ(r.f.ram_sap[0].backColor(), kRed);
    EXPECT_EQ(r.f.ram_sap[1].backColor(), kGreen);
    EXPECT_EQ(r.f.ram_sap[2].backColor(), kRed);
    EXPECT_EQ(r.f.timMscon.interval(), 5000);
    EXPECT_EQ(r.f.Text2.text(), "测试RAM结束");
}

// ---------------------------------------------------------- run, stop, clear

TEST(RunStop, DirectionFromTheButtonAtDispatchAndTheAckFlipsIt) {
    AqSerialRig r;
    // The direction comes from the button's colour at dispatch. ButtonFace means stopped, so the
    // first click sends a start (1) and the ack turns the button green.
    r.f.bt_RunStop.setBackColor(ui::colors::ButtonFace);
    r.f.bt_RunStop.setEnabled(true);
    r.f.bt_RunStop.onClick();
    EXPECT_EQ(r.tick(), (Bytes{0x55, 0x55, 0x31, 0x01, 0xD5, 0xE0, 0xAA, 0xAA}));
    r.reply(49, {0x01});
    EXPECT_EQ(r.f.bt_RunStop.backColor(), kGreen);
    EXPECT_EQ(r.f.Text2.text(), "启动成功");
    r.f.bt_RunStop.onClick();
    EXPECT_EQ(r.tick(), (Bytes{0x55, 0x55, 0x31, 0x00, 0x14, 0x20, 0xAA, 0xAA}));
    r.reply(49, {0x00});
    EXPECT_EQ(r.f.bt_RunStop.backColor(), ui::colors::ButtonFace);
    // The status text after the stop ack is the same as after the start.
    EXPECT_EQ(r.f.Text2.text(), "启动成功");
}

TEST(ClearCode, AskedFirstAndNoPushesNothing) {
    AqSerialRig r;
    // A No answer pushes no job and leaves the argument at 7. Only the Yes answer on the second
    // click queues the clear.
    r.dialogs.pushAnswer(platform::Answer::No);
    r.st.JobArg = 7;
    r.f.cmdClearCode.onClick();
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_EQ(r.dialogs.messages()[0].text, "停止下位机运行并清除下位机指令\r\n\r\n是否确认？");
    EXPECT_EQ(r.dialogs.messages()[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_TRUE(r.jobs().empty());
    EXPECT_EQ(r.st.JobArg, 7);

    r.dialogs.pushAnswer(platform::Answer::Yes);
    r.f.cmdClearCode.onClick();
    EXPECT_THAT(r.jobs(), ElementsAre(JOB_CLEAR_CODE));
    EXPECT_EQ(r.tick(), (Bytes{0x55, 0x55, 0x2B, 0xFF, 0x5F, 0xAA, 0xAA}));
}

TEST(ClearCodeNet, OneZeroByteAtOffsetZeroAndTheAckRestoresThePollInterval) {
    AqNetRig r;
    r.dialogs.pushAnswer(platform::Answer::Yes);
    r.channels.tools().cmdClearCode_Click();
    const Bytes req = r.tick();
    EXPECT_EQ(link::testing::u16(req, 12), 22);
    EXPECT_EQ(offsetOf(req), 0);
    EXPECT_EQ(payloadOf(req), Bytes{0});
    // The interval is set to an odd value first so that the ack's restore to PollInterval can be
    // seen.
    r.f.Timer1.setInterval(50);
    r.ack(req);
    EXPECT_EQ(r.f.Timer1.interval(), r.st.PollInterval);
}

}  // namespace
}  // namespace qmx::channels::testing
