#pragma once
// Offered by mainwin to channels.
// The system information's boxes that the channel services fill or read:
// the battery voltage and the hardware address (the DI/DO reply brings
// them) and the cold-junction compensation (the cold-junction calibration
// starts from it).
#include <string>

namespace qmx::mainwin {

class DeviceBoxesPort {
public:
    virtual ~DeviceBoxesPort() = default;
    virtual void showBattery(const std::string& text) = 0;
    virtual void showHardwareAddress(const std::string& text) = 0;
    virtual std::string coldJunctionText() const = 0;
};

}  // namespace qmx::mainwin
