/*
 * Moves the virtual clock: advance() steps through callbacks due up to a target and then sets the
 * clock to it, runUntil() mixes delivery with short real-time waits before jumping to the next due
 * callback, and settle() only delivers.
 */
#include "platform/virtual_loop.h"

#include <algorithm>
#include <time.h>

namespace qmx::platform {
namespace {

Millis realNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Wall-clock milliseconds, used only for the real-time guard, never for loop time.
    return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

void VirtualLoop::advance(Millis ms) {
    checkNotNested("VirtualLoop::advance");
    const Nanos target = now_ + nsFromMs(std::max<Millis>(ms, 0));
    if (held()) {
        now_ = target;
        return;
    }
    for (;;) {
        int delivered = pollWatches(0);
        Nanos due;
        // Example: advance(100) from 0 with a callback due at 40 sets the clock to 40, runs it and
        // loops; once nothing is due or delivered, the clock becomes 100.
        if (!held() && nextDue(due) && due <= target) {
            // The max keeps the clock from going back when a callback is overdue.
            now_ = std::max(now_, due);
            runOneDue(now_);
            continue;
        }
        if (delivered == 0 || held()) break;
    }
    now_ = target;
}

bool VirtualLoop::deliverNow() {
    if (pollWatches(0) > 0) return true;
    return runOneDue(now_);
}

void VirtualLoop::settle() {
    checkNotNested("VirtualLoop::settle");
    const Millis realStart = realNow();
    while (!held() && realNow() - realStart < realLimitMs_) {
        if (deliverNow()) continue;
        if (!hasWatches() || pollWatches(nsFromMs(settleMs_)) == 0) break;
    }
}

bool VirtualLoop::runUntil(const std::function<bool()>& done, Millis maxMs) {
    checkNotNested("VirtualLoop::runUntil");
    const Nanos deadline = now_ + nsFromMs(std::max<Millis>(maxMs, 0));
    const Millis realStart = realNow();
    for (;;) {
        if (done()) return true;
        if (held()) {
            now_ = deadline;
            return done();
        }
        if (realNow() - realStart >= realLimitMs_) return done();
        if (deliverNow()) continue;
        if (hasWatches() && pollWatches(nsFromMs(settleMs_)) > 0) continue;
        Nanos due;
        if (!nextDue(due) || due > deadline) {
            now_ = deadline;
            return done();
        }
        now_ = std::max(now_, due);
    }
}

}  // namespace qmx::platform
