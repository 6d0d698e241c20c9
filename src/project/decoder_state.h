#pragma once
// Where the module system-parameter printer loads what it lists: the tool's
// own records (the system-information record and the analog-input zero and
// full values), plus what it would set on the main window, kept as plain
// data so the decoder runs without a window: the master/slave list
// selections and the channel-enable captions. A window that decodes applies
// these to its controls.
#include <array>
#include <string>

#include "common/records.h"

namespace qmx::project {

struct DecoderState {
    DecoderState(common::SysInfoRecord& sysInfo, common::AIZeroFull& ai) : SysInfo(sysInfo), AI(ai) {}

    common::SysInfoRecord& SysInfo;
    common::AIZeroFull& AI;
    // Selected item of each serial port's master/slave list; -1 is none.
    std::array<int, 2> ComboMSIndex{-1, -1};
    // Captions of the channel-enable buttons 0 to 7 ("Enabled"/"Disabled").
    std::array<std::string, 8> ChnlEnableCaption{};
};

}  // namespace qmx::project
