#pragma once
#include <cstdint>

#include "common/bytes.h"

namespace qmx::common {

// CRC-16/MODBUS: initial 0xFFFF, reflected polynomial 0xA001, no final XOR.
// On the serial line it covers the command byte and the payload and travels
// low byte first.
std::uint16_t CrcCheck(ByteView data);

// Seals the first `n` bytes of `frame` as a serial frame to send: the
// start and end marks, and the checksum of its command and payload (bytes
// 2 to n - 5) before the end marks. Returns the checksum. Fails when the
// frame is shorter than its marks and checksum, or than `n`.
std::uint16_t SealFrame(std::span<std::uint8_t> frame, std::size_t n);

}  // namespace qmx::common
