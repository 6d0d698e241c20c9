#pragma once
// Offered by mainwin to channels, pages, images and aqstation: the moments
// of the system information's read and display. The main window raises
// them step by step, in the order of its effects; each owner of other
// controls subscribes when the program registers it and shows what the
// moment means on its own controls. A subscriber's failure ends the step
// that raised it, under that step's trap, as a failing step of one
// procedure would.
#include "common/records.h"
#include "link/request.h"
#include "link/signal.h"

namespace qmx::mainwin {

struct SysInfoEvents {
    // ---- the read
    // A serial reply of the system information came, before its decoding:
    // whatever was read of a device before may be another device's.
    link::Signal<> serialReplyArriving;
    // The system information of a reply decoded, on the link it came by:
    // a serial one before it is shown, a network one after (its decoder
    // shows it). A reply whose decoding failed raises nothing.
    link::Signal<link::LinkKind> decoded;

    // ---- the decoding of a reply
    // Whether the device takes the RAM test.
    link::Signal<bool> ramTestOffered;
    // AI channel `channel` of the table shown or hidden by the device's
    // type, with its caption when `withLabel`.
    link::Signal<int /*channel*/, bool /*on*/, bool /*withLabel*/> channelRowShown;

    // ---- the display of the record
    // Every control as a freshly shown device finds it (enabled, disabled,
    // hidden, unchecked), before any value is shown.
    link::Signal<> controlsReset;
    // Single sensor mode, every sensor list enabled.
    link::Signal<> sensorModeReset;
    // The sensor codes, the channel enables, the AQ engineering values and
    // the run state of the record, each at its own step of the display.
    link::Signal<const common::SysInfoRecord&> sensorsShown;
    link::Signal<const common::SysInfoRecord&> channelEnablesShown;
    link::Signal<const common::SysInfoRecord&> aqPrjvalShown;
    link::Signal<const common::SysInfoRecord&> runStateShown;
};

}  // namespace qmx::mainwin
