#pragma once
// The AQ station as far as the main window's link sees it: the flag with
// which it takes over the link's replies, the link option it follows and
// its button. The station's window, its own job pump (a link::JobPump over
// its own tables, timers and status box) and its reply handlers are not
// built yet: while it holds the link, every reply fails as a missing
// method.
#include <functional>

#include "aqstation/station_panel.h"
#include "aqstation/station_state.h"
#include "link/engine.h"

namespace qmx::aqstation {

class Station {
public:
    Station(link::Engine& engine, StationPanel& panel, StationState& state);

    // The station's reply handlers while it holds the link, not built yet:
    // each empty one fails as a missing method.
    std::function<void()> OnDevReturnFromComm, OnDevReturnFromSock;

    link::Engine& engine() { return e_; }
    StationPanel& panel() { return f_; }
    StationState& state() { return st_; }

private:
    link::Engine& e_;
    StationPanel& f_;
    StationState& st_;
};

// Takes over the link's replies while the station is open, follows the
// link option and resets the station's button with the link.
void registerStation(link::Engine& engine, Station& station);

}  // namespace qmx::aqstation
