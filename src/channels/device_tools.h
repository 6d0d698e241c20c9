#pragma once
// The device's own functions on the I/O page: the 18 lamps and the
// automatic lamp-board detection, the extended RAM test, the real-time
// clock with its week day, and the run, stop and clear of the device's
// program.
//
// The lamp-board job carries its on/off argument in its stack entry: the
// status text, the payload byte and the network offset come from the
// entry, so a job dispatched in between cannot change them.
//
// The builders fill the request of the link in use (its payload indexed
// from 0 on both links) inside their own traps and say whether it is
// complete; the decoders read a reply's payload.
#include <ctime>
#include <functional>

#include "channels/channels_panel.h"
#include "channels/channels_state.h"
#include "common/bytes.h"
#include "common/error_log.h"
#include "link/engine.h"
#include "link/rows.h"

namespace qmx::channels {

inline constexpr const char* kClearCodeQuestion = "停止下位机运行并清除下位机指令\r\n\r\n是否确认？";

// The week-day list's index of a day of the week counted 1 Sunday to
// 7 Saturday: Monday 0 ("一") to Sunday 6 ("日").
int weekDayIndex(int sundayFirst);

class DeviceTools {
public:
    using Clock = std::function<std::tm()>;

    // `localNow` is the PC's local time that "初始化" reads once for both
    // pickers: the window's own clock.
    DeviceTools(link::Engine& engine, ChannelsPanel& panel, ChannelsState& state, common::ErrorLog& log,
                Clock localNow = &common::ErrorLog::localNow);

    // ---- lamps and lamp-board detection
    void LightState_Click(int index);
    void cmdCheckLight_Click();
    void cmdStopCheck_Click();
    // The lamps' write, the same 18 bytes on both links.
    bool SetLightState(link::Job& j);
    // The entry's argument (1 on, 0 off) as the payload's byte.
    bool CheckLight(link::Job& j);

    // ---- extended RAM test
    void bt_CheckRAM_Click();
    // The test's result byte, by the link that answered.
    void DistributeRAMCheck(common::ByteView payload);

    // ---- real-time clock
    void cmdReclock_Click();
    void cmdWrclock_Click();
    void cmdNowclock_Click();
    void clkDate_Change();
    // The serial write carries the week day in the clock block; the
    // network one writes it by itself.
    bool WriteClock_S(link::Job& j);
    bool WriteClock_E(link::Job& j);
    bool WriteWeekDay_E(link::Job& j);
    // The clock's replies: the serial read (its echo of a write leaves the
    // controls and the week day as they are), the network read and its week
    // day.
    void decodeClock(common::ByteView payload, bool echo);
    void decodeNetClock(common::ByteView payload);
    void decodeWeekDay(common::ByteView payload);

    // ---- the lamps' replies
    void decodeLamps(common::ByteView payload);
    void DistributeLightState(common::ByteView payload);

    // ---- the device's program
    void bt_RunStop_Click();
    void cmdClearCode_Click();
    bool RunStop(link::Job& j);
    bool ClearCode(link::Job& j);
    void decodeRunStopEcho();

    link::Engine& engine() { return e_; }
    ChannelsPanel& panel() { return f_; }
    common::ErrorLog& log() { return log_; }

private:
    void checkLight(std::int32_t on);
    // The clock block's first seven bytes from the pickers.
    common::Bytes clockBlock() const;
    int weekDayCode() const { return f_.Combo_WeekDay.listIndex() + 1; }

    link::Engine& e_;
    ChannelsPanel& f_;
    ChannelsState& st_;
    common::ErrorLog& log_;
    Clock localNow_;
};

}  // namespace qmx::channels
