#pragma once
// Text as the window's boxes count it: in UTF-16 code units, from UTF-8
// strings, and the platform's Trim (blanks only).
#include <cstddef>
#include <string>
#include <string_view>

namespace qmx::common {

// The UTF-16 code units of a UTF-8 text, as the window's text boxes count
// characters. Malformed bytes count as U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view u16);

// Characters (UTF-16 units) of a text: its count, and the characters from
// 1-based position `from`, at most n.
std::size_t charCount(std::string_view utf8);
std::string midChars(std::string_view utf8, std::size_t from, std::size_t n);

// The text without leading and trailing blanks.
std::string trimBlanks(std::string_view s);

}  // namespace qmx::common
