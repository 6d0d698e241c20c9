#pragma once
// One operation's job numbers: its number in the serial table and in the
// network table. Both numberings stay, since the error log and the status
// line name jobs by them; a pusher names the pair and the link in use
// picks the number.
#include <cstdint>

namespace qmx::link {

// No job on that link.
inline constexpr std::int16_t kNoJob = -1;

struct JobPair {
    std::int16_t serial = kNoJob;
    std::int16_t net = kNoJob;
};

}  // namespace qmx::link
