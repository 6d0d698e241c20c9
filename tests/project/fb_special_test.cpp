// Listings of the timing, counting and special function blocks, written by
// hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fb_fixture.h"
#include "project/frame.h"

namespace qmx::project {
namespace {

using common::put16le;
using common::put32le;
using common::putf32le;
using testing::cut;
using testing::fbHead;
using testing::fbRecord;
using testing::fbSingleHead;
using testing::ProjectTest;

using FbSpecialTest = ProjectTest;

// Returns a 43-byte record: the 42-byte common head from fbRecord plus one trailing byte at offset
// 42. DTRIG reads that byte as its trigger type, O2MB as its output sense and Trend as its
// channel.
std::vector<std::uint8_t> byteRecord(std::uint8_t b) {
    auto rec = fbRecord(43);
    rec[42] = b;
    return rec;
}
// Returns the 48-byte Timer/Count layout: a status byte at 42, a signed 32-bit little-endian
// setpoint at 43..46 and a mode byte at 47.
std::vector<std::uint8_t> setpointRecord(std::uint8_t status, std::int32_t value, std::uint8_t mode) {
    auto rec = fbRecord(48);
    rec[42] = status;
    // The cast keeps the two's-complement bits, so -5 is stored as 0xFFFFFFFB and the printer
    // reads it back signed as -5.
    put32le(rec, 43, static_cast<std::uint32_t>(value));
    rec[47] = mode;
    return rec;
}

// Each multi-instance kind is called at index 0, at a middle index and at its last index. Only
// index 0 adds the "X功能块：" heading, and only the last index adds the closing "\r\n\r\n". The last
// indexes are 7, 3, 3, 7 and 7, which match counts of 8, 4, 4, 8 and 8.
TEST_F(FbSpecialTest, MultiInstanceKindsFirstMiddleAndLast) {
    struct Case {
        const char* kind;
        MultiPrinter printer;
        std::vector<std::uint8_t> rec;
        const char* heading;
        std::string kindText;
        const char* middleItem;
        const char* lastItem;
        std::int32_t middle, last;
        std::string ownLines;
    };
    // Each record is built so its own fields give one known line. O2MF gets a bare 42-byte head,
    // so its ownLines is empty and only the head line is checked.
    const Case cases[] = {
        {"DTRIG", &Analy_DTRIG, byteRecord(3), "DTRIG功能块：", "DTRIG", " 4 ", " 7 ", 4, 7,
         "    CLK输入端触发类型:低电平锁存\r\n"},
        {"Timer", &Analy_Timer, setpointRecord(1, 1000, 1), "Timer功能块：", "Timer", " 1 ", " 3 ", 1, 3,
         "    定时常数:   状态:Good  值(ms): 1000   定时器工作方式：保持型接通延时定时器\r\n"},
        {"Count", &Analy_Count, setpointRecord(0, -5, 2), "Count功能块：", "Count", " 2 ", " 3 ", 2, 3,
         "    计数器设定值:   状态:Uncertain  值:-5   计数器工作方式：增减计数器\r\n"},
        {"O2MB", &Analy_O2MB, byteRecord(2), "O2MB功能块：", "O2MB", " 6 ", " 7 ", 6, 7,
         "    输出状态:Out1正常，Out2取反\r\n"},
        {"O2MF", &Analy_O2MF, fbRecord(42), "O2MF功能块：", "O2MF", " 5 ", " 7 ", 5, 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // take() drains the listing, so each EXPECT sees the output of one call only.
        listing_.take();
        c.printer(ctx_, 0, c.rec);
        EXPECT_EQ(listing(), std::string(c.heading) + "\r\n" + fbHead(c.kindText + " 0 ") + c.ownLines);
        listing_.take();
        c.printer(ctx_, c.middle, c.rec);
        EXPECT_EQ(listing(), fbHead(c.kindText + c.middleItem) + c.ownLines);
        listing_.take();
        c.printer(ctx_, c.last, c.rec);
        EXPECT_EQ(listing(), fbHead(c.kindText + c.lastItem) + c.ownLines + "\r\n\r\n");
    }
    // An index outside the kind prints the record alone.
    listing_.take();
    // DTRIG's last index is 7, so 8 is neither first nor last and gets no heading and no closing.
    // Byte 0 maps to the first trigger text.
    Analy_DTRIG(ctx_, 8, byteRecord(0));
    EXPECT_EQ(listing(), fbHead("DTRIG 8 ") + "    CLK输入端触发类型:上升沿锁存\r\n");
    // None of these records is short, so no printer logs.
    EXPECT_TRUE(logLines().empty());
}

TEST_F(FbSpecialTest, MappedBytesOfDtrigAndO2mb) {
    // Byte 4 is past both text tables. It prints an empty label, but the line is still ended with
    // "\r\n".
    const std::pair<std::uint8_t, std::string> trig[] = {
        {0, "上升沿锁存"}, {1, "下降沿锁存"}, {2, "高电平锁存"}, {3, "低电平锁存"}, {4, ""}};
    for (const auto& [b, text] : trig) {
        listing_.take();
        Analy_DTRIG(ctx_, 1, byteRecord(b));
        EXPECT_EQ(listing(), fbHead("DTRIG 1 ") + "    CLK输入端触发类型:" + text + "\r\n");
    }
    const std::pair<std::uint8_t, std::string> sense[] = {{0, "Out1正常，Out2正常"},
                                                          {1, "Out1取反，Out2正常"},
                                                          {2, "Out1正常，Out2取反"},
                                                          {3, "Out1取反，Out2取反"},
                                                          {4, ""}};
    for (const auto& [b, text] : sense) {
        listing_.take();
        Analy_O2MB(ctx_, 1, byteRecord(b));
        EXPECT_EQ(listing(), fbHead("O2MB 1 ") + "    输出状态:" + text + "\r\n");
    }
}

// The status byte goes through statusText (0 Uncertain, 1 Good, 255 Bad, anything else empty). The
// value prints signed, with a leading space when non-negative (" 0", " 2147483647") and a minus
// sign in that place otherwise. A mode past the table prints empty: Timer 3 and Count 200.
TEST_F(FbSpecialTest, TimerAndCounterSetpointsAndModes) {
    struct Case {
        MultiPrinter printer;
        std::vector<std::uint8_t> rec;
        std::string expected;
    };
    const Case cases[] = {
        {&Analy_Timer, setpointRecord(255, -20, 2),
         fbHead("Timer 2 ") + "    定时常数:   状态:Bad  值(ms):-20   定时器工作方式：断开延时定时器指令\r\n"},
        {&Analy_Timer, setpointRecord(2, 0, 0),
         fbHead("Timer 2 ") + "    定时常数:   状态:  值(ms): 0   定时器工作方式：接通延时定时器\r\n"},
        {&Analy_Timer, setpointRecord(1, 2147483647, 3),
         fbHead("Timer 2 ") + "    定时常数:   状态:Good  值(ms): 2147483647   定时器工作方式：\r\n"},
        {&Analy_Count, setpointRecord(1, 7, 0),
         fbHead("Count 2 ") + "    计数器设定值:   状态:Good  值: 7   计数器工作方式：递增计数器\r\n"},
        {&Analy_Count, setpointRecord(9, -2147483647 - 1, 1),
         fbHead("Count 2 ") + "    计数器设定值:   状态:  值:-2147483648   计数器工作方式：递减计数器\r\n"},
        {&Analy_Count, setpointRecord(0, 1, 200),
         fbHead("Count 2 ") + "    计数器设定值:   状态:Uncertain  值: 1   计数器工作方式：\r\n"},
    };
    for (const Case& c : cases) {
        listing_.take();
        // Index 2 is a middle instance for both kinds (count 4, last 3), so the output is the head
        // line plus the kind's own line only.
        c.printer(ctx_, 2, c.rec);
        EXPECT_EQ(listing(), c.expected);
    }
}

// The H_CNT layout after the head is: u32 preset at 42, f32 pulse equivalent at 46, signed 32-bit
// pulse count at 50, save flag at 54, u16 year at 55, month, day, hour and minute bytes at 57..60,
// and u16 second at 61. That makes 63 bytes in all.
std::vector<std::uint8_t> hcntRecord() {
    auto rec = fbRecord(63);
    put32le(rec, 42, 100000);
    putf32le(rec, 46, 0.5f);
    put32le(rec, 50, static_cast<std::uint32_t>(-7));
    rec[54] = 9;
    put16le(rec, 55, 2016);
    rec[57] = 6;
    rec[58] = 24;
    rec[59] = 10;
    rec[60] = 5;
    put16le(rec, 61, 30);
    return rec;
}
// Flag byte 9 prints "Saved". The next test shows that flag 0 prints "Not Saved".
const std::string kHcntCount = "    预置计数终到值： 100000   脉冲当量： 0.5   累计脉冲个数：-7   存盘标志：Saved\r\n";

// H_CNT is single-instance. Every call repeats the heading, the unnumbered head and the closing,
// so two calls give exactly the same text twice.
TEST_F(FbSpecialTest, HcntPrintsHeadingCountLineDateLineAndClosingOnEveryCall) {
    const std::string once = "H_CNT功能块：\r\n" + fbSingleHead() + kHcntCount +
                             "    记录开始日期：   2016 - 6 - 24   10 : 5 : 30 \r\n" + "\r\n\r\n";
    Analy_H_CNT(ctx_, hcntRecord());
    EXPECT_EQ(listing(), once);
    Analy_H_CNT(ctx_, hcntRecord());
    EXPECT_EQ(listing(), once + once);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(FbSpecialTest, HcntSignedDateFieldsAndUnsavedFlag) {
    auto rec = hcntRecord();
    rec[54] = 0;
    // 0xFFFF lists as -1, so the year is read as a signed 16-bit value.
    put16le(rec, 55, 0xFFFF);
    rec[57] = 12;
    rec[58] = 31;
    rec[59] = 23;
    rec[60] = 59;
    // The second is a 16-bit field and 300 is listed unchanged; none of the date fields is held to
    // calendar ranges.
    put16le(rec, 61, 300);
    Analy_H_CNT(ctx_, rec);
    EXPECT_EQ(listing(), "H_CNT功能块：\r\n" + fbSingleHead() +
                             "    预置计数终到值： 100000   脉冲当量： 0.5   累计脉冲个数：-7   存盘标志：Not Saved\r\n"
                             "    记录开始日期：  -1 - 12 - 31   23 : 59 : 300 \r\n\r\n\r\n");
}

// Trend closes with a single empty line rather than two. A channel byte of 255 lists as 255, so
// the byte is read unsigned.
TEST_F(FbSpecialTest, TrendEndsWithExactlyOneEmptyLine) {
    auto rec = byteRecord(3);
    Analy_Trend(ctx_, rec);
    const std::string once = "Trend功能块：\r\n" + fbSingleHead() + "    采样通道:通道 3 \r\n\r\n";
    EXPECT_EQ(listing(), once);
    rec[42] = 255;
    Analy_Trend(ctx_, rec);
    EXPECT_EQ(listing(), once + "Trend功能块：\r\n" + fbSingleHead() + "    采样通道:通道 255 \r\n\r\n");
    EXPECT_TRUE(logLines().empty());
}

// Layout after the head: the PV scale at 42 (f32 low, f32 high, i16 unit, u8 decimals, 11 bytes),
// the output scale at 53, byte 63, then a 10×10 byte table at 64..163, stored row by row.
std::vector<std::uint8_t> fuzzRecord() {
    auto rec = fbRecord(164);
    putf32le(rec, 42, 0.0f);
    putf32le(rec, 46, 1.5f);
    put16le(rec, 50, static_cast<std::uint16_t>(-2));
    rec[52] = 4;
    putf32le(rec, 53, -50.0f);
    putf32le(rec, 57, 50.0f);
    put16le(rec, 61, 9);
    rec[63] = 0;
    // Row 0 mixes one-, two- and three-digit values to check that every cell keeps the same width
    // whatever its digit count.
    const std::uint8_t row0[] = {0, 1, 2, 10, 100, 255, 0, 0, 0, 7};
    for (int c = 0; c < 10; ++c) rec[64 + c] = row0[c];
    for (int r = 1; r <= 8; ++r)
        for (int c = 0; c < 10; ++c) rec[64 + 10 * r + c] = static_cast<std::uint8_t>(r);
    for (int c = 0; c < 10; ++c) rec[64 + 90 + c] = static_cast<std::uint8_t>(200 + c);
    return rec;
}
// 0.0f lists as "0" and 1.5f as "1.5". The unit -2 lists signed.
const std::string kFuzzScales = "    PV_SCALE:   EU_Low: 0   EU_High: 1.5   Unit:-2   小数位数： 4 \r\n"
                                "    Out_SCALE:  EU_Low:-50   EU_High: 50   Unit: 9   小数位数： 0 \r\n";

std::string tenTimes(const std::string& cell) {
    std::string s;
    for (int i = 0; i < 10; ++i) s += cell;
    return s;
}

// Each row is listed as " N 行:" followed by ten cells. A cell is two spaces and then the value
// left-aligned in five characters, for example "  255  ".
TEST_F(FbSpecialTest, FuzzListsScalesAndItsRuleTableRowByRow) {
    Analy_Fuzz(ctx_, fuzzRecord());
    std::string table = "    Table:\r\n";
    table += "     0 行:"
             "  0    " "  1    " "  2    " "  10   " "  100  " "  255  " "  0    " "  0    " "  0    " "  7    "
             "\r\n";
    table += "     1 行:" + tenTimes("  1    ") + "\r\n";
    table += "     2 行:" + tenTimes("  2    ") + "\r\n";
    table += "     3 行:" + tenTimes("  3    ") + "\r\n";
    table += "     4 行:" + tenTimes("  4    ") + "\r\n";
    table += "     5 行:" + tenTimes("  5    ") + "\r\n";
    table += "     6 行:" + tenTimes("  6    ") + "\r\n";
    table += "     7 行:" + tenTimes("  7    ") + "\r\n";
    table += "     8 行:" + tenTimes("  8    ") + "\r\n";
    table += "     9 行:"
             "  200  " "  201  " "  202  " "  203  " "  204  " "  205  " "  206  " "  207  " "  208  " "  209  "
             "\r\n";
    EXPECT_EQ(listing(), "Fuzz功能块：\r\n" + fbSingleHead() + kFuzzScales + table + "\r\n\r\n");
    EXPECT_TRUE(logLines().empty());
}

// A record cut short lists every line whose fields all fit, then stops at the first field past its
// end. Each case adds exactly one log line, under its kind's tag.
TEST_F(FbSpecialTest, ShortRecordsStopAtTheirFirstMissingField) {
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string expected;
        const char* tag;
    };
    // Cut at 54, H_CNT loses its whole count line, not just the flag. Cut at 163, Fuzz prints no
    // "Table:" line at all. Cut at 37, the parameter count is incomplete and even the heading is
    // missing. Cut at 41, O2MF leaves its head line unfinished.
    const Case cases[] = {
        {"H_CNT short of its date", [&] { Analy_H_CNT(ctx_, cut(hcntRecord(), 60)); },
         "H_CNT功能块：\r\n" + fbSingleHead() + kHcntCount, "Analy_H_CNT(Form1)"},
        {"H_CNT short of its save flag", [&] { Analy_H_CNT(ctx_, cut(hcntRecord(), 54)); },
         "H_CNT功能块：\r\n" + fbSingleHead(), "Analy_H_CNT(Form1)"},
        {"Trend head alone", [&] { Analy_Trend(ctx_, fbRecord(42)); }, "Trend功能块：\r\n" + fbSingleHead(),
         "Analy_Trend(Form1)"},
        {"Fuzz short of its table", [&] { Analy_Fuzz(ctx_, cut(fuzzRecord(), 100)); },
         "Fuzz功能块：\r\n" + fbSingleHead() + kFuzzScales, "Analy_Fuzz(Form1)"},
        {"Fuzz short of the last cell", [&] { Analy_Fuzz(ctx_, cut(fuzzRecord(), 163)); },
         "Fuzz功能块：\r\n" + fbSingleHead() + kFuzzScales, "Analy_Fuzz(Form1)"},
        {"Fuzz ending inside its output scale", [&] { Analy_Fuzz(ctx_, cut(fuzzRecord(), 60)); },
         "Fuzz功能块：\r\n" + fbSingleHead() +
             "    PV_SCALE:   EU_Low: 0   EU_High: 1.5   Unit:-2   小数位数： 4 \r\n",
         "Analy_Fuzz(Form1)"},
        {"Fuzz short of its parameter count", [&] { Analy_Fuzz(ctx_, cut(fuzzRecord(), 37)); }, "",
         "Analy_Fuzz(Form1)"},
        {"Timer short of its mode", [&] { Analy_Timer(ctx_, 3, cut(setpointRecord(1, 5, 0), 47)); },
         fbHead("Timer 3 "), "Analy_Timer(Form1)"},
        {"Count short of its value", [&] { Analy_Count(ctx_, 0, cut(setpointRecord(1, 5, 0), 46)); },
         "Count功能块：\r\n" + fbHead("Count 0 "), "Analy_Count(Form1)"},
        {"DTRIG head alone", [&] { Analy_DTRIG(ctx_, 7, fbRecord(42)); }, fbHead("DTRIG 7 "),
         "Analy_DTRIG(Form1)"},
        {"O2MB head alone", [&] { Analy_O2MB(ctx_, 0, fbRecord(42)); }, "O2MB功能块：\r\n" + fbHead("O2MB 0 "),
         "Analy_O2MB(Form1)"},
        {"O2MF short of its normal mode", [&] { Analy_O2MF(ctx_, 7, cut(fbRecord(42), 41)); },
         "  O2MF 7 :" + testing::kFbHeadRest, "Analy_O2MF(Form1)"},
    };
    // The expected tags grow by one per case, because the log is never cleared between cases.
    std::vector<std::string> tags;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listing_.take();
        c.call();
        EXPECT_EQ(listing(), c.expected);
        tags.push_back(c.tag);
        EXPECT_EQ(loggedTags(), tags);
    }
}

}  // namespace
}  // namespace qmx::project
