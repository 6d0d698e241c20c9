#pragma once
// How numbers typed into text boxes are read, in the three ways the tool
// uses: the leading number (never fails), the strict number (the whole text
// must be a number), and the conversion to an integer type (round half to
// even, out of range fails). Every write builder goes through these.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/failure.h"

namespace qmx::common {

// The number at the start of the text, blanks before it skipped; 0 when the
// text does not start with one. "12abc" is 12, "" and "abc" are 0.
double leadingNumber(std::string_view text);

// The whole text (blanks around it allowed) as a number, or nullopt.
std::optional<double> parseNumber(std::string_view text);

// As parseNumber, but a text that is not a number is a type-mismatch Failure.
double strictNumber(std::string_view text);

// Rounded to the nearest integer with halves to even (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2); a value outside T's range is an overflow Failure.
template <std::integral T>
T toInteger(double v) {
    if (std::isnan(v)) throw Failure(failtext::kOverflow);
    double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throw Failure(failtext::kOverflow);
    return static_cast<T>(r);
}

// A number box of a parameter page read the strictest way: blanks around,
// an optional sign, decimal digits and an optional "." fraction, rounded to
// the nearest integer with halves to even ("2.5" -> 2, "3.5" -> 4). No
// exponent, no "0x" or "&H", no digit grouping, no full-width digits: a
// value the engineer did not plainly type is refused rather than guessed.
// nullopt when the text is not such a number or the value does not fit 64
// bits.
std::optional<std::int64_t> boxNumber(std::string_view text);

// boxNumber checked against T's range: a text that is not a number is a
// type-mismatch Failure, a value outside T an overflow Failure.
template <std::integral T>
T boxInteger(std::string_view text) {
    const auto v = boxNumber(text);
    if (!v) throw Failure(failtext::kTypeMismatch);
    if (*v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (*v > 0 && static_cast<std::uint64_t>(*v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
        throw Failure(failtext::kOverflow);
    return static_cast<T>(*v);
}

// A text box's content converted to an integer type the strict way.
template <std::integral T>
T textToInteger(std::string_view text) {
    return toInteger<T>(strictNumber(text));
}

}  // namespace qmx::common
