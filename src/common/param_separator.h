#pragma once
// The separator between a key and its value in the key/value texts (image
// files, the record text, the command line): the character that the byte
// 0x80 of the Chinese code page decodes to. Files carry the byte, text in
// memory the character.
#include <cstdint>
#include <string_view>

namespace qmx::common {

inline constexpr std::string_view kParamSeparator = "\u20AC";  // "€"
inline constexpr std::uint8_t kParamSeparatorByte = 0x80;

}  // namespace qmx::common
