#pragma once
// Offered by pages to images: what became of the restore of the device's
// defaults, which the firmware upgrade chain waits for.
#include "link/signal.h"

namespace qmx::pages {

struct DefaultsEvents {
    // The device answered the restore (serial reply 52), before the pump
    // goes on: the pump rests while the subscribers run.
    link::Signal<> restored;
    // The restore got no answer before its time ran out.
    link::Signal<> lost;
};

}  // namespace qmx::pages
