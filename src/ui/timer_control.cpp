#include "ui/timer_control.h"

#include "ui/form.h"

namespace qmx::ui {

Timer::Timer(Container& parent, std::string name, platform::EventLoop& loop, int index)
    : Control(parent, std::move(name), index), timer_(loop) {
    timer_.setOnTick([this] { raise(onTimer); });
}

platform::Millis Timer::interval() const {
    touch();
    return interval_;
}

void Timer::setInterval(platform::Millis ms) {
    touch();
    // The loop's timer refuses a bad value before anything changes, and
    // restarts the count of a running timer even for the same value.
    timer_.setInterval(ms);
    if (interval_ == ms) return;
    interval_ = ms;
    changed("Interval");
}

bool Timer::enabled() const {
    touch();
    return enabled_;
}

void Timer::setEnabled(bool on) {
    touch();
    if (enabled_ == on) return;
    enabled_ = on;
    sync();
    changed("Enabled");
}

void Timer::sync() { timer_.setEnabled(enabled_ && form().loaded()); }

void Timer::loadedChanged(bool) { sync(); }

void Timer::describe(const PropertyVisitor& v) const {
    v("Interval", std::int64_t{interval_});
    v("Enabled", enabled_);
}

void Timer::saveDesign() {
    designInterval_ = interval_;
    designEnabled_ = enabled_;
}

void Timer::restoreDesign() {
    enabled_ = designEnabled_;
    interval_ = designInterval_;
    timer_.setEnabled(false);
    timer_.setInterval(interval_);
}

}  // namespace qmx::ui
