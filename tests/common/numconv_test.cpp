/*
 * Checks the text-to-number rules. leadingNumber reads the longest numeric start of a text and
 * gives 0 when there is none. strictNumber and wholeText need the whole text to be a number, apart
 * from blanks around it. toInteger rounds half to even and then checks the target's range.
 * wholeInteger accepts only an exact whole number that fits the field. Every refusal comes as a
 * qmx::Failure.
 */
#include <gtest/gtest.h>

#include "common/numconv.h"

using namespace qmx::common;

TEST(NumConv, LeadingNumberNeverFails) {
    struct Case { const char* text; double value; };
    // A dangling exponent is left unread, so 1e reads as 1, and a lone sign reads as 0.
    for (Case c : {Case{"12abc", 12}, Case{"", 0}, Case{"abc", 0}, Case{"  -3.5x", -3.5}, Case{"1e3", 1000},
                   Case{"1e", 1}, Case{".5", 0.5}, Case{"+7", 7}, Case{"-", 0}})
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumConv, StrictNumberWantsTheWholeText) {
    EXPECT_DOUBLE_EQ(strictNumber(" 42 "), 42);
    EXPECT_DOUBLE_EQ(strictNumber("-0.25"), -0.25);
    // Trailing text, an inner blank, or a sign or point with no digits all throw.
    for (const char* bad : {"abc", "", "12abc", "1 2", "-", "."})
        EXPECT_THROW(strictNumber(bad), qmx::Failure) << '"' << bad << '"';
}

TEST(NumConv, IntegerConversionRoundsHalfToEvenAndChecksRange) {
    // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4 and -2.5 to -2.
    EXPECT_EQ(toInteger<std::int16_t>(2.5), 2);
    EXPECT_EQ(toInteger<std::int16_t>(3.5), 4);
    EXPECT_EQ(toInteger<std::int16_t>(-2.5), -2);
    EXPECT_EQ(toInteger<std::int16_t>(2.6), 3);
    EXPECT_EQ(toInteger<std::int16_t>(32767.4), 32767);
    EXPECT_THROW(toInteger<std::int16_t>(32768), qmx::Failure);
    // -32768.6 rounds to -32769, one below the int16 range, while 32767.4 rounds down into it.
    EXPECT_THROW(toInteger<std::int16_t>(-32768.6), qmx::Failure);
    EXPECT_THROW(toInteger<std::uint8_t>(256), qmx::Failure);
    EXPECT_EQ(toInteger<std::uint8_t>(255.4), 255);
    // 70000 fits an int32, though it would not fit an int16.
    EXPECT_EQ(textToInteger<std::int32_t>("70000"), 70000);
    EXPECT_THROW(textToInteger<std::int16_t>("x"), qmx::Failure);
}

TEST(NumConv, SignedRemainderKeepsTheDividendsSign) {
    // The write builders wrap with the remainder; negative values must wrap
    // the way the device-side arithmetic expects.
    EXPECT_EQ(-7 % 4, -3);
    // C++ division truncates toward zero, so the remainder takes the dividend's sign: -7 % 4 is -3
    // and 7 % -4 is 3.
    EXPECT_EQ(7 % -4, 3);
}

TEST(NumConv, AWholeNumberIsTheWholeTextAndHasNoFraction) {
    using K = WholeKind;
    struct Case { const char* text; WholeKind kind; std::int64_t value; };
    // Exponents are applied exactly, so 1500e-2 is 15 and 0e999999999 is 0. Texts such as
    // 1.0000000000000000001 and 1e-400, which a double would round to 1 and 0, still count as
    // fractions. Beyond means outside the int64 range.
    for (Case c : {Case{" 12 ", K::Whole, 12}, Case{"+5", K::Whole, 5}, Case{"1e3", K::Whole, 1000},
                   Case{"1E+3", K::Whole, 1000}, Case{"12.0", K::Whole, 12}, Case{"5.", K::Whole, 5},
                   Case{"1.5e1", K::Whole, 15}, Case{"1500e-2", K::Whole, 15}, Case{"-0", K::Whole, 0},
                   Case{"0.0e-5", K::Whole, 0}, Case{"000123", K::Whole, 123}, Case{"0e999999999", K::Whole, 0},
                   Case{"9223372036854775807", K::Whole, INT64_MAX}, Case{"-9223372036854775808", K::Whole, INT64_MIN},
                   // A fraction however small or far out is a fraction.
                   Case{"2.7", K::Fraction, 0}, Case{"2.5", K::Fraction, 0}, Case{".5", K::Fraction, 0},
                   Case{"1.0000000000000000001", K::Fraction, 0}, Case{"5e-1", K::Fraction, 0},
                   Case{"1e-400", K::Fraction, 0}, Case{"9223372036854775807.5", K::Fraction, 0},
                   Case{"9223372036854775808", K::Beyond, 0}, Case{"1e19", K::Beyond, 0},
                   Case{"1e400", K::Beyond, 0}, Case{"-9223372036854775809", K::Beyond, 0},
                   // Read by its leading number each of these would be a value.
                   Case{"2x", K::NotNumber, 0}, Case{"1OO", K::NotNumber, 0}, Case{"-", K::NotNumber, 0},
                   Case{"7abc", K::NotNumber, 0}, Case{"", K::NotNumber, 0}, Case{" ", K::NotNumber, 0},
                   Case{".", K::NotNumber, 0}, Case{"1e", K::NotNumber, 0}, Case{"1e+", K::NotNumber, 0},
                   Case{"0x10", K::NotNumber, 0}, Case{"&H10", K::NotNumber, 0}, Case{"1,000", K::NotNumber, 0},
                   Case{"\xef\xbc\x91\xef\xbc\x92", K::NotNumber, 0}, Case{"1 2", K::NotNumber, 0},
                   Case{"--1", K::NotNumber, 0}, Case{"+-1", K::NotNumber, 0}}) {
        // Only a Whole result carries a value worth comparing; the other kinds are checked by kind
        // alone.
        const WholeText w = wholeText(c.text);
        EXPECT_EQ(w.kind, c.kind) << '"' << c.text << '"';
        if (c.kind == K::Whole) {
            EXPECT_EQ(w.value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(NumConv, WholeIntegerChecksTheFieldsRange) {
    EXPECT_EQ(wholeInteger<std::int16_t>("32767"), 32767);
    EXPECT_EQ(wholeInteger<std::int16_t>("-32768"), -32768);
    EXPECT_EQ(wholeInteger<std::uint16_t>("1e3"), 1000);
    EXPECT_THROW(wholeInteger<std::int16_t>("32768"), qmx::Failure);
    EXPECT_THROW(wholeInteger<std::int16_t>("-32769"), qmx::Failure);
    EXPECT_EQ(wholeInteger<std::uint8_t>("255"), 255);
    EXPECT_THROW(wholeInteger<std::uint8_t>("256"), qmx::Failure);
    EXPECT_THROW(wholeInteger<std::uint8_t>("-1"), qmx::Failure);
    EXPECT_EQ(wholeInteger<std::int32_t>("-2147483648"), INT32_MIN);
    EXPECT_THROW(wholeInteger<std::int32_t>("2147483648"), qmx::Failure);
    EXPECT_EQ(wholeInteger<std::uint64_t>("9223372036854775807"), 9223372036854775807ull);
    // A fraction, a non-number and trailing text all give the same message, while the range
    // failures above are checked only for throwing.
    for (const char* notWhole : {"abc", "32767.4", "2x"}) {
        try {
            wholeInteger<std::int16_t>(notWhole);
            ADD_FAILURE() << '"' << notWhole << "\" read";
        } catch (const qmx::Failure& f) {
            EXPECT_STREQ(f.what(), "类型不匹配");
        }
    }
}
