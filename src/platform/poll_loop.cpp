#include "platform/poll_loop.h"

#include <algorithm>
#include <time.h>

namespace qmx::platform {

Nanos PollLoop::nowNs() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool PollLoop::runUntil(const std::function<bool()>& done, Millis maxMs) {
    checkNotNested("PollLoop::runUntil");
    const Nanos deadline = nowNs() + nsFromMs(std::max<Millis>(maxMs, 0));
    for (;;) {
        if (done()) return true;
        Nanos t = nowNs();
        if (t >= deadline) return done();
        // Everything due now, but not what those callbacks post: a callback
        // that keeps posting itself must not starve the descriptors.
        const TaskId limit = lastTaskId();
        bool ran = false;
        while (runOneDue(t, limit)) {
            ran = true;
            if (done()) return true;
        }
        t = nowNs();
        Nanos wait = deadline - t;
        Nanos due;
        if (held()) {
            // Only reachable from inside a modal box: time passes, nothing
            // is delivered.
            wait = std::min(wait, nsFromMs(10));
        } else if (ran) {
            wait = 0;
        } else if (nextDue(due)) {
            wait = std::min(wait, std::max<Nanos>(due - t, 0));
        }
        wait = std::clamp<Nanos>(wait, 0, nsFromMs(1000));
        if (held()) {
            timespec ts{static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
            nanosleep(&ts, nullptr);
        } else {
            pollWatches(wait);
        }
    }
}

}  // namespace qmx::platform
