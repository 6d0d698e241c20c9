/*
 * Checks the checksum and the little-endian readers and writers against fixed bytes, and the
 * module1 helpers that read a value's leading bytes or turn hex and bytes into bit strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/bytes.h"
#include "common/crc.h"
#include "common/error_log.h"
#include "common/module1.h"

using namespace qmx::common;

TEST(Crc, CheckValueOfTheStandardTestString) {
    std::string s = "123456789";
    Bytes b(s.begin(), s.end());
    EXPECT_EQ(CrcCheck(b), 0x4B37);
}

TEST(Crc, FrameOfCommandOneCarriesTheChecksumLowByteFirst) {
    Bytes cmd{0x01};
    std::uint16_t crc = CrcCheck(cmd);
    // The checksum of command 0x01 is 0x807E, so the frame carries 0x7E before 0x80, between the
    // 0x55 pair and the 0xAA pair.
    Bytes frame{0x55, 0x55, 0x01, static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8), 0xAA, 0xAA};
    EXPECT_EQ(frame, (Bytes{0x55, 0x55, 0x01, 0x7E, 0x80, 0xAA, 0xAA}));
}

TEST(Bytes, ReadersAreLittleEndianAndBoundsChecked) {
    Bytes b{0x40, 0x9C, 0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(u16le(b, 0), 40000);
    // 0x9C40 is 40000 read unsigned and 40000 - 65536 = -25536 read signed.
    EXPECT_EQ(i16le(b, 0), -25536);
    EXPECT_EQ(u32le(b, 0), 40000u);
    EXPECT_EQ(i32le(b, 0), 40000);
    EXPECT_FLOAT_EQ(f32le(b, 2), 1.0f);
    EXPECT_THROW(u16le(b, 5), qmx::Failure);
    EXPECT_THROW(u32le(b, 3), qmx::Failure);
    EXPECT_THROW(u8(b, 6), qmx::Failure);
    // An offset of SIZE_MAX must be refused, not wrapped around to a small offset.
    EXPECT_THROW(u8(b, SIZE_MAX), qmx::Failure);
    Bytes w(4);
    put16le(w, 1, 0xABCD);
    EXPECT_EQ(w, (Bytes{0, 0xCD, 0xAB, 0}));
    EXPECT_THROW(put32le(w, 1, 1), qmx::Failure);
    EXPECT_EQ(w, (Bytes{0, 0xCD, 0xAB, 0})) << "a refused write leaves the buffer as it was";
}

TEST(Module1, ByteReadersTakeTheFirstBytes) {
    std::int16_t minus = -25536;
    Bytes m{static_cast<std::uint8_t>(minus & 0xFF), static_cast<std::uint8_t>((minus >> 8) & 0xFF)};
    EXPECT_EQ(GetUWord(m), 40000);
    Bytes v40000{0x40, 0x9C, 0x00, 0x00};
    EXPECT_EQ(GetWord(v40000), -25536);
    EXPECT_EQ(GetByteAsInt(Bytes{200}), 200);
    Bytes v300{0x2C, 0x01};
    // 300 is 0x012C, and only the low byte 0x2C, which is 44, is kept.
    EXPECT_EQ(GetByte(v300), 44);
}

TEST(Module1, ChangeDataOrderAndHex2Bin) {
    ErrorLog log([] { return std::tm{}; });
    EXPECT_EQ(ChangeDataOrder(log, Bytes{0x34, 0x12}), (Bytes{0x34, 0x12}));
    EXPECT_TRUE(ChangeDataOrder(log, Bytes{}).empty());
    struct Case { const char* in; const char* out; };
    // Hex digits are read in either case, an invalid digit such as G gives four zero bits, and an
    // empty text gives an empty result.
    for (Case c : {Case{"A5", "10100101"}, Case{"0f", "00001111"}, Case{"G1", "00000001"}, Case{"", ""}})
        EXPECT_EQ(Hex2Bin(log, c.in), c.out) << c.in;
    EXPECT_EQ(ByteBits(log, 0x44), "01000100");
}
