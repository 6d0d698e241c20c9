#pragma once
// Offered by mainwin to channels.
// The main window's flags that steer two writes of the channel services:
// the production write's AQ zero/full pair, and whether the mixed
// zero/full values of the inputs came from the device linked now.
namespace qmx::mainwin {

class WriteFlagsPort {
public:
    virtual ~WriteFlagsPort() = default;
    // While set, the AQ zero/full write sends its zero values; its reply or
    // its time-out clears it.
    virtual bool aqPairWritePending() const = 0;
    virtual void setAqPairWritePending() = 0;
    virtual void clearAqPairWrite() = 0;
    // A job-89 reply of this device was decoded since its system
    // information: the write of job 90 may send the values.
    virtual bool aiMixFromDevice() const = 0;
};

}  // namespace qmx::mainwin
