/*
 * Computes the checksum table at compile time. CrcCheck then handles one byte per table lookup,
 * and SealFrame stamps the start and end marks and that checksum into an outgoing frame that the
 * caller has already filled with the command and payload from byte 2 on.
 */
#include "common/crc.h"

#include <array>

#include "common/device_constants.h"
#include "platform/failure.h"

namespace qmx::common {
namespace {

// Entry i is the remainder of byte i after eight reflected shift-and-XOR steps, so each data byte
// costs a single lookup instead of eight steps.
constexpr std::array<std::uint16_t, 256> makeTable() {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t c = static_cast<std::uint16_t>(i);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
        t[i] = c;
    }
    return t;
}
constexpr auto kTable = makeTable();

}  // namespace

std::uint16_t CrcCheck(ByteView data) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : data) crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ b) & 0xFF]);
    return crc;
}

std::uint16_t SealFrame(std::span<std::uint8_t> frame, std::size_t n) {
    // Below 7 bytes the marks and the checksum would overlap.
    if (n < kFrameOverhead) throw Failure(failtext::kSubscript);
    requireBytes(frame, 0, n);
    put8(frame, 0, kFrameStart);
    put8(frame, 1, kFrameStart);
    put8(frame, n - 2, kFrameEnd);
    put8(frame, n - 1, kFrameEnd);
    // Covers n - 6 bytes from offset 2, skipping the two start marks, the two checksum bytes and
    // the two end marks; for n = 7 that is just the command byte, and the checksum lands at n - 4
    // and n - 3.
    const std::uint16_t crc = CrcCheck(slice(frame, 2, n - 6));
    put8(frame, n - 4, static_cast<std::uint8_t>(crc & 0xFF));
    put8(frame, n - 3, static_cast<std::uint8_t>(crc >> 8));
    return crc;
}

}  // namespace qmx::common
