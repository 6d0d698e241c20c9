// Listings of the logic, comparison and arithmetic function blocks, written
// by hand. The nine kinds share one printer shape, so one table holds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fb_fixture.h"
#include "project/frame.h"

namespace qmx::project {
namespace {

using common::putf32le;
using testing::cut;
using testing::fbHead;
using testing::fbRecord;
using testing::ProjectTest;

using FbLogicTest = ProjectTest;

// A head record with one own byte at 42; 43 bytes is the AND size.
std::vector<std::uint8_t> withByte(std::size_t n, std::uint8_t b) {
    auto rec = fbRecord(n);
    rec[42] = b;
    return rec;
}
// The second float is written only when n >= 50, so 46-byte MUL and DIV records hold just the
// first.
std::vector<std::uint8_t> withFloats(std::size_t n, float a, float b) {
    auto rec = fbRecord(n);
    putf32le(rec, 42, a);
    if (n >= 50) putf32le(rec, 46, b);
    return rec;
}

// One row per kind: the printer, a full record, the heading, the middle and last numbers with
// their items as printed, and the kind's own lines. Those lines are empty for OR, XOR and SQRT,
// whose records are head only.
struct KindCase {
    const char* kind;
    MultiPrinter printer;
    std::vector<std::uint8_t> rec;
    const char* heading;
    const char* kindText;
    std::int32_t middle, last;
    const char* middleItem;  // the numbers as integer items
    const char* lastItem;
    std::string ownLines;
};

std::vector<KindCase> kindCases() {
    return {
        {"AND", &Analy_AND, withByte(43, 1), "AND功能块：", "AND", 7, 9, " 7 ", " 9 ", "    AND输出:取反\r\n"},
        {"OR", &Analy_OR, fbRecord(42), "OR功能块：", "OR", 3, 7, " 3 ", " 7 ", ""},
        {"XOR", &Analy_XOR, fbRecord(42), "XOR功能块：", "XOR", 6, 7, " 6 ", " 7 ", ""},
        {"CMP", &Analy_CMP, withFloats(50, 0.5f, -75.25f), "CMP功能块：", "CMP", 4, 7, " 4 ", " 7 ",
         "    防震域值: 0.5   比较值：-75.25 \r\n"},
        {"ADD", &Analy_ADD, withFloats(50, 1.0f, -2.5f), "ADD功能块：", "ADD", 2, 3, " 2 ", " 3 ",
         "    加法系数1: 1   系数2：-2.5 \r\n"},
        {"SUB", &Analy_SUB, withFloats(50, 1.0f, -2.5f), "SUB功能块：", "SUB", 1, 3, " 1 ", " 3 ",
         "    减法系数1: 1   系数2：-2.5 \r\n"},
        {"MUL", &Analy_MUL, withFloats(46, 0.125f, 0), "MUL功能块：", "MUL", 2, 3, " 2 ", " 3 ", "    乘法系数: 0.125 \r\n"},
        {"DIV", &Analy_DIV, withFloats(46, -8.0f, 0), "DIV功能块：", "DIV", 1, 3, " 1 ", " 3 ", "    除法系数:-8 \r\n"},
        {"SQRT", &Analy_SQRT, fbRecord(42), "SQRT功能块：", "SQRT", -1, 1, "-1 ", " 1 ", ""},
    };
}

// For each kind, 0 prints the heading before the head and own lines, the middle number prints just
// those, and the last appends "\r\n\r\n".
TEST_F(FbLogicTest, EveryKindFirstMiddleAndLastInstance) {
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.kind);
        const std::string k = c.kindText;

        listing_.take();
        c.printer(ctx_, 0, c.rec);
        EXPECT_EQ(listing(), std::string(c.heading) + "\r\n" + fbHead(k + " 0 ") + c.ownLines);

        listing_.take();
        c.printer(ctx_, c.middle, c.rec);
        EXPECT_EQ(listing(), fbHead(k + c.middleItem) + c.ownLines);

        listing_.take();
        c.printer(ctx_, c.last, c.rec);
        EXPECT_EQ(listing(), fbHead(k + c.lastItem) + c.ownLines + "\r\n\r\n");
    }
    EXPECT_TRUE(logLines().empty());
}

TEST_F(FbLogicTest, AndSenseTexts) {
    // Only 0 and 1 have texts; 2 and 255 list as empty.
    const std::pair<std::uint8_t, std::string> cases[] = {{0, "正常"}, {1, "取反"}, {2, ""}, {255, ""}};
    for (const auto& [b, text] : cases) {
        listing_.take();
        Analy_AND(ctx_, 5, withByte(43, b));
        EXPECT_EQ(listing(), fbHead("AND 5 ") + "    AND输出:" + text + "\r\n");
    }
    EXPECT_TRUE(logLines().empty());
}

TEST_F(FbLogicTest, ShortRecordsStopBeforeTheirOwnLine) {
    struct Case {
        const char* what;
        MultiPrinter printer;
        std::vector<std::uint8_t> rec;
        std::int32_t number;
        std::string expected;
        const char* tag;  // nullptr: complete, nothing logged
    };
    // A 42-byte OR record is whole because OR has no own fields, so it lists completely with its
    // closing pair and logs nothing. CMP cut at 49 and ADD cut at 46 lose the second float of the
    // shared line, so that whole line is left out.
    const Case cases[] = {
        {"AND head alone", &Analy_AND, cut(withByte(43, 0), 42), 9, fbHead("AND 9 "), "Analy_AND(Form1)"},
        {"OR head alone is whole", &Analy_OR, fbRecord(42), 7, fbHead("OR 7 ") + "\r\n\r\n", nullptr},
        {"CMP short of its compare value", &Analy_CMP, cut(withFloats(50, 1, 2), 49), 7, fbHead("CMP 7 "),
         "Analy_CMP(Form1)"},
        {"ADD short of its second coefficient", &Analy_ADD, cut(withFloats(50, 1, 2), 46), 0,
         "ADD功能块：\r\n" + fbHead("ADD 0 "), "Analy_ADD(Form1)"},
        {"SUB short of its second coefficient", &Analy_SUB, cut(withFloats(50, 1, 2), 48), 3, fbHead("SUB 3 "),
         "Analy_SUB(Form1)"},
        {"MUL short of its coefficient", &Analy_MUL, cut(withFloats(46, 1, 0), 45), 1, fbHead("MUL 1 "),
         "Analy_MUL(Form1)"},
        {"DIV short of its mode bytes", &Analy_DIV, cut(withFloats(46, 1, 0), 40), 0,
         "DIV功能块：\r\n  DIV 0 :" + testing::kFbHeadRest, "Analy_DIV(Form1)"},
        {"XOR short of its normal mode", &Analy_XOR, cut(fbRecord(42), 41), 7, "  XOR 7 :" + testing::kFbHeadRest,
         "Analy_XOR(Form1)"},
        {"SQRT short of its period", &Analy_SQRT, cut(fbRecord(42), 35), 0, "", "Analy_SQRT(Form1)"},
    };
    // The expected tags accumulate, because listing_.take() does not clear the log.
    std::vector<std::string> tags;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listing_.take();
        c.printer(ctx_, c.number, c.rec);
        EXPECT_EQ(listing(), c.expected);
        if (c.tag) tags.push_back(c.tag);
        EXPECT_EQ(loggedTags(), tags);
    }
}

}  // namespace
}  // namespace qmx::project
