#pragma once
// Offered by images to pages.
// The firmware upgrade chain as the stored parameters see it: the chain
// asks for the device's defaults without a question, and stops when that
// restore gets no answer.
namespace qmx::images {

class UpgradeStatePort {
public:
    virtual ~UpgradeStatePort() = default;
    // The chain waits for the defaults now.
    virtual bool waitingForDefaults() const = 0;
    // The restore of the defaults got no answer.
    virtual void defaultsLost() = 0;
};

}  // namespace qmx::images
