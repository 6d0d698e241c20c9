#pragma once
// What the link engine calls in the other subsystems: request builders the
// dispatcher runs, decoders and page callbacks the reply handler hands
// replies to, and the steps of the firmware and production chain. Each
// subsystem wires its own procedures here when the program is put
// together; the link does not know how they do their work.
//
// A hook that nobody wired fails like a call of a missing method, so a job
// whose procedure is not part of the program shows up in the error log
// instead of doing nothing silently.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/failure.h"

namespace qmx::link {

inline constexpr long kNoSuchMethod = 438;

// Calls `fn`, or fails naming the procedure when it is not wired.
template <class Fn, class... Args>
auto callHook(const Fn& fn, const char* name, Args&&... args) {
    if (!fn) throw Failure(std::string("对象不支持该属性或方法: ") + name, kNoSuchMethod);
    return fn(std::forward<Args>(args)...);
}

using Proc = std::function<void()>;

struct LinkServices {
    // --- request builders of the main window (system information, tags,
    // MAC address and gateway)
    Proc GetSysInfo, SetSysInfoFix, SetSysInfo;
    Proc GetPdtag, SetPdtag;
    Proc GetMAC, WriteMAC, WriteNetGate;

    // --- request builders of the channel services
    Proc SetSensorType, SetZero, SetFull, SetPrjval, SetAQPrjval, ExecuteSelfGain;
    Proc WriteDo, WriteAO, WriteClock_S, SetLightState;
    Proc WriteOrOutAQ, SetAQType, WriteAQDQ, ClearCode, CheckLight, RunStop, WriteAIWarning;
    Proc CheckRAM, GetAQZeroFull, GetAQDQ;

    // --- parameter pages
    Proc GetSlaveInfo, SetSlaveInfo, WriteZigbeeParam;
    Proc WriteCtrl, WriteSM, WriteResend, WriteSlave, WriteRongyu;
    Proc OnReadCtrl, OnReadResend, OnReadSlave, OnReadRongyu, OnReadSM;
    Proc DistributeSlaveInfo, ShowZigbeeParam, Cmd_SetDefault_Click;
    // The slave-device window: its Enabled property, and the stop of its
    // read time-out (check timer disabled, interval 0) on a slave reply.
    std::function<void(bool)> SlaveInfoFormEnable;
    Proc SlaveCheckTimerStop;
    // Link reset step 6: the ZigBee window's controls disabled.
    Proc DisableZigbeePage;
    // The ZigBee window's test button shown or hidden by the link choice.
    std::function<void(bool)> ShowZigbeeTest;

    // --- firmware and production chain
    Proc UpdateStart, UpdateBlockCount, UpdateBlock;
    std::function<void(const std::string& settings)> ReopenComm;
    Proc DownParaAndOrder, DownBin, DownBoot;

    // --- decoders of the main window
    Proc DecodeSysInfoSerial;  // reply 1 into SysInfo and the window
    Proc ShowSysInfo;
    Proc DecodePdtagSerial21, ShowPdTagSerial22;
    Proc DistributeMAC, DistributeNetGate;

    // --- decoders of the channel services
    Proc SetAQDQChange, DistributeAQZeroFullInfo, DistributeAQChnlType, DistributeRAMCheck;
    Proc DistributeAQDQ, DistributeAIWarning, DistributeAIMixZeroFull;

    // --- the AQ station, while it holds the link
    Proc OnDevReturnFromComm;

    // --- the network link: the device list made afresh at the start; both
    // sockets closed and the list emptied by the link reset
    Proc ResetDeviceList, NetLinkClose;

    // --- the network link's table: dispatches one job of the network
    // catalogue; sets keepJob to leave it on the stack
    std::function<void(std::int16_t job, bool& keepJob)> NetDispatchJob;

    // --- the program's end (exit button)
    Proc EndProgram;
};

}  // namespace qmx::link
