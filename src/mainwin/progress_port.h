#pragma once
// Offered by mainwin to channels and images.
// The main window's progress bar with its percentage label, for runs that
// take a while (firmware download, RAM test). Neither call traps a
// failure: it reaches the caller's trap.
#include <cstdint>

namespace qmx::mainwin {

class ProgressPort {
public:
    virtual ~ProgressPort() = default;
    // Shows the bar at 1 of `max` with "0.0%"; with `startTimer` the
    // progress timer then advances it once a second.
    virtual void start(std::int16_t max, bool startTimer) = 0;
    // Advances the bar by `step`; at the maximum it shows "100%" and brings
    // the window to the front.
    virtual void step(std::int16_t step) = 0;
};

}  // namespace qmx::mainwin
