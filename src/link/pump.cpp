/*
 * Runs one stacked job per pump tick and manages the reply wait that a job may arm. tick picks the
 * route and the top stack entry inside common::guarded, dispatches the entry's row, then pops the
 * entry unless the row keeps it. dispatch turns the pump timer off while the time-out timer runs,
 * and records the wait's row, owner, job and argument. Reply handlers end the wait through resume,
 * resumeAtPollInterval, holdPump or dropWait, each acting only for a permitted owner, and timeout
 * ends it when the timer fires. A wait is live only while armed_ is set and the time-out timer is
 * enabled.
 */
#include "link/pump.h"

#include "platform/failure.h"

namespace qmx::link {

JobPump::JobPump(Wiring parts) : p_(std::move(parts)) {}

void JobPump::tick() {
    bool keep = false;
    // ran is false when the body did not complete; the pop below still happens then unless
    // removeAfterFailure is off.
    const bool ran = common::guarded(p_.log, p_.failureTag, [&] {
        if (beforeTick) beforeTick();
        // Cleared every tick, so timeout sees a row with its own time-out only from the latest
        // dispatch.
        ownTimeoutRow_ = nullptr;
        const std::optional<Route> r = route ? route() : std::nullopt;
        if (!r) return;
        lastTable_ = r->table;
        auto& s = p_.stack;
        // JobTop indexes the stack arrays, so a top outside 0..kJobStackLast fails the tick before
        // anything is read.
        if (s.JobTop < 0 || s.JobTop > kJobStackLast) throw Failure(failtext::kSubscript);
        const auto top = static_cast<std::size_t>(s.JobTop);
        const std::int16_t job = s.JobStack[top];
        const std::int32_t arg = s.JobArgs[top];
        const JobRow* row = r->table ? r->table->find(job) : nullptr;
        // With no row or no transport nothing is sent and keep stays false, so the entry is still
        // popped.
        if (!row || !r->transport) {
            if (noRow) noRow(job);
            return;
        }
        dispatch(*row, arg, *r->transport, keep);
    });
    if (!ran && !p_.removeAfterFailure) return;
    auto& s = p_.stack;
    // A top of 0 is never popped; afterTick learns the stack was idle.
    const bool idle = s.JobTop == 0;
    // The range check also covers a JobTop that made the guarded body fail.
    if (!keep && s.JobTop > 0 && s.JobTop <= kJobStackLast) --s.JobTop;
    if (afterTick) afterTick(idle);
}

void JobPump::showStatus(const JobRow& row, std::int32_t arg) {
    if (!status) return;
    const StatusText& t = row.status;
    // byArgument shows text for argument 1 and whenArg0 for argument 0; any other argument shows
    // nothing.
    if (t.byArgument) {
        if (arg == 1) status(t.text);
        else if (arg == 0) status(t.whenArg0);
    } else if (t.text) {
        status(t.text);
    }
}

void JobPump::armTimers(std::int32_t ms) {
    // The pump timer stays off while a reply is awaited, so no further job is dispatched. The
    // owner is cleared here because callers set it only after sending.
    p_.pump.setEnabled(false);
    p_.timeout.setInterval(ms);
    p_.timeout.setEnabled(true);
    armed_ = true;
    owner_.reset();
    waitRow_ = nullptr;
}

// The steps of one job, in this order: the request prepared, the status
// text, the row's own first step, its own time-out noted, the pump's normal
// interval; the watchdog held, the request sent, the wait armed; the pump's
// interval after the wait, the row's own last step, a status text shown
// last, and whether the job stays on the stack.
void JobPump::dispatch(const JobRow& row, std::int32_t arg, Transport& t, bool& keep) {
    // Cleared so that lastSent reports only what this row's send notes.
    sent_.reset();
    Request out(t.link(), t.state(), p_.stack);
    Job job{row, arg, out};
    t.prepare(row, arg);
    if (!row.statusLast) showStatus(row, arg);
    if (row.before) row.before(job);
    if (row.onTimeout) ownTimeoutRow_ = &row;
    if (row.pollIntervalFirst) p_.pump.setInterval(p_.pollInterval);

    // Read once, so both arming paths below use the same wait.
    const std::int32_t waitMs = row.wait.now();
    ui::Timer* dog = row.watchdog.ms > 0 ? p_.watchdog : nullptr;
    bool armed = false;
    if (dog) {
        dog->setEnabled(false);
        dog->setInterval(row.watchdog.ms);
        // aroundWait arms the wait and starts the watchdog before send. Otherwise the watchdog
        // starts after send, and the wait is armed only when waitMs is above 0.
        if (row.watchdog.aroundWait) {
            armTimers(waitMs);
            waitRow_ = &row;
            armed = true;
            dog->setEnabled(true);
        }
    }
    t.send(row, job);
    if (armed) {
        // The owner is taken after send, once the transport can say which reply ends the wait.
        owner_ = t.waitOwner(row);
    } else if (waitMs > 0) {
        armTimers(waitMs);
        waitRow_ = &row;
        owner_ = t.waitOwner(row);
    }
    if (armed || waitMs > 0) {
        waitJob_ = row.job;
        waitArg_ = arg;
    }
    if (dog && !row.watchdog.aroundWait) dog->setEnabled(true);
    if (row.pumpIntervalAfterWait > 0) p_.pump.setInterval(row.pumpIntervalAfterWait);
    if (row.after) row.after(job);
    if (row.statusLast) showStatus(row, arg);
    // keep leaves the entry on the stack, so the next tick dispatches the same job again.
    if (row.keepWhile && row.keepWhile()) keep = true;
}

void JobPump::timeout() {
    // A row with a time-out of its own decides what its time-out does; any
    // other wait only says so. The job is not sent again.
    const JobRow* waited = waitRow_;
    if (ownTimeoutRow_ && ownTimeoutRow_->onTimeout) {
        common::tryStep([&] { ownTimeoutRow_->onTimeout(); });
    } else if (timedOut) {
        common::tryStep([&] { timedOut(); });
    }
    // Runs in addition to whichever handler ran above, with the argument stored when the wait was
    // armed.
    if (waited && waited->alsoOnTimeout) common::tryStep([&] { waited->alsoOnTimeout(waitArg_); });
    armed_ = false;
    owner_.reset();
    waitRow_ = nullptr;
    common::tryStep([&] { p_.pump.setEnabled(true); });
    common::tryStep([&] { p_.timeout.setEnabled(false); });
}

bool JobPump::refusalTimesOut(WaitOwner owner) {
    // Only qualifies for a row from the latest tick that refuses by time-out and whose armed wait
    // belongs to this owner.
    if (!ownTimeoutRow_ || !ownTimeoutRow_->refusalTimesOut || !waitsFor(owner)) return false;
    timeout();
    return true;
}

std::optional<std::int16_t> JobPump::waitingJob() const {
    // A wait dropped by forgetWait leaves the timer state untouched but clears armed_, so both
    // checks are needed.
    if (!armed_ || !p_.timeout.enabled()) return std::nullopt;
    return waitJob_;
}

bool JobPump::ownsWait(WaitOwner owner) const {
    // With no live wait, any reply may proceed. A wait armed without an owner, because nothing was
    // sent, can be ended only by its time-out.
    if (!p_.timeout.enabled() || !armed_) return true;
    return owner_ && *owner_ == owner;
}

bool JobPump::waitsFor(WaitOwner owner) const {
    return p_.timeout.enabled() && armed_ && owner_ && *owner_ == owner;
}

void JobPump::resume(WaitOwner owner) {
    if (!ownsWait(owner)) return;
    p_.timeout.setEnabled(false);
    p_.pump.setEnabled(true);
    armed_ = false;
    owner_.reset();
    waitRow_ = nullptr;
}

void JobPump::resumeAtPollInterval(WaitOwner owner) {
    if (!ownsWait(owner)) return;
    p_.timeout.setEnabled(false);
    p_.pump.setInterval(p_.pollInterval);
    p_.pump.setEnabled(true);
    armed_ = false;
    owner_.reset();
    waitRow_ = nullptr;
}

void JobPump::holdPump(WaitOwner owner) {
    if (!ownsWait(owner)) return;
    // armed_ and owner_ stay set, but with the time-out off waitingJob reports none and ownsWait
    // lets any owner through.
    p_.timeout.setEnabled(false);
    p_.pump.setEnabled(false);
}

void JobPump::dropWait(WaitOwner owner) {
    if (!ownsWait(owner)) return;
    p_.timeout.setEnabled(false);
    armed_ = false;
    owner_.reset();
    waitRow_ = nullptr;
}

// Touches neither timer, unlike dropWait.
void JobPump::forgetWait() {
    armed_ = false;
    owner_.reset();
    waitRow_ = nullptr;
}

void JobPump::resetForNewRun() {
    forgetWait();
    waitJob_ = 0;
    waitArg_ = 0;
    ownTimeoutRow_ = nullptr;
    sent_.reset();
    lastTable_ = nullptr;
}

}  // namespace qmx::link
