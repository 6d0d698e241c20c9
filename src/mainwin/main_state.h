#pragma once
// The main window's own variables: the device's system-information record
// and what its last display could not show, the display mode of the live
// readings and the flag of the DeviceID/PD_Tag write.
#include <cstdint>

#include "common/records.h"

namespace qmx::mainwin {

struct MainState {
    common::SysInfoRecord SysInfo;
    common::SysInfoShownState SysInfoShown;
    std::int16_t MeasMode = 0;  // 0 temperatures, 1 A/D codes, 2 voltages
    // While set, the next network read of the DeviceID and PD_Tag block
    // becomes the base of the tag write instead of being shown.
    std::int16_t PdTagToSend = 0;
};

}  // namespace qmx::mainwin
