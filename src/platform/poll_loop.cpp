#include "platform/poll_loop.h"

#include <algorithm>
#include <cerrno>
#include <sys/timerfd.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

namespace qmx::platform {

PollLoop::PollLoop() {
    timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ < 0) throw std::system_error(errno, std::generic_category(), "timerfd_create");
}

PollLoop::~PollLoop() { ::close(timerFd_); }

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
        } else if (wait == 0) {
            pollWatches(0);
        } else {
            // Until the timerfd's absolute due time; a descriptor may end
            // the wait sooner.
            const Nanos at = t + wait;
            itimerspec spec{};
            spec.it_value.tv_sec = static_cast<time_t>(at / 1'000'000'000);
            spec.it_value.tv_nsec = static_cast<long>(at % 1'000'000'000);
            if (::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &spec, nullptr) == 0)
                pollWatches(-1, timerFd_);
            else
                pollWatches(wait);
        }
    }
}

}  // namespace qmx::platform
