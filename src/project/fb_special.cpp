// The timing, counting and special function blocks: DTRIG, Timer, Count,
// O2MB and O2MF with several instances; H_CNT, Trend and Fuzz with one.
#include <string>

#include "project/fb_shape.h"

namespace qmx::project {

namespace {

// Texts cover byte values 0 to 3; any larger value prints the empty text.
constexpr std::string_view kTrigTexts[] = {"上升沿锁存", "下降沿锁存", "高电平锁存", "低电平锁存"};
constexpr TextMap kTrig{kTrigTexts};
// Timer and counter modes have three texts each, for values 0 to 2.
constexpr std::string_view kTimerModeTexts[] = {"接通延时定时器", "保持型接通延时定时器", "断开延时定时器指令"};
constexpr TextMap kTimerMode{kTimerModeTexts};
constexpr std::string_view kCountModeTexts[] = {"递增计数器", "递减计数器", "增减计数器"};
constexpr TextMap kCountMode{kCountModeTexts};
// Bit 0 inverts Out1, bit 1 Out2.
constexpr std::string_view kOutSenseTexts[] = {"Out1正常，Out2正常", "Out1取反，Out2正常", "Out1正常，Out2取反",
                                               "Out1取反，Out2取反"};
constexpr TextMap kOutSense{kOutSenseTexts};
constexpr std::string_view kSavedTexts[] = {"Not Saved"};
// Only 0 has a text, and every other byte takes the fallback "Saved".
constexpr TextMap kSaved{kSavedTexts, "Saved"};

constexpr Piece kDtrigLine[] = {{4, "CLK输入端触发类型:", Field::Mapped, 42, &kTrig}};
// The first piece is a label alone. The status byte at 42 is followed at once by a four-byte
// integer at 43 and the mode byte at 47, so this line and the counter line need records of at
// least 48 bytes.
constexpr Piece kTimerLine[] = {
    {4, "定时常数: "},
    {2, "状态:", Field::Status, 42},
    {2, "值(ms):", Field::Int32, 43},
    {2, "定时器工作方式：", Field::Mapped, 47, &kTimerMode},
};
constexpr Piece kCountLine[] = {
    {4, "计数器设定值: "},
    {2, "状态:", Field::Status, 42},
    {2, "值:", Field::Int32, 43},
    {2, "计数器工作方式：", Field::Mapped, 47, &kCountMode},
};
// The byte at 42 goes through kOutSense; e.g. 2 prints the text with Out2 inverted, and 4 or more
// prints nothing.
constexpr Piece kO2mbLine[] = {{4, "输出状态:", Field::Mapped, 42, &kOutSense}};

constexpr Line kDtrigLines[] = {{kDtrigLine}};
constexpr Line kTimerLines[] = {{kTimerLine}};
constexpr Line kCountLines[] = {{kCountLine}};
constexpr Line kO2mbLines[] = {{kO2mbLine}};

constexpr Piece kHcntCount[] = {
    {4, "预置计数终到值：", Field::Int32, 42},
    {2, "脉冲当量：", Field::Float, 46},
    {2, "累计脉冲个数：", Field::Int32, 50},
    {2, "存盘标志：", Field::Mapped, 54, &kSaved},
};
// Pieces with spacing 0 put each separator label straight after the previous field, so the six
// fields print joined by "-", " " and ":" on one line; the last field ends at byte 62.
constexpr Piece kHcntDate[] = {
    {4, "记录开始日期："},
    {2, "", Field::Int16, 55},
    {0, "-", Field::Byte, 57},
    {0, "-", Field::Byte, 58},
    {0, " ", Field::Byte, 59},
    {0, ":", Field::Byte, 60},
    {0, ":", Field::Int16, 61},
};
// These are two separate lines, so a record that ends inside the date bytes still prints the count
// line.
constexpr Line kHcntLines[] = {{kHcntCount}, {kHcntDate}};

// The CR LF text item before the line end leaves exactly one empty line,
// which stands in for the closing pair.
constexpr Piece kTrendLine[] = {{4, "采样通道:"}, {0, "通道", Field::Byte, 42}, {0, "\r\n"}};
constexpr Line kTrendLines[] = {{kTrendLine}};

// Each group is 11 bytes, so the second group at 53 ends where the table begins at 64.
constexpr Line kFuzzScales[] = {scaleLine("PV_SCALE: ", 42), scaleLine("Out_SCALE:", 53)};

constexpr std::size_t kFuzzTable = 64;
constexpr int kFuzzSide = 10;

// Read as one block, so a record short of any cell prints no part of the
// table.
void printFuzzTable(PrinterContext& ctx, common::ByteView rec) {
    // The table is 10 by 10 bytes at 64..163, and the slice is taken before "Table:" is written.
    common::ByteView tab = common::slice(rec, kFuzzTable, kFuzzSide * kFuzzSide);
    ctx.out().spc(4).text("Table:").endLine();
    for (int r = 0; r < kFuzzSide; ++r) {
        common::PrintWriter& w = ctx.out();
        w.spc(4).integer(r).text("行:");
        // Cell (r, c) is byte r*10+c of the slice; e.g. row 3, column 4 is rec byte 64+34 = 98,
        // printed left-aligned in five characters.
        for (int c = 0; c < kFuzzSide; ++c) w.spc(2).text(numberField(tab[r * kFuzzSide + c], 5));
        w.endLine();
    }
}

}  // namespace

void Analy_DTRIG(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::DTRIG, number, rec, kDtrigLines);
}
void Analy_Timer(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::Timer, number, rec, kTimerLines);
}
void Analy_Count(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::Count, number, rec, kCountLines);
}
void Analy_O2MB(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::O2MB, number, rec, kO2mbLines);
}
void Analy_O2MF(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::O2MF, number, rec, {});
}

void Analy_H_CNT(PrinterContext& ctx, common::ByteView rec) {
    runPrinter(ctx, Kind::H_CNT, [&] {
        // The single-instance head prints the heading on every call.
        printFbHead(ctx, Kind::H_CNT, rec);
        printLines(ctx, kHcntLines, rec);
        printClosing(ctx);
    });
}

void Analy_Trend(PrinterContext& ctx, common::ByteView rec) {
    runPrinter(ctx, Kind::Trend, [&] {
        printFbHead(ctx, Kind::Trend, rec);
        printLines(ctx, kTrendLines, rec);
    });
}

void Analy_Fuzz(PrinterContext& ctx, common::ByteView rec) {
    runPrinter(ctx, Kind::Fuzz, [&] {
        printFbHead(ctx, Kind::Fuzz, rec);
        printLines(ctx, kFuzzScales, rec);
        printFuzzTable(ctx, rec);
        printClosing(ctx);
    });
}

}  // namespace qmx::project
