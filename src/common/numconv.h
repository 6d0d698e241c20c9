#pragma once
// How numbers are read from text: the leading number (never fails), the
// strict number (the whole text must be a number), the conversion to an
// integer type (round half to even, out of range fails), and the whole
// number of a box that a write takes into a field of whole numbers.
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

// How a box's text stands as a whole number.
enum class WholeKind {
    Whole,      // a whole number, in `value`
    NotNumber,  // not a number as a whole
    Fraction,   // a number with a fraction
    Beyond,     // a whole number beyond 64 bits
};
struct WholeText {
    WholeKind kind = WholeKind::NotNumber;
    std::int64_t value = 0;
};

// A box's text read as one whole number: blanks around it, an optional
// sign, decimal digits with an optional "." fraction and an optional
// exponent, as a whole ("1e3" is 1000, "+5" is 5, " 12 " is 12, "12.0" is
// 12). The value is decided on the decimal digits themselves, so a fraction
// however small is seen as one. No "0x" or "&H", no digit grouping, no
// full-width digits: a value the engineer did not plainly type is refused
// rather than guessed, and a fraction is never rounded into a field of whole
// numbers.
WholeText wholeText(std::string_view text);

// wholeText checked against T's range: a text that is not a whole number is
// a type-mismatch Failure, a value outside T an overflow Failure.
template <std::integral T>
T wholeInteger(std::string_view text) {
    const WholeText w = wholeText(text);
    if (w.kind == WholeKind::NotNumber || w.kind == WholeKind::Fraction) throw Failure(failtext::kTypeMismatch);
    if (w.kind == WholeKind::Beyond || w.value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (w.value > 0 &&
         static_cast<std::uint64_t>(w.value) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
        throw Failure(failtext::kOverflow);
    return static_cast<T>(w.value);
}

// A text box's content converted to an integer type the strict way.
template <std::integral T>
T textToInteger(std::string_view text) {
    return toInteger<T>(strictNumber(text));
}

}  // namespace qmx::common
