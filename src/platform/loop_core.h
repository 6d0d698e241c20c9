#pragma once
// Bookkeeping shared by PollLoop and VirtualLoop: the ordered list of
// scheduled callbacks, the descriptor watches and the guard against running
// one handler inside another. Not an interface of its own.
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/event_loop.h"

namespace qmx::platform::detail {

class LoopCore : public EventLoop {
public:
    TaskId callAtNs(Nanos due, std::function<void()> fn) override;
    void cancel(TaskId id) override;
    WatchId watchReadable(int fd, std::function<void()> fn) override;
    void unwatch(WatchId id) override;

protected:
    // Due time of the earliest callback, or false when none is scheduled.
    bool nextDue(Nanos& due) const;
    // Runs the earliest callback if it is due at `t` and was scheduled
    // before `maxId` was handed out (0: no limit). Returns whether it ran.
    // The first call after a modal hold ended delivers the descriptors'
    // waiting input instead (see deliverHeldInput), and returns true when
    // it delivered any.
    bool runOneDue(Nanos t, TaskId maxId = 0);
    // Waits up to `timeout` (0: just looks, negative: for ever) for watched
    // descriptors and calls the callbacks of the ready ones. Returns how
    // many were called. The wait is never shorter than asked, unless a
    // descriptor becomes ready. `wakeFd`, when given, also ends the wait
    // (a timerfd); its expiry is read, and it calls nothing.
    int pollWatches(Nanos timeout, int wakeFd = -1);
    bool hasWatches() const { return !watches_.empty(); }
    TaskId lastTaskId() const { return nextId_ - 1; }

    // Throws std::logic_error when a run function is entered from inside a
    // callback without a modal hold.
    void checkNotNested(const char* what) const;
    bool inCallback() const { return depth_ > 0; }

private:
    // Input that waited behind a modal hold: rounds of zero-timeout polls
    // until no descriptor is ready (bounded, so a descriptor that never
    // stops being ready cannot keep the ticks from running). Returns how
    // many callbacks ran.
    int deliverHeldInput();

    struct Watch {
        int fd;
        std::function<void()> fn;
    };
    struct Depth {
        explicit Depth(int& d) : d_(d) { ++d_; }
        ~Depth() { --d_; }
        int& d_;
    };
    std::map<std::pair<Nanos, TaskId>, std::function<void()>> tasks_;
    std::unordered_map<TaskId, Nanos> taskDue_;
    std::map<WatchId, Watch> watches_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
    // holdsEnded() as of the last delivery of held input.
    std::uint64_t holdsDelivered_ = 0;
};

}  // namespace qmx::platform::detail
