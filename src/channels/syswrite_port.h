#pragma once
// Offered by channels to mainwin (the system-information write): the
// channel boxes the write block carries, the conversions of the alarm
// limits and of the AQ engineering values that the channels' own writes
// make (so that the block sends them in the same form, and a box they
// would refuse stops the command before anything is queued), the
// channel writes the write command queues with it, whether the mixed
// zero/full values it writes back are the linked device's, a press of a
// channel's enable button, which the main window answers with the write,
// and the moment new sensor types are acknowledged over the network, which
// it answers with the read-back of the system information.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "link/signal.h"
#include "ui/control.h"

namespace qmx::channels {

// How an engineering value box stands for a write: a number within 16
// bits, no number, or a number beyond 16 bits. A number beyond 32 bits
// fails the check itself (a conversion failure for the caller's trap).
enum class PrjvalCheck { Ok, NotNumber, OutOfRange };

class SysWritePort {
public:
    virtual ~SysWritePort() = default;

    // The sensor type chosen for AI channel `i` (0..10); -1 for none.
    virtual int sensorIndex(int i) const = 0;
    // The engineering calibration value of AI channel `i` (0..10), as typed.
    virtual std::string prjvalText(int i) const = 0;
    // That box checked as the channels' own write checks it; its value in
    // `value` when it is Ok.
    virtual PrjvalCheck checkPrjval(int i, std::int16_t& value) const = 0;
    // The box itself, for a refusal to select.
    virtual ui::Widget& prjvalBox(int i) = 0;
    // For AQ channel `i` (0..7): its engineering value and its AI alarm
    // limits, as typed.
    virtual std::string aqPrjvalText(int i) const = 0;
    virtual std::string aiUpText(int i) const = 0;
    virtual std::string aiDownText(int i) const = 0;
    // The boxes as the channels' own writes take them, so that a value goes
    // to the device in the one form whichever write carries it. Each throws
    // the first box that does not convert as common::BoxRefused
    // (common/refused_box.h), named with its range:
    // the alarm limits of AI channels 0 to 7, upper then lower limit,
    // channel by channel, as the alarm write sends them;
    virtual std::array<std::int16_t, 16> alarmLimits() = 0;
    // the AQ engineering values of channels 0 to 7, as their own write
    // ("校准设置") takes them;
    virtual std::array<std::int16_t, 8> aqPrjvals() = 0;
    // the output kinds of AQ channels 0 to 7, the item of each list (a
    // list without one is refused);
    virtual std::array<std::uint8_t, 8> aqKinds() = 0;
    // the kinds the AQ channel-type write sends, as its button takes them:
    // nothing when it sends none (no kind option chosen, or channel 0 or 1
    // without a kind yet).
    virtual std::optional<std::array<std::uint8_t, 8>> aqTypeWrite() = 0;

    // The AQ channel types (pushes their jobs) and the sensor types (pushes
    // job 5). Each traps its own failures.
    virtual void bt_WriteAQType_Click() = 0;
    virtual void Command3_Click() = 0;

    // A job-89 reply of the device linked now was decoded since its system
    // information: the write of job 90 may send the mixed values.
    virtual bool aiMixFromDevice() const = 0;
    // Raised when a channel's enable button is pressed, inside the
    // button's trap, with the channel and the enable it is to have: the
    // write that carries it makes it the system information's, and shows
    // it (showEnable), only once that write is queued.
    virtual link::Signal<int, std::uint8_t>& enableToggled() = 0;
    // Channel `i`'s enable button shows the enable the system information
    // holds.
    virtual void showEnable(int i) = 0;
    // Raised when the device acknowledged new sensor types over the
    // network, inside the reply's trap: the system information it holds
    // changed, and the acknowledgement carries none of it (the serial echo
    // carries the codes, and they are shown from it).
    virtual link::Signal<>& sensorTypesAcknowledged() = 0;
};

}  // namespace qmx::channels
