#pragma once
// The lamp panel's variables: the lamps as last read from the device or
// last written to it.
#include <array>
#include <cstdint>

namespace qmx::demo {

inline constexpr std::size_t kLampCount = 18;

struct LampsState {
    std::array<std::uint8_t, kLampCount> Lamps{};
    // Requests answered since the link started.
    int RepliesDecoded = 0;
};

}  // namespace qmx::demo
