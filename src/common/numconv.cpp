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

}  // namespace qmx::common
