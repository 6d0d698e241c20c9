#pragma once
// Texts and bytes of the system-information write: the serial number and
// DeviceID that the write composes, the DeviceID and PD_Tag fields on the
// wire, and the hexadecimal texts of the MAC boxes. Pure functions; the
// window procedures in syswrite.h use them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace qmx::mainwin {

using common::charCount;
using common::midChars;
using common::toUtf16;
using common::toUtf8;
using common::trimBlanks;

inline constexpr std::size_t kTagFieldLen = 32;
using TagField = std::array<std::uint8_t, kTagFieldLen>;

// DeviceID field: "0" characters, then each of the first 32 characters as
// the low 8 bits of its code.
TagField PackDeviceId(std::string_view text);

// PD_Tag field: `pad` bytes, then the first 32 characters packed: one byte
// for a code below 0x100, else the first two bytes of its CP936 form (a
// single-byte form followed by 0). A text whose packing needs more than 32
// bytes is refused with a Failure: a tag cut short, or cut through a
// two-byte character, would be a different tag.
TagField PackPdTag(std::string_view text, std::uint8_t pad);

// The hardware number inside a DeviceID: characters 2 to 16, and without
// their first character when that is "0".
std::string HardwareNumberFromDeviceId(std::string_view deviceIdText);

// Uppercase hexadecimal digits of `v` rounded half to even, without leading
// zeros ("0" for zero); a negative value gives its eight-digit two's
// complement. A value beyond 32 bits fails.
std::string HexText(double v);

// True when every character is 0-9, A-F or a-f (an empty text is true).
bool isHexText(std::string_view text);

// The value of a hexadecimal text, for a byte field. An empty text is 0
// when `emptyIsZero`, else a failure; a character that is not a hex digit
// fails, and so does a value above 0xFF.
std::uint8_t hexByte(std::string_view text, bool emptyIsZero);

enum class DeviceIdStyle {
    Click,       // the write button: codes 3, 4, 5 as "02" and padding
    Production,  // the production variant: every code from the hardware number
};
// DeviceID composed before a write from the serial number and the hardware
// number (the display composes its own, from the serial number alone).
std::string ComposeDeviceId(DeviceIdStyle style, std::uint8_t deviceCode, std::string_view serial,
                            std::string_view hardware);

}  // namespace qmx::mainwin
