#include <gtest/gtest.h>

#include "common/numconv.h"

using namespace qmx::common;

TEST(NumConv, LeadingNumberNeverFails) {
    struct Case { const char* text; double value; };
    for (Case c : {Case{"12abc", 12}, Case{"", 0}, Case{"abc", 0}, Case{"  -3.5x", -3.5}, Case{"1e3", 1000},
                   Case{"1e", 1}, Case{".5", 0.5}, Case{"+7", 7}, Case{"-", 0}})
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumConv, StrictNumberWantsTheWholeText) {
    EXPECT_DOUBLE_EQ(strictNumber(" 42 "), 42);
    EXPECT_DOUBLE_EQ(strictNumber("-0.25"), -0.25);
    for (const char* bad : {"abc", "", "12abc", "1 2", "-", "."})
        EXPECT_THROW(strictNumber(bad), qmx::Failure) << '"' << bad << '"';
}

TEST(NumConv, IntegerConversionRoundsHalfToEvenAndChecksRange) {
    EXPECT_EQ(toInteger<std::int16_t>(2.5), 2);
    EXPECT_EQ(toInteger<std::int16_t>(3.5), 4);
    EXPECT_EQ(toInteger<std::int16_t>(-2.5), -2);
    EXPECT_EQ(toInteger<std::int16_t>(2.6), 3);
    EXPECT_EQ(toInteger<std::int16_t>(32767.4), 32767);
    EXPECT_THROW(toInteger<std::int16_t>(32768), qmx::Failure);
    EXPECT_THROW(toInteger<std::int16_t>(-32768.6), qmx::Failure);
    EXPECT_THROW(toInteger<std::uint8_t>(256), qmx::Failure);
    EXPECT_EQ(toInteger<std::uint8_t>(255.4), 255);
    EXPECT_EQ(textToInteger<std::int32_t>("70000"), 70000);
    EXPECT_THROW(textToInteger<std::int16_t>("x"), qmx::Failure);
}

TEST(NumConv, SignedRemainderKeepsTheDividendsSign) {
    // The write builders wrap with the remainder; negative values must wrap
    // the way the device-side arithmetic expects.
    EXPECT_EQ(-7 % 4, -3);
    EXPECT_EQ(7 % -4, 3);
}

TEST(NumConv, BoxNumberTakesPlainDecimalsOnly) {
    struct Case { const char* text; std::optional<std::int64_t> value; };
    for (Case c : {Case{" 12 ", 12}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"-2.5", -2}, Case{"-3.5", -4},
                   Case{"+7", 7}, Case{"0.5000000000000000001", 1}, Case{"2.49999", 2}, Case{".5", 0},
                   Case{"5.", 5}, Case{"-0", 0}, Case{"9223372036854775807", INT64_MAX},
                   Case{"-9223372036854775808", INT64_MIN}, Case{"9223372036854775808", std::nullopt},
                   Case{"9223372036854775807.5", std::nullopt}, Case{"", std::nullopt}, Case{"-", std::nullopt},
                   Case{".", std::nullopt}, Case{"1e3", std::nullopt}, Case{"0x10", std::nullopt},
                   Case{"&H10", std::nullopt}, Case{"1,000", std::nullopt}, Case{"\xef\xbc\x91\xef\xbc\x92", std::nullopt},
                   Case{"12abc", std::nullopt}, Case{"1 2", std::nullopt}, Case{"--1", std::nullopt}})
        EXPECT_EQ(boxNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumConv, BoxIntegerChecksTheFieldsRange) {
    EXPECT_EQ(boxInteger<std::int16_t>("32767"), 32767);
    EXPECT_EQ(boxInteger<std::int16_t>("-32768"), -32768);
    EXPECT_EQ(boxInteger<std::int16_t>("32767.4"), 32767);
    EXPECT_THROW(boxInteger<std::int16_t>("32767.5"), qmx::Failure);  // rounds to 32768
    EXPECT_THROW(boxInteger<std::int16_t>("-32769"), qmx::Failure);
    EXPECT_EQ(boxInteger<std::uint8_t>("255"), 255);
    EXPECT_THROW(boxInteger<std::uint8_t>("256"), qmx::Failure);
    EXPECT_THROW(boxInteger<std::uint8_t>("-1"), qmx::Failure);
    EXPECT_EQ(boxInteger<std::int32_t>("-2147483648"), INT32_MIN);
    EXPECT_THROW(boxInteger<std::int32_t>("2147483648"), qmx::Failure);
    EXPECT_THROW(boxInteger<std::uint16_t>("1e3"), qmx::Failure);
    try {
        boxInteger<std::int16_t>("abc");
        ADD_FAILURE() << "no failure";
    } catch (const qmx::Failure& f) {
        EXPECT_STREQ(f.what(), "类型不匹配");
    }
}
