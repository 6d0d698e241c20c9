/*
 * Checks PrintWriter's layout rules. Numbers get a leading sign column and a trailing blank.
 * zone() moves to the next 14-column zone. Columns count CP936 bytes and restart after a line
 * break.
 */
#include <gtest/gtest.h>

#include "common/print_zone.h"

using namespace qmx::common;

TEST(PrintWriter, NumbersCarryASignColumnAndATrailingBlank) {
    PrintWriter w;
    // 1234567 keeps its seven digits, while 12345678 has eight and becomes 1.234568E+07.
    w.integer(5).integer(-3).integer(0).single(1.0f).single(-0.5f).single(1234567.0f).single(12345678.0f);
    EXPECT_EQ(w.bytes(), " 5 -3  0  1 -0.5  1234567  1.234568E+07 ");
}

TEST(PrintWriter, ZoneStepsGoToTheNextFourteenColumnZone) {
    PrintWriter w;
    // The 14 x's end at column 42, which is a zone boundary, and zone() still moves a whole zone
    // on to column 56.
    w.text("ab").zone().text("c").zone().text(std::string(14, 'x')).zone().text("d").endLine();
    EXPECT_EQ(w.bytes(), "ab" + std::string(12, ' ') + "c" + std::string(13, ' ') + std::string(14, 'x') +
                             std::string(14, ' ') + "d\r\n");
    EXPECT_EQ(w.column(), 0u);

    // A text with a line break in it: the column counts from the break.
    PrintWriter b;
    b.text("abcdef").raw("x\r\nyz").zone().text("w");
    EXPECT_EQ(b.bytes(), "abcdefx\r\nyz" + std::string(12, ' ') + "w");
    EXPECT_EQ(b.column(), 15u);
}

TEST(PrintWriter, ColumnsCountCp936BytesAndRawBytesPassThrough) {
    PrintWriter w;
    w.text("信息").zone().raw(std::string("\0\0", 2)).spc(2).spc(0);
    std::string expected = "\xD0\xC5\xCF\xA2" + std::string(10, ' ') + std::string("\0\0", 2) + "  ";
    EXPECT_EQ(w.bytes(), expected);
    EXPECT_EQ(w.column(), 18u);
}
