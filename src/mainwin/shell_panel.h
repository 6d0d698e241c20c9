#pragma once
// The main window's own controls: the clock, the progress bar with its
// percentage label and timer, the display mode of the live readings and
// the start-up delay. The progress helpers below work on them.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/event_loop.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer_control.h"

namespace qmx::mainwin {

struct ShellPanel {
    ShellPanel(ui::Form& form, platform::EventLoop& loop) : form_(form), loop_(loop) {
        ProgressBar.setMax(1);
        ProgressBar.setVisible(false);
        lb_ProgProc.setCaption("100.0%");
        lb_ProgProc.setVisible(false);
        fraMeasMode.setCaption("显示");
        Option1.setCaption("温度(F4)");
        Option2.setCaption("A/D(F5)");
        Option3.setCaption("电压(F6)");
        Option1.setValue(true);
        ProgressTimer.setInterval(1000);
        ProgressTimer.setEnabled(true);
        DisTimer.setInterval(1000);
        DisTimer.setEnabled(true);
        Time2Start.setInterval(500);
        Time2Start.setEnabled(false);
    }
    ShellPanel(const ShellPanel&) = delete;
    ShellPanel& operator=(const ShellPanel&) = delete;

    // The window the panel sits on.
    ui::Form& mainWindow() { return form_; }

    // Brings the page a control sits on into view; set by the front end,
    // empty without one. The write command shows the engineer the box it
    // refuses this way, whichever page was in view.
    std::function<void(const ui::Control&)> bringIntoView;

private:
    ui::Form& form_;
    platform::EventLoop& loop_;

public:
    ui::Label NowDis{form_, "NowDis"};  // clock
    ui::ProgressBar ProgressBar{form_, "ProgressBar"};
    ui::Label lb_ProgProc{form_, "lb_ProgProc"};
    ui::Frame fraMeasMode{form_, "fraMeasMode"};
    ui::OptionButton Option1{fraMeasMode, "Option1"};
    ui::OptionButton Option2{fraMeasMode, "Option2"};
    ui::OptionButton Option3{fraMeasMode, "Option3"};

    ui::Timer ProgressTimer{form_, "ProgressTimer", loop_};
    ui::Timer DisTimer{form_, "DisTimer", loop_};      // clock display
    ui::Timer Time2Start{form_, "Time2Start", loop_};  // start-up delay
};

// The progress bar with its percentage label, for runs that take a while
// (firmware download, RAM test). Neither traps a failure: it reaches the
// caller's trap.
//
// Shows the bar at 1 of `max` with "0.0%"; with `startTimer` the progress
// timer then advances it once a second.
void ProgressStart(ShellPanel& f, std::int16_t max, bool startTimer);
// Advances the bar by `step`; at the maximum it shows "100%" and brings the
// window to the front.
void ProgressStep(ShellPanel& f, std::int16_t step);

// The label text for `value` of `max`: the percentage rounded to one
// decimal and written the way the platform writes a plain number (a blank
// before a positive number, no ".0", no zero before the point of a number
// below 1), then "%": 2 of 9 gives " 22.2%", 3 of 6 gives " 50%".
std::string ProgressPercentText(double value, double max);

}  // namespace qmx::mainwin
