#pragma once
#include <cstdint>

#include "common/bytes.h"

namespace qmx::common {

// CRC-16/MODBUS: initial 0xFFFF, reflected polynomial 0xA001, no final XOR.
// On the serial line it covers the command byte and the payload and travels
// low byte first.
std::uint16_t CrcCheck(ByteView data);

}  // namespace qmx::common
