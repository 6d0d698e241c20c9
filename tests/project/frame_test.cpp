/*
 * Tests the shared frame that every function-block printer is built on: the first-instance
 * heading, the head line with tag, period, parameter count and four mode texts, and the closing of
 * the last instance. It also covers the field formatters the printers use, the CP936 tag reader
 * and the scale line. headOnly wraps printFbHead and closeIfLast in runPrinter. The tests show
 * runPrinter turning a short record or a bad file number into one log line under the kind's tag
 * and one count in ctx.failures. A last test checks that the record-kind table is in Kind order
 * and that its instance counts add up.
 */
#include <gtest/gtest.h>

#include <string>

#include "project/frame.h"
#include "project_fixture.h"

namespace qmx::project {
namespace {

using testing::ProjectTest;
using testing::putText;
using testing::record;

// A 32-byte tag field with no text; the tag is listed with its NULs kept.
const std::string kNul32(32, '\0');

// A printer built on the frame alone, as a function-block printer starts.
void headOnly(PrinterContext& ctx, Kind k, std::int32_t number, common::ByteView rec) {
    // printFbHead must run before closeIfLast, so that the closing follows the head line. If
    // printFbHead throws, closeIfLast never runs and no closing is written.
    runPrinter(ctx, k, [&] {
        printFbHead(ctx, k, number, rec);
        closeIfLast(ctx, k, number);
    });
}

// Common head layout: a 32-byte tag at 0, a signed 32-bit period at 32, a signed 16-bit parameter
// count at 36 and mode bytes at 38..41. Each mode byte is written only when n reaches it, so heads
// cut before or inside the mode bytes can be built.
std::vector<std::uint8_t> head(std::size_t n, std::string_view tag, std::int32_t period, std::int16_t count,
                               std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
    auto rec = record(n);
    putText(rec, 0, tag);
    common::put32le(rec, 32, static_cast<std::uint32_t>(period));
    common::put16le(rec, 36, static_cast<std::uint16_t>(count));
    if (n > 38) rec[38] = m0;
    if (n > 39) rec[39] = m1;
    if (n > 40) rec[40] = m2;
    if (n > 41) rec[41] = m3;
    return rec;
}

using FrameTest = ProjectTest;

TEST_F(FrameTest, FirstInstanceBringsHeadingAndHeadLineWithModeTexts) {
    // Modes 2, 4 and 8 map to 自动, 手动 and 无效, while 14 lists as "14". The 6-byte tag "AI-101" is
    // followed by its 26 NULs.
    auto rec = head(69, "AI-101", 100, 12, 2, 4, 8, 14);
    headOnly(ctx_, Kind::AI, 0, rec);
    std::string expected = "AI功能块：\r\n"
                           "  AI 0 :功能块位号：AI-101" + std::string(26, '\0') +
                           "  执行周期： 100   参数个数： 12     目标模式:自动  实际模式：手动  允许模式：无效  正常模式：14\r\n";
    EXPECT_EQ(listing(), expected);
    EXPECT_TRUE(logLines().empty());
}

// Index 3 is a middle AI instance, so there is no heading or closing. The period -5 takes the
// place of the leading space.
TEST_F(FrameTest, UnknownModesPrintEmptyNulTagKeptNegativePeriodSigned) {
    auto rec = head(69, "", -5, 0, 1, 3, 255, 0);
    headOnly(ctx_, Kind::AI, 3, rec);
    std::string expected = "  AI 3 :功能块位号：" + kNul32 +
                           "  执行周期：-5   参数个数： 0     目标模式:  实际模式：  允许模式：  正常模式：\r\n";
    EXPECT_EQ(listing(), expected);
    // The NULs are in the file itself, not only in the converted text.
    EXPECT_NE(listingBytes().find(kNul32), std::string::npos);
}

TEST_F(FrameTest, LastInstanceEndsWithTwoEmptyLinesMiddleOneWithNeither) {
    auto rec = head(69, "T", 1, 1, 2, 2, 2, 2);
    headOnly(ctx_, Kind::AI, 5, rec);
    std::string line = "  AI 5 :功能块位号：T" + std::string(31, '\0') +
                       "  执行周期： 1   参数个数： 1     目标模式:自动  实际模式：自动  允许模式：自动  正常模式：自动\r\n";
    EXPECT_EQ(listing(), line + "\r\n\r\n");
}

// At 41 bytes the fourth mode byte is missing. The line is left open after the parameter count,
// with no "\r\n", and the log line contains 下标越界.
TEST_F(FrameTest, RecordShortOfModeBytesLeavesLineOpenAndLogsOnce) {
    auto rec = head(41, "X", 7, 3, 2, 2, 2, 0);
    headOnly(ctx_, Kind::AI, 0, rec);
    std::string expected = "AI功能块：\r\n  AI 0 :功能块位号：X" + std::string(31, '\0') +
                           "  执行周期： 7   参数个数： 3 ";
    EXPECT_EQ(listing(), expected);
    EXPECT_EQ(loggedTags(), std::vector<std::string>{"Analy_AI(Form1)"});
    EXPECT_NE(logLines()[0].find("下标越界"), std::string::npos);
}

// At 37 bytes the count field at 36..37 is incomplete, and nothing is written, not even the
// heading.
TEST_F(FrameTest, RecordShortOfParameterCountPrintsNothingNotEvenHeading) {
    auto rec = head(38, "X", 7, 3, 0, 0, 0, 0);
    rec.resize(37);
    headOnly(ctx_, Kind::AI, 0, rec);
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(loggedTags(), std::vector<std::string>{"Analy_AI(Form1)"});
}

// The numbered call's output is dropped by take(). The unnumbered form indents four spaces, has no
// instance number, and repeats the heading on every call.
TEST_F(FrameTest, SingleInstanceHeadPrintsHeadingEveryCallAndNoNumber) {
    auto rec = head(63, "HC", 50, 12, 4, 4, 8, 8);
    headOnly(ctx_, Kind::H_CNT, 0, rec);  // the numbered form is not what H_CNT uses
    listing_.take();
    runPrinter(ctx_, Kind::H_CNT, [&] { printFbHead(ctx_, Kind::H_CNT, rec); });
    runPrinter(ctx_, Kind::H_CNT, [&] { printFbHead(ctx_, Kind::H_CNT, rec); });
    std::string once = "H_CNT功能块：\r\n    功能块位号：HC" + std::string(30, '\0') +
                       "  执行周期： 50   参数个数： 12     目标模式:手动  实际模式：手动  允许模式：无效  正常模式：无效\r\n";
    EXPECT_EQ(listing(), once + once);
}

// The listing is open as file 1. File 2 names no listing, file 1 once closed names none, and 70000
// and -40000 fall outside 16 bits, which logs 溢出. Each case writes nothing and counts one failure.
TEST_F(FrameTest, FileNumberThatNamesNoOpenListingWritesNothingAndLogs) {
    auto rec = head(69, "A", 1, 1, 2, 2, 2, 2);
    struct Case {
        std::int32_t fileNo;
        bool closeFirst;
        const char* error;
    } cases[] = {
        {2, false, "文件名或文件号错误"},
        {1, true, "文件名或文件号错误"},
        {70000, false, "溢出"},
        {-40000, false, "溢出"},
    };
    for (const Case& c : cases) {
        Listing other(1);
        if (c.closeFirst) other.close();
        PrinterContext ctx{other, log_, state_, c.fileNo};
        headOnly(ctx, Kind::AI, 0, rec);
        EXPECT_EQ(other.bytes(), "") << c.fileNo;
        EXPECT_EQ(ctx.failures, 1u) << c.fileNo;
    }
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Log lines come in case order, and each one quotes the printer's tag.
        EXPECT_NE(lines[i].find(cases[i].error), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("\"Analy_AI(Form1)\""), std::string::npos) << lines[i];
    }
}

TEST_F(FrameTest, ModeAndStatusTexts) {
    EXPECT_EQ(modeText(2), "自动");
    EXPECT_EQ(modeText(4), "手动");
    EXPECT_EQ(modeText(8), "无效");
    EXPECT_EQ(modeText(14), "14");
    // Only 2, 4, 8 and 14 have texts; every other byte gives an empty string.
    for (int b : {0, 1, 3, 13, 15, 255}) EXPECT_EQ(modeText(static_cast<std::uint8_t>(b)), "") << b;
    EXPECT_EQ(statusText(0), "Uncertain");
    EXPECT_EQ(statusText(1), "Good");
    EXPECT_EQ(statusText(255), "Bad");
    for (int b : {2, 3, 128, 254}) EXPECT_EQ(statusText(static_cast<std::uint8_t>(b)), "") << b;
}

TEST_F(FrameTest, ClosingAfterOpenLineEndsItAndAddsOneEmptyLine) {
    ctx_.out().text("通道使能：");
    printClosing(ctx_);
    // printClosing ends the open line and then adds exactly one empty line.
    EXPECT_EQ(listing(), "通道使能：\r\n\r\n");
}

// fixedWidth pads or cuts by characters, not bytes, so "设备状态" at width 3 keeps three characters.
// numberField pads to its width but never cuts, so 1000 at width 3 stays "1000".
TEST_F(FrameTest, FixedWidthCutsTextsNumberFieldsNeverCutNumbers) {
    EXPECT_EQ(fixedWidth("5", 8), "5       ");
    EXPECT_EQ(fixedWidth("abcdefghij", 8), "abcdefgh");
    EXPECT_EQ(fixedWidth("设备状态", 3), "设备状");
    EXPECT_EQ(numberField(7, 3), "7  ");
    EXPECT_EQ(numberField(1000, 3), "1000");
    EXPECT_EQ(numberField(-32768, 7), "-32768 ");
    EXPECT_EQ(numberField(-2147483648LL, 11), "-2147483648");
    EXPECT_EQ(numberField(-1234567890, 8), "-1234567890");
}

// tagText returns the 32 raw bytes when they are valid CP936. A lead byte at 31 with no trail byte
// becomes '?' and the length stays 32. A record of 31 bytes throws Failure.
TEST_F(FrameTest, TagTextKeepsValidCp936AndNeutralisesBrokenBytes) {
    auto rec = record(32);
    const std::string gbk = "\xC9\xE8\xB1\xB8";  // "设备"
    for (std::size_t i = 0; i < gbk.size(); ++i) rec[i] = static_cast<std::uint8_t>(gbk[i]);
    EXPECT_EQ(tagText(rec, 0), gbk + std::string(28, '\0'));
    rec[31] = 0xC9;  // a lead byte with no trail byte
    std::string t = tagText(rec, 0);
    EXPECT_EQ(t.size(), 32u);
    EXPECT_EQ(t.back(), '?');
    EXPECT_THROW(tagText(record(31), 0), Failure);
}

// The scale fields take 11 bytes: f32 low, f32 high, i16 unit and u8 decimals. The line continues
// whatever is open, here after "SP:", and a 10-byte record throws.
TEST_F(FrameTest, ScaleLineContinuesAnOpenLine) {
    auto rec = record(11);
    common::putf32le(rec, 0, -1.5f);
    common::putf32le(rec, 4, 100.0f);
    common::put16le(rec, 8, 3);
    rec[10] = 2;
    ctx_.out().text("SP:");
    printScaleLine(ctx_, "PV_SCALE: ", rec, 0);
    EXPECT_EQ(listing(), "SP:    PV_SCALE:   EU_Low:-1.5   EU_High: 100   Unit: 3   小数位数： 2 \r\n");
    EXPECT_THROW(printScaleLine(ctx_, "X", record(10), 0), Failure);
}

// Each entry sits at its Kind's index, and its tag is its name plus "(Form1)". The function-block
// counts 6+8+2+8+8+10+8+8+8+4+4+4+4+2+8+4+4+8+8+1+1+1 add up to 119. lastNumber is the first
// number plus the count minus 1: for example SubSchedule 0+3-1 = 2 and LinkObj 1+437-1 = 437.
TEST(RecordKinds, TableIsInKindOrderAndFunctionBlocksNumber119) {
    int instances = 0;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const RecordKind& k = kRecordKinds[i];
        EXPECT_EQ(static_cast<std::size_t>(k.kind), i) << k.name;
        EXPECT_EQ(std::string(k.tag), std::string(k.name) + "(Form1)");
        if (k.functionBlock) instances += k.count;
    }
    EXPECT_EQ(instances, 119);
    EXPECT_EQ(recordKind(Kind::SubSchedule).lastNumber(), 2);
    EXPECT_EQ(recordKind(Kind::StartEntity).lastNumber(), 119);
    EXPECT_EQ(recordKind(Kind::LinkObj).lastNumber(), 437);
    EXPECT_EQ(recordKind(Kind::SlaveFlash).lastNumber(), 16);
    EXPECT_EQ(recordKind(Kind::SlaveLink).lastNumber(), 2416);
    EXPECT_EQ(recordKind(Kind::AI).lastNumber(), 5);
}

}  // namespace
}  // namespace qmx::project
