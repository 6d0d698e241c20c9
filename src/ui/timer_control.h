#pragma once
// The timer control of a window: Interval in ms, Enabled and the Timer
// event, on top of the event loop's timer. It runs only while its window is
// loaded: a timer enabled in the design starts when the window loads, and
// unloading the window stops it and puts its design values back.
#include <functional>

#include "platform/event_loop.h"
#include "platform/timer.h"
#include "ui/control.h"

namespace qmx::ui {

class Timer : public Control {
public:
    // A new timer is enabled with interval 0, which never ticks.
    Timer(Container& parent, std::string name, platform::EventLoop& loop, int index = -1);
    std::string_view kind() const override { return "Timer"; }

    platform::Millis interval() const;
    // Restarts the count of a running timer; a negative value fails.
    void setInterval(platform::Millis ms);
    bool enabled() const;
    void setEnabled(bool on);

    std::function<void()> onTimer;

    void describe(const PropertyVisitor& v) const override;

protected:
    void saveDesign() override;
    void restoreDesign() override;
    void loadedChanged(bool loaded) override;

private:
    void sync();
    platform::Timer timer_;
    platform::Millis interval_ = 0, designInterval_ = 0;
    bool enabled_ = true, designEnabled_ = true;
};

}  // namespace qmx::ui
