#pragma once
// One job pump's stack: the lengths of the serial request being sent and
// the stack of jobs. An entry is a job number and its argument, kept side by
// side in JobStack and JobArgs: the pusher fixes the argument with the push,
// and the pump hands it to the job's request (the serial sub-argument, the
// network offset), so nothing that runs in between can change what the job
// sends. Index 0 holds the idle poll; entry JobTop runs
// next. Each endpoint with a pump of its own has one.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qmx::link {

inline constexpr int kJobStackLast = 10000;  // highest index of a job stack

struct JobChannel {
    std::int16_t SendLen = 0;
    std::int16_t ReplyLen = 0;
    std::int16_t JobTop = 0;
    std::array<std::int16_t, kJobStackLast + 1> JobStack{};
    std::array<std::int32_t, kJobStackLast + 1> JobArgs{};

    // Pushes job n with its argument (0 when the pusher gives none). A full
    // stack refuses the push with a Failure (the pusher's trap logs it);
    // the stack and JobTop stay as they were.
    void push(std::int16_t n, std::int32_t arg = 0);
    // The idle poll at index 0 and `jobs` above it, the last one on top;
    // every argument 0.
    void seed(std::int16_t idlePoll, std::initializer_list<std::int16_t> jobs);
    void seed(std::int16_t idlePoll, const std::vector<std::int16_t>& jobs);
    // Only the idle poll is left.
    void clear() { JobTop = 0; }
    bool empty() const { return JobTop == 0; }
    // Whether job n waits above the idle poll.
    bool holds(std::int16_t n) const;
    // The argument of the entry on top.
    std::int32_t topArg() const { return JobArgs[static_cast<std::size_t>(JobTop)]; }
};

}  // namespace qmx::link
