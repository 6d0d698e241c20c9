#include "aqstation/station.h"

namespace qmx::aqstation {

Station::Station(link::Engine& engine, StationPanel& panel, StationState& state)
    : e_(engine), f_(panel), st_(state) {}

void registerStation(link::Engine& e, Station& s) {
    // The replies go to the station's handlers while it is open.
    e.setTakeover({[&s] { return s.state().AQStationOpen != 0; },
                   [&s] { link::callProc(s.OnDevReturnFromComm, "OnDevReturnFromComm"); },
                   [&s] { link::callProc(s.OnDevReturnFromSock, "OnDevReturnFromSock"); }});
    // Its serial or Ethernet table follows the main window's link option,
    // the last step of the choice.
    e.events.linkChosen.subscribe(
        [&s](int index) {
            if (index == 0) s.state().AQSerialLink = -1;
            else if (index == 1) s.state().AQSerialLink = 0;
        },
        3);
    e.events.linkStopped.subscribe([&s](link::LinkKind) { s.panel().bt_AQAuto.setEnabled(false); });
}

}  // namespace qmx::aqstation
