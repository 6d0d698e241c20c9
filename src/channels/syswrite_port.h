#pragma once
// Offered by channels to mainwin (the system-information write): the
// channel boxes the write block carries, the conversion of the alarm-limit
// boxes that the block and the alarm write queued with it make (so that a
// box they would refuse stops the command before anything is queued), the
// channel writes the write command queues with it, whether the mixed
// zero/full values it writes back are the linked device's, the moment a
// channel enable changes, which the main window answers with the write,
// and the moment new sensor types are acknowledged over the network, which
// it answers with the read-back of the system information.
#include <cstdint>
#include <string>

#include "link/signal.h"

namespace qmx::channels {

// How a write takes the AI alarm-limit boxes: the alarm write as signed
// 16-bit values; the long system block as signed 32-bit values, of which
// it sends the low 16 bits.
enum class AlarmLimitWidth { Bits16, Bits32 };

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
    // Converts the alarm-limit boxes of AI channels 0 to 7 (upper, then
    // lower limit, channel by channel) as a write of `width` takes them;
    // the first box whose value does not fit is thrown as
    // common::BoxRefused (common/refused_box.h), named with the range.
    virtual void convertAlarmLimits(AlarmLimitWidth width) = 0;

    // The AQ channel types (pushes their jobs) and the sensor types (pushes
    // job 5). Each traps its own failures.
    virtual void bt_WriteAQType_Click() = 0;
    virtual void Command3_Click() = 0;

    // A job-89 reply of the device linked now was decoded since its system
    // information: the write of job 90 may send the mixed values.
    virtual bool aiMixFromDevice() const = 0;
    // Raised when a channel's enable button has toggled the enable in the
    // system information, inside the button's trap.
    virtual link::Signal<>& enableToggled() = 0;
    // Raised when the device acknowledged new sensor types over the
    // network, inside the reply's trap: the system information it holds
    // changed, and the acknowledgement carries none of it (the serial echo
    // carries the codes, and they are shown from it).
    virtual link::Signal<>& sensorTypesAcknowledged() = 0;
};

}  // namespace qmx::channels
