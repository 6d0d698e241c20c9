#pragma once
// A window timer: an interval in ms, an enabled flag and one tick event.
// The count runs on the loop's clock in nanoseconds: a tick comes one whole
// interval after the count started, never sooner.
//
// - Setting the interval of an enabled timer restarts its count (even when
//   the value does not change); interval 0 never ticks.
// - Enabling a stopped timer starts a fresh count; enabling an enabled one
//   changes nothing.
// - No catch-up: after a tick the next one is due one interval after the
//   tick's due time, or, when that has already passed (a slow handler, a
//   modal hold), one interval after the handler ends. Ticks never pile up.
// - A handler that disables its own timer, changes its interval or destroys
//   it is obeyed; the timer does not re-arm over it.
// - A negative interval is refused with the platform's invalid-property-value
//   failure and leaves the timer as it was.
#include <functional>
#include <memory>

#include "platform/event_loop.h"

namespace qmx::platform {

class Timer {
public:
    explicit Timer(EventLoop& loop, Millis interval = 0, bool enabled = false);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    Millis interval() const;
    void setInterval(Millis ms);
    bool enabled() const;
    void setEnabled(bool on);

    // The tick event; empty means ticks happen and do nothing.
    void setOnTick(std::function<void()> fn);

private:
    struct State;
    std::shared_ptr<State> s_;
};

}  // namespace qmx::platform
