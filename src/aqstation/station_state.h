#pragma once
// The AQ station's variables that the main window and the link see: its
// own job channel, the flag with which it holds the link, the link option
// it follows, and its start-up settings.
#include <cstdint>
#include <string>

#include "link/job_stack.h"

namespace qmx::aqstation {

struct StationState {
    link::JobChannel AQChannel;
    // Non-zero while the station is open and holds the link.
    std::int16_t AQStationOpen = 0;
    // -1 while the main window's serial option is chosen, 0 for the network.
    std::int16_t AQSerialLink = 0;
    std::string RefHostM;
    std::string RefHostV;
    std::int16_t AQReadRepeat = 4;
};

}  // namespace qmx::aqstation
