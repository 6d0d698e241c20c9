#pragma once
// Offered by aqstation to mainwin (the main window's start-up): the AQ
// station's settings and its button on the main window.
#include <cstdint>
#include <string>

namespace qmx::aqstation {

class SettingsPort {
public:
    virtual ~SettingsPort() = default;

    // The station is not open.
    virtual void stationClosed() = 0;
    // This edition has no AQ station: its button is hidden.
    virtual void hideStationButton() = 0;
    // The addresses of the two reference measuring modules and how often a
    // reading is repeated.
    virtual void setReferenceHosts(const std::string& hostM, const std::string& hostV) = 0;
    virtual void setReadRepeat(std::int16_t times) = 0;
};

}  // namespace qmx::aqstation
