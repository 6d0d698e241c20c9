#pragma once
// The shared byte helpers that link, decoders and pages use by name.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/bytes.h"

namespace qmx::common {

class ErrorLog;

// Numbers travel in the machine's own byte order, so this is a copy.
Bytes ChangeDataOrder(ErrorLog& log, ByteView bytes);
// Hexadecimal digits to binary digits, four per character, most significant
// first; a character that is no hex digit counts as 0. Texts longer than a
// signed 16-bit count fail, log under "Hex2Bin(Module1)" and give "".
std::string Hex2Bin(ErrorLog& log, std::string_view hex);
// A byte's eight bits, most significant first, as the decoders test them.
std::string ByteBits(ErrorLog& log, std::uint8_t b);

inline std::int32_t GetUWord(ByteView b) { return u16le(b, 0); }
inline std::int16_t GetWord(ByteView b) { return i16le(b, 0); }
inline std::int16_t GetByteAsInt(ByteView b) { return u8(b, 0); }
inline std::uint8_t GetByte(ByteView b) { return u8(b, 0); }

}  // namespace qmx::common
