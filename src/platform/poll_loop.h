#pragma once
// The event loop on ppoll(2) and CLOCK_MONOTONIC, for programs without a
// window system (the simulated device, the decoder, end-to-end runs). Time
// is kept in nanoseconds and the loop sleeps until a timerfd armed for the
// next due time expires (a poll timeout would add the kernel's timer
// slack), so a callback runs as soon after its due time as the kernel wakes
// the thread, never before it.
#include "platform/loop_core.h"

namespace qmx::platform {

class PollLoop : public detail::LoopCore {
public:
    PollLoop();
    ~PollLoop() override;

    Nanos nowNs() const override;
    // Real time: waits in ppoll(2) until the next callback is due or a
    // descriptor is ready. A program's main loop is
    // `runUntil([&] { return quitRequested; }, kForever)`.
    bool runUntil(const std::function<bool()>& done, Millis maxMs) override;

    static constexpr Millis kForever = INT64_MAX / 4;

private:
    int timerFd_ = -1;
};

}  // namespace qmx::platform
