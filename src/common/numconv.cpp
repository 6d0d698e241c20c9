#include "common/numconv.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace qmx::common {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Length of the longest decimal number at the start of `s`: sign, digits,
// an optional fraction and an optional exponent. 0 when there is none.
std::size_t numberPrefix(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++expDigits;
        if (expDigits) i = j;
    }
    return i;
}

double toDouble(std::string_view s) { return std::strtod(std::string(s).c_str(), nullptr); }

}  // namespace

double leadingNumber(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size() && isBlank(text[b])) ++b;
    text.remove_prefix(b);
    std::size_t n = numberPrefix(text);
    return n ? toDouble(text.substr(0, n)) : 0.0;
}

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::size_t n = numberPrefix(text);
    if (n == 0 || n != text.size()) return std::nullopt;
    return toDouble(text);
}

double strictNumber(std::string_view text) {
    auto v = parseNumber(text);
    if (!v) throw Failure(failtext::kTypeMismatch);
    return *v;
}

std::optional<std::int64_t> boxNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The magnitude is kept in unsigned 64 bits; one more than INT64_MAX is
    // allowed so that the most negative value reads.
    constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    std::uint64_t magnitude = 0;
    std::size_t i = 0, digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
        const unsigned d = static_cast<unsigned>(text[i] - '0');
        if (magnitude > (kLimit - d) / 10) return std::nullopt;
        magnitude = magnitude * 10 + d;
    }
    // The fraction decides the rounding exactly, digit by digit, so a long
    // fraction just above one half still rounds up.
    int firstFraction = -1;
    bool restNonZero = false;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits) {
            if (firstFraction < 0)
                firstFraction = text[i] - '0';
            else if (text[i] != '0')
                restNonZero = true;
        }
    }
    if (digits == 0 || i != text.size()) return std::nullopt;
    const bool up = firstFraction > 5 || (firstFraction == 5 && (restNonZero || (magnitude & 1u)));
    if (up) {
        if (magnitude == kLimit) return std::nullopt;
        ++magnitude;
    }
    if (!negative && magnitude == kLimit) return std::nullopt;
    if (negative) return magnitude == kLimit ? std::numeric_limits<std::int64_t>::min()
                                             : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

}  // namespace qmx::common
