#pragma once
// Offered by channels to mainwin (the system-information write): the
// channel boxes the write block carries, and the channel writes the write
// command queues with it.
#include <cstdint>
#include <string>

#include "link/job_stack.h"

namespace qmx::channels {

class SysWritePort {
public:
    virtual ~SysWritePort() = default;

    // The sensor type chosen for AI channel `i` (0..10); -1 for none.
    virtual int sensorIndex(int i) const = 0;
    // The engineering calibration value of AI channel `i` (0..10), as typed.
    virtual std::string prjvalText(int i) const = 0;
    // For AQ channel `i` (0..7): its engineering value, its AI alarm limits
    // and its output kind (-1 for none).
    virtual std::string aqPrjvalText(int i) const = 0;
    virtual std::string aiUpText(int i) const = 0;
    virtual std::string aiDownText(int i) const = 0;
    virtual int aqKindIndex(int i) const = 0;

    // The AQ channel types (pushes their jobs) and the sensor types (pushes
    // job 5). Each traps its own failures.
    virtual void bt_WriteAQType_Click() = 0;
    virtual void Command3_Click() = 0;
    // Queues the write command's pair of AQ zero/full writes on `stack`:
    // the zero points first; `pairFlag` is set between the pushes.
    virtual void pushAQZeroFullWrite(link::JobChannel& stack, bool serial, std::int16_t& pairFlag) = 0;
};

}  // namespace qmx::channels
