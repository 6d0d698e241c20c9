/*
 * Runs a framed request/reply exchange with a device over a serial port, and starts a network
 * variant whose jobs go to a service hook. Timer1 is the job pump: each tick it reads the job on
 * top of the main channel's stack and dispatches it through a catalogue row, whose builder fills a
 * frame that SendCommand completes with markers and a checksum. A row with a wait stops the pump
 * and starts the Timer2 time-out, and waitCommand_ records which command owns that wait.
 * Comm1_OnComm checks each reply and routes it by command byte to a decoder or hook that writes
 * the shared State and the form, then resumes the pump if the reply owns the wait. Stop, start,
 * pause and the firmware upgrade chain set or reset the timers, the port and the form as a whole.
 */
#include "link/form1_link.h"
#include "link/record_decoders.h"

#include <string>
#include <utility>

#include "common/bytes.h"
#include "common/crc.h"
#include "common/device_constants.h"
#include "common/module1.h"
#include "common/numconv.h"
#include "common/print_zone.h"
#include "link/comm_errors.h"
#include "platform/control_errors.h"

namespace qmx::link {

using common::State;
using platform::MessageBox;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Port settings in baud,parity,data,stop form: 9600 is the normal link speed, restored after an
// upgrade ends or times out, while 115200 is reopened through ReopenComm before the first firmware
// block.
constexpr const char* kSettings9600 = "9600,N,8,1";
constexpr const char* kSettings115200 = "115200,N,8,1";
// Comm1_OnComm sets FrameLen to the byte count plus 2, so replies of 298 bytes or more are never
// checked.
constexpr int kCrcCheckedBelow = 300;  // FrameLen below this gets its checksum tested

// Runs one step of a procedure that must reach its end state whatever a
// single step does (the link reset, the time-out): a failing step is left
// and the next one runs.
template <class Fn>
void step(Fn&& fn) {
    try {
        fn();
    } catch (...) {
    }
}

// Module1.CrcCheck on the frame buffer: over Frame[2 .. FrameLen-5].
std::int32_t crcOfBuffer(const common::SerialBuffer& b) {
    // A frame too short to hold a command gives 0xFFFF, which is nonzero, so Comm1_OnComm reports
    // it as a checksum error.
    if (b.FrameLen <= 6) return 0xFFFF;
    // The range runs from the command byte at index 2 through index FrameLen-5. When sending,
    // FrameLen is the frame length, so a 7-byte request covers only Frame[2], and the checksum
    // goes into bytes 3 and 4. A reply is counted 2 longer, so the range also covers its own two
    // checksum bytes, and a correct reply gives 0.
    const auto n = static_cast<std::size_t>(b.FrameLen - 6);
    return common::CrcCheck(common::slice(b.Frame, 2, n));
}

}  // namespace

// Keeps references to the state, form, dialogs, log, port and services, so all of them must
// outlive this object. comPath maps a port number to a device path and may be empty, in which case
// StartRun_Click and TestCom find no port.
Form1Link::Form1Link(State& state, common::Form1Controls& f, platform::Dialogs& dialogs, common::ErrorLog& log,
                     platform::SerialPort& comm1, LinkServices& services, ComPathFn comPath)
    : st_(state),
      f_(f),
      dialogs_(dialogs),
      log_(log),
      comm1_(comm1),
      svc_(services),
      comPath_(std::move(comPath)) {}

// The socket is held by pointer and not owned. Until it is set, the network start fails with the
// "no such method" failure.
void Form1Link::setDiscoverySocket(platform::UdpSocket& socket, std::string localAddress, std::uint16_t port) {
    discovery_ = &socket;
    discoveryAddress_ = std::move(localAddress);
    discoveryPort_ = port;
}

// Connects every timer, the port's receive event and the buttons to this object. The lambdas
// capture this, so the form must not raise these events once this object is gone.
void Form1Link::wire() {
    f_.Timer1.onTimer = [this] { Timer1_Timer(); };
    f_.Timer2.onTimer = [this] { Timer2_Timer(); };
    f_.timMscon.onTimer = [this] { timMscon_Timer(); };
    f_.Sleep_Timer.onTimer = [this] { Sleep_Timer_Timer(); };
    comm1_.setOnComm([this] { Comm1_OnComm(); });
    f_.cmdPause.onClick = [this] { cmdPause_Click(); };
    f_.cmdStop.onClick = [this] { cmdStop_Click(); };
    f_.cmdESC.onClick = [this] { cmdESC_Click(); };
    f_.StartRun.onClick = [this] { StartRun_Click(); };
    f_.optComm.wire(&ui::OptionButton::onClick, [this](int i) { optComm_Click(i); });
}

// Option 0 is the serial link and option 1 the network link, throughout this class.
bool Form1Link::serialChosen() const { return f_.optComm[0].value(); }

void Form1Link::message(const std::string& text) {
    dialogs_.message(MessageBox{text, common::kAppTitle, MessageButtons::Ok, MessageIcon::None});
}

// ===================================================================
// Job pump
// ===================================================================

void Form1Link::Timer1_Timer() {
    // Set to true by dispatch or by the network hook when the job on top must stay for the next
    // tick.
    bool keepJob = false;
    common::guarded(log_, "Timer1_Timer(Form1)", [&] {
        versionCopy_ = st_.SysInfo.InnerVersion;
        f_.Text2.setText("");
        // Cleared on every tick and set again only by firmware rows, so Timer2 takes the
        // upgrade-failure path only when the wait it ends belongs to a firmware block.
        st_.FlashPending = 0;
        const bool serial = f_.optComm[0].value();
        // Serial wins when both options read true.
        const bool network = !serial && f_.optComm[1].value();
        // With no link chosen nothing is sent, but the job is still popped after the lambda ends.
        if (!serial && !network) return;
        auto& ch = st_.MainChannel;
        // JobTop indexes the top entry. Outside 0..kJobStackLast the tick stops before reading the
        // stack, and the pop below is skipped as well.
        if (ch.JobTop < 0 || ch.JobTop > common::kJobStackLast) throw Failure(failtext::kSubscript);
        const std::int16_t job = ch.JobStack[static_cast<std::size_t>(ch.JobTop)];
        if (network) {
            // The hook receives keepJob and decides itself whether the job stays.
            callHook(svc_.NetDispatchJob, "NetDispatchJob", job, keepJob);
            return;
        }
        // The entry's argument is the job's sub-argument, whatever ran
        // since it was pushed.
        st_.JobArg = ch.topArg();
        // An unknown job number shows the status text and is popped like any other job.
        const SerialJobRow* row = catalogue_.find(job);
        if (!row) {
            f_.Text2.setText("无此功能号");
            return;
        }
        dispatch(*row, keepJob);
    });
    // The job is removed whether or not a step of the tick failed: a job
    // that cannot be dispatched would otherwise fail again on every tick.
    auto& ch = st_.MainChannel;
    // Index 0 is never popped here, so the bottom entry is dispatched again on every tick once the
    // jobs above it are gone.
    if (!keepJob && ch.JobTop > 0 && ch.JobTop <= common::kJobStackLast) --ch.JobTop;
}

// Stops the pump and starts the time-out with the row's wait. The row's command becomes the owner,
// so only its reply, or Timer2, restarts Timer1.
void Form1Link::armWait(const SerialJobRow& row) {
    f_.Timer1.setEnabled(false);
    f_.Timer2.setInterval(row.waitMs);
    f_.Timer2.setEnabled(true);
    waitCommand_ = row.command;
}

// Shows the row's status, runs its builder (which sends through SendCommand) and then applies the
// row's effect flags in a fixed order.
void Form1Link::dispatch(const SerialJobRow& row, bool& keepJob) {
    const auto& e = row.effects;
    auto showStatus = [&] {
        // With statusByJobArg, JobArg 1 selects status and 0 selects statusArg0; any other value
        // leaves the text as it was.
        if (row.statusByJobArg) {
            if (st_.JobArg == 1) f_.Text2.setText(row.status);
            else if (st_.JobArg == 0) f_.Text2.setText(row.statusArg0);
        } else if (row.status) {
            f_.Text2.setText(row.status);
        }
    };

    if (e.ramTest) {
        // The RAM test runs long: its watchdog is stretched before the
        // request goes out, and the bar shows that something happens.
        f_.timMscon.setEnabled(false);
        f_.timMscon.setInterval(8000);
        armWait(row);
        f_.timMscon.setEnabled(true);
        row.build(*this, row);
        // Starts the progress display with 9 as its count and shows it, so the long RAM test
        // visibly moves.
        common::ProgressStart(f_, 9, true);
        showStatus();
        return;
    }

    showStatus();
    // A firmware row reopens the port at 115200 only before block 0; later blocks keep the speed
    // already set.
    if (e.firmware) {
        if (e.reopenBeforeFirstBlock && st_.UpgradeBlockNo == 0)
            callHook(svc_.ReopenComm, "ReopenComm", std::string(kSettings115200));
        // Marks this tick as a firmware step, so a time-out of its wait aborts the upgrade in
        // Timer2.
        st_.FlashPending = 1;
    }
    // The request goes out before the wait is armed. A builder that throws leaves Timer1 running
    // with no wait, and the job is popped.
    row.build(*this, row);
    // Rows with a zero wait keep the pump running, so the next job follows on the next tick
    // without waiting for the reply.
    if (row.waitMs > 0) armWait(row);
    if (e.pumpIntervalAfterWait > 0) f_.Timer1.setInterval(e.pumpIntervalAfterWait);
    if (e.firmware) common::ProgressStep(f_, 1);
    // While any SlaveChanged flag is set, the job stays on the stack and runs again on the next
    // tick; once none is set, it is popped.
    if (e.slaveRows) {
        callHook(svc_.SlaveInfoFormEnable, "SlaveInfoFormEnable", true);
        bool anyLeft = false;
        for (bool changed : st_.SlaveChanged) anyLeft = anyLeft || changed;
        if (anyLeft) {
            keepJob = true;
        } else {
            callHook(svc_.SlaveInfoFormEnable, "SlaveInfoFormEnable", true);
        }
    }
}

// ===================================================================
// Serial frame and sender
// ===================================================================

void Form1Link::prepareFrame(std::uint8_t command, std::int16_t sendLen, std::int16_t replyLen) {
    // Zeroes a frame of sendLen bytes and puts the command at index 2; the markers and the
    // checksum are left for SendCommand. ReplyLen later becomes the receive threshold, so it must
    // match the reply's full length.
    if (sendLen < static_cast<std::int16_t>(common::kFrameOverhead)) throw Failure(failtext::kSubscript);
    st_.MainChannel.SendLen = sendLen;
    st_.MainChannel.ReplyLen = replyLen;
    st_.Serial.Frame.assign(static_cast<std::size_t>(sendLen), 0);
    st_.Serial.Frame[2] = command;
}

// Completes the frame from SendLen and sends it. For 7 bytes the layout is two start markers at 0
// and 1, the command at 2, the checksum low then high at 3 and 4, and two end markers at 5 and 6.
void Form1Link::SendCommand() {
    common::guarded(log_, "SendCommand(Form1)", [&] {
        auto& b = st_.Serial;
        const std::int16_t n = st_.MainChannel.SendLen;
        // Below 7 bytes the markers and the checksum would overlap.
        if (n < static_cast<std::int16_t>(common::kFrameOverhead)) throw Failure(failtext::kSubscript);
        const auto un = static_cast<std::size_t>(n);
        common::put8(b.Frame, 0, common::kFrameStart);
        common::put8(b.Frame, 1, common::kFrameStart);
        common::put8(b.Frame, un - 2, common::kFrameEnd);
        common::put8(b.Frame, un - 1, common::kFrameEnd);
        // FrameLen must be set before crcOfBuffer, which reads it to find the range.
        b.FrameLen = n;
        b.Crc = crcOfBuffer(b);
        common::put8(b.Frame, un - 4, static_cast<std::uint8_t>(b.Crc & 0xFF));
        common::put8(b.Frame, un - 3, static_cast<std::uint8_t>((b.Crc >> 8) & 0xFF));
        const std::uint8_t command = b.Frame[2];
        // Commands 4, 10 and 11 give the watchdog 5000 ms; replies 10 and 11 set the same interval
        // again.
        if (command == 4 || command == 10 || command == 11) f_.timMscon.setInterval(5000);
        // Stray bytes of an earlier exchange are dropped before the request
        // goes out; emptying the input afterwards could drop the beginning
        // of a reply that a fast device already sent.
        comm1_.flushInput();
        comm1_.write(b.Frame);
        // The watchdog runs from the moment the request is written; Comm1_OnComm turns it off on
        // the next receive event.
        f_.timMscon.setEnabled(true);
        // The receive event is asked to wait until ReplyLen bytes have arrived, so a reply shorter
        // than expected does not raise it and ends by the time-out.
        comm1_.setRThreshold(st_.MainChannel.ReplyLen);
    });
}

// ===================================================================
// Reply reception and dispatch
// ===================================================================

bool Form1Link::ownsWait(std::uint8_t command) const { return waitCommand_ < 0 || waitCommand_ == command; }

// A reply to a command that does not own the wait leaves Timer2 running; with no wait recorded
// (-1), any reply restarts the pump.
void Form1Link::resume(std::uint8_t command) {
    if (!ownsWait(command)) return;
    f_.Timer2.setEnabled(false);
    f_.Timer1.setEnabled(true);
    waitCommand_ = -1;
}

// Handles one receive event: reads the whole input, checks length, checksum and markers, then
// routes the reply by its command byte.
void Form1Link::Comm1_OnComm() {
    common::guarded(log_, "Comm1_OnComm(Form1)", [&] {
        ++st_.SerialReplyCount;
        f_.Text4.setText(std::to_string(st_.SerialReplyCount));
        f_.timMscon.setEnabled(false);
        auto& b = st_.Serial;
        // The frame buffer is replaced by what was read, so the request sent before is no longer
        // kept.
        b.Frame = comm1_.readAll();
        const auto count = b.Frame.size();
        // The count plus 2 makes crcOfBuffer cover the reply's checksum too. For 15 bytes read,
        // FrameLen is 17 and the range is 2..12, where bytes 11 and 12 hold the checksum.
        b.FrameLen = static_cast<std::int16_t>(count + 2);
        // Three bytes are the least for which the command byte and both end-marker reads stay
        // inside the buffer.
        if (count < 3) throw Failure(failtext::kSubscript);

        bool crcBad = false;
        if (b.FrameLen < kCrcCheckedBelow) {
            b.Crc = crcOfBuffer(b);
            if (b.Crc != 0) {
                // The error text is shown before the markers are tested, so a frame that fails
                // both still shows the checksum message.
                f_.Text2.setText("CRC 校验错误");
                crcBad = true;
            }
        }
        const auto& fr = b.Frame;
        // A frame without both marker pairs is dropped silently; the wait then ends only through
        // Timer2.
        if (fr[0] != common::kFrameStart || fr[1] != common::kFrameStart || fr[count - 2] != common::kFrameEnd ||
            fr[count - 1] != common::kFrameEnd)
            return;
        // A damaged reply is not decoded: the waiting job ends by its
        // time-out, as for a frame with wrong markers.
        if (crcBad) return;

        f_.Text2.setText("");
        // While the station view is open, every reply goes to its hook instead of the switch
        // below, and this path never resumes the pump.
        if (st_.AQStationOpen != 0) {
            callHook(svc_.OnDevReturnFromComm, "OnDevReturnFromComm");
            return;
        }
        dispatchReply(fr[2]);
    });
}

// Each case shows the reply's text and decodes it or calls a hook. Cases 1, 2, 3, 13, 18 and 21
// never call resume, so a wait armed for them ends only through Timer2.
void Form1Link::dispatchReply(std::uint8_t cmd) {
    auto text = [&] { f_.Text2.setText(serialReplyText(cmd)); };
    auto hook = [&](const Proc& p, const char* name) { callHook(p, name); };
    switch (cmd) {
        case 1: {
            text();
            hook(svc_.DecodeSysInfoSerial, "DecodeSysInfoSerial");
            if (f_.optComm[0].value()) {
                // Sensor codes 1, 2, 24 and 25 on any of channels 0 to 7 queue the mixed zero/full
                // read, but only on the serial link.
                bool mixed = false;
                for (std::size_t i = 0; i < 8; ++i) {
                    const auto c = st_.SysInfo.SensorCode[i];
                    mixed = mixed || c == 1 || c == 2 || c == 24 || c == 25;
                }
                if (mixed) st_.MainChannel.push(common::JOB_READ_AI_MIX_ZEROFULL);
            }
            hook(svc_.ShowSysInfo, "ShowSysInfo");
            break;
        }
        case 2:
            text();
            decodeZero();
            break;
        case 3:
            text();
            decodeFull();
            break;
        case 4:
            text();
            // Works like resume, but also restores the pump interval to PollInterval, which a
            // row's pumpIntervalAfterWait may have changed.
            if (ownsWait(cmd)) {
                f_.Timer2.setEnabled(false);
                f_.Timer1.setInterval(st_.PollInterval);
                f_.Timer1.setEnabled(true);
                waitCommand_ = -1;
            }
            break;
        case 5:
            decodeSensorEcho();
            text();
            resume(cmd);
            break;
        case 8:
            text();
            decodeAD();
            resume(cmd);
            break;
        case 9:
            text();
            decodeTemperatures();
            resume(cmd);
            break;
        case 10:
            text();
            resume(cmd);
            f_.timMscon.setInterval(5000);
            break;
        case 11:
            text();
            resume(cmd);
            f_.timMscon.setInterval(5000);
            break;
        case 12:
            text();
            decodeVoltages();
            resume(cmd);
            break;
        case 13:
            text();
            decodeDIDO();
            break;
        case 14:
            // No text() here: decodeDOEcho writes its own success or failure text.
            decodeDOEcho();
            resume(cmd);
            break;
        case 18:
            text();
            decodePrjval();
            break;
        case 19:
            resume(cmd);
            text();
            decodeClock(false);
            break;
        case 20:
            resume(cmd);
            text();
            decodeClock(true);
            break;
        case 21:
            text();
            hook(svc_.DecodePdtagSerial21, "DecodePdtagSerial21");
            break;
        case 22:
            resume(cmd);
            text();
            hook(svc_.ShowPdTagSerial22, "ShowPdTagSerial22");
            break;
        case 23:
            text();
            decodeLamps();
            resume(cmd);
            break;
        case 32:
            resume(cmd);
            text();
            hook(svc_.SlaveCheckTimerStop, "SlaveCheckTimerStop");
            hook(svc_.DistributeSlaveInfo, "DistributeSlaveInfo");
            break;
        case 34:
            resume(cmd);
            // A pending pair write is consumed once and turned into JobArg 3.
            if (st_.AQPairWrite != 0) {
                st_.JobArg = 3;
                st_.AQPairWrite = 0;
            }
            text();
            break;
        case 35:
            resume(cmd);
            text();
            hook(svc_.DistributeAQZeroFullInfo, "DistributeAQZeroFullInfo");
            break;
        case 37:
            resume(cmd);
            text();
            hook(svc_.DistributeMAC, "DistributeMAC");
            break;
        case 38:
            text();
            resume(cmd);
            // The skip flag is consumed by one reply, which then leaves out the SetAQDQChange
            // hook.
            if (st_.SkipAQViewRefresh != 0) st_.SkipAQViewRefresh = 0;
            else hook(svc_.SetAQDQChange, "SetAQDQChange");
            break;
        case 39:
            resume(cmd);
            text();
            hook(svc_.DistributeAQChnlType, "DistributeAQChnlType");
            break;
        case 40:
            resume(cmd);
            // Restarts the watchdog with a 5000 ms interval, whatever interval the request had.
            f_.timMscon.setEnabled(false);
            f_.timMscon.setInterval(5000);
            f_.timMscon.setEnabled(true);
            text();
            hook(svc_.DistributeRAMCheck, "DistributeRAMCheck");
            break;
        case 41:
            resume(cmd);
            text();
            decodeAQDQEcho();
            break;
        case 42:
            resume(cmd);
            text();
            hook(svc_.DistributeAQDQ, "DistributeAQDQ");
            break;
        case 44:
        case 45:
        case 46:
            resume(cmd);
            // Clears the job's sub-argument after these acknowledgements.
            st_.JobArg = 0;
            text();
            break;
        case 47:
            firmwareBlockAcknowledged();
            break;
        case 49:
            resume(cmd);
            text();
            decodeRunStopEcho();
            break;
        case 50:
            resume(cmd);
            text();
            hook(svc_.DistributeAIWarning, "DistributeAIWarning");
            break;
        case 52:
            defaultsRestored();
            break;
        case 57:
            resume(cmd);
            text();
            decodeZigbee();
            hook(svc_.ShowZigbeeParam, "ShowZigbeeParam");
            break;
        case 62:
            text();
            decodeLeiCheck();
            resume(cmd);
            break;
        case 65:
            // No text() here: decodeZigbeeTest sets the result text itself.
            decodeZigbeeTest();
            resume(cmd);
            break;
        case 66:
            text();
            hook(svc_.OnReadSlave, "OnReadSlave");
            resume(cmd);
            break;
        case 68:
            text();
            hook(svc_.OnReadResend, "OnReadResend");
            resume(cmd);
            break;
        case 70:
            text();
            hook(svc_.OnReadRongyu, "OnReadRongyu");
            resume(cmd);
            break;
        case 73:
            text();
            hook(svc_.OnReadSM, "OnReadSM");
            resume(cmd);
            break;
        case 75:
            text();
            hook(svc_.OnReadCtrl, "OnReadCtrl");
            resume(cmd);
            break;
        case 77:
            text();
            hook(svc_.DistributeNetGate, "DistributeNetGate");
            resume(cmd);
            break;
        case 79:
            text();
            decodeProfibus();
            resume(cmd);
            break;
        case 89:
            text();
            hook(svc_.DistributeAIMixZeroFull, "DistributeAIMixZeroFull");
            resume(cmd);
            break;
        default:
            // Write acknowledgements, and command bytes without a branch
            // ("无此功能号"): the text, then the pump goes on.
            text();
            resume(cmd);
            break;
    }
}

// Timer1 and Timer2 stay off while the completion steps run. They are restored as in resume at the
// end, and only when this reply owns the wait.
void Form1Link::firmwareBlockAcknowledged() {
    constexpr std::uint8_t cmd = 47;
    st_.JobArg = 0;
    const bool owns = ownsWait(cmd);
    if (owns) {
        f_.Timer2.setEnabled(false);
        f_.Timer1.setEnabled(false);
    }
    // The block counter says whether this was the last block; the bar only
    // shows progress.
    if (st_.UpgradeBlockCount > 0 && st_.UpgradeBlockNo >= st_.UpgradeBlockCount) {
        st_.UpgradeBlockNo = 0;
        st_.UpgradeBlockCount = 0;
        f_.ProgressBar.setValue(0);
        f_.ProgressBar.setVisible(false);
        f_.lb_ProgProc.setVisible(false);
        f_.Timer1.setInterval(st_.PollInterval);
        comm1_.setSettings(kSettings9600);
        // The upgrade states chain: MAIN moves to DEFAULTS and restores defaults, and reply 52
        // then moves it to PARAMS. BOOT leads to DownBin, IAP to DownBoot, and USER runs the start
        // sequence again. Any other state only resets the counters and the speed.
        switch (st_.UpgradeState) {
            case common::UPGRADE_MAIN:
                f_.Text2.setText("升级下位机成功");
                message("等待下位机初始化结束");
                st_.UpgradeState = common::UPGRADE_DEFAULTS;
                callHook(svc_.Cmd_SetDefault_Click, "Cmd_SetDefault_Click");
                break;
            case common::UPGRADE_BOOT:
                f_.Text2.setText("升级Boot成功");
                message("请为设备重新上电，重新上完电后再点我！");
                callHook(svc_.DownBin, "DownBin");
                break;
            case common::UPGRADE_IAP:
                f_.Text2.setText("升级IAP成功");
                callHook(svc_.DownBoot, "DownBoot");
                break;
            case common::UPGRADE_USER:
                f_.Text2.setText("升级下位机成功");
                StartRun_Click();
                break;
            default:
                break;
        }
    }
    if (owns) {
        f_.Timer2.setEnabled(false);
        f_.Timer1.setEnabled(true);
        waitCommand_ = -1;
    }
}

// The same wrap as firmwareBlockAcknowledged: the pump is off during the step and comes back only
// if this reply owns the wait.
void Form1Link::defaultsRestored() {
    constexpr std::uint8_t cmd = 52;
    const bool owns = ownsWait(cmd);
    if (owns) {
        f_.Timer2.setEnabled(false);
        f_.Timer1.setEnabled(false);
    }
    f_.Text2.setText("恢复默认参数成功");
    // Only inside the upgrade chain does this reply start the parameter download.
    if (st_.UpgradeState == common::UPGRADE_DEFAULTS) {
        st_.UpgradeState = common::UPGRADE_PARAMS;
        callHook(svc_.DownParaAndOrder, "DownParaAndOrder");
    }
    if (owns) {
        f_.Timer2.setEnabled(false);
        f_.Timer1.setEnabled(true);
        waitCommand_ = -1;
    }
}

// ===================================================================
// Time-out, watchdog, pause, firmware pause, exit, link reset
// ===================================================================

void Form1Link::Timer2_Timer() {
    // FlashPending comes from the tick that dispatched the job now waiting. Each UI step runs
    // under step(), so a failing control cannot stop the link from returning to the poll.
    if (st_.FlashPending == 0) {
        step([&] { f_.Text2.setText("通讯超时"); });
    } else {
        step([&] { f_.Text2.setText("系统升级超时"); });
        step([&] { message("通讯超时，系统升级失败！"); });
        // The upgrade blocks are replaced by two zeroed blocks of 512 bytes.
        step([&] { st_.UpgradeBlocks.assign(2, common::Bytes(512, 0)); });
        step([&] { f_.ProgressBar.setVisible(false); });
        step([&] { f_.lb_ProgProc.setVisible(false); });
        step([&] { f_.Timer1.setInterval(st_.PollInterval); });
        st_.UpgradeBlockCount = 0;
        st_.UpgradeBlockNo = 0;
        // Drops every queued job, so after a failed upgrade the pump finds only what is pushed
        // later.
        st_.MainChannel.clear();
        step([&] { comm1_.setSettings(kSettings9600); });
    }
    // With no owner left, the reply of any command can resume the pump again.
    waitCommand_ = -1;
    step([&] { f_.Timer1.setEnabled(true); });
    step([&] { f_.Timer2.setEnabled(false); });
}

// Fires only when no receive event came within its interval after a send. It counts and shows the
// miss and empties the serial input, but leaves restarting the pump to Timer2.
void Form1Link::timMscon_Timer() {
    common::guarded(log_, "timMscon_Timer(Form1)", [&] {
        f_.timMscon.setEnabled(false);
        ++st_.WatchdogCount;
        // The platform's number format keeps a place for the sign.
        const std::int32_t n = st_.WatchdogCount;
        // For example, 3 shows as " 3" and -2 as "-2".
        f_.Text3.setText(n < 0 ? std::to_string(n) : " " + std::to_string(n));
        if (f_.optComm[0].value()) comm1_.flushInput();
    });
}

// The button's caption holds the state: while it reads the pause text, a click stops the pump and
// the device check; otherwise a click starts both again.
void Form1Link::cmdPause_Click() {
    if (f_.cmdPause.caption() == "暂停") {
        f_.cmdPause.setCaption("继续");
        f_.timCheckDevice.setEnabled(false);
        f_.Timer1.setEnabled(false);
    } else {
        f_.cmdPause.setCaption("暂停");
        f_.timCheckDevice.setEnabled(true);
        f_.Timer1.setEnabled(true);
    }
}

// Starts a pause of ms milliseconds with the pump and the device check off and returns at once,
// always true; Sleep_Timer_Timer ends the pause.
bool Form1Link::Sleeping(std::int32_t ms) {
    f_.timCheckDevice.setEnabled(false);
    f_.Timer1.setEnabled(false);
    f_.Sleep_Timer.setInterval(ms);
    f_.Sleep_Timer.setEnabled(true);
    return true;
}

// Fires once: it turns itself off, drops any time-out, restarts the pump and runs the device check
// at 5000 ms.
void Form1Link::Sleep_Timer_Timer() {
    f_.timCheckDevice.setEnabled(false);
    f_.Timer2.setEnabled(false);
    f_.Timer1.setEnabled(true);
    f_.Sleep_Timer.setEnabled(false);
    f_.timCheckDevice.setInterval(5000);
    f_.timCheckDevice.setEnabled(true);
}

void Form1Link::cmdESC_Click() { callHook(svc_.EndProgram, "EndProgram"); }

// Each UI change runs under step(), so one control that fails does not keep the link and the
// counters below from being reset.
void Form1Link::cmdStop_Click() {
    auto& f = f_;
    auto show = [&](ui::Widget& w) { step([&] { w.setVisible(true); }); };
    auto enable = [&](ui::Widget& w, bool on) { step([&] { w.setEnabled(on); }); };
    auto clearText = [&](ui::TextBox& t) { step([&] { t.setText(""); }); };
    auto clearCombo = [&](ui::ComboBox& c) { step([&] { c.setText(""); }); };

    // 1, 2: the rows that some device types hide.
    show(f.chanl[9]);
    show(f.chanl[10]);
    show(f.ChnlSensor[9]);
    show(f.ChnlSensor[10]);
    show(f.prjTxt[9]);
    show(f.prjTxt[10]);
    for (int i : {9, 10, 20, 21, 31, 32}) show(f.ChnlDis[i]);
    show(f.cmdChnlEnable[9]);
    show(f.cmdChnlEnable[10]);
    for (int i = 4; i <= 7; ++i) {
        show(f.ChnlSensor[i]);
        show(f.prjTxt[i]);
        show(f.ChnlDis[i]);
        show(f.ChnlDis[i + 11]);
        show(f.ChnlDis[i + 22]);
        show(f.txt_LeiCkeck[i]);
        show(f.cmdChnlEnable[i]);
    }
    show(f.shpDI[3]);
    show(f.Label35[6]);
    step([&] { f.Label35[6].setCaption("DI3"); });
    // 3, 4, 5
    for (int i = 0; i < 16; ++i) step([&] { f.shpFlash[i].setBackColor(ui::colors::White); });
    for (int i = 0; i < 8; ++i) clearText(f.txt_LeiCkeck[i]);
    enable(f.clkDate, false);
    enable(f.clkTime, false);
    enable(f.cmdWrclock, false);
    enable(f.cmdReclock, false);
    enable(f.cmdNowclock, false);
    // 6
    step([&] { callHook(svc_.DisableZigbeePage, "DisableZigbeePage"); });
    // 7, 8, 9, 10, 11
    clearText(f.txtSubErr);
    clearText(f.txtSubcommIntv);
    clearText(f.txtSubWaitTime);
    // The reply counters restart from zero for the next run; Text4 is reset to match further down.
    st_.SerialReplyCount = 0;
    st_.NetReplyCount = 0;
    enable(f.StartRun, true);
    enable(f.cmdStop, false);
    step([&] { f.Timer1.setEnabled(false); });
    step([&] { f.Timer2.setEnabled(false); });
    step([&] { f.timMscon.setEnabled(false); });
    step([&] { f.timCheckDevice.setEnabled(false); });
    // A firmware pause still running would otherwise restart the pump on
    // a stopped link when it ends.
    step([&] { f.Sleep_Timer.setEnabled(false); });
    // With no owner and an empty job stack, nothing from the stopped run can be resumed or
    // dispatched.
    waitCommand_ = -1;
    st_.MainChannel.clear();
    // 12, 13
    enable(f.optComm[0], true);
    enable(f.optComm[1], true);
    enable(f.OpAqSingle, false);
    enable(f.OpAqUnion, false);
    // If the option cannot be read, the serial branch runs and the port is closed.
    bool serial = true;
    step([&] { serial = f.optComm[0].value(); });
    if (serial) {
        enable(f.ComPort, true);
        step([&] { comm1_.close(); });
    } else {
        step([&] { callHook(svc_.NetLinkClose, "NetLinkClose"); });
        clearText(f.Text2);
        step([&] {
            // Items are removed from the last index down, so removal never shifts an index still
            // to be visited.
            for (int i = f.cmbDevice.listCount() - 1; i >= 0; --i) f.cmbDevice.removeItem(i);
        });
        step([&] { f.cmbDevice.setVisible(false); });
    }
    // 14
    for (ui::TextBox* t : {&f.lblNUM, &f.txthardwarenum, &f.txtSeries, &f.txtInnerVersion, &f.txtModuleAddr,
                           &f.txtDevID, &f.txtPD_Tag, &f.txtPallTime, &f.txt_HardAddr, &f.txtCellPressure})
        clearText(*t);
    step([&] { f.lblVersion.setCaption(""); });
    for (int i = 0; i < 8; ++i) clearText(f.txt_AQjust[i]);
    // 15, 16, 17, 18
    enable(f.bt_AQAdjust, false);
    enable(f.Option1, false);
    enable(f.Option2, false);
    enable(f.Option3, false);
    clearCombo(f.ComboCold);
    enable(f.ComboCold, false);
    clearText(f.txtTempComp);
    for (int i = 0; i <= 32; ++i) clearText(f.ChnlDis[i]);
    st_.OrderText.clear();
    st_.FinalTestText.clear();
    for (int i = 0; i < 4; ++i) enable(f.bt_WriteOrOut[i], false);
    enable(f.bt_ReadAQZeroFull, false);
    // 19, 20, 21, 22, 23
    for (int i = 0; i < 2; ++i) {
        clearCombo(f.Combo6[i]);
        clearCombo(f.Combo7[i]);
        clearCombo(f.Combo8[i]);
        clearCombo(f.Combo9[i]);
        clearCombo(f.Combo10[i]);
        clearCombo(f.ComboMS[i]);
    }
    clearCombo(f.ComboADFilter);
    clearCombo(f.ComboADRate1);
    clearCombo(f.ComboADRate);
    step([&] { f.datePicker.setDate(1976, 4, 5); });
    step([&] { f.timePicker.setTime(0, 0, 0); });
    for (int i = 0; i < 11; ++i) clearCombo(f.ChnlSensor[i]);
    for (int i = 0; i < 8; ++i) {
        clearText(f.txtAQ[i]);
        // Each AQ setpoint box goes back to "10".
        step([&] { f.txtAQ_Set[i].setText("10"); });
    }
    for (int i = 0; i < 4; ++i) step([&] { f.shpDI[i].setFillColor(ui::colors::ButtonFace); });
    // 24
    for (int i = 0; i < 2; ++i) {
        enable(f.Combo6[i], false);
        enable(f.Combo7[i], false);
        enable(f.Combo8[i], false);
        enable(f.Combo9[i], false);
        enable(f.Combo10[i], false);
        enable(f.ComboMS[i], false);
    }
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.ComboADFilter, &f.ComboADRate1, &f.ComboADRate,
                                                            &f.datePicker, &f.timePicker, &f.opSingle, &f.opUnion,
                                                            &f.ophandornot[0], &f.ophandornot[1]})
        enable(*w, false);
    for (int i = 0; i < 11; ++i) enable(f.ChnlSensor[i], false);
    // 25
    step([&] { f.Text4.setText("0"); });
    step([&] { f.Text3.setText("0"); });
    st_.WatchdogCount = 0;
    st_.NetReplyCount = 0;
    // 26
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{
             &f.cmdGetSys, &f.cmdSetPara, &f.cmdClearCode, &f.cmdCheckLight, &f.cmdStopCheck, &f.cmdFreshAI,
             &f.cmd_ReadAIWarning, &f.cmd_WriteAIWarning, &f.Command3, &f.cmdSetZero, &f.cmdSetFull,
             &f.btSlaveShow, &f.btShowZigBee, &f.btReadProfibus, &f.cmdDO[0]})
        enable(*w, false);
    // 27, 28
    for (int i = 0; i < 11; ++i) {
        auto& b = f.cmdChnlEnable[i];
        enable(b, false);
        step([&] { b.setBackColor(ui::colors::ButtonFace); });
        step([&] { b.setFontBold(false); });
        step([&] { b.setCaption(""); });
    }
    for (int i = 0; i < 11; ++i) clearText(f.prjTxt[i]);
    for (int i = 0; i < 8; ++i) clearCombo(f.ComboType2[i]);
    for (int i = 0; i < 16; ++i) {
        clearText(f.txt_AQM[i]);
        clearText(f.txt_AQV[i]);
    }
    // 29
    enable(f.cmdSave, false);
    enable(f.bt_FindUpdataFile, false);
    enable(f.cmdPause, false);
    step([&] { f.cmdPause.setCaption("暂停"); });
    show(f.cmdSave);
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.cmdRead, &f.ReadTxtAndDown, &f.bt_Updata,
                                                            &f.bt_RunStop})
        enable(*w, false);
    show(f.cmdRead);
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.cmdSetAO, &f.cmdZFSave, &f.cmdZFCancel, &f.cmdRight,
                                                            &f.cmdLeft, &f.cmdEnter})
        enable(*w, false);
    step([&] { f.Option1.setValue(true); });
    enable(f.cmdWriteprj, false);
    // 30
    for (int i = 0; i < 4; ++i) clearText(f.txtIp[i]);
    for (int i = 0; i < 6; ++i) clearText(f.txt_MAC[i]);
    clearText(f.Text2);
    clearText(f.uPortTxt);
    clearText(f.cpuTxt);
    clearText(f.txt_RSDataTime[0]);
    clearText(f.txt_RSDataTime[1]);
    // 31, 32
    for (int i = 0; i < 18; ++i) step([&] { f.LightState[i].setBackColor(ui::colors::ScrollBar); });
    clearText(f.ScanCtrl);
    clearText(f.ScanInterval);
    clearText(f.txtDIPrevent);
    clearText(f.txtInnerVersion);
    for (int i = 0; i < 8; ++i) {
        step([&] { f.txtAQ_Set[i].setText("10"); });
        clearText(f.txt_AQjust[i]);
    }
    enable(f.bt_AQAdjust, false);
    enable(f.bt_AQAuto, false);
    // 33, 34
    step([&] { f.ProgressBar.setMax(1); });
    step([&] { f.ProgressBar.setValue(0); });
    step([&] { f.ProgressBar.setVisible(false); });
    for (int i = 0; i < 8; ++i) {
        step([&] { f.ram_sap[i].setBackColor(ui::colors::White); });
        step([&] { f.sapAI[i].setBackColor(ui::colors::White); });
    }
}

// ===================================================================
// Link choice and start
// ===================================================================

void Form1Link::optComm_Click(int index) {
    // Index 1 prepares the network link and index 0 the serial link; other indices change nothing.
    // AQSerialLink is 0 for the network and -1 for serial.
    common::guarded(log_, "optComm_Click(Form1)", [&] {
        if (index == 1) {
            callHook(svc_.ShowZigbeeTest, "ShowZigbeeTest", false);
            f_.bt_CheckRAM.setVisible(false);
            f_.StartRun.setEnabled(true);
            f_.ComPort.setVisible(false);
            f_.ComPort.setEnabled(false);
            f_.Text2.setText("点击“开始”后，请选择设备IP");
            f_.txtDevID.setText("");
            f_.txtPD_Tag.setText("");
            st_.AQSerialLink = 0;
        } else if (index == 0) {
            f_.StartRun.setEnabled(true);
            f_.ComPort.setVisible(true);
            f_.ComPort.setEnabled(true);
            // The port box shows the first entry of its list.
            f_.ComPort.setText(f_.ComPort.list(0));
            f_.Text2.setText("确保接线无误后，选择通信方式，点击“开始”按钮");
            f_.bt_CheckRAM.setVisible(true);
            callHook(svc_.ShowZigbeeTest, "ShowZigbeeTest", true);
            st_.AQSerialLink = -1;
        }
    });
}

// Any exception in either branch lands in the catch below, which restores the controls so that a
// new start is possible.
void Form1Link::StartRun_Click() {
    try {
        f_.cmdStop.setEnabled(true);
        f_.cmdStop.setFocus();
        f_.optComm[0].setEnabled(false);
        f_.optComm[1].setEnabled(false);
        f_.ComPort.setEnabled(false);
        f_.StartRun.setEnabled(false);
        f_.txtDevID.setFontBold(false);
        f_.txtPD_Tag.setFontBold(false);
        f_.OpAqSingle.setEnabled(true);
        f_.OpAqUnion.setEnabled(true);
        f_.OpAqSingle.setFocus();
        if (f_.optComm[0].value()) {
            f_.cmdReclock.setEnabled(true);
            f_.txtDevID.setText("");
            f_.txtPD_Tag.setText("");
            f_.timMscon.setInterval(5000);
            f_.Timer1.setInterval(st_.PollInterval);
            f_.cmdGetSys.setEnabled(true);
            for (int i = 0; i < 2; ++i) {
                f_.Combo6[i].setEnabled(true);
                f_.Combo7[i].setEnabled(true);
                f_.Combo8[i].setEnabled(true);
                f_.Combo9[i].setEnabled(true);
                f_.Combo10[i].setEnabled(true);
                f_.ComboMS[i].setEnabled(true);
            }
            f_.ComboCold.setEnabled(true);
            f_.ComboADFilter.setEnabled(true);
            f_.ComboADRate1.setEnabled(true);
            f_.ComboADRate.setEnabled(true);
            for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.Command3, &f_.cmdWriteprj, &f_.Cmd_LeiCheck,
                                                                    &f_.cmdSetZero, &f_.cmdSetFull, &f_.cmdZFSave})
                w->setEnabled(false);
            f_.cmdSave.setVisible(true);
            f_.cmdRead.setVisible(true);
            if (comm1_.isOpen()) comm1_.close();
            f_.Text2.setFontBold(false);
            f_.Text2.setText("运行开始................");
            // The port text is matched against COM1..COM128. For example, "COM3" gives index 2,
            // and port 3 is passed to comPath_. Text that matches none keeps the previous
            // ComPortIndex.
            if (f_.ComPort.listIndex() != -1) {
                const std::string chosen = f_.ComPort.text();
                for (int n = 1; n <= 128; ++n) {
                    if (chosen == "COM" + std::to_string(n)) {
                        st_.ComPortIndex = static_cast<std::int16_t>(n - 1);
                        break;
                    }
                }
            }
            const int port = st_.ComPortIndex + 1;
            const std::string path = comPath_ ? comPath_(port) : std::string();
            // The settings are applied before the port is opened.
            comm1_.setSettings(kSettings9600);
            // An empty path, including one from a missing comPath_, fails with kPortInvalid, which
            // the catch turns into the serial error text.
            if (path.empty())
                throw Failure(platform::commErrText(platform::commerr::kPortInvalid, ""),
                              platform::commerr::kPortInvalid);
            if (!comm1_.isOpen()) comm1_.open(path);
            common::ResetAQTypes(f_);
            using namespace common;
            // Fills the job stack with JOB_CIRCULAR_READ and the initial reads, then starts the
            // pump that works through them.
            st_.MainChannel.seed(JOB_CIRCULAR_READ,
                                 {JOB_READ_PROFIBUS, JOB_READ_AI_WARNING, JOB_READ_AQ_TYPE, JOB_READ_MAC,
                                  JOB_READ_NETGATE, JOB_READ_PRJVAL, JOB_READ_FULL, JOB_READ_ZERO,
                                  JOB_READ_LIGHT_STATE, JOB_READ_CLOCK, JOB_READ_SYSINFO, JOB_READ_PDTAG,
                                  JOB_READ_LEI_CHECK, JOB_READ_ZIGBEE});
            f_.Timer1.setEnabled(true);
        } else if (f_.optComm[1].value()) {
            f_.StartRun.setEnabled(false);
            f_.timMscon.setInterval(5000);
            f_.Timer1.setInterval(st_.PollInterval);
            f_.Timer1.setEnabled(false);
            f_.Text2.setFontBold(false);
            f_.Text2.setText("运行开始................");
            // Without a socket from setDiscoverySocket, the network start fails with the numbered
            // "no such method" failure.
            if (!discovery_) throw Failure("对象不支持该属性或方法: wsckDeviceQuery", kNoSuchMethod);
            // The socket only listens for announcements; nothing is sent on it.
            discovery_->setRemote("255.255.255.255", 12000);
            discovery_->bind(discoveryPort_, discoveryAddress_);
            f_.Text2.setText("正在查询设备，请稍候");
            callHook(svc_.ResetDeviceList, "ResetDeviceList");
        }
    } catch (const std::exception& e) {
        long number = 0;
        // Only a Failure carries an error number; any other exception is reported with 0 and its
        // own text.
        if (auto* fl = dynamic_cast<const Failure*>(&e)) number = fl->number();
        bool serial = true;
        // If the option cannot be read, the serial message and the serial controls are used.
        step([&] { serial = f_.optComm[0].value(); });
        if (serial) {
            dialogs_.message(MessageBox{CommErrText(number, e.what()), "请注意串行口错误!", MessageButtons::Ok,
                                        MessageIcon::Exclamation});
            step([&] {
                f_.optComm[0].setEnabled(true);
                f_.optComm[1].setEnabled(true);
                f_.ComPort.setEnabled(true);
                f_.StartRun.setEnabled(true);
                f_.cmdStop.setEnabled(false);
                f_.Text2.setText("请确认设置正确后,重新开始");
            });
        } else {
            dialogs_.message(MessageBox{WinsockErrText(number, e.what()), "请注意Winsock错误!", MessageButtons::Ok,
                                        MessageIcon::Exclamation});
            step([&] {
                f_.optComm[0].setEnabled(true);
                f_.optComm[1].setEnabled(true);
                f_.StartRun.setEnabled(true);
                f_.cmdStop.setEnabled(false);
                f_.Text2.setText("请排除错误原因后,重新开始");
            });
        }
    }
}

// Probes a port by opening and closing it. An already open port is closed and reported as usable.
// The port is passed to comPath_ as given, while StartRun passes ComPortIndex + 1. An empty path
// or any exception gives false.
bool Form1Link::TestCom(std::int16_t port) {
    try {
        comm1_.setSettings(kSettings9600);
        const std::string path = comPath_ ? comPath_(port) : std::string();
        if (path.empty()) return false;
        if (!comm1_.isOpen()) {
            comm1_.open(path);
            comm1_.close();
        } else {
            comm1_.close();
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ===================================================================
// Read requests of the read-back and the idle poll
// ===================================================================

namespace {
// Runs a request builder under the error log with its own tag, so a failing build is recorded
// under the request's name.
template <class Fn>
void readRequest(common::ErrorLog& log, const char* tag, Fn&& fn) {
    common::guarded(log, tag, std::forward<Fn>(fn));
}
}  // namespace

void Form1Link::GetZero() {
    readRequest(log_, "GetZero(Form1)", [&] {
        prepareFrame(2, 7, 51);
        SendCommand();
    });
}

void Form1Link::GetFull() {
    readRequest(log_, "GetFull(Form1)", [&] {
        // The 51-byte reply is 3 header bytes, 44 payload bytes read by decodeFull as 11 int32
        // values, 2 checksum bytes and 2 end markers.
        prepareFrame(3, 7, 51);
        SendCommand();
    });
}

// Alternates between calls: a measurement read chosen by MeasMode (9 for temperatures, 8 for AD,
// 12 for voltages), then the DI/DO read. For any other MeasMode the phase still flips, so nothing
// is sent and the next call reads DI/DO.
void Form1Link::ReadData() {
    readRequest(log_, "ReadData(Form1)", [&] {
        if (serialPollPhase_ == 0) {
            serialPollPhase_ = 1;
            switch (st_.MeasMode) {
                case 0: prepareFrame(9, 7, 29); break;
                case 1: prepareFrame(8, 7, 51); break;
                case 2: prepareFrame(12, 7, 51); break;
                default: return;
            }
            SendCommand();
        } else if (serialPollPhase_ == 1) {
            serialPollPhase_ = 0;
            // The poll's DI/DO read expects what the explicit read expects,
            // so that a battery byte is neither waited for in vain nor lost.
            ReadDIDO();
        }
    });
}

void Form1Link::ReadDIDO() {
    readRequest(log_, "ReadDIDO(Form1)", [&] {
        const bool battery = common::HasBattery(st_.SysInfo.DeviceCode, st_.SysInfo.InnerVersion);
        // The battery byte sits at offset 22, so a device with a battery answers 27 bytes and one
        // without answers 26.
        prepareFrame(13, 7, battery ? 27 : 26);
        SendCommand();
    });
}

void Form1Link::GetPrjval() {
    readRequest(log_, "GetPrjval(Form1)", [&] {
        prepareFrame(18, 7, 29);
        SendCommand();
    });
}

void Form1Link::ReadClock_S() {
    readRequest(log_, "ReadClock_S(Form1)", [&] {
        // The 15-byte reply holds the year as a 16-bit value at offsets 3 and 4, then month, day,
        // hour, minute, second and weekday at 5 to 10.
        prepareFrame(19, 7, 15);
        SendCommand();
    });
}

void Form1Link::GetLightState() {
    readRequest(log_, "GetLightState(Form1)", [&] {
        // The 25-byte reply holds one byte for each of 18 lamps, at offsets 3 to 20.
        prepareFrame(23, 7, 25);
        SendCommand();
    });
}

void Form1Link::GetAQType() {
    readRequest(log_, "GetAQType(Form1)", [&] {
        prepareFrame(39, 7, 15);
        SendCommand();
    });
}

void Form1Link::ReadFreshAI() {
    readRequest(log_, "ReadFreshAI(Form1)", [&] {
        prepareFrame(50, 7, 40);
        SendCommand();
    });
}

void Form1Link::buildLeiCheckWrite(const SerialJobRow& row) {
    // Converted before the frame is touched: a box that holds no number
    // stops the job with nothing sent.
    std::array<std::int32_t, 8> values{};
    for (int i = 0; i < 8; ++i) values[static_cast<std::size_t>(i)] = common::textToInteger<std::int32_t>(f_.txt_LeiCkeck[i].text());
    prepareFrame(row.command, row.sendLen, row.replyLen);
    for (std::size_t i = 0; i < 8; ++i)
        common::put16le(st_.Serial.Frame, 3 + 2 * i, static_cast<std::uint16_t>(values[i] & 0xFFFF));
    SendCommand();
}

void Form1Link::buildProfibusWrite(const SerialJobRow& row) {
    const int v = f_.ckProfibus.value();
    prepareFrame(row.command, row.sendLen, row.replyLen);
    // The checkbox value goes out as one byte at offset 3.
    common::put8(st_.Serial.Frame, 3, static_cast<std::uint8_t>(v));
    SendCommand();
}

// ===================================================================
// Decoders of the serial replies
// ===================================================================

// The reply up to its last payload byte, at frame offsets: the checksum and
// the end markers are not data, so a reply shorter than its layout ends its
// decoder where its payload ends.
common::ByteView Form1Link::replyBody() const {
    const auto& fr = st_.Serial.Frame;
    // A reply under 4 bytes gives an empty view. A 15-byte reply gives 11 bytes, offsets 0 to 10.
    const std::size_t n = fr.size() >= 4 ? fr.size() - 4 : 0;
    return common::ByteView(fr.data(), n);
}

// Zero points start at offset 3, right after the markers and the command byte.
void Form1Link::decodeZero() { decodeZeroRecord(st_, f_, replyBody(), 3); }

void Form1Link::decodeFull() {
    const common::ByteView fr = replyBody();
    // Reads 11 int32 values at offsets 3, 7 ... 43 into FullPoint and shows them in ChnlDis 22 to
    // 32. Channels with sensor code 24 or 25 also keep the value as their voltage or current full
    // point.
    for (std::size_t i = 0; i < 11; ++i) {
        const std::int32_t v = common::i32le(fr, 3 + 4 * i);
        st_.FullPoint[i] = v;
        f_.ChnlDis[static_cast<int>(22 + i)].setText(std::to_string(v));
        const auto code = st_.SysInfo.SensorCode[i];
        if (code == 24) st_.VFull[i] = v;
        if (code == 25) st_.IFull[i] = v;
    }
}

void Form1Link::decodeSensorEcho() {
    const common::ByteView fr = replyBody();
    for (std::size_t i = 0; i < 11; ++i) {
        const std::uint8_t code = common::u8(fr, 3 + i);
        st_.SysInfo.SensorCode[i] = code;
        // The sensor code is used directly as the combo's list index.
        f_.ChnlSensor[static_cast<int>(i)].setListIndex(code);
    }
}

void Form1Link::decodeAD() { decodeADRecord(st_, f_, replyBody(), 3); }

void Form1Link::decodeTemperatures() {
    decodeTemRecord(st_, f_, replyBody(), 3);
    // Cold-junction preview over channels 0 to 7.
    std::int32_t sum = 0;
    // Every channel from 0 to 7 must read between 2000 and 4000, or only "Error" is shown.
    // Otherwise the shown value is the mean of 3000 minus each reading; with all eight at 2990,
    // each adds 10, the sum is 80, and the result is 10.
    for (std::size_t i = 0; i < 8; ++i) {
        const std::int16_t t = st_.TemMeas[i];
        if (t < 2000 || t > 4000) {
            f_.Text_Average.setText("Error");
            return;
        }
        sum += 3000 - t;
    }
    f_.Text_Average.setText(std::to_string(common::toInteger<std::int32_t>(sum / 8.0)));
}

void Form1Link::decodeVoltages() { decodeVoltRecord(st_, f_, replyBody(), 3); }

void Form1Link::decodeDIDO() {
    // Offset 3 holds the DI byte, 4 the DO byte, 5 to 20 eight little-endian int16 AO values shown
    // divided by 1000, and 21 the hardware address.
    const common::ByteView fr = replyBody();
    st_.DIByte = common::u8(fr, 3);
    st_.DOByte = common::u8(fr, 4);
    for (std::size_t i = 0; i < 8; ++i) {
        st_.AOValue[i] = common::i16le(fr, 5 + 2 * i);
        f_.txtAQ[static_cast<int>(i)].setText(common::doubleText(st_.AOValue[i] / 1000.0));
    }
    st_.SysInfo.HardAddr = common::u8(fr, 21);
    f_.txt_HardAddr.setText(std::to_string(st_.SysInfo.HardAddr));
    f_.cmdSetAO.setEnabled(true);
    // The battery byte is there only in the longer reply of the devices
    // that have one; in the shorter reply byte 22 is the checksum.
    const bool battery = common::HasBattery(st_.SysInfo.DeviceCode, st_.SysInfo.InnerVersion);
    if (battery && fr.size() >= 23)
        f_.txtCellPressure.setText(common::doubleText(common::u8(fr, 22) / 10.0));
    else
        f_.txtCellPressure.setText("");
    // Output k is read from character 7 - k of the 8-character bit text, so the last character
    // gives output 0. A text of any other length turns every output off.
    const std::string doBits = common::ByteBits(log_, st_.DOByte);
    for (int k = 0; k < 2; ++k) {
        const bool on = doBits.size() == 8 && doBits[static_cast<std::size_t>(7 - k)] == '1';
        st_.DOBits[static_cast<std::size_t>(k)] = on ? 1 : 0;
        f_.cmdDO[k].setBackColor(on ? ui::colors::Green : ui::colors::ButtonFace);
        f_.cmdDO[k].setEnabled(true);
    }
    const std::string diBits = common::ByteBits(log_, st_.DIByte);
    for (int k = 0; k < 4; ++k) {
        const bool on = diBits.size() == 8 && diBits[static_cast<std::size_t>(7 - k)] == '1';
        st_.DIBits[static_cast<std::size_t>(k)] = on ? 1 : 0;
        f_.shpDI[k].setFillColor(on ? ui::colors::Green : ui::colors::ButtonFace);
    }
}

void Form1Link::decodeDOEcho() {
    // A successful write echoes the DO byte that the form last set.
    const std::uint8_t echo = common::u8(replyBody(), 3);
    f_.Text2.setText(echo == st_.DOByte ? "设置DO值成功" : "设置DO值失败");
}

void Form1Link::decodePrjval() { decodePrjRecord(f_, replyBody(), 3); }

// Reply 19 is a read: it enables the clock controls and sets the weekday from byte 10, where 1
// maps to list index 0. Reply 20 is the write's echo and only updates the date and time.
void Form1Link::decodeClock(bool echo) {
    const common::ByteView fr = replyBody();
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

void Form1Link::decodeLamps() {
    const common::ByteView fr = replyBody();
    for (std::size_t i = 0; i < 18; ++i) {
        // A lamp is green only for the value 1; every other value shows the button face.
        st_.LampState[i] = common::u8(fr, 3 + i);
        f_.LightState[static_cast<int>(i)].setBackColor(st_.LampState[i] == 1 ? ui::colors::Green
                                                                              : ui::colors::ButtonFace);
    }
}

// The reply's payload is not read: the colours come from AQDQState, and values other than 0 and 1
// leave a button's colour unchanged.
void Form1Link::decodeAQDQEcho() {
    for (std::size_t i = 0; i < 8; ++i) {
        if (st_.AQDQState[i] == 1) f_.cmdDQ3[static_cast<int>(i)].setBackColor(ui::colors::Green);
        else if (st_.AQDQState[i] == 0) f_.cmdDQ3[static_cast<int>(i)].setBackColor(ui::colors::LightGrey);
    }
}

void Form1Link::decodeRunStopEcho() {
    // The reply's content is not read: each echo flips the button between the button face and
    // green.
    if (f_.bt_RunStop.backColor() == ui::colors::ButtonFace) f_.bt_RunStop.setBackColor(ui::colors::Green);
    else f_.bt_RunStop.setBackColor(ui::colors::ButtonFace);
}

void Form1Link::decodeZigbee() { decodeZigbeeRecord(st_, replyBody(), 3); }

void Form1Link::decodeLeiCheck() { decodeLeiCheckRecord(f_, replyBody(), 3); }

void Form1Link::decodeZigbeeTest() {
    // The result byte at offset 3: 0 means success, 1 and 2 are the two known failures, and any
    // other value shows the unknown-error text.
    switch (common::u8(replyBody(), 3)) {
        case 0: f_.Text2.setText("测试zigbee成功"); break;
        case 1: f_.Text2.setText("测试zigbee失败:  设备未上线"); break;
        case 2: f_.Text2.setText("测试zigbee失败:  设备不通信"); break;
        default: f_.Text2.setText("测试zigbee失败:  未知错误"); break;
    }
}

void Form1Link::decodeProfibus() {
    // Any nonzero byte at offset 3 turns the checkbox on.
    if (common::u8(replyBody(), 3) != 0) {
        f_.ckProfibus.setValue(1);
        f_.ckProfibus.setCaption("开启");
    } else {
        f_.ckProfibus.setValue(0);
        f_.ckProfibus.setCaption("关闭");
    }
}

}  // namespace qmx::link
