#pragma once
// Assembling the bytes a test expects or sends: a serial frame around a
// payload, with the simulated device's own checksum (kept apart from the
// program's), and runs of little-endian words. The values stay written by
// hand in the tests; these only lay them out.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "common/bytes.h"
#include "sim/protocol.h"

namespace qmx::testsupport {

// 55 55, command, payload, checksum low and high, AA AA.
inline common::Bytes frame(std::uint8_t command, const common::Bytes& payload = {}) {
    return sim::makeFrame(command, payload);
}

// Each value as two bytes, low first (negative values as their 16-bit
// two's complement).
inline common::Bytes le16(std::initializer_list<int> values) {
    common::Bytes b;
    for (int v : values) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return b;
}

// Each value as four bytes, low first; padded with zeros to `count` values
// when more are asked for than given.
inline common::Bytes le32(std::initializer_list<std::int64_t> values, std::size_t count = 0) {
    common::Bytes b;
    for (std::int64_t v : values)
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) >> (8 * k)) & 0xFF));
    if (b.size() < 4 * count) b.resize(4 * count, 0);
    return b;
}

}  // namespace qmx::testsupport
