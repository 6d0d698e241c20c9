#pragma once
// The job pump: every tick of its pump timer it takes the job on top of its
// stack, looks the job up in the table of the link in use, shows the row's
// status text, has the request built and sent by that link's transport,
// arms the reply time-out when the row waits, applies the row's timer
// changes and removes the job. A reply (through its reply row) or the
// time-out ends the wait.
//
// Each endpoint runs one over its serial and network tables (or shares
// another endpoint's), with its own timers and status box.
// What differs between them is handed in: the stack, the timers, where the
// status text goes, which table a tick uses and what a tick does before and
// after the job.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/error_log.h"
#include "link/job_stack.h"
#include "link/link_state.h"
#include "link/rows.h"
#include "ui/timer_control.h"

namespace qmx::link {

// Tells apart the request that a wait is for: the reply that names it ends
// the wait, another reply does not.
using WaitOwner = std::uint32_t;

// How a table's requests reach the device.
class Transport {
public:
    virtual ~Transport() = default;
    // The link the transport speaks, and the buffers its requests are
    // built in.
    virtual LinkKind link() const = 0;
    virtual LinkState& state() = 0;
    // Sets what the row's request needs before it is built, from the row
    // and the argument of its stack entry.
    virtual void prepare(const JobRow& row, std::int32_t arg) = 0;
    // Sends the row's request: the transport's own framing for the rows
    // that name no builder, the builder for the others.
    virtual void send(const JobRow& row, Job& job) = 0;
    // Which reply ends a wait armed for the request just sent; nullopt when
    // nothing was sent, so that only the time-out ends it.
    virtual std::optional<WaitOwner> waitOwner(const JobRow& row) const = 0;
};

class JobPump {
public:
    struct Wiring {
        JobChannel& stack;
        ui::Timer& pump;
        ui::Timer& timeout;
        // The receive watchdog, for rows that hold it; nullptr: none.
        ui::Timer* watchdog = nullptr;
        // The pump's normal interval.
        const std::int16_t& pollInterval;
        common::ErrorLog& log;
        // The error-log tag of a failing tick.
        std::string failureTag;
        // Whether the top job is removed when a step of the tick failed
        // (a job that cannot be dispatched would otherwise fail forever).
        bool removeAfterFailure = true;
    };

    // The table and transport of one tick.
    struct Route {
        const JobCatalogue* table = nullptr;
        Transport* transport = nullptr;
    };

    explicit JobPump(Wiring parts);

    // ---- what the owner of the pump hands in
    // The table this tick uses; nullopt: no job is dispatched (the top job
    // is still removed).
    std::function<std::optional<Route>()> route;
    // Runs first in every tick (the main window empties its status line).
    std::function<void()> beforeTick;
    // Shows a status text (the owner's status box).
    std::function<void(const char* text)> status;
    // A job number the table has no row for.
    std::function<void(std::int16_t job)> noRow;
    // Runs after the removal; `idle` when the stack held only the idle
    // entry.
    std::function<void(bool idle)> afterTick;
    // The time-out of a wait whose row has no time-out of its own.
    std::function<void()> timedOut;

    // ---- the timer events
    void tick();
    void timeout();

    // ---- the wait, for the reply handlers
    // Whether a reply from `owner` may end the wait: true when the pump
    // waits for nothing or for that very request.
    bool ownsWait(WaitOwner owner) const;
    // Whether the pump waits for `owner` now.
    bool waitsFor(WaitOwner owner) const;
    // Reply time-out off, pump on, when `owner` may end the wait.
    void resume(WaitOwner owner);
    // The same with the pump back at its normal interval.
    void resumeAtPollInterval(WaitOwner owner);
    // Both timers off, when `owner` may end the wait, for steps that must
    // run before the pump goes on.
    void holdPump(WaitOwner owner);
    // The reply time-out off, when `owner` may end the wait; the pump is
    // left as it is.
    void dropWait(WaitOwner owner);
    // The wait is forgotten (the link is reset or the device changes).
    void forgetWait();
    // A refusal from `owner` of the request of a row whose refusal times
    // out (and that the last tick dispatched) ends the wait as its time-out
    // does. False, and nothing done, when no such row waits for `owner`.
    bool refusalTimesOut(WaitOwner owner);
    // Whether the row of the last tick has a time-out of its own.
    bool ownTimeoutPending() const { return ownTimeoutRow_ != nullptr; }
    // What ends the wait of the request just sent: each request sent
    // notes it; the tick forgets it before the next request.
    void sent(WaitOwner owner) { sent_ = owner; }
    std::optional<WaitOwner> lastSent() const { return sent_; }
    JobChannel& stack() { return p_.stack; }
    // Back to a new pump: no wait, no row with its own time-out, no table
    // routed yet.
    void resetForNewRun();

    const JobCatalogue* lastTable() const { return lastTable_; }
    // The job whose reply the pump waits for now; nullopt when it waits
    // for none.
    std::optional<std::int16_t> waitingJob() const;

private:
    void dispatch(const JobRow& row, std::int32_t arg, Transport& t, bool& keep);
    void showStatus(const JobRow& row, std::int32_t arg);
    void armTimers(std::int32_t ms);

    Wiring p_;
    bool armed_ = false;
    std::optional<WaitOwner> owner_;
    std::int16_t waitJob_ = 0;
    // The row with a time-out of its own dispatched in this tick.
    const JobRow* ownTimeoutRow_ = nullptr;
    std::optional<WaitOwner> sent_;
    // The row whose wait is armed, and its job's argument.
    const JobRow* waitRow_ = nullptr;
    std::int32_t waitArg_ = 0;
    const JobCatalogue* lastTable_ = nullptr;
};

}  // namespace qmx::link
