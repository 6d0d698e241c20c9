/*
 * Implements the shared printer frame. Every write goes through PrinterContext::out, which checks
 * the file number on each call. The function-block head reads its first 38 bytes into a HeadStart
 * before printing the heading, then prints the head and mode parts on one text line. Byte-to-text
 * helpers and fixed-width field helpers serve the kind printers.
 */
#include "project/frame.h"

#include <limits>

#include "platform/cp936.h"
#include "platform/failure.h"

namespace qmx::project {

using common::ByteView;

common::PrintWriter& PrinterContext::out() {
    // The range is checked before the narrowing cast, so a file number such as 70000 fails as an
    // overflow instead of wrapping to another 16-bit number.
    if (fileNo < std::numeric_limits<std::int16_t>::min() || fileNo > std::numeric_limits<std::int16_t>::max())
        throw Failure(failtext::kOverflow);
    if (!listing.names(static_cast<std::int16_t>(fileNo))) throw Failure(failtext::kBadFileName);
    return listing.writer();
}

std::string_view modeText(std::uint8_t b) {
    switch (b) {
        case 2: return "自动";
        case 4: return "手动";
        case 8: return "无效";
        case 14: return "14";
        default: return "";
    }
}

std::string_view statusText(std::uint8_t b) {
    switch (b) {
        case 0: return "Uncertain";
        case 1: return "Good";
        case 255: return "Bad";
        default: return "";
    }
}

std::string tagText(ByteView rec, std::size_t offset) {
    // The full 32 bytes are always sliced, so a record shorter than offset + 32 fails before any
    // conversion.
    ByteView field = common::slice(rec, offset, kTagBytes);
    std::string_view bytes(reinterpret_cast<const char*>(field.data()), field.size());
    // Decoded and encoded again, as text: valid CP936 (NULs included) comes
    // back byte for byte.
    return platform::utf8ToCp936(platform::cp936ToUtf8(bytes));
}

// Counts code points by skipping UTF-8 continuation bytes, not display columns. E.g. "ab中" with n
// = 2 is cut at byte 2 to "ab"; with n = 5 it keeps its 5 bytes and gets 2 blanks.
std::string fixedWidth(std::string_view utf8, std::size_t n) {
    std::size_t chars = 0;
    std::size_t cut = utf8.size();
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // continuation byte
        // The cut lands on the lead byte of character n+1, so no character is split.
        if (chars == n) {
            cut = i;
            break;
        }
        ++chars;
    }
    std::string s(utf8.substr(0, cut));
    if (chars < n) s.append(n - chars, ' ');
    return s;
}

// E.g. 42 with n = 5 gives "42   ", while 123456 with n = 5 stays "123456"; a minus sign counts
// toward the width.
std::string numberField(long long v, std::size_t n) {
    std::string s = std::to_string(v);
    if (s.size() < n) s.append(n - s.size(), ' ');
    return s;
}

std::string ipText(ByteView rec, std::size_t offset) {
    ByteView ip = common::slice(rec, offset, 4);
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

bool isFirst(Kind k, std::int32_t number) { return number == recordKind(k).firstNumber; }
bool isLast(Kind k, std::int32_t number) { return number == recordKind(k).lastNumber(); }

void printHeading(PrinterContext& ctx, Kind k) {
    const char* heading = recordKind(k).heading;
    if (heading) ctx.out().text(heading).endLine();
}

void printClosing(PrinterContext& ctx) { ctx.out().endLine().endLine(); }

void closeIfLast(PrinterContext& ctx, Kind k, std::int32_t number) {
    if (isLast(k, number)) printClosing(ctx);
}

namespace {

struct HeadStart {
    std::string tag;
    std::int32_t period;
    std::int16_t paramCount;
};

// The tag sits at bytes 0..31, the period at 32..35 and the parameter count at 36..37; the mode
// bytes at 38..41 complete the 42-byte head.
HeadStart readHeadStart(ByteView rec) {
    HeadStart h;
    h.tag = tagText(rec, 0);
    h.period = common::i32le(rec, 32);
    h.paramCount = common::i16le(rec, 36);
    return h;
}

void printModes(PrinterContext& ctx, ByteView rec) {
    // All four bytes are read before writing, so a head shorter than 42 bytes leaves the head line
    // open and prints no mode part.
    std::uint8_t target = common::u8(rec, 38);
    std::uint8_t actual = common::u8(rec, 39);
    std::uint8_t permitted = common::u8(rec, 40);
    std::uint8_t normal = common::u8(rec, 41);
    ctx.out()
        .spc(4).text("目标模式:").text(modeText(target))
        .spc(2).text("实际模式：").text(modeText(actual))
        .spc(2).text("允许模式：").text(modeText(permitted))
        .spc(2).text("正常模式：").text(modeText(normal))
        .endLine();
}

void printHeadRest(common::PrintWriter& w, const HeadStart& h) {
    w.text("功能块位号：").raw(h.tag)
        .spc(2).text("执行周期：").integer(h.period)
        .spc(2).text("参数个数：").integer(h.paramCount);
}

}  // namespace

void printFbHead(PrinterContext& ctx, Kind k, std::int32_t number, ByteView rec) {
    // Read before the heading, so a record shorter than 38 bytes prints nothing at all.
    HeadStart h = readHeadStart(rec);
    if (isFirst(k, number)) printHeading(ctx, k);
    const char* kindText = recordKind(k).headKind;
    common::PrintWriter& w = ctx.out();
    // There is no endLine here: the mode part from printModes continues this text line.
    w.spc(2).text(kindText ? kindText : "").integer(number).text(":");
    printHeadRest(w, h);
    printModes(ctx, rec);
}

void printFbHead(PrinterContext& ctx, Kind k, ByteView rec) {
    HeadStart h = readHeadStart(rec);
    printHeading(ctx, k);
    common::PrintWriter& w = ctx.out();
    w.spc(4);
    printHeadRest(w, h);
    printModes(ctx, rec);
}

void printScaleLine(PrinterContext& ctx, std::string_view label, ByteView rec, std::size_t offset) {
    float low = common::f32le(rec, offset);
    float high = common::f32le(rec, offset + 4);
    std::int16_t unit = common::i16le(rec, offset + 8);
    std::uint8_t places = common::u8(rec, offset + 10);
    ctx.out()
        .spc(4).text(label)
        .spc(2).text("EU_Low:").single(low)
        .spc(2).text("EU_High:").single(high)
        .spc(2).text("Unit:").integer(unit)
        .spc(2).text("小数位数：").integer(places)
        .endLine();
}

}  // namespace qmx::project
