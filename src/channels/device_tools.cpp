/*
 * Runs the device tools: lamp toggling and lamp-board checks, the extended RAM test, the device
 * clock, and running, stopping or clearing the device program. The click handlers queue jobs on
 * the engine. The engine then calls the builders (SetLightState, CheckLight, WriteClock_S/E,
 * WriteWeekDay_E, RunStop, ClearCode), which fill j.out, and the decoders apply replies to the
 * panel and to ChannelsState. Each handler runs inside common::guarded under a handler name so
 * that failures reach the error log, and the builders return guarded's result. LampState and the
 * run/stop button's back color are shared between the click handlers, the builders and the
 * decoders.
 */
#include "channels/device_tools.h"

#include <algorithm>
#include <utility>

#include "channels/jobs_port.h"
#include "common/bytes.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "ui/color.h"

namespace qmx::channels {

namespace {

constexpr std::uint8_t kLampOn = 1;
constexpr std::uint8_t kLampOff = 0;


}  // namespace

// Maps a Sunday-first day number to a Monday-first list index: 2 (Monday) gives 0, 7 gives 5 and 1
// (Sunday) gives 6.
int weekDayIndex(int sundayFirst) { return sundayFirst == 1 ? 6 : sundayFirst - 2; }

// localNow supplies the local time that cmdNowclock_Click copies into the pickers.
DeviceTools::DeviceTools(link::Engine& engine, ChannelsPanel& panel, ChannelsState& state, common::ErrorLog& log,
                         Clock localNow)
    : e_(engine), f_(panel), st_(state), log_(log), localNow_(std::move(localNow)) {}

// ===================================================================
// Lamps and lamp-board detection
// ===================================================================

void DeviceTools::LightState_Click(int index) {
    common::guarded(log_, "LightState_Click(Form1)", [&] {
        // at() throws for an index outside 0 to 17 rather than touching memory past the array.
        auto& lamp = st_.LampState.at(static_cast<std::size_t>(index));
        // A value the device reported other than on or off stays as it is;
        // the write and the read-back go out all the same.
        if (lamp == kLampOn) {
            lamp = kLampOff;
            f_.LightState[index].setBackColor(ui::colors::ButtonFace);
        } else if (lamp == kLampOff) {
            lamp = kLampOn;
            f_.LightState[index].setBackColor(ui::colors::Green);
        }
        e_.push(JOB_READ_LIGHT_STATE);
        e_.push(JOB_WRITE_LIGHT_STATE);
    });
}

// Queues the lamp-check job pair with on as its argument; CheckLight later turns that argument
// into the request byte.
void DeviceTools::checkLight(std::int32_t on) { e_.push(link::JobPair{JOB_CHECK_LIGHT, NET_JOB_CHECK_LIGHT}, on); }

void DeviceTools::cmdCheckLight_Click() {
    common::guarded(log_, "cmdCheckLight_Click(Form1)", [&] { checkLight(1); });
}

void DeviceTools::cmdStopCheck_Click() {
    common::guarded(log_, "cmdStopCheck_Click(Form1)", [&] { checkLight(0); });
}

bool DeviceTools::SetLightState(link::Job& j) {
    // The same builder serves the serial and network lamp writes, and only the logged name
    // differs; it sends all 18 lamp bytes.
    return common::guarded(log_, j.out.serial() ? "SetLightState(Form1)" : "StoreLightState(Form1)",
                           [&] { j.out.assign(st_.LampState); });
}

bool DeviceTools::CheckLight(link::Job& j) {
    return common::guarded(log_, "CheckLight(Form1)", [&] {
        // The argument must fit in one byte; checkLight passes only 1 or 0.
        if (j.arg < 0 || j.arg > 255) throw Failure(failtext::kOverflow);
        const auto b = static_cast<std::uint8_t>(j.arg);
        j.out.assign({&b, 1});
    });
}

// ===================================================================
// Extended RAM test
// ===================================================================

void DeviceTools::bt_CheckRAM_Click() {
    common::guarded(log_, "bt_CheckRAM_Click(Form1)", [&] {
        const link::JobPair test{JOB_CHECK_RAM, NET_JOB_CHECK_RAM};
        // When the linked endpoint has no job for the RAM test, nothing is queued.
        if (e_.endpoint().jobOf(test) == link::kNoJob) return;
        e_.push(test, 0);
        e_.state().JobArg = 0;
    });
}

void DeviceTools::DistributeRAMCheck(common::ByteView payload) {
    common::guarded(log_, "DistributeRAMCheck(Form1)", [&] {
        // Bit i of the first byte colors shape i: red if the bit is set, green if it is clear; for
        // example, 0x05 makes shapes 0 and 2 red.
        const std::uint8_t result = common::u8(payload, 0);
        for (int i = 0; i < 8; ++i)
            f_.ram_sap[i].setBackColor((result >> i) & 1u ? ui::colors::Red : ui::colors::Green);
    });
}

// ===================================================================
// Real-time clock
// ===================================================================

void DeviceTools::cmdReclock_Click() {
    common::guarded(log_, "cmdReclock_Click(Form1)", [&] {
        // The network reads the week day by itself.
        e_.push(link::JobPair{JOB_READ_CLOCK, NET_JOB_READ_CLOCK});
        e_.push(link::JobPair{link::kNoJob, NET_JOB_READ_WEEKDAY});
    });
}

void DeviceTools::cmdWrclock_Click() {
    common::guarded(log_, "cmdWrclock_Click(Form1)", [&] {
        // The write is queued along with clock and week-day reads.
        e_.push(link::JobPair{JOB_READ_CLOCK, NET_JOB_READ_CLOCK});
        e_.push(link::JobPair{link::kNoJob, NET_JOB_READ_WEEKDAY});
        e_.push(link::JobPair{JOB_WRITE_CLOCK, NET_JOB_WRITE_CLOCK});
        e_.push(link::JobPair{link::kNoJob, NET_JOB_WRITE_WEEKDAY});
    });
}

void DeviceTools::cmdNowclock_Click() {
    common::guarded(log_, "cmdNowclock_Click(Form1)", [&] {
        // One reading for date and time: across midnight both come from
        // the same instant.
        const std::tm now = localNow_();
        // tm_year counts from 1900 and tm_mon from 0; the seconds are capped at 59 because tm_sec
        // may be 60 during a leap second.
        f_.clkDate.setDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
        f_.clkTime.setTime(now.tm_hour, now.tm_min, std::min(now.tm_sec, 59));
        f_.Combo_WeekDay.setListIndex(weekDayIndex(f_.clkDate.weekday()));
        // The freshly filled pickers are written to the device straight away.
        cmdWrclock_Click();
    });
}

void DeviceTools::clkDate_Change() {
    common::guarded(log_, "clkDate_Change(Form1)",
                    [&] { f_.Combo_WeekDay.setListIndex(weekDayIndex(f_.clkDate.weekday())); });
}

common::Bytes DeviceTools::clockBlock() const {
    // Layout of the seven bytes: year (little-endian) at 0 to 1, then month, day, hour, minute and
    // second at 2 to 6.
    common::Bytes b(7, 0);
    common::put16le(b, 0, static_cast<std::uint16_t>(f_.clkDate.year()));
    b[2] = static_cast<std::uint8_t>(f_.clkDate.month());
    b[3] = static_cast<std::uint8_t>(f_.clkDate.day());
    b[4] = static_cast<std::uint8_t>(f_.clkTime.hour());
    b[5] = static_cast<std::uint8_t>(f_.clkTime.minute());
    b[6] = static_cast<std::uint8_t>(f_.clkTime.second());
    return b;
}

bool DeviceTools::WriteClock_S(link::Job& j) {
    return common::guarded(log_, "WriteClock_S(Form1)", [&] {
        common::Bytes block = clockBlock();
        // The serial write carries the week-day code as an eighth byte, while the network sends it
        // in its own two-byte job (WriteWeekDay_E).
        block.push_back(static_cast<std::uint8_t>(weekDayCode()));
        j.out.assign(block);
    });
}

bool DeviceTools::WriteClock_E(link::Job& j) {
    return common::guarded(log_, "WriteClock_E(Form1)", [&] { j.out.assign(clockBlock()); });
}

bool DeviceTools::WriteWeekDay_E(link::Job& j) {
    return common::guarded(log_, "WriteWeekDay_E(Form1)", [&] {
        j.out.resize(2);
        common::put16le(j.out.bytes(), 0, static_cast<std::uint16_t>(weekDayCode()));
    });
}

// ===================================================================
// The device's program
// ===================================================================

void DeviceTools::bt_RunStop_Click() {
    common::guarded(log_, "bt_RunStop_Click(Form1)", [&] { e_.push(JOB_RUN_STOP); });
}

void DeviceTools::cmdClearCode_Click() {
    common::guarded(log_, "cmdClearCode_Click(Form1)", [&] {
        const auto answer = e_.dialogs().message(platform::MessageBox{
            kClearCodeQuestion, common::kAppTitle, platform::MessageButtons::YesNo, platform::MessageIcon::None});
        if (answer != platform::Answer::Yes) return;
        e_.push(link::JobPair{JOB_CLEAR_CODE, NET_JOB_CLEAR_CODE});
        e_.state().JobArg = 0;
    });
}

bool DeviceTools::RunStop(link::Job& j) {
    return common::guarded(log_, "RunStop(Form1)", [&] {
        // The direction is the button's at dispatch: stopped (button face)
        // asks to run, anything else to stop.
        const std::uint8_t code = f_.bt_RunStop.backColor() == ui::colors::ButtonFace ? 1 : 0;
        j.out.assign({&code, 1});
    });
}

bool DeviceTools::ClearCode(link::Job& j) {
    // The serial command is the whole request; the network write carries
    // one zero byte.
    return common::guarded(log_, "ClearCode(Form1)", [&] {
        if (!j.out.serial()) j.out.resize(1);
    });
}

// ===================================================================
// Replies of the clock, the lamps and the program
// ===================================================================

void DeviceTools::decodeClock(common::ByteView fr, bool echo) {
    // The echo of a write leaves the controls and the week day alone; a read reply enables the
    // clock controls and sets the week day.
    if (!echo) {
        f_.clkDate.setEnabled(true);
        f_.clkTime.setEnabled(true);
        f_.cmdWrclock.setEnabled(true);
        f_.cmdReclock.setEnabled(true);
        f_.cmdNowclock.setEnabled(true);
    }
    f_.clkDate.setDate(common::i16le(fr, 0), common::u8(fr, 2), common::u8(fr, 3));
    f_.clkTime.setTime(common::u8(fr, 4), common::u8(fr, 5), common::u8(fr, 6));
    // Byte 7 holds a 1-based day, and the list starts at 0.
    if (!echo) f_.Combo_WeekDay.setListIndex(common::u8(fr, 7) - 1);
}

void DeviceTools::decodeLamps(common::ByteView fr) {
    // Here 1 paints green and every other value paints the button face, unlike
    // DistributeLightState, which leaves unknown values unpainted.
    for (std::size_t i = 0; i < 18; ++i) {
        st_.LampState[i] = common::u8(fr, i);
        f_.LightState[static_cast<int>(i)].setBackColor(st_.LampState[i] == 1 ? ui::colors::Green
                                                                               : ui::colors::ButtonFace);
    }
}

void DeviceTools::decodeRunStopEcho() {
    // Each echo flips the button between button face and green, so the next RunStop request asks
    // for the opposite state.
    if (f_.bt_RunStop.backColor() == ui::colors::ButtonFace) f_.bt_RunStop.setBackColor(ui::colors::Green);
    else f_.bt_RunStop.setBackColor(ui::colors::ButtonFace);
}

void DeviceTools::DistributeLightState(common::ByteView payload) {
    common::guarded(log_, "DistributeLightState(Form1)", [&] {
        // A short reply sets the lamps it holds; the first one missing ends
        // the decode.
        for (std::size_t i = 0; i < 18; ++i) {
            st_.LampState[i] = common::u8(payload, i);
            if (st_.LampState[i] == 0) f_.LightState[static_cast<int>(i)].setBackColor(ui::colors::ButtonFace);
            else if (st_.LampState[i] == 1) f_.LightState[static_cast<int>(i)].setBackColor(ui::colors::Green);
        }
    });
}

void DeviceTools::decodeNetClock(common::ByteView b) {
    // Uses the same layout as clockBlock, but it neither enables the controls nor sets the week
    // day.
    f_.clkDate.setDate(common::i16le(b, 0), common::u8(b, 2), common::u8(b, 3));
    f_.clkTime.setTime(common::u8(b, 4), common::u8(b, 5), common::u8(b, 6));
}

void DeviceTools::decodeWeekDay(common::ByteView payload) {
    // A value the list refuses is logged here, so the pump resumes at once
    // instead of waiting for the time-out.
    common::guarded(log_, "wsckR_W_DataArrival(Form1)", [&] {
        // The day is a 16-bit little-endian value at offset 116 of the payload, counted from 1.
        const std::int16_t day = common::i16le(payload, 116);
        f_.Combo_WeekDay.setListIndex(day - 1);
    });
}

}  // namespace qmx::channels
