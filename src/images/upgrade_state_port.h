#pragma once
// Offered by images to pages: the firmware upgrade chain as the stored
// parameters see it. Once the chain has written a new main program it
// wants the device's defaults restored, without a question.
#include "link/signal.h"

namespace qmx::images {

class UpgradeStatePort {
public:
    virtual ~UpgradeStatePort() = default;
    // The chain waits for the defaults now.
    virtual bool waitingForDefaults() const = 0;
    // Raised when the chain starts to wait for the defaults, inside the
    // reply that ended its download: the restore is queued then.
    virtual link::Signal<>& defaultsWanted() = 0;
};

}  // namespace qmx::images
