#include "platform/timer.h"

#include "platform/failure.h"

namespace qmx::platform {

struct Timer::State : std::enable_shared_from_this<State> {
    explicit State(EventLoop& l) : loop(l) {}

    EventLoop& loop;
    Millis interval = 0;
    bool enabled = false;
    std::function<void()> onTick;
    TaskId pending = 0;
    // When the pending tick is due. At most one tick is pending, so the
    // scheduled callback need not carry it: a callback of a weak pointer
    // alone fits in std::function without a heap block, and a timer
    // re-arms on every tick.
    Nanos pendingDue = 0;
    // Bumped whenever the count restarts or stops, so that a tick whose
    // handler re-armed or stopped the timer does not arm it again.
    std::uint64_t generation = 0;

    void disarm() {
        if (pending) loop.cancel(pending);
        pending = 0;
        ++generation;
    }

    void armAt(Nanos due) {
        std::weak_ptr<State> weak = shared_from_this();
        pendingDue = due;
        pending = loop.callAtNs(due, [weak] {
            if (auto s = weak.lock()) s->tick(s->pendingDue);
        });
    }

    void restart() {
        disarm();
        if (enabled && interval > 0) armAt(loop.nowNs() + nsFromMs(interval));
    }

    void tick(Nanos due) {
        pending = 0;
        const std::uint64_t gen = generation;
        // Keep the state alive while its own handler runs, even if the
        // handler destroys the Timer.
        auto self = shared_from_this();
        if (onTick) {
            auto fn = onTick;  // the handler may replace onTick
            fn();
        }
        if (gen != generation || !enabled || interval <= 0 || pending) return;
        const Nanos step = nsFromMs(interval);
        Nanos next = due + step;
        const Nanos now = loop.nowNs();
        if (next <= now) next = now + step;
        armAt(next);
    }
};

Timer::Timer(EventLoop& loop, Millis interval, bool enabled) : s_(std::make_shared<State>(loop)) {
    setInterval(interval);
    setEnabled(enabled);
}

Timer::~Timer() {
    s_->disarm();
    s_->onTick = nullptr;
    s_->enabled = false;
}

Millis Timer::interval() const { return s_->interval; }

void Timer::setInterval(Millis ms) {
    if (ms < 0) throw Failure(failtext::kInvalidPropertyValue, 380);
    s_->interval = ms;
    s_->restart();
}

bool Timer::enabled() const { return s_->enabled; }

void Timer::setEnabled(bool on) {
    if (on == s_->enabled) return;
    s_->enabled = on;
    s_->restart();
}

void Timer::setOnTick(std::function<void()> fn) { s_->onTick = std::move(fn); }

}  // namespace qmx::platform
