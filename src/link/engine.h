#pragma once
// The main window's link as an engine that the subsystems plug into. It
// owns the main window's endpoint (the job pump with its two tables, the
// senders and the reply rows), the serial receive path and the read/write
// socket, the receive watchdog, pause and the timed pause, the link
// choice, start and reset, and the discovery and choice of network
// devices. It names no procedure, control, object or policy of another
// subsystem: each subsystem adds its job rows and reply rows (with what
// they do on a time-out or a refusal) and registers the rules of its own
// objects when the program is put together, and subscribes to the link's
// events (see docs/link-engine.md).
//
// Departures from the plain protocol, for safety:
// - a serial reply ends the wait only of the job whose command it carries;
// - the read/write socket takes datagrams only from the address and port
//   of the chosen device;
// - an announcement counts only when the address it names is the address
//   it came from and is a unicast address; the list holds at most
//   kDeviceListLimit devices;
// - each network request is remembered under its service and invoke ID, so
//   a reply is decoded as the answer to what its own request asked for.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/error_log.h"
#include "link/endpoint.h"
#include "link/link_panel.h"
#include "link/link_state.h"
#include "link/link_jobs.h"
#include "link/net_request.h"
#include "link/pump.h"
#include "link/rows.h"
#include "link/signal.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/serial_port.h"
#include "platform/udp_socket.h"

namespace qmx::link {

inline constexpr std::size_t kDeviceListLimit = 256;

// The device path of COM port n (1-based), or "" when there is none.
using ComPathFn = std::function<std::string(int port)>;

// Where the sockets bind; tests move them to 127.0.0.x and free ports.
struct NetLinkConfig {
    std::string discoveryAddress;  // empty: every local address
    std::uint16_t discoveryPort = 12000;
    std::string serviceAddress;  // local address of the read/write socket
};

// The job list that a link start or a device choice puts on the stack: the
// idle poll at index 0, the others above it (the last one runs first).
struct SeedList {
    std::int16_t idlePoll = 0;
    std::vector<std::int16_t> jobs;
};

// Why the presence check reset the window.
enum class DeviceSilence {
    Chosen,  // the device in use fell silent, others are still listed
    Only,    // the only device left fell silent
};

// The moments the link raises. Subscribers run in the order the program's
// wiring subscribes them (or by rank where the order of effects differs by
// link, see linkChoosing and linkChosen), inside the trap of the procedure
// that raises the event unless a moment says otherwise.
struct LinkEvents {
    // The link option clicked (0 serial, 1 network), before the link's own
    // steps; for the network option the steps of the other subsystems come
    // first.
    Signal<int> linkChoosing;
    // The link option clicked, after the link's own steps: the status line
    // shows its prompt.
    Signal<int> linkChosen;
    // The start button: the link options, the port list and the start
    // button are locked and the stop button has the focus; the port or the
    // discovery socket is not open yet. Network also stands for neither
    // option set (only the steps common to both links follow).
    Signal<LinkKind> linkStarting;
    // The serial port is open (before the read-back is put on the stack),
    // or the discovery socket is bound.
    Signal<LinkKind> linkStarted;
    // The link reset: the port or the sockets are closed, the stack empty,
    // the link's controls as before the start. Every subscriber runs,
    // whatever another one does (the reset has no trap).
    Signal<LinkKind> linkStopped;
    // A device chosen from the list: the link's counters and timers are
    // reset, the read/write socket is not bound yet. Carries the device's
    // record and the item's text.
    Signal<const DeviceRecord&, const std::string&> deviceChoosing;
    // The read/write socket is bound to the chosen device; the read-back is
    // put on the stack after the subscribers.
    Signal<> deviceChosen;
    // The presence check dropped the chosen or the only device; the pump
    // and the watchdog are stopped.
    Signal<DeviceSilence> deviceSilent;
    // The presence check ended with no device left in the list.
    Signal<> deviceListEmpty;
    // A reply row's decoder has run (or the row has none).
    Signal<const ReplyKey&> replyDecoded;
};


class Engine {
public:
    Engine(platform::EventLoop& loop, LinkState& state, LinkPanel& panel, platform::Dialogs& dialogs,
           common::ErrorLog& log, platform::SerialPort& comm1, ComPathFn comPath, NetLinkConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Connects the link's own events: the timers, the serial port, the
    // sockets, the buttons, the link options and the device list.
    void wire();

    // ---- what the subsystems plug in
    // The main window's endpoint: its tables, reply rows and pump.
    Endpoint& endpoint() { return main_; }
    JobCatalogue& serialJobs() { return main_.serialJobs(); }
    JobCatalogue& netJobs() { return main_.netJobs(); }
    void add(Operation op) { main_.add(std::move(op)); }
    // Reply rows. A serial reply is looked up by its command byte; a
    // network reply by the object and subindex of the request it answers
    // (by its offset for a table of words, common::readsKeyedByOffset). A
    // key names one row.
    void addSerialReply(std::uint8_t command, ReplyRow row) { main_.addSerialReply(command, std::move(row)); }
    void addNetReadReply(std::int32_t object, std::int32_t subindex, ReplyRow row) {
        main_.addNetReadReply(object, subindex, std::move(row));
    }
    void addNetWriteReply(std::int32_t object, std::int32_t subindex, ReplyRow row) {
        main_.addNetWriteReply(object, subindex, std::move(row));
    }
    void addNetReadReplyAtOffset(std::int32_t object, std::int32_t offset, ReplyRow row) {
        main_.addNetReadReplyAtOffset(object, offset, std::move(row));
    }
    // Requests the device takes long to answer: the sender sets the receive
    // watchdog to `ms` whenever it sends this serial command, or writes
    // this subindex (of whatever object) on the network.
    void setSerialSendWatchdog(std::uint8_t command, std::int32_t ms) { main_.setSerialSendWatchdog(command, ms); }
    void setNetWriteWatchdog(std::int32_t subindex, std::int32_t ms) { main_.setNetWriteWatchdog(subindex, ms); }
    // Replies of this serial command come whole in either length, whatever
    // the request expected: the receive threshold is the shorter one, and a
    // frame shorter than the longer one that is not whole waits for the
    // rest (until the receive watchdog flushes it).
    void setSerialReplyLengths(std::uint8_t command, std::int16_t shorter, std::int16_t longer);
    // Network reads of this subindex advance the offset after each request,
    // so that a series read from consecutive offsets goes on by itself.
    void setNetReadAdvancesArgument(std::int32_t subindex) { main_.setNetReadAdvancesArgument(subindex); }
    LinkEvents events;
    // While this names an endpoint (a window that holds the link),
    // the device's replies go to it instead of the main window's, whose
    // pump is not touched.
    void routeReplies(std::function<Endpoint*()> to) { routeTo_ = std::move(to); }
    // The lists that the serial start and the device choice put on the
    // stack.
    void setSerialSeed(SeedList s) { serialSeed_ = std::move(s); }
    void setNetSeed(SeedList s) { netSeed_ = std::move(s); }
    // The end of the program (the exit button).
    std::function<void()> endProgram;

    // ---- the stack, for pushers
    void push(std::int16_t job, std::int32_t arg = 0) { st_.MainChannel.push(job, arg); }
    // The operation's job on the link in use; nothing when neither link is
    // chosen.
    void push(JobPair jobs, std::int32_t arg = 0) { main_.push(jobs, arg); }
    // The stack from index 0: the idle poll of the link in use, then `jobs`
    // (the last one runs first). Nothing when neither link is chosen.
    void reseed(const std::vector<std::int16_t>& jobs);
    const SeedList& serialSeed() const { return serialSeed_; }
    const SeedList& netSeed() const { return netSeed_; }

    // ---- the link in use (read from the options, as every procedure does)
    bool serialChosen() const;
    bool networkChosen() const;

    // ---- job pump
    void Timer1_Timer() { main_.pump().tick(); }
    void Timer2_Timer() { main_.pump().timeout(); }
    JobPump& pump() { return main_.pump(); }

    // ---- the device's replies
    void Comm1_OnComm();
    void wsckR_W_DataArrival(std::size_t bytesTotal);

    // ---- time-out, watchdog, pause, stop
    void timMscon_Timer();
    void cmdPause_Click();
    bool Sleeping(std::int32_t ms);
    void Sleep_Timer_Timer();
    void cmdESC_Click();
    void cmdStop_Click();

    // ---- link choice and start
    void optComm_Click(int index);
    void StartRun_Click();
    bool TestCom(std::int16_t port);

    // ---- discovery and choice
    void wsckDeviceQuery_DataArrival(std::size_t bytesTotal);
    void timCheckDevice_Timer();
    void cmbDevice_Click();
    // The address the read/write socket was bound to for the chosen device;
    // nullopt when no device is chosen (or it fell silent).
    const std::optional<std::array<std::uint8_t, 4>>& chosenDevice() const { return chosen_; }
    platform::UdpSocket& discoverySocket() { return wsckDeviceQuery_; }
    platform::UdpSocket& serviceSocket() { return wsckR_W_; }

    // The user-block file of a DeviceID: only letters, digits, CJK
    // characters, "-", "_" and "." are kept, so the file stays in the
    // working directory whatever the device calls itself.
    static std::string UserBlockFileName(std::string_view deviceIdText);
    // The DeviceID text that names the user-block file (the system
    // information's DeviceID box); "" when none is given.
    std::function<std::string()> deviceIdText;

    // ---- what the subsystems use
    LinkState& state() { return st_; }
    LinkPanel& panel() { return f_; }
    platform::SerialPort& serialPort() { return comm1_; }
    platform::Dialogs& dialogs() { return dialogs_; }
    common::ErrorLog& log() { return log_; }
    platform::EventLoop& loop() { return loop_; }
    // A message box with the application title and an OK button.
    void message(const std::string& text);

    // Back to a new program's link: sockets closed, device list empty,
    // nothing pending, held or awaited. For a host that runs one window
    // many times over (the fuzz targets); the serial port is the host's.
    void resetForNewRun();

private:
    Endpoint& replyEndpoint();
    void userBlock(common::ByteView datagram);
    // Keeps the beginning of a reply of variable length that is not whole
    // yet, and asks the port for the rest.
    bool awaitRestOfReply(common::Bytes& input);
    void resetDeviceList();
    void closeSockets();
    void stopPumpForSilentDevice();
    void addOwnRows();

    platform::EventLoop& loop_;
    LinkState& st_;
    LinkPanel& f_;
    platform::Dialogs& dialogs_;
    common::ErrorLog& log_;
    platform::SerialPort& comm1_;
    ComPathFn comPath_;
    NetLinkConfig config_;
    platform::UdpSocket wsckDeviceQuery_;
    platform::UdpSocket wsckR_W_;

    std::map<std::uint8_t, std::pair<std::int16_t, std::int16_t>> serialReplyLengths_;
    // The part of a serial reply received so far, while it waits for the rest.
    common::Bytes heldReply_;
    std::function<Endpoint*()> routeTo_;
    SeedList serialSeed_;
    SeedList netSeed_;

    Endpoint main_;
    // The peer the read/write socket takes datagrams from.
    std::string peerAddress_;
    std::uint16_t peerPort_ = 0;
    bool peerSet_ = false;
    std::optional<std::array<std::uint8_t, 4>> chosen_;
};

}  // namespace qmx::link
