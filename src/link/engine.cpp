/*
 * The main window's link engine: the constructor builds the main endpoint over the shared
 * LinkState and hands it hooks that write to the status line, read the link from the two options
 * and cap the receive threshold by registered reply lengths. wire() connects the timers, the
 * serial port, the sockets and the buttons to the handlers, so nothing reaches the engine before
 * it runs. The start handler opens the port, or binds the discovery socket, and seeds the stack.
 * The stop handler undoes this control by control and then raises linkStopped. The watchdog, the
 * pause and the timed pause only switch Timer1, Timer2, timMscon and timCheckDevice on and off.
 */
#include "link/engine.h"

#include <algorithm>
#include <utility>

#include "common/device_constants.h"
#include "link/comm_errors.h"
#include "link/engine.h"
#include "platform/control_errors.h"
#include "platform/failure.h"

namespace qmx::link {

using platform::MessageBox;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Passed to setSettings before each open, both on start and in TestCom: 9600 baud, no parity, 8
// data bits, 1 stop bit.
constexpr const char* kSettings9600 = "9600,N,8,1";


}  // namespace

// Members are built in declaration order, and main_ comes after both sockets and after
// serialReplyLengths_ and heldReply_, so the pointers and captures the endpoint gets refer to
// constructed objects. Its Parts give owner tag 0, no trap tags of its own for the reply handlers,
// no least datagram length, and a refusal text for read and for write.
Engine::Engine(platform::EventLoop& loop, LinkState& state, LinkPanel& panel, platform::Dialogs& dialogs,
               common::ErrorLog& log, platform::SerialPort& comm1, ComPathFn comPath, NetLinkConfig config)
    : loop_(loop),
      st_(state),
      f_(panel),
      dialogs_(dialogs),
      log_(log),
      comm1_(comm1),
      comPath_(std::move(comPath)),
      config_(std::move(config)),
      wsckDeviceQuery_(loop),
      wsckR_W_(loop),
      main_(Endpoint::Parts{state,
                            JobPump::Wiring{state.MainChannel, panel.Timer1, panel.Timer2, &panel.timMscon,
                                            state.PollInterval, log, "Timer1_Timer(Form1)", true},
                            &comm1, &wsckR_W_, 0, "SendCommand(Form1)", "ReadCmd(Form1)", "WriteCmd(Form1)",
                            nullptr, nullptr, 0, "读服务响应错误", "写服务失败"}) {
    // The pump's hooks all write to Text2, which is the status line: beforeTick clears it, so each
    // tick starts from an empty status.
    auto& pump = main_.pump();
    pump.beforeTick = [this] { f_.Text2.setText(""); };
    pump.status = [this](const char* text) { f_.Text2.setText(text); };
    pump.noRow = [this](std::int16_t) { f_.Text2.setText("无此功能号"); };
    pump.timedOut = [this] { f_.Text2.setText("通讯超时"); };
    // The options are read on every call, so a tick always follows the option currently set; with
    // neither option set, no job is dispatched.
    main_.linkInUse = [this]() -> std::optional<LinkKind> {
        if (f_.optComm[0].value()) return LinkKind::Serial;
        if (f_.optComm[1].value()) return LinkKind::Network;
        return std::nullopt;
    };
    main_.beforeSerialWrite = [this] { heldReply_.clear(); };
    // For example, with command 5 registered as (4, 9) and a row that expects 9 bytes, the
    // threshold is min(9, 4) = 4, so the port reports once the shorter reply is in. A command with
    // no registered lengths uses the row's own length.
    main_.replyThreshold = [this](std::uint8_t command, std::int16_t replyLen) {
        if (const auto l = serialReplyLengths_.find(command); l != serialReplyLengths_.end())
            return std::min(replyLen, l->second.first);
        return replyLen;
    };
    main_.replyDecoded = [this](const ReplyKey& key) { events.replyDecoded.raise(key); };
    // A command byte without a row: its text, then the pump goes on.
    ReplyRow unknown;
    unknown.status = "无此功能号";
    unknown.pump = PumpEffect::Resume;
    main_.unknownSerialReply = std::move(unknown);
    addOwnRows();
}

Engine::~Engine() = default;

// Assigns each handler once; it must be called after construction and before the link is used.
void Engine::wire() {
    f_.Timer1.onTimer = [this] { Timer1_Timer(); };
    f_.Timer2.onTimer = [this] { Timer2_Timer(); };
    f_.timMscon.onTimer = [this] { timMscon_Timer(); };
    f_.Sleep_Timer.onTimer = [this] { Sleep_Timer_Timer(); };
    f_.timCheckDevice.onTimer = [this] { timCheckDevice_Timer(); };
    comm1_.setOnComm([this] { Comm1_OnComm(); });
    wsckDeviceQuery_.setOnDataArrival([this](std::size_t n) { wsckDeviceQuery_DataArrival(n); });
    wsckR_W_.setOnDataArrival([this](std::size_t n) { wsckR_W_DataArrival(n); });
    f_.cmdPause.onClick = [this] { cmdPause_Click(); };
    f_.cmdStop.onClick = [this] { cmdStop_Click(); };
    f_.cmdESC.onClick = [this] { cmdESC_Click(); };
    f_.StartRun.onClick = [this] { StartRun_Click(); };
    f_.optComm.wire(&ui::OptionButton::onClick, [this](int i) { optComm_Click(i); });
    f_.cmbDevice.onClick = [this] { cmbDevice_Click(); };
}

// The link's own rows: the device-type conversion, which no handler pushes
// (its reply has no branch and shows "无此功能号"), and the read of the user
// block, which appends the block to its file and leaves the pump to the
// time-out.
void Engine::addOwnRows() {
    JobRow convert;
    convert.job = JOB_CHANGE_DEVICE_TYPE;
    convert.name = "JOB_CHANGE_DEVICE_TYPE";
    convert.status = StatusText::of("正在转换设备类型");
    // The serial row's command and lengths; its wait is the longest one set in this file.
    convert.command = 63;
    convert.sendLen = 7;
    convert.replyLen = 7;
    convert.send = Send::Frame;
    convert.wait.ms = 12000;
    main_.serialJobs().add(std::move(convert));

    JobRow userBlock;
    userBlock.job = NET_JOB_READ_USERBLOCK;
    userBlock.name = "JOB_READ_USERBLOCK";
    userBlock.object = common::OBJ_USER_BLOCK;
    userBlock.subindex = 0;
    userBlock.send = Send::Read;
    userBlock.wait.ms = 10000;
    main_.netJobs().add(std::move(userBlock));

    ReplyRow stored;
    stored.status = "正在将数据写入文件，请等待……";
    // The local JobRow named userBlock hides the member function here, so the call must go through
    // this->.
    stored.decode = [this](Reply& r) { this->userBlock(r.bytes()); };
    addNetReadReply(common::OBJ_USER_BLOCK, 0, std::move(stored));
}

void Engine::setSerialReplyLengths(std::uint8_t command, std::int16_t shorter, std::int16_t longer) {
    // The pair is always stored as (shorter, longer): a call with (9, 4) stores (4, 9).
    if (shorter > longer) std::swap(shorter, longer);
    // A second registration for the same command throws rather than overwriting the first.
    if (!serialReplyLengths_.emplace(command, std::make_pair(shorter, longer)).second)
        throw std::logic_error("serial command " + std::to_string(command) + " has reply lengths already");
}

void Engine::reseed(const std::vector<std::int16_t>& jobs) {
    // With neither option set, the stack is left untouched.
    if (serialChosen()) st_.MainChannel.seed(serialSeed_.idlePoll, jobs);
    else if (networkChosen()) st_.MainChannel.seed(netSeed_.idlePoll, jobs);
}

bool Engine::serialChosen() const { return f_.optComm[0].value(); }
bool Engine::networkChosen() const { return f_.optComm[1].value(); }

void Engine::resetForNewRun() {
    // The sockets are closed first, then the held bytes are dropped, then the endpoint forgets its
    // requests and its wait.
    closeSockets();
    heldReply_.clear();
    main_.resetForNewRun();
}

void Engine::message(const std::string& text) {
    dialogs_.message(MessageBox{text, common::kAppTitle, MessageButtons::Ok, MessageIcon::None});
}

// ===================================================================
// Watchdog, pause, timed pause, exit, link reset
// ===================================================================

void Engine::timMscon_Timer() {
    common::guarded(log_, "timMscon_Timer(Form1)", [&] {
        // The watchdog is one-shot: it disables itself, and only a sender re-arms it.
        f_.timMscon.setEnabled(false);
        ++st_.WatchdogCount;
        // The platform's number format keeps a place for the sign.
        const std::int32_t n = st_.WatchdogCount;
        // For example, a count of 7 shows as " 7" and -2 shows as "-2".
        f_.Text3.setText(n < 0 ? std::to_string(n) : " " + std::to_string(n));
        if (serialChosen()) {
            // On serial, a partial reply that never completed is dropped and the port's input is
            // flushed, so the next reply starts from a clean buffer.
            heldReply_.clear();
            comm1_.flushInput();
        }
    });
}

void Engine::cmdPause_Click() {
    // The state is kept only in the caption. Pausing stops polling and the presence check, but
    // leaves Timer2 and the watchdog as they are.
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

// Arms Sleep_Timer for ms and stops polling and the presence check until it fires; the result is
// always true.
bool Engine::Sleeping(std::int32_t ms) {
    f_.timCheckDevice.setEnabled(false);
    f_.Timer1.setEnabled(false);
    f_.Sleep_Timer.setInterval(ms);
    f_.Sleep_Timer.setEnabled(true);
    return true;
}

void Engine::Sleep_Timer_Timer() {
    // Timer2 is stopped so that a time-out armed before the pause cannot fire. The presence check
    // comes back at 5000 ms whatever its earlier interval was, and on either link.
    f_.timCheckDevice.setEnabled(false);
    f_.Timer2.setEnabled(false);
    f_.Timer1.setEnabled(true);
    f_.Sleep_Timer.setEnabled(false);
    f_.timCheckDevice.setInterval(5000);
    f_.timCheckDevice.setEnabled(true);
}

void Engine::cmdESC_Click() {
    // endProgram must be set by the program's wiring; until then the exit button throws.
    if (!endProgram) throw notBuiltFailure("endProgram");
    endProgram();
}

// The link reset: the link's own controls and variables here, every other
// subsystem's on linkStopped. Each step runs whatever the one before did.
void Engine::cmdStop_Click() {
    // The link is read once, before any control changes. If reading the option fails, serial is
    // assumed.
    const bool serial = [&] {
        bool s = true;
        common::tryStep([&] { s = serialChosen(); });
        return s;
    }();
    st_.SerialReplyCount = 0;
    st_.NetReplyCount = 0;
    common::tryStep([&] { f_.StartRun.setEnabled(true); });
    common::tryStep([&] { f_.cmdStop.setEnabled(false); });
    common::tryStep([&] { f_.Timer1.setEnabled(false); });
    common::tryStep([&] { f_.Timer2.setEnabled(false); });
    common::tryStep([&] { f_.timMscon.setEnabled(false); });
    common::tryStep([&] { f_.timCheckDevice.setEnabled(false); });
    // A timed pause still running would otherwise restart the pump on
    // a stopped link when it ends.
    common::tryStep([&] { f_.Sleep_Timer.setEnabled(false); });
    // Dropping the wait and then emptying the stack leaves no time-out or job from the stopped run
    // for the next start.
    main_.pump().forgetWait();
    st_.MainChannel.clear();
    common::tryStep([&] { f_.optComm[0].setEnabled(true); });
    common::tryStep([&] { f_.optComm[1].setEnabled(true); });
    if (serial) {
        common::tryStep([&] { f_.ComPort.setEnabled(true); });
        // Held bytes are dropped so that a later start cannot join them to the front of a new
        // reply.
        heldReply_.clear();
        common::tryStep([&] { comm1_.close(); });
    } else {
        common::tryStep([&] { closeSockets(); });
        common::tryStep([&] { f_.Text2.setText(""); });
        common::tryStep([&] {
            // Items are removed from the last index down, so each index stays valid while the list
            // shrinks.
            for (int i = f_.cmbDevice.listCount() - 1; i >= 0; --i) f_.cmbDevice.removeItem(i);
        });
        common::tryStep([&] { f_.cmbDevice.setVisible(false); });
    }
    common::tryStep([&] { f_.Text4.setText("0"); });
    common::tryStep([&] { f_.Text3.setText("0"); });
    st_.WatchdogCount = 0;
    st_.NetReplyCount = 0;
    common::tryStep([&] { f_.cmdPause.setEnabled(false); });
    common::tryStep([&] { f_.cmdPause.setCaption("暂停"); });
    common::tryStep([&] { f_.Text2.setText(""); });
    // Carries the link read at the top, not the option's state after the reset.
    events.linkStopped.raiseEach(serial ? LinkKind::Serial : LinkKind::Network);
}

// ===================================================================
// Link choice and start
// ===================================================================

void Engine::optComm_Click(int index) {
    static constexpr const char* kTag = "optComm_Click(Form1)";
    // The choice is the engineer's first step and must always reach the
    // window: a share of a subsystem whose procedure is missing is logged and
    // skipped, while any other failure ends the choice where it stands.
    const auto notBuilt = [this](const Failure& f) {
        // Only a missing procedure is logged and skipped; returning false passes every other
        // failure on to the guard.
        if (f.number() != kNoSuchMethod) return false;
        log_.append(common::LogFile::Main, kTag, f.what());
        return true;
    };
    common::guarded(log_, kTag, [&] {
        events.linkChoosing.raiseSkipping(notBuilt, index);
        // Any index other than 0 or 1 changes no control; only the two events fire.
        if (index == 1) {
            f_.StartRun.setEnabled(true);
            f_.ComPort.setVisible(false);
            f_.ComPort.setEnabled(false);
            f_.Text2.setText("点击“开始”后，请选择设备IP");
        } else if (index == 0) {
            f_.StartRun.setEnabled(true);
            f_.ComPort.setVisible(true);
            f_.ComPort.setEnabled(true);
            f_.ComPort.setText(f_.ComPort.list(0));
            f_.Text2.setText("确保接线无误后，选择通信方式，点击“开始”按钮");
        }
        events.linkChosen.raiseSkipping(notBuilt, index);
    });
}

void Engine::StartRun_Click() {
    // A failure from either link lands in the one catch below, which reads the option again to
    // pick its message.
    try {
        f_.cmdStop.setEnabled(true);
        f_.cmdStop.setFocus();
        f_.optComm[0].setEnabled(false);
        f_.optComm[1].setEnabled(false);
        f_.ComPort.setEnabled(false);
        f_.StartRun.setEnabled(false);
        events.linkStarting.raise(serialChosen() ? LinkKind::Serial : LinkKind::Network);
        if (serialChosen()) {
            f_.timMscon.setInterval(5000);
            f_.Timer1.setInterval(st_.PollInterval);
            if (comm1_.isOpen()) comm1_.close();
            f_.Text2.setFontBold(false);
            f_.Text2.setText("运行开始................");
            // Maps "COMn", for n from 1 to 128, to a zero-based index: "COM3" gives 2. With no
            // selection, or any other text, the previous ComPortIndex is kept.
            if (f_.ComPort.listIndex() != -1) {
                const std::string chosen = f_.ComPort.text();
                for (int n = 1; n <= 128; ++n) {
                    if (chosen == "COM" + std::to_string(n)) {
                        st_.ComPortIndex = static_cast<std::int16_t>(n - 1);
                        break;
                    }
                }
            }
            // Back to 1-based for comPath_. Without a comPath_ the path is empty, and the start
            // fails with kPortInvalid.
            const int port = st_.ComPortIndex + 1;
            const std::string path = comPath_ ? comPath_(port) : std::string();
            comm1_.setSettings(kSettings9600);
            if (path.empty())
                throw Failure(platform::commErrText(platform::commerr::kPortInvalid, ""),
                              platform::commerr::kPortInvalid);
            if (!comm1_.isOpen()) comm1_.open(path);
            events.linkStarted.raise(LinkKind::Serial);
            // The seed goes on after linkStarted, so its subscribers run before the jobs are on
            // the stack.
            st_.MainChannel.seed(serialSeed_.idlePoll, serialSeed_.jobs);
            f_.Timer1.setEnabled(true);
        } else if (networkChosen()) {
            f_.StartRun.setEnabled(false);
            f_.timMscon.setInterval(5000);
            f_.Timer1.setInterval(st_.PollInterval);
            // The start button does not start polling on the network; the stack is seeded only by
            // the device choice.
            f_.Timer1.setEnabled(false);
            f_.Text2.setFontBold(false);
            f_.Text2.setText("运行开始................");
            // The socket only listens for announcements; nothing is sent on it.
            wsckDeviceQuery_.setRemote("255.255.255.255", 12000);
            wsckDeviceQuery_.bind(config_.discoveryPort, config_.discoveryAddress);
            f_.Text2.setText("正在查询设备，请稍候");
            // The list is emptied before linkStarted, so subscribers see no device from an earlier
            // run.
            resetDeviceList();
            events.linkStarted.raise(LinkKind::Network);
        }
    } catch (const std::exception& e) {
        long number = 0;
        // Only a Failure carries a number; any other exception passes 0 along with its text.
        if (auto* fl = dynamic_cast<const Failure*>(&e)) number = fl->number();
        bool serial = true;
        common::tryStep([&] { serial = serialChosen(); });
        if (serial) {
            dialogs_.message(MessageBox{CommErrText(number, e.what()), "请注意串行口错误!", MessageButtons::Ok,
                                        MessageIcon::Exclamation});
            // The controls are restored inside one tryStep, so a failure while restoring them
            // cannot escape the handler.
            common::tryStep([&] {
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
            common::tryStep([&] {
                f_.optComm[0].setEnabled(true);
                f_.optComm[1].setEnabled(true);
                f_.StartRun.setEnabled(true);
                f_.cmdStop.setEnabled(false);
                f_.Text2.setText("请排除错误原因后,重新开始");
            });
        }
    }
}

// Probes a 1-based port by opening and closing it. A port that is already open is closed and
// counts as usable. An empty path or any exception gives false, and the port is always left closed
// with the 9600 settings.
bool Engine::TestCom(std::int16_t port) {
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

}  // namespace qmx::link
