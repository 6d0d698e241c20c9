#include "mainwin/syswrite_text.h"

#include <cmath>
#include <cstdio>

#include "common/numconv.h"
#include "platform/cp936.h"
#include "platform/failure.h"

namespace qmx::mainwin {

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    std::size_t i = 0;
    auto cont = [&](std::size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            len = 2;
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view u) {
    std::string out;
    for (std::size_t i = 0; i < u.size(); ++i) {
        char32_t cp = u[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::size_t charCount(std::string_view s) { return toUtf16(s).size(); }

std::string midChars(std::string_view s, std::size_t from, std::size_t n) {
    const std::u16string u = toUtf16(s);
    if (from < 1 || from > u.size()) return "";
    return toUtf8(std::u16string_view(u).substr(from - 1, n));
}

std::string trimBlanks(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return "";
    const auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

TagField PackDeviceId(std::string_view text) {
    TagField f;
    f.fill(0x30);
    const std::u16string u = toUtf16(text);
    for (std::size_t i = 0; i < u.size() && i < kTagFieldLen; ++i) f[i] = static_cast<std::uint8_t>(u[i] & 0xFF);
    return f;
}

TagField PackPdTag(std::string_view text, std::uint8_t pad) {
    TagField f;
    f.fill(pad);
    const std::u16string u = toUtf16(text);
    std::size_t p = 0;
    for (std::size_t i = 0; i < u.size() && i < kTagFieldLen; ++i) {
        const char16_t c = u[i];
        if (c < 0x100) {
            if (p + 1 > kTagFieldLen) throw Failure(failtext::kSubscript);
            f[p++] = static_cast<std::uint8_t>(c);
            continue;
        }
        if (p + 2 > kTagFieldLen) throw Failure(failtext::kSubscript);
        const std::string ansi = platform::utf8ToCp936(toUtf8(std::u16string(1, c)));
        f[p] = ansi.empty() ? static_cast<std::uint8_t>('?') : static_cast<std::uint8_t>(ansi[0]);
        f[p + 1] = ansi.size() > 1 ? static_cast<std::uint8_t>(ansi[1]) : 0;
        p += 2;
    }
    return f;
}

std::string HardwareNumberFromDeviceId(std::string_view deviceIdText) {
    std::string hw = midChars(deviceIdText, 2, 15);
    if (!hw.empty() && hw[0] == '0') hw = midChars(hw, 2, 14);
    return hw;
}

std::string HexText(double v) {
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
        if (value > 0xFF) throw Failure(failtext::kOverflow);
    }
    return static_cast<std::uint8_t>(value);
}

std::string ComposeDeviceId(DeviceIdStyle style, std::uint8_t deviceCode, std::string_view serial,
                            std::string_view hardware) {
    const auto len = static_cast<long>(charCount(serial));
    auto zeros = [](long n) { return n > 0 ? std::string(static_cast<std::size_t>(n), '0') : std::string(); };
    std::string id;
    if (style == DeviceIdStyle::Click && (deviceCode == 3 || deviceCode == 4 || deviceCode == 5)) {
        id = "02" + zeros(30 - len);
    } else {
        id = "0";
        const std::size_t hwLen = charCount(hardware);
        // The write button has checked for 14 or 15 characters; the
        // production variant pads every length but 15.
        const bool padded = style == DeviceIdStyle::Click ? hwLen == 14 : hwLen != 15;
        if (padded) id += "0";
        id += hardware;
        id += zeros(16 - len);
    }
    id += serial;
    return id;
}

}  // namespace qmx::mainwin
