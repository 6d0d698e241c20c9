#include "platform/poll_loop.h"

#include <algorithm>
#include <time.h>

namespace qmx::platform {

Millis PollLoop::now() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool PollLoop::runUntil(const std::function<bool()>& done, Millis maxMs) {
    checkNotNested("PollLoop::runUntil");
    const Millis deadline = now() + std::max<Millis>(maxMs, 0);
    for (;;) {
        if (done()) return true;
        Millis t = now();
        if (t >= deadline) return done();
        // Everything due now, but not what those callbacks post: a callback
        // that keeps posting itself must not starve the descriptors.
        const TaskId limit = lastTaskId();
        bool ran = false;
        while (runOneDue(t, limit)) {
            ran = true;
            if (done()) return true;
        }
        t = now();
        Millis wait = deadline - t;
        Millis due;
        if (held()) {
            // Only reachable from inside a modal box: time passes, nothing
            // is delivered.
            wait = std::min<Millis>(wait, 10);
        } else if (ran) {
            wait = 0;
        } else if (nextDue(due)) {
            wait = std::min(wait, std::max<Millis>(due - t, 0));
        }
        wait = std::clamp<Millis>(wait, 0, 1000);
        if (held()) {
            timespec ts{0, static_cast<long>(wait) * 1000000};
            nanosleep(&ts, nullptr);
        } else {
            pollWatches(static_cast<int>(wait));
        }
    }
}

}  // namespace qmx::platform
