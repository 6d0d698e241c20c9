#pragma once
// The event loop on poll(2) and CLOCK_MONOTONIC, for programs without a
// window system (the simulated device, the decoder, end-to-end runs).
#include "platform/loop_core.h"

namespace qmx::platform {

class PollLoop : public detail::LoopCore {
public:
    Millis now() const override;
    // Real time: waits in poll(2) until the next callback is due or a
    // descriptor is ready. A program's main loop is
    // `runUntil([&] { return quitRequested; }, kForever)`.
    bool runUntil(const std::function<bool()>& done, Millis maxMs) override;

    static constexpr Millis kForever = INT64_MAX / 4;
};

}  // namespace qmx::platform
