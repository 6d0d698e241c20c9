/*
 * Converts between the texts of the system-information write and their byte forms. It packs
 * DeviceID and PD_Tag texts into 32-byte fields, takes the hardware number out of a DeviceID,
 * formats and parses the hexadecimal texts of byte boxes, and composes a DeviceID from a serial
 * number and a hardware number. The functions keep no state, and a text that does not convert ends
 * in a thrown Failure.
 */
#include "mainwin/syswrite_text.h"

#include <cmath>
#include <cstdio>

#include "common/numconv.h"
#include "platform/cp936.h"
#include "platform/failure.h"

namespace qmx::mainwin {

TagField PackDeviceId(std::string_view text) {
    TagField f;
    f.fill(0x30);
    const std::u16string u = toUtf16(text);
    // Only the low byte of each UTF-16 unit is kept, and units past the 32nd are dropped. A
    // shorter text leaves the '0' fill in the tail: "AB" gives 'A', 'B', then thirty 0x30 bytes.
    for (std::size_t i = 0; i < u.size() && i < kTagFieldLen; ++i) f[i] = static_cast<std::uint8_t>(u[i] & 0xFF);
    return f;
}

TagField PackPdTag(std::string_view text, std::uint8_t pad) {
    TagField f;
    f.fill(pad);
    const std::u16string u = toUtf16(text);
    std::size_t p = 0;
    // p counts bytes written while i counts UTF-16 units, so p can reach 32 before i does. For
    // example, 31 single-byte characters followed by one two-byte character give p + 2 = 33, and
    // the call throws.
    for (std::size_t i = 0; i < u.size() && i < kTagFieldLen; ++i) {
        const char16_t c = u[i];
        if (c < 0x100) {
            if (p + 1 > kTagFieldLen) throw Failure(failtext::kSubscript);
            f[p++] = static_cast<std::uint8_t>(c);
            continue;
        }
        if (p + 2 > kTagFieldLen) throw Failure(failtext::kSubscript);
        const std::string ansi = platform::utf8ToCp936(toUtf8(std::u16string(1, c)));
        // An empty conversion writes '?', and a one-byte result is followed by 0, so each
        // character above 0xFF always takes two bytes.
        f[p] = ansi.empty() ? static_cast<std::uint8_t>('?') : static_cast<std::uint8_t>(ansi[0]);
        f[p + 1] = ansi.size() > 1 ? static_cast<std::uint8_t>(ansi[1]) : 0;
        p += 2;
    }
    return f;
}

std::string HardwareNumberFromDeviceId(std::string_view deviceIdText) {
    std::string hw = midChars(deviceIdText, 2, 15);
    // This reverses ComposeDeviceId. "00" + a 14-character hardware number gives "0" + hw as
    // characters 2 to 16, and the leading '0' is then dropped.
    if (!hw.empty() && hw[0] == '0') hw = midChars(hw, 2, 14);
    return hw;
}

std::string HexText(double v) {
    // Negative values go through uint32 as two's complement: -1 gives "FFFFFFFF", and 255 gives
    // "FF".
    const std::int32_t n = common::toInteger<std::int32_t>(v);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(static_cast<std::uint32_t>(n)));
    return buf;
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

bool isHexText(std::string_view text) {
    for (char c : text)
        if (hexDigit(c) < 0) return false;
    return true;
}

std::uint8_t hexByte(std::string_view text, bool emptyIsZero) {
    if (text.empty()) {
        if (emptyIsZero) return 0;
        throw Failure(failtext::kTypeMismatch);
    }
    unsigned value = 0;
    for (char c : text) {
        const int d = hexDigit(c);
        if (d < 0) throw Failure(failtext::kTypeMismatch);
        value = value * 16 + static_cast<unsigned>(d);
        // The value is checked after every digit, so it cannot wrap. Leading zeros are accepted:
        // "00FF" gives 255, while "100" fails at its third digit.
        if (value > 0xFF) throw Failure(failtext::kOverflow);
    }
    return static_cast<std::uint8_t>(value);
}

std::string ComposeDeviceId(DeviceIdStyle style, std::uint8_t deviceCode, std::string_view serial,
                            std::string_view hardware) {
    const auto len = static_cast<long>(charCount(serial));
    // A count of zero or less yields no zeros, so a serial longer than the room makes the id
    // longer than 32 characters.
    auto zeros = [](long n) { return n > 0 ? std::string(static_cast<std::size_t>(n), '0') : std::string(); };
    std::string id;
    if (style == DeviceIdStyle::Click && (deviceCode == 3 || deviceCode == 4 || deviceCode == 5)) {
        // This gives 32 characters in all when the serial has at most 30: "02", then 30 - len
        // zeros, then the serial.
        id = "02" + zeros(30 - len);
    } else {
        id = "0";
        const std::size_t hwLen = charCount(hardware);
        // The write button has checked for 14 or 15 characters; the
        // production variant pads every length but 15.
        const bool padded = style == DeviceIdStyle::Click ? hwLen == 14 : hwLen != 15;
        if (padded) id += "0";
        id += hardware;
        // The length is 1, plus 1 if padded, plus the hardware length, plus 16. With a
        // 15-character hardware number and an 8-character serial: 1 + 15 + 8 zeros + 8 = 32.
        id += zeros(16 - len);
    }
    id += serial;
    return id;
}

}  // namespace qmx::mainwin
