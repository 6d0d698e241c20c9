#pragma once
// Offered by channels to mainwin (the main window's shell): what the
// window's start-up does to the channel table, and the table's zero/full
// edit commands that the window's key map starts.
#include <cstdint>
#include <functional>
#include <span>

namespace qmx::channels {

class ShellPort {
public:
    virtual ~ShellPort() = default;

    // ---- start-up
    // The calibration button waits for a device.
    virtual void lockCalibration() = 0;
    // Fills the sensor list of every channel: the item index is the sensor
    // code the device stores.
    virtual void fillSensorLists(std::span<const char* const> names) = 0;
    // Empties the weekday list and fills it.
    virtual void fillWeekDays(std::span<const char* const> names) = 0;
    // No edit mode, every zero/full value and their base 0, no AQ
    // zero/full pair pending, and the AQ views follow the next kind write.
    virtual void startUpReset() = 0;
    // The table's Enter button runs `handler` (the window's key map, with
    // the Enter key); its only click handler.
    virtual void onEnterButton(std::function<void()> handler) = 0;

    // ---- the zero/full edit mode: 0 none, 1 zero points, 2 full points
    virtual std::uint8_t zeroFullMode() const = 0;
    virtual void ZFChange() = 0;
    virtual void cmdLeft_Click() = 0;
    virtual void cmdRight_Click() = 0;
    virtual void cmdZFSave_Click() = 0;
    virtual void cmdSetZero_Click() = 0;
    virtual void cmdSetFull_Click() = 0;
    virtual void cmdZFCancel_Click() = 0;
};

}  // namespace qmx::channels
