/*
 * Formats and drives the main window's progress bar and its percentage label. ProgressStart shows
 * the bar at 1 of max; each ProgressStep advances it and rewrites the label until the next value
 * would reach max, when it pins the bar there.
 */
#include <cmath>
#include <string>

#include "mainwin/shell_panel.h"

namespace qmx::mainwin {

std::string ProgressPercentText(double value, double max) {
    // "#0.0" rounds halves away from zero; the text is then read back as a
    // number, so only tenths survive.
    const double tenths = std::round(value / max * 100.0 * 10.0);
    const long long t = static_cast<long long>(tenths);
    const long long whole = (t < 0 ? -t : t) / 10;
    const long long tenth = (t < 0 ? -t : t) % 10;
    std::string s = t < 0 ? "-" : " ";
    // The whole part is dropped when it is zero and a tenth follows: 1 of 200 gives t=5 and "
    // .5%"; 1 of 3 gives t=333 and " 33.3%".
    if (whole != 0 || tenth == 0) s += std::to_string(whole);
    if (tenth != 0) s += "." + std::to_string(tenth);
    return s + "%";
}

void ProgressStart(ShellPanel& f, std::int16_t max, bool startTimer) {
    f.ProgressBar.setMax(max);
    f.ProgressBar.setValue(1);
    f.ProgressBar.setVisible(true);
    f.lb_ProgProc.setVisible(true);
    f.lb_ProgProc.setCaption("0.0%");
    if (startTimer) f.ProgressTimer.setEnabled(true);
}

void ProgressStep(ShellPanel& f, std::int16_t step) {
    const float next = static_cast<float>(f.ProgressBar.value()) + static_cast<float>(step);
    // Strict comparison, so a step landing exactly on max (value 9, step 1, max 10) shows "100%".
    if (f.ProgressBar.max() > next) {
        f.ProgressBar.setValue(next);
        f.lb_ProgProc.setCaption(ProgressPercentText(f.ProgressBar.value(), f.ProgressBar.max()));
        f.lb_ProgProc.refresh();
    } else {
        f.lb_ProgProc.setCaption("100%");
        f.ProgressBar.setValue(f.ProgressBar.max());
        f.mainWindow().show();
    }
}

}  // namespace qmx::mainwin
