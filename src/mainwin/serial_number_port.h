#pragma once
// Offered by mainwin to aqstation: the serial number of the device the
// main window shows, and its changes.
#include <functional>
#include <string>

namespace qmx::mainwin {

class SerialNumberPort {
public:
    using Listener = std::function<void(const std::string& serial)>;

    virtual ~SerialNumberPort() = default;

    // The serial number the window shows now ("" when none).
    virtual std::string serialNumber() const = 0;
    // `listener` runs each time the serial number shown changes (to "" by a
    // link reset too), after the window's own handling of the change;
    // listeners run in the order they followed.
    virtual void followSerialNumber(Listener listener) = 0;
};

}  // namespace qmx::mainwin
