#pragma once
// The one event loop of the program. Everything runs on one thread: timer
// ticks, descriptor events and posted callbacks are delivered one at a
// time, each to its end, never one inside another.
//
// Implementations:
//   PollLoop    (platform/poll_loop.h)    ppoll(2) and the monotonic clock
//   VirtualLoop (platform/virtual_loop.h) tests: time moves only when told
//   QtLoop      (gui)                     a timerfd and QSocketNotifiers
//
// Modal hold. While a modal box is open (see Dialogs) the loop holds back
// every event: nothing scheduled and no descriptor callback runs. What came
// due meanwhile is delivered after the box closes, once the handler that
// opened it has returned to the loop: first everything that waits on the
// descriptors, then the scheduled callbacks, so that a device that kept
// talking while the box was open is heard before any tick that judges its
// silence. Use `ModalHold` (RAII) to open such a window; holds nest.
//
// Re-entrancy. The run functions must not be called from inside a callback,
// except while a modal hold is in force (then they only let time pass and
// deliver nothing). Anything else throws std::logic_error: a handler that
// waited by running the loop would run other handlers inside itself.
#include <cstdint>
#include <functional>

namespace qmx::platform {

// Milliseconds. Points in time come from EventLoop::now() and are only
// meaningful relative to each other.
using Millis = std::int64_t;
// Nanoseconds on the same clock: the loops keep time this finely, so that a
// tick is not late by the rounding of a whole millisecond. now() is
// nowNs() rounded down to the millisecond.
using Nanos = std::int64_t;
inline constexpr Nanos kNsPerMs = 1'000'000;
// Milliseconds as nanoseconds, saturating far beyond any real time span
// (a run "for ever" is given as a huge number of milliseconds).
constexpr Nanos nsFromMs(Millis ms) {
    constexpr Millis kLimit = INT64_MAX / 4 / kNsPerMs;
    return (ms > kLimit ? kLimit : ms < -kLimit ? -kLimit : ms) * kNsPerMs;
}

// Identifies a scheduled callback or a descriptor watch; 0 is never used.
using TaskId = std::uint64_t;
using WatchId = std::uint64_t;

class EventLoop {
public:
    EventLoop() = default;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;
    virtual ~EventLoop() = default;

    // Monotonic time in ns, and the same in whole ms (rounded down).
    virtual Nanos nowNs() const = 0;
    Millis now() const {
        const Nanos t = nowNs();
        return t / kNsPerMs - (t % kNsPerMs < 0 ? 1 : 0);
    }

    // Runs `fn` once, when nowNs() >= `due`. Callbacks due at the same
    // moment run in the order they were scheduled.
    virtual TaskId callAtNs(Nanos due, std::function<void()> fn) = 0;
    // The same at a whole millisecond: `fn` runs when now() >= `due`.
    TaskId callAt(Millis due, std::function<void()> fn) { return callAtNs(nsFromMs(due), std::move(fn)); }
    // Runs `fn` no sooner than `delay` ms from this moment.
    TaskId callAfter(Millis delay, std::function<void()> fn) {
        return callAtNs(nowNs() + nsFromMs(delay > 0 ? delay : 0), std::move(fn));
    }
    // Runs `fn` on a later turn of the loop, after the current callback.
    TaskId post(std::function<void()> fn) { return callAfter(0, std::move(fn)); }
    // Cancels a callback that has not run yet; unknown or finished ids are
    // ignored.
    virtual void cancel(TaskId id) = 0;

    // Calls `fn` whenever `fd` is readable (or has hung up or failed: the
    // callback then sees the condition from read()). The callback must
    // consume what is waiting or unwatch, or it is called again at once.
    // Several watches on one descriptor are allowed.
    virtual WatchId watchReadable(int fd, std::function<void()> fn) = 0;
    // Removes a watch; safe inside its own callback; unknown ids ignored.
    virtual void unwatch(WatchId id) = 0;

    // Runs the loop until `done()` is true or `maxMs` of loop time have
    // passed; returns done(). `done` is checked before anything runs and
    // after every scheduled callback and every round of descriptor
    // callbacks (those found ready together run as one round).
    virtual bool runUntil(const std::function<bool()>& done, Millis maxMs) = 0;
    // Runs the loop for `ms` of loop time.
    void runFor(Millis ms) {
        runUntil([] { return false; }, ms);
    }

    // Modal hold, see above.
    class ModalHold {
    public:
        explicit ModalHold(EventLoop& loop) : loop_(&loop) { loop_->beginHold(); }
        ~ModalHold() {
            if (loop_) loop_->endHold();
        }
        ModalHold(const ModalHold&) = delete;
        ModalHold& operator=(const ModalHold&) = delete;

    private:
        EventLoop* loop_;
    };
    bool held() const { return holdDepth_ > 0; }

    // Whether bytes on a serial line take the time the line's speed gives
    // them. A serial port then does not watch its line before a reply can
    // be whole (see SerialPort). Where time moves only when a test moves it,
    // a test's pseudo-terminal hands over a whole reply the moment it is
    // written, as no line does: there it is off unless the test turns it on.
    bool linesTakeTime() const { return linesTakeTime_; }
    void setLinesTakeTime(bool on) { linesTakeTime_ = on; }

protected:
    bool linesTakeTime_ = true;

    // Called when the last hold ends; an implementation wakes itself here so
    // that what was held back is delivered promptly.
    virtual void holdEnded() {}
    // How many holds have ended so far (nested ones count once, when the
    // last of them ends).
    std::uint64_t holdsEnded() const { return holdsEnded_; }

private:
    void beginHold() { ++holdDepth_; }
    void endHold() {
        if (holdDepth_ > 0 && --holdDepth_ == 0) {
            ++holdsEnded_;
            holdEnded();
        }
    }
    int holdDepth_ = 0;
    std::uint64_t holdsEnded_ = 0;
};

}  // namespace qmx::platform
