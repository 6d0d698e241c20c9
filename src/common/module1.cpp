/*
 * Turns hexadecimal text, or one byte, into a string of '0' and '1' characters with four per hex
 * digit, and copies byte views unchanged. ByteBits goes through Hex2Bin, so both log failures the
 * same way.
 */
#include "common/module1.h"

#include <cstdio>

#include "common/error_log.h"

namespace qmx::common {

Bytes ChangeDataOrder(ErrorLog&, ByteView bytes) { return Bytes(bytes.begin(), bytes.end()); }

std::string Hex2Bin(ErrorLog& log, std::string_view hex) {
    std::string out;
    bool ok = guarded(log, "Hex2Bin(Module1)", [&] {
        if (hex.size() > 32767) throw Failure(failtext::kOverflow);
        out.reserve(hex.size() * 4);
        for (char c : hex) {
            int v = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                             : 0;
            for (int bit = 3; bit >= 0; --bit) out.push_back((v >> bit) & 1 ? '1' : '0');
        }
    });
    if (!ok) out.clear();
    return out;
}

std::string ByteBits(ErrorLog& log, std::uint8_t b) {
    char hex[3];
    // The byte always comes out as two uppercase digits, so 0x05 gives "05" and then "00000101".
    std::snprintf(hex, sizeof hex, "%02X", b);
    return Hex2Bin(log, hex);
}

}  // namespace qmx::common
