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


// A bare read request of `command`.
void readRequest(link::Engine& e, common::ErrorLog& log, const char* tag, std::uint8_t command, std::int16_t replyLen) {
    common::guarded(log, tag, [&] {
        e.prepareFrame(command, 7, replyLen);
        e.SendCommand();
    });
}

}  // namespace

int weekDayIndex(int sundayFirst) { return sundayFirst == 1 ? 6 : sundayFirst - 2; }

DeviceTools::DeviceTools(link::Engine& engine, ChannelsPanel& panel, ChannelsState& state, common::ErrorLog& log,
                         Clock localNow)
    : e_(engine), f_(panel), st_(state), log_(log), localNow_(std::move(localNow)) {}

// ===================================================================
// Lamps and lamp-board detection
// ===================================================================

void DeviceTools::LightState_Click(int index) {
    common::guarded(log_, "LightState_Click(Form1)", [&] {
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

void DeviceTools::GetLightState() { readRequest(e_, log_, "GetLightState(Form1)", 23, 25); }

void DeviceTools::checkLight(std::int32_t on) {
    if (e_.serialChosen()) e_.push(JOB_CHECK_LIGHT, on);
    else if (e_.networkChosen()) e_.push(NET_JOB_CHECK_LIGHT, on);
}

void DeviceTools::cmdCheckLight_Click() {
    common::guarded(log_, "cmdCheckLight_Click(Form1)", [&] { checkLight(1); });
}

void DeviceTools::cmdStopCheck_Click() {
    common::guarded(log_, "cmdStopCheck_Click(Form1)", [&] { checkLight(0); });
}

void DeviceTools::SetLightState() {
    common::guarded(log_, "SetLightState(Form1)", [&] {
        e_.prepareFrame(24, 25, 25);
        common::putBytes(e_.state().Serial.Frame, 3, st_.LampState);
        e_.SendCommand();
    });
}

bool DeviceTools::StoreLightState() {
    return common::guarded(log_, "StoreLightState(Form1)", [&] {
        e_.state().NetSendBuf.assign(st_.LampState.begin(), st_.LampState.end());
    });
}

void DeviceTools::CheckLight() {
    common::guarded(log_, "CheckLight(Form1)", [&] {
        const std::int32_t arg = e_.state().JobArg;
        if (arg < 0 || arg > 255) throw Failure(failtext::kOverflow);
        const auto b = static_cast<std::uint8_t>(arg);
        if (e_.serialChosen()) {
            e_.prepareFrame(44, 8, 8);
            e_.state().Serial.Frame[3] = b;
            e_.SendCommand();
        } else if (e_.networkChosen()) {
            e_.state().NetSendBuf.assign(1, b);
            e_.WriteCmd();
        }
    });
}

// ===================================================================
// Extended RAM test
// ===================================================================

void DeviceTools::bt_CheckRAM_Click() {
    common::guarded(log_, "bt_CheckRAM_Click(Form1)", [&] {
        if (e_.serialChosen()) e_.push(JOB_CHECK_RAM, 0);
        else if (e_.networkChosen()) e_.push(NET_JOB_CHECK_RAM, 0);
        else return;
        e_.state().JobArg = 0;
    });
}

void DeviceTools::CheckRAM() {
    common::guarded(log_, "CheckRAM(Form1)", [&] {
        e_.prepareFrame(40, 7, 8);
        e_.SendCommand();
    });
}

void DeviceTools::DistributeRAMCheck() {
    common::guarded(log_, "DistributeRAMCheck(Form1)", [&] {
        std::uint8_t result = 0;
        if (e_.serialChosen()) result = common::u8(e_.replyBody(), 3);
        else if (e_.networkChosen()) result = common::u8(e_.state().NetRecvBuf, 12);
        for (int i = 0; i < 8; ++i)
            f_.ram_sap[i].setBackColor((result >> i) & 1u ? ui::colors::Red : ui::colors::Green);
    });
}

// ===================================================================
// Real-time clock
// ===================================================================

void DeviceTools::ReadClock_S() { readRequest(e_, log_, "ReadClock_S(Form1)", 19, 15); }

void DeviceTools::cmdReclock_Click() {
    common::guarded(log_, "cmdReclock_Click(Form1)", [&] {
        if (e_.serialChosen()) {
            e_.push(JOB_READ_CLOCK);
        } else if (e_.networkChosen()) {
            e_.push(NET_JOB_READ_CLOCK);
            e_.push(NET_JOB_READ_WEEKDAY);
        }
    });
}

void DeviceTools::cmdWrclock_Click() {
    common::guarded(log_, "cmdWrclock_Click(Form1)", [&] {
        if (e_.serialChosen()) {
            e_.push(JOB_READ_CLOCK);
            e_.push(JOB_WRITE_CLOCK);
        } else if (e_.networkChosen()) {
            e_.push(NET_JOB_READ_CLOCK);
            e_.push(NET_JOB_READ_WEEKDAY);
            e_.push(NET_JOB_WRITE_CLOCK);
            e_.push(NET_JOB_WRITE_WEEKDAY);
        }
    });
}

void DeviceTools::cmdNowclock_Click() {
    common::guarded(log_, "cmdNowclock_Click(Form1)", [&] {
        // One reading for date and time: across midnight both come from
        // the same instant.
        const std::tm now = localNow_();
        f_.clkDate.setDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
        f_.clkTime.setTime(now.tm_hour, now.tm_min, std::min(now.tm_sec, 59));
        f_.Combo_WeekDay.setListIndex(weekDayIndex(f_.clkDate.weekday()));
        cmdWrclock_Click();
    });
}

void DeviceTools::clkDate_Change() {
    common::guarded(log_, "clkDate_Change(Form1)",
                    [&] { f_.Combo_WeekDay.setListIndex(weekDayIndex(f_.clkDate.weekday())); });
}

common::Bytes DeviceTools::clockBlock() const {
    common::Bytes b(7, 0);
    common::put16le(b, 0, static_cast<std::uint16_t>(f_.clkDate.year()));
    b[2] = static_cast<std::uint8_t>(f_.clkDate.month());
    b[3] = static_cast<std::uint8_t>(f_.clkDate.day());
    b[4] = static_cast<std::uint8_t>(f_.clkTime.hour());
    b[5] = static_cast<std::uint8_t>(f_.clkTime.minute());
    b[6] = static_cast<std::uint8_t>(f_.clkTime.second());
    return b;
}

void DeviceTools::WriteClock_S() {
    common::guarded(log_, "WriteClock_S(Form1)", [&] {
        common::Bytes block = clockBlock();
        block.push_back(static_cast<std::uint8_t>(weekDayCode()));
        e_.prepareFrame(20, 15, 15);
        common::putBytes(e_.state().Serial.Frame, 3, block);
        e_.SendCommand();
    });
}

void DeviceTools::WriteClock_E() {
    common::guarded(log_, "WriteClock_E(Form1)", [&] {
        e_.state().NetSendBuf = clockBlock();
        e_.WriteCmd();
    });
}

void DeviceTools::WriteWeekDay_E() {
    common::guarded(log_, "WriteWeekDay_E(Form1)", [&] {
        if (!e_.networkChosen()) return;
        common::Bytes b(2, 0);
        common::put16le(b, 0, static_cast<std::uint16_t>(weekDayCode()));
        e_.state().NetSendBuf = std::move(b);
        e_.WriteCmd();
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
        if (e_.serialChosen()) e_.push(JOB_CLEAR_CODE);
        else if (e_.networkChosen()) e_.push(NET_JOB_CLEAR_CODE);
        e_.state().JobArg = 0;
    });
}

void DeviceTools::RunStop() {
    common::guarded(log_, "RunStop(Form1)", [&] {
        // The direction is the button's at dispatch: stopped (button face)
        // asks to run, anything else to stop.
        const std::uint8_t code = f_.bt_RunStop.backColor() == ui::colors::ButtonFace ? 1 : 0;
        if (e_.serialChosen()) {
            e_.prepareFrame(49, 8, 8);
            e_.state().Serial.Frame[3] = code;
            e_.SendCommand();
        } else if (e_.networkChosen()) {
            e_.state().NetSendBuf.assign(1, code);
            e_.WriteCmd();
        }
    });
}

void DeviceTools::ClearCode() {
    common::guarded(log_, "ClearCode(Form1)", [&] {
        if (e_.serialChosen()) {
            e_.prepareFrame(43, 7, 7);
            e_.SendCommand();
        } else if (e_.networkChosen()) {
            e_.state().NetSendBuf.assign(1, 0);
            e_.WriteCmd();
        }
    });
}

// ===================================================================
// Replies of the clock, the lamps and the program
// ===================================================================

void DeviceTools::decodeClock(bool echo) {
    const common::ByteView fr = e_.replyBody();
    if (!echo) {
        f_.clkDate.setEnabled(true);
        f_.clkTime.setEnabled(true);
        f_.cmdWrclock.setEnabled(true);
        f_.cmdReclock.setEnabled(true);
        f_.cmdNowclock.setEnabled(true);
    }
    f_.clkDate.setDate(common::i16le(fr, 3), common::u8(fr, 5), common::u8(fr, 6));
    f_.clkTime.setTime(common::u8(fr, 7), common::u8(fr, 8), common::u8(fr, 9));
    if (!echo) f_.Combo_WeekDay.setListIndex(common::u8(fr, 10) - 1);
}

void DeviceTools::decodeLamps() {
    const common::ByteView fr = e_.replyBody();
    for (std::size_t i = 0; i < 18; ++i) {
        st_.LampState[i] = common::u8(fr, 3 + i);
        f_.LightState[static_cast<int>(i)].setBackColor(st_.LampState[i] == 1 ? ui::colors::Green
                                                                               : ui::colors::ButtonFace);
    }
}

void DeviceTools::decodeRunStopEcho() {
    if (f_.bt_RunStop.backColor() == ui::colors::ButtonFace) f_.bt_RunStop.setBackColor(ui::colors::Green);
    else f_.bt_RunStop.setBackColor(ui::colors::ButtonFace);
}

void DeviceTools::DistributeLightState() {
    common::guarded(log_, "DistributeLightState(Form1)", [&] {
        // A short reply sets the lamps it holds; the first one missing ends
        // the decode.
        for (std::size_t i = 0; i < 18; ++i) {
            st_.LampState[i] = common::u8(e_.state().NetRecvBuf, 12 + i);
            if (st_.LampState[i] == 0) f_.LightState[static_cast<int>(i)].setBackColor(ui::colors::ButtonFace);
            else if (st_.LampState[i] == 1) f_.LightState[static_cast<int>(i)].setBackColor(ui::colors::Green);
        }
    });
}

void DeviceTools::decodeNetClock() {
    const auto& b = e_.state().NetRecvBuf;
    f_.clkDate.setDate(common::i16le(b, 12), common::u8(b, 14), common::u8(b, 15));
    f_.clkTime.setTime(common::u8(b, 16), common::u8(b, 17), common::u8(b, 18));
}

void DeviceTools::decodeWeekDay() {
    // A value the list refuses is logged here, so the pump resumes at once
    // instead of waiting for the time-out.
    common::guarded(log_, "wsckR_W_DataArrival(Form1)", [&] {
        const std::int16_t day = common::i16le(e_.state().NetRecvBuf, 128);
        f_.Combo_WeekDay.setListIndex(day - 1);
    });
}

}  // namespace qmx::channels
