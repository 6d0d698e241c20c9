#pragma once
// Offered by mainwin to channels, pages, images and aqstation: the main
// window's system-information display tells the owners of the other
// controls what it decided, step by step in the order of its effects, and
// each shows it on its own controls.
#include "common/records.h"

namespace qmx::mainwin {

class SysInfoViewPort {
public:
    virtual ~SysInfoViewPort() = default;

    // ---- the decoding of a reply
    // Whether the device takes the RAM test.
    virtual void checkRamOffered(bool on) = 0;
    // AI channel `channel` of the table shown or hidden by the device's
    // type, with its caption when `withLabel`.
    virtual void showChannelRow(int channel, bool on, bool withLabel) = 0;

    // ---- the display of the record
    // Every control as a freshly shown device finds it (enabled, disabled,
    // hidden, unchecked), before any value is shown.
    virtual void initControlState() = 0;
    // Single sensor mode, every sensor list enabled.
    virtual void sensorModeReset() = 0;
    // The sensor lists select the record's sensor codes.
    virtual void sensorsShown(const common::SysInfoRecord& r) = 0;
    // The channel enable buttons show the record's enables.
    virtual void channelEnablesShown(const common::SysInfoRecord& r) = 0;
    // The AQ engineering values of the record.
    virtual void aqPrjvalShown(const common::SysInfoRecord& r) = 0;
    // Whether the device's program runs.
    virtual void runStateShown(const common::SysInfoRecord& r) = 0;
};

}  // namespace qmx::mainwin
