#pragma once
// The event loop for tests. Loop time is virtual: it starts at 0 and moves
// only in advance() and runUntil(), so a 20 s time-out costs nothing and
// every timer fires at an exact, repeatable moment. It moves in whole
// milliseconds, except that it stops at a callback due in between.
//
// Real descriptors (a pseudo-terminal, loopback sockets) are still watched.
// Bytes written to a pty take a moment to cross the kernel, so runUntil()
// gives them a short real-time "settle" window before it moves the virtual
// clock on; as long as a reply is produced promptly it is delivered at the
// same virtual instant every run. For the same reason serial lines carry
// their bytes at once here (EventLoop::linesTakeTime is off).
#include "platform/loop_core.h"

namespace qmx::platform {

class VirtualLoop : public detail::LoopCore {
public:
    VirtualLoop() { linesTakeTime_ = false; }
    Nanos nowNs() const override { return now_; }

    // Moves virtual time forward by `ms`, running every callback that comes
    // due in order of due time (each at its own due time), and delivering
    // descriptor events that are ready at once (zero-timeout polls) between
    // them. Within a modal hold it only moves the clock.
    void advance(Millis ms);

    // Alternates: deliver ready descriptors, run callbacks due now, wait up
    // to the settle time (real) for descriptors, and only when nothing
    // arrived jump virtual time to the next due callback. Stops when `done()`
    // holds or `maxMs` of virtual time have passed (the clock then stands at
    // the limit). A real-time guard (see setRealTimeLimit) ends a run that
    // makes no virtual progress because a descriptor never stops being
    // ready.
    bool runUntil(const std::function<bool()>& done, Millis maxMs) override;

    // Delivers everything that is ready or arrives within the settle time,
    // without moving the clock.
    void settle();

    void setSettleMs(int ms) { settleMs_ = ms; }
    void setRealTimeLimit(Millis ms) { realLimitMs_ = ms; }

private:
    bool deliverNow();
    Nanos now_ = 0;
    int settleMs_ = 20;
    Millis realLimitMs_ = 30000;
};

}  // namespace qmx::platform
