#pragma once
// The jobs the link runs for itself. Every other job number belongs to the
// subsystem whose row it names, next to that row.
#include <cstdint>

namespace qmx::link {

// Serial: the device-type conversion (command 63); no handler pushes it.
inline constexpr std::int16_t JOB_CHANGE_DEVICE_TYPE = 72;
// Network: the read of the whole user block into its file; no handler
// pushes it.
inline constexpr std::int16_t NET_JOB_READ_USERBLOCK = 0;

}  // namespace qmx::link
