#pragma once
// The device's own functions on the I/O page: the 18 lamps and the
// automatic lamp-board detection, the extended RAM test, the real-time
// clock with its week day, and the run, stop and clear of the device's
// program.
//
// The lamp-board job carries its on/off argument in its stack entry: the
// status text, the payload byte and the network offset come from the
// entry, so a job dispatched in between cannot change them.
#include <ctime>
#include <functional>

#include "channels/channels_panel.h"
#include "channels/channels_state.h"
#include "common/error_log.h"
#include "link/engine.h"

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
    void GetLightState();
    void LightState_Click(int index);
    void cmdCheckLight_Click();
    void cmdStopCheck_Click();
    void SetLightState();
    bool StoreLightState();
    // Sends the entry's argument (1 on, 0 off), which the pump has put in
    // JobArg.
    void CheckLight();

    // ---- extended RAM test
    void bt_CheckRAM_Click();
    void CheckRAM();
    void DistributeRAMCheck();

    // ---- real-time clock
    void ReadClock_S();
    void cmdReclock_Click();
    void cmdWrclock_Click();
    void cmdNowclock_Click();
    void clkDate_Change();
    void WriteClock_S();
    void WriteClock_E();
    void WriteWeekDay_E();
    // The clock's replies: the serial read (its echo of a write leaves the
    // controls and the week day as they are), the network read and its week
    // day.
    void decodeClock(bool echo);
    void decodeNetClock();
    void decodeWeekDay();

    // ---- the lamps' replies
    void decodeLamps();
    void DistributeLightState();

    // ---- the device's program
    void bt_RunStop_Click();
    void cmdClearCode_Click();
    void RunStop();
    void ClearCode();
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
