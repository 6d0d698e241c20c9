#pragma once
// One end of a conversation with a device: its job tables (serial and
// network), its reply tables, the memory of its network requests, and the
// pump that dispatches its jobs. The program makes one for each party it
// talks to: the main window's device, and a window of its own may hold
// another over the same serial port or socket, or over sockets of its own.
//
// The endpoint sends: a serial frame is sealed and written to the port, a
// network request is numbered from the program's invoke counters, written
// to the socket and remembered. What comes back reaches the endpoint from
// whoever reads the port or the socket (the engine for the device, a
// window for sockets of its own), already checked for its framing and its
// sender; the endpoint finds the reply's row and runs it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "common/error_log.h"
#include "link/job_pair.h"
#include "link/link_state.h"
#include "link/net_request.h"
#include "link/pump.h"
#include "link/request.h"
#include "link/rows.h"
#include "platform/serial_port.h"
#include "platform/udp_socket.h"
#include "ui/timer_control.h"

namespace qmx::link {

// One operation declared once: its row on each link (the encoding: the
// command and lengths, or the object, subindex and offset rule, with the
// status text, wait and timer changes of that link), one builder for the
// payload on both links, and its reply rows. A row whose job is kNoJob is
// not added; a row without a builder of its own takes the operation's.
struct Operation {
    JobRow serial;
    JobRow net;
    Builder build;
    // The reply rows: a serial reply by the serial row's command, a network
    // reply by the network row's object and subindex (a read for Send::Read
    // rows, a write otherwise). A row whose decoder is empty takes the
    // operation's `decode`.
    std::optional<ReplyRow> serialReply;
    std::optional<ReplyRow> netReply;
    Decoder decode;
};

class Endpoint {
public:
    struct Parts {
        // The buffers, the pending request and the program's invoke counters.
        LinkState& state;
        JobPump::Wiring pump;
        // Where the requests go; nullptr: none on that link.
        platform::SerialPort* serial = nullptr;
        platform::UdpSocket* socket = nullptr;
        // Tells this endpoint's waits from those of another endpoint that
        // shares its pump.
        std::uint8_t ownerTag = 0;
        // Error-log tags of the senders and, where the endpoint has a trap
        // of its own, of the reply handlers (nullptr: the caller's trap).
        const char* sendTag = "SendCommand";
        const char* readTag = "ReadCmd";
        const char* writeTag = "WriteCmd";
        const char* serialReplyTag = nullptr;
        const char* netReplyTag = nullptr;
        // A datagram shorter than this fails in the reply's trap.
        std::size_t leastDatagram = 0;
        // What a refused network request shows, by service; nullptr: the
        // refusal acts on nothing and the request ends by its time-out.
        const char* readRefused = nullptr;
        const char* writeRefused = nullptr;
    };

    // A pump of its own.
    explicit Endpoint(Parts parts);
    // The pump of another endpoint, whose jobs send to this one.
    Endpoint(Parts parts, Endpoint& pumpOwner);
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    // ---- what the owner hands in
    // The link a tick uses; nullopt: no job is dispatched.
    std::function<std::optional<LinkKind>()> linkInUse;
    // Runs just before a frame is written (the engine drops what it kept
    // of an earlier reply).
    std::function<void()> beforeSerialWrite;
    // The receive threshold for a command's reply of `replyLen` bytes.
    std::function<std::int16_t(std::uint8_t command, std::int16_t replyLen)> replyThreshold;
    // The tag each network request is remembered with, given back with its
    // reply (for instance the run that sent it).
    std::function<std::int32_t()> requestTag;
    // A reply row's decoder has run (or the row has none).
    std::function<void(const ReplyKey&)> replyDecoded;
    // A serial reply whose command has no row; none: it acts on nothing.
    std::optional<ReplyRow> unknownSerialReply;

    // ---- rows
    JobCatalogue& serialJobs() { return serialJobs_; }
    JobCatalogue& netJobs() { return netJobs_; }
    const JobCatalogue& serialJobs() const { return serialJobs_; }
    const JobCatalogue& netJobs() const { return netJobs_; }
    void add(Operation op);
    void addSerialReply(std::uint8_t command, ReplyRow row);
    // A read reply by the subindex its request named; an object whose
    // reads are told apart by their offset (common::readsKeyedByOffset)
    // takes its read replies by offset only.
    void addNetReadReply(std::int32_t object, std::int32_t subindex, ReplyRow row);
    void addNetWriteReply(std::int32_t object, std::int32_t subindex, ReplyRow row);
    // A read reply of a table of words (common::readsKeyedByOffset), by the
    // offset its request named.
    void addNetReadReplyAtOffset(std::int32_t object, std::int32_t offset, ReplyRow row);
    void setSerialSendWatchdog(std::uint8_t command, std::int32_t ms);
    void setNetWriteWatchdog(std::int32_t subindex, std::int32_t ms);
    void setNetReadAdvancesArgument(std::int32_t subindex);

    // ---- the stack
    void push(std::int16_t job, std::int32_t arg = 0) { pumpRef().stack().push(job, arg); }
    // The operation's job on the link in use; nothing with neither.
    void push(JobPair jobs, std::int32_t arg = 0);
    std::int16_t jobOf(JobPair jobs) const;
    JobPump& pump() { return pumpRef(); }

    // ---- sending, for builders that send by themselves
    void read(const NetRequestKey& key);
    void write(const NetRequestKey& key, common::ByteView payload);

    // ---- what comes back
    // A whole frame, markers and checksum checked.
    void serialReply(common::ByteView frame);
    // A datagram from the endpoint's peer.
    void datagram(common::ByteView data);

    // Forgets every request still waiting for its reply, and the wait.
    void forgetRequests();
    void resetForNewRun();

private:
    class SerialTransport;
    class NetTransport;
    class ReplyContext;

    struct NetKey {
        bool write;
        std::int32_t object;
        std::int32_t selector;
        bool operator<(const NetKey& o) const {
            return std::tie(write, object, selector) < std::tie(o.write, o.object, o.selector);
        }
    };

    // The request the pump's row built: the frame, or the pending network
    // request with its payload.
    void SendCommand();
    void ReadCmd();
    void WriteCmd();
    JobPump& pumpRef() { return shared_ ? *shared_ : *own_; }
    const JobPump& pumpRef() const { return shared_ ? *shared_ : *own_; }
    void init();
    std::optional<JobPump::Route> route();
    WaitOwner serialOwner(std::uint8_t command) const;
    WaitOwner netOwner(NetService s, std::uint16_t invokeId) const;
    void sendNet(NetService service, const NetRequestKey& key, common::ByteView payload);
    void runReply(const ReplyRow& row, ReplyContext& r);
    void serialReplyRow(common::ByteView frame);
    void datagramRow(common::ByteView data);
    static void checkLength(const ReplyRow& row, std::size_t n);
    void status(const char* text);

    Parts p_;
    std::unique_ptr<JobPump> own_;
    JobPump* shared_ = nullptr;
    std::unique_ptr<SerialTransport> serialTransport_;
    std::unique_ptr<NetTransport> netTransport_;
    JobCatalogue serialJobs_;
    JobCatalogue netJobs_;
    std::map<std::uint8_t, ReplyRow> serialReplies_;
    std::map<NetKey, ReplyRow> netReplies_;
    std::map<std::uint8_t, std::int32_t> serialSendWatchdog_;
    std::map<std::int32_t, std::int32_t> netWriteWatchdog_;
    std::set<std::int32_t> advancingReads_;
    PendingRequests pending_;
};

}  // namespace qmx::link
