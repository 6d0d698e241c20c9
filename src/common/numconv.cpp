#include "common/numconv.h"

#include <algorithm>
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

WholeText wholeText(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Every digit of the number, and where its point stands among them.
    std::string digits;
    std::int64_t point = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++point) digits += text[i];
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]); ++i) digits += text[i];
    if (digits.empty()) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool down = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) down = text[i++] == '-';
        if (i == text.size() || !isDigit(text[i])) return {};
        // Far beyond any digit count: the value is then 0, a fraction or
        // beyond 64 bits, as the larger exponent would make it.
        constexpr std::int64_t kFar = 1'000'000;
        std::int64_t exponent = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) exponent = std::min(kFar, exponent * 10 + (text[i] - '0'));
        point += down ? -exponent : exponent;
    }
    if (i != text.size()) return {};
    // Zeros before the first digit that counts move the point; zeros after
    // the last change nothing.
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0') ++first, --point;
    while (digits.size() > first && digits.back() == '0') digits.pop_back();
    digits.erase(0, first);
    if (digits.empty()) return {WholeKind::Whole, 0};
    if (point < static_cast<std::int64_t>(digits.size())) return {WholeKind::Fraction, 0};
    // The magnitude in unsigned 64 bits; one more than INT64_MAX is allowed
    // so that the most negative value reads.
    constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    if (point > 19) return {WholeKind::Beyond, 0};
    std::uint64_t magnitude = 0;
    for (std::int64_t k = 0; k < point; ++k) {
        const unsigned d = k < static_cast<std::int64_t>(digits.size()) ? static_cast<unsigned>(digits[static_cast<std::size_t>(k)] - '0') : 0u;
        if (magnitude > (kLimit - d) / 10) return {WholeKind::Beyond, 0};
        magnitude = magnitude * 10 + d;
    }
    if (!negative && magnitude == kLimit) return {WholeKind::Beyond, 0};
    if (negative)
        return {WholeKind::Whole, magnitude == kLimit ? std::numeric_limits<std::int64_t>::min()
                                                      : -static_cast<std::int64_t>(magnitude)};
    return {WholeKind::Whole, static_cast<std::int64_t>(magnitude)};
}

}  // namespace qmx::common
