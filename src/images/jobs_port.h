#pragma once
// Job numbers of the firmware download. The serial and the network table
// number their jobs apart.
#include <cstdint>

namespace qmx::images {

inline constexpr std::int16_t JOB_UPDATE_START = 45;
inline constexpr std::int16_t JOB_UPDATE_BLOCK_COUNT = 46;
inline constexpr std::int16_t JOB_UPDATE_BLOCK = 47;

inline constexpr std::int16_t NET_JOB_UPDATE_START = 34;
inline constexpr std::int16_t NET_JOB_UPDATE_BLOCK_COUNT = 35;
inline constexpr std::int16_t NET_JOB_UPDATE_BLOCK = 36;

}  // namespace qmx::images
