#pragma once
// Offered by mainwin to images.
// The progress bar as the firmware download ends it: put back and hidden
// once the last block is acknowledged or the download is abandoned.
#include "mainwin/progress_port.h"

namespace qmx::mainwin {

class FirmwareProgressPort : public ProgressPort {
public:
    // Puts the bar back to 0.
    virtual void reset() = 0;
    // Hides the bar, then its label.
    virtual void hide() = 0;
};

}  // namespace qmx::mainwin
