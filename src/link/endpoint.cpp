/*
 * Ties a job pump to a serial port and a socket. push routes each job, by the link that linkInUse
 * reports, to a serial or a network transport. That transport prepares the link state, sends a
 * frame or a request, and names the owner of the wait that follows. add registers operation rows
 * into job tables and into reply tables, keyed by serial command or by network object and subindex
 * or offset. Network requests are remembered by service and invoke id, and each datagram must
 * match one before its reply row runs through runReply. An endpoint either owns its pump or shares
 * another endpoint's.
 */
#include "link/endpoint.h"

#include <stdexcept>
#include <utility>

#include "common/crc.h"
#include "common/device_constants.h"
#include "platform/failure.h"

namespace qmx::link {

// Serial: the job's argument is its sub-argument; the frame of the row's
// command and lengths is made before the builder fills its payload; the
// reply that ends a wait carries the row's command.
class Endpoint::SerialTransport : public Transport {
public:
    explicit SerialTransport(Endpoint& e) : e_(e) {}
    LinkKind link() const override { return LinkKind::Serial; }
    LinkState& state() override { return e_.p_.state; }
    void prepare(const JobRow& row, std::int32_t arg) override {
        // JobArg is set before the frame check, so a row that builds its own frame still sees the
        // entry's argument.
        e_.p_.state.JobArg = arg;
        // A row that builds its own frame from nothing is left to it.
        if (row.send != Send::Frame) return;
        // Request sets the row's command and lengths on the pump stack; SendCommand later takes
        // SendLen and ReplyLen from that same stack.
        Request(LinkKind::Serial, e_.p_.state, e_.pumpRef().stack()).setCommand(row.command, row.sendLen,
                                                                                  row.replyLen);
    }
    void send(const JobRow& row, Job& job) override {
        if (row.send == Send::Frame) {
            // A builder that returns false cancels the send; a Frame row without a builder sends
            // the frame as prepared.
            if (!row.build || row.build(job)) e_.SendCommand();
        } else if (row.build) {
            // Rows of other send kinds go out only through their builder, whose result is ignored
            // here.
            row.build(job);
        }
    }
    std::optional<WaitOwner> waitOwner(const JobRow& row) const override {
        // A row whose builder sends by itself may have sent a datagram
        // through another endpoint on this pump: its wait is for that
        // request, not for a reply of the row's command.
        if (row.send == Send::Builder)
            if (const std::optional<WaitOwner> sent = e_.pumpRef().lastSent()) return sent;
        // Otherwise the owner combines this endpoint's tag with the row's command, the same owner
        // that serialReplyRow gives the matching reply.
        return e_.serialOwner(row.command);
    }

private:
    Endpoint& e_;
};

// Network: the row's object and subindex with the row's offset or the
// entry's argument, unless the builder sets them itself; the reply that
// ends a wait answers the request just sent.
class Endpoint::NetTransport : public Transport {
public:
    explicit NetTransport(Endpoint& e) : e_(e) {}
    LinkKind link() const override { return LinkKind::Network; }
    LinkState& state() override { return e_.p_.state; }
    void prepare(const JobRow& row, std::int32_t arg) override {
        auto& st = e_.p_.state;
        // Rows that take their offset from the entry use the pushed argument; the other rows not
        // left to the builder use the row's fixed offset.
        if (row.offsetFrom != OffsetFrom::Builder) {
            st.NetObject = row.object;
            st.NetSubindex = row.subindex;
            st.JobArg = row.offsetFrom == OffsetFrom::Entry ? arg : row.offset;
        }
        // A Write row starts from an empty send buffer, so the builder fills it from nothing;
        // WriteCmd then sends whatever the buffer holds.
        if (row.send == Send::Write) st.NetSendBuf.clear();
    }
    void send(const JobRow& row, Job& job) override {
        switch (row.send) {
            case Send::Read:
                // A Read row without a builder reads at once; a builder that returns false skips
                // the read.
                if (!row.build || row.build(job)) e_.ReadCmd();
                break;
            case Send::Write:
                // A block cut short is never sent; the wait still follows.
                if (row.build && row.build(job)) e_.WriteCmd();
                break;
            case Send::Builder:
            case Send::Frame:
                // On the network, Builder and Frame rows send only through their builder.
                if (row.build) row.build(job);
                break;
        }
    }
    // Every network wait belongs to the request the pump last recorded, which sendNet sets through
    // sent().
    std::optional<WaitOwner> waitOwner(const JobRow&) const override { return e_.pumpRef().lastSent(); }

private:
    Endpoint& e_;
};

// Gives a reply row its key, raw bytes and payload, and turns the row's pump calls into calls for
// this reply's wait owner; the bytes are views, so a context cannot outlive the frame or datagram
// it was built on.
class Endpoint::ReplyContext : public Reply {
public:
    ReplyContext(Endpoint& e, ReplyKey key, common::ByteView bytes, common::ByteView payload, WaitOwner owner,
                 std::int32_t tag)
        : e_(e), key_(key), bytes_(bytes), payload_(payload), owner_(owner), tag_(tag) {}
    const ReplyKey& key() const override { return key_; }
    common::ByteView bytes() const override { return bytes_; }
    common::ByteView payload() const override { return payload_; }
    std::int32_t tag() const override { return tag_; }
    bool ownsWait() const override { return e_.pumpRef().ownsWait(owner_); }
    bool awaited() const override { return e_.pumpRef().waitsFor(owner_); }
    void resume() override { e_.pumpRef().resume(owner_); }
    void holdPump() override { e_.pumpRef().holdPump(owner_); }
    void dropWait() override { e_.pumpRef().dropWait(owner_); }
    WaitOwner owner() const { return owner_; }

private:
    Endpoint& e_;
    ReplyKey key_;
    common::ByteView bytes_;
    common::ByteView payload_;
    WaitOwner owner_;
    std::int32_t tag_;
};

// Owns a pump built from the parts' pump settings; init then installs this endpoint's routing on
// it.
Endpoint::Endpoint(Parts parts) : p_(std::move(parts)), own_(std::make_unique<JobPump>(p_.pump)) { init(); }

// Shares the pump of pumpOwner, which must outlive this endpoint; no route is installed here, so
// the owner's routing decides which jobs run.
Endpoint::Endpoint(Parts parts, Endpoint& pumpOwner) : p_(std::move(parts)), shared_(&pumpOwner.pumpRef()) {
    init();
}

Endpoint::~Endpoint() = default;

void Endpoint::init() {
    // Both transports must exist before route can hand them out.
    serialTransport_ = std::make_unique<SerialTransport>(*this);
    netTransport_ = std::make_unique<NetTransport>(*this);
    // Only an owned pump is routed through this endpoint.
    if (own_) own_->route = [this] { return route(); };
}

std::optional<JobPump::Route> Endpoint::route() {
    // With no link in use, or no linkInUse callback, there is no route and the pump has nothing to
    // run.
    const std::optional<LinkKind> link = linkInUse ? linkInUse() : std::nullopt;
    if (!link) return std::nullopt;
    if (*link == LinkKind::Serial) return JobPump::Route{&serialJobs_, serialTransport_.get()};
    return JobPump::Route{&netJobs_, netTransport_.get()};
}

WaitOwner Endpoint::serialOwner(std::uint8_t command) const {
    // The owner tag goes in the top byte and the command in the low byte: tag 2 with command 0x31
    // gives 0x02000031.
    return (static_cast<WaitOwner>(p_.ownerTag) << 24) | command;
}

WaitOwner Endpoint::netOwner(NetService s, std::uint16_t invokeId) const {
    // The tag goes from bit 24 up, the service is shifted to bit 16, and the invoke id fills the
    // low 16 bits: tag 1, service value 1 and id 5 give 0x01010005.
    return (static_cast<WaitOwner>(p_.ownerTag) << 24) | (static_cast<WaitOwner>(s) << 16) | invokeId;
}

// ---------------------------------------------------------------- rows

void Endpoint::add(Operation op) {
    // The keys are copied out first because the rows are moved away below.
    const bool read = op.net.send == Send::Read;
    const std::uint8_t command = op.serial.command;
    const std::int32_t object = op.net.object;
    const std::int32_t sub = op.net.subindex;
    // Each half is registered only when its job is set; the shared build and decode fill in for a
    // half that has none of its own.
    const bool serial = op.serial.job != kNoJob;
    const bool net = op.net.job != kNoJob;
    if (serial) {
        if (!op.serial.build) op.serial.build = op.build;
        serialJobs_.add(std::move(op.serial));
    }
    if (net) {
        if (!op.net.build) op.net.build = op.build;
        netJobs_.add(std::move(op.net));
    }
    if (op.serialReply) {
        if (!op.serialReply->decode) op.serialReply->decode = op.decode;
        addSerialReply(command, std::move(*op.serialReply));
    }
    if (op.netReply) {
        if (!op.netReply->decode) op.netReply->decode = op.decode;
        // A net reply is keyed as a read only when the net row sends Read; any other send kind
        // files it as a write.
        if (read) addNetReadReply(object, sub, std::move(*op.netReply));
        else addNetWriteReply(object, sub, std::move(*op.netReply));
    }
}

void Endpoint::addSerialReply(std::uint8_t command, ReplyRow row) {
    // A second row for the same command is a setup error, not an override.
    if (!serialReplies_.emplace(command, std::move(row)).second)
        throw std::logic_error("serial reply " + std::to_string(command) + " has a row already");
}

void Endpoint::addNetReadReply(std::int32_t object, std::int32_t subindex, ReplyRow row) {
    // A subindex would be taken for an offset there, and the row answer
    // some other read of the table.
    if (common::readsKeyedByOffset(object))
        throw std::logic_error("read replies of object " + std::to_string(object) + " are keyed by offset");
    if (!netReplies_.emplace(NetKey{false, object, subindex}, std::move(row)).second)
        throw std::logic_error("read reply " + std::to_string(object) + "/" + std::to_string(subindex) +
                               " has a row already");
}

void Endpoint::addNetReadReplyAtOffset(std::int32_t object, std::int32_t offset, ReplyRow row) {
    // Only objects keyed by offset go here; the offset takes the subindex's place in the key,
    // which is where datagramRow looks for it.
    if (!common::readsKeyedByOffset(object))
        throw std::logic_error("read replies of object " + std::to_string(object) + " are keyed by subindex");
    if (!netReplies_.emplace(NetKey{false, object, offset}, std::move(row)).second)
        throw std::logic_error("read reply " + std::to_string(object) + " at offset " + std::to_string(offset) +
                               " has a row already");
}

void Endpoint::addNetWriteReply(std::int32_t object, std::int32_t subindex, ReplyRow row) {
    if (!netReplies_.emplace(NetKey{true, object, subindex}, std::move(row)).second)
        throw std::logic_error("write reply " + std::to_string(object) + "/" + std::to_string(subindex) +
                               " has a row already");
}

void Endpoint::setSerialSendWatchdog(std::uint8_t command, std::int32_t ms) {
    // Intervals are set per command, and SendCommand applies one just before it writes that
    // command.
    if (!serialSendWatchdog_.emplace(command, ms).second)
        throw std::logic_error("serial command " + std::to_string(command) + " has a watchdog already");
}

void Endpoint::setNetWriteWatchdog(std::int32_t subindex, std::int32_t ms) {
    // Intervals are set per subindex and applied by sendNet to writes only.
    if (!netWriteWatchdog_.emplace(subindex, ms).second)
        throw std::logic_error("write subindex " + std::to_string(subindex) + " has a watchdog already");
}

// Reads of these subindexes advance JobArg as they go out, so a repeated job reads the next
// offset.
void Endpoint::setNetReadAdvancesArgument(std::int32_t subindex) { advancingReads_.insert(subindex); }

std::int16_t Endpoint::jobOf(JobPair jobs) const {
    const std::optional<LinkKind> link = linkInUse ? linkInUse() : std::nullopt;
    // With no link in use, neither job of the pair applies.
    if (!link) return kNoJob;
    return *link == LinkKind::Serial ? jobs.serial : jobs.net;
}

void Endpoint::push(JobPair jobs, std::int32_t arg) {
    const std::int16_t job = jobOf(jobs);
    // A pair with no job for the current link queues nothing.
    if (job != kNoJob) push(job, arg);
}

// ---------------------------------------------------------------- senders

void Endpoint::SendCommand() {
    // Failures are handled by guarded under sendTag; a missing port or a length that is too short
    // stops the send before anything is written.
    common::guarded(p_.pump.log, p_.sendTag, [&] {
        if (!p_.serial) throw Failure(failtext::kSubscript);
        auto& st = p_.state;
        auto& b = st.Serial;
        const std::int16_t n = pumpRef().stack().SendLen;
        // Below 7 bytes the markers and the checksum would overlap.
        if (n < static_cast<std::int16_t>(common::kFrameOverhead)) throw Failure(failtext::kSubscript);
        const auto un = static_cast<std::size_t>(n);
        b.FrameLen = un;
        b.Crc = common::SealFrame(b.Frame, un);
        // The command sits at byte 2 of the frame, the same place serialReplyRow reads it from a
        // reply.
        const std::uint8_t command = b.Frame[2];
        ui::Timer* dog = p_.pump.watchdog;
        if (dog) {
            // A command without an entry leaves the watchdog at its previous interval.
            if (const auto w = serialSendWatchdog_.find(command); w != serialSendWatchdog_.end())
                dog->setInterval(w->second);
        }
        // Stray bytes of an earlier exchange are dropped before the request
        // goes out; emptying the input afterwards could drop the beginning
        // of a reply that a fast device already sent.
        if (beforeSerialWrite) beforeSerialWrite();
        p_.serial->flushInput();
        p_.serial->write(common::slice(b.Frame, 0, un));
        // The watchdog is armed after the write, so its interval covers the wait for the reply.
        if (dog) dog->setEnabled(true);
        std::int16_t threshold = pumpRef().stack().ReplyLen;
        // replyThreshold may replace the reply length for each command; the port's receive
        // threshold is then set to the result.
        if (replyThreshold) threshold = replyThreshold(command, threshold);
        p_.serial->setRThreshold(threshold);
    });
}

void Endpoint::ReadCmd() {
    auto& st = p_.state;
    // The key is taken before the argument advances, so the request reads the current offset and
    // JobArg points to the next one.
    const NetRequestKey key{st.NetObject, st.NetSubindex, st.JobArg};
    common::guarded(p_.pump.log, p_.readTag, [&] {
        // A series read from consecutive offsets goes on by itself.
        if (advancingReads_.count(key.subindex) != 0) ++st.JobArg;
        sendNet(NetService::Read, key, {});
    });
}

void Endpoint::WriteCmd() {
    auto& st = p_.state;
    // The request uses the object, subindex and offset that prepare or the builder left in the
    // state.
    const NetRequestKey key{st.NetObject, st.NetSubindex, st.JobArg};
    common::guarded(p_.pump.log, p_.writeTag, [&] { sendNet(NetService::Write, key, st.NetSendBuf); });
}

void Endpoint::read(const NetRequestKey& key) {
    // Direct reads and writes bypass JobArg and the advancing set; the caller supplies the key.
    common::guarded(p_.pump.log, p_.readTag, [&] { sendNet(NetService::Read, key, {}); });
}

void Endpoint::write(const NetRequestKey& key, common::ByteView payload) {
    common::guarded(p_.pump.log, p_.writeTag, [&] { sendNet(NetService::Write, key, payload); });
}

// One request: the program's invoke counter of its service advanced first,
// the request remembered with the owner's tag.
void Endpoint::sendNet(NetService service, const NetRequestKey& key, common::ByteView payload) {
    if (!p_.socket) throw Failure(failtext::kSubscript, 9);
    auto& st = p_.state;
    common::Bytes d;
    std::uint16_t id = 0;
    if (service == NetService::Read) {
        // Reads and writes keep separate counters; the id is the low 16 bits of the advanced
        // counter.
        st.ReadInvokeID = NextInvokeID(st.ReadInvokeID);
        id = static_cast<std::uint16_t>(st.ReadInvokeID);
        d = BuildReadRequest(id, key);
    } else {
        st.WriteInvokeID = NextInvokeID(st.WriteInvokeID);
        id = static_cast<std::uint16_t>(st.WriteInvokeID);
        // A payload that no builder sized is not a request.
        if (payload.empty()) throw Failure(failtext::kSubscript, 9);
        d = BuildWriteRequest(id, key, payload);
        // The write watchdog interval is chosen by the request's subindex, as setNetWriteWatchdog
        // registered it.
        if (p_.pump.watchdog) {
            if (const auto w = netWriteWatchdog_.find(key.subindex); w != netWriteWatchdog_.end())
                p_.pump.watchdog->setInterval(w->second);
        }
    }
    p_.socket->send(d);
    // The tag from requestTag travels with the request and comes back as the reply's tag().
    pending_.remember(service, id, key, requestTag ? requestTag() : 0);
    // The pump records this owner as sent, which NetTransport::waitOwner then returns for the
    // row's wait.
    pumpRef().sent(netOwner(service, id));
    if (p_.pump.watchdog) p_.pump.watchdog->setEnabled(true);
}

// ---------------------------------------------------------------- replies

void Endpoint::status(const char* text) {
    // A null text or a missing status callback shows nothing.
    if (text && pumpRef().status) pumpRef().status(text);
}

void Endpoint::checkLength(const ReplyRow& row, std::size_t n) {
    // A length of zero accepts any size; otherwise the reply needs at least the row's byte count,
    // or exactly that count when exact is set: with 10 bytes, a 12-byte reply passes unless exact.
    if (row.length.bytes == 0) return;
    if (n < row.length.bytes || (row.length.exact && n != row.length.bytes)) throw Failure(failtext::kSubscript);
}

void Endpoint::serialReply(common::ByteView frame) {
    // Without a tag, failures reach the caller.
    if (p_.serialReplyTag) common::guarded(p_.pump.log, p_.serialReplyTag, [&] { serialReplyRow(frame); });
    else serialReplyRow(frame);
}

void Endpoint::serialReplyRow(common::ByteView frame) {
    // A frame shorter than 3 bytes has no command byte.
    if (frame.size() < 3) throw Failure(failtext::kSubscript);
    const std::uint8_t command = frame[2];
    const auto it = serialReplies_.find(command);
    // A command without its own row falls to unknownSerialReply if it is set; otherwise the reply
    // is dropped.
    const ReplyRow* row = it != serialReplies_.end() ? &it->second : unknownSerialReply ? &*unknownSerialReply : nullptr;
    if (!row) return;
    checkLength(*row, frame.size());
    ReplyKey key;
    key.link = LinkKind::Serial;
    key.command = command;
    // The payload ends before the checksum and the two end markers.
    const std::size_t end = frame.size() >= 4 ? frame.size() - 4 : 0;
    const common::ByteView payload =
        end > common::kFramePayloadAt ? frame.subspan(common::kFramePayloadAt, end - common::kFramePayloadAt)
                                      : common::ByteView{};
    // Serial replies carry tag 0, since only network requests remember a tag.
    ReplyContext r(*this, key, frame, payload, serialOwner(command), 0);
    runReply(*row, r);
}

void Endpoint::datagram(common::ByteView data) {
    if (p_.netReplyTag) common::guarded(p_.pump.log, p_.netReplyTag, [&] { datagramRow(data); });
    else datagramRow(data);
}

void Endpoint::datagramRow(common::ByteView buf) {
    // An empty buffer and a merely short one fail differently.
    if (buf.empty()) throw Failure(failtext::kSubscript, 9);
    if (buf.size() < p_.leastDatagram) throw Failure(failtext::kSubscript);
    const std::uint8_t first = buf[0];
    const std::uint8_t service = first & common::kServiceMask;
    // Only read and write services are answered; any other service value is ignored.
    if (service != common::kServiceRead && service != common::kServiceWrite) return;
    const NetService s = service == common::kServiceRead ? NetService::Read : NetService::Write;
    const std::uint16_t id = common::u16le(buf, common::kInvokeIdAt);
    // Only a reply whose service and invoke id match a remembered request goes on.
    const auto taken = pending_.takeTagged(s, id);
    // A reply to no request of ours (stray, duplicated or forgotten)
    // acts on nothing, a failure reply included.
    if (!taken) return;
    const WaitOwner owner = netOwner(s, id);
    // A status other than OK is a refusal, handled without looking at the reply rows.
    if ((first & common::kServiceStatusMask) != common::kServiceOk) {
        const char* text = s == NetService::Read ? p_.readRefused : p_.writeRefused;
        // Without a refusal text for the service, a refusal leaves the wait as it is.
        if (!text) return;
        status(text);
        // A refused step whose row says so must not let its sequence go on
        // as if the request had landed.
        if (pumpRef().refusalTimesOut(owner)) return;
        pumpRef().resume(owner);
        return;
    }
    const NetRequestKey& request = taken->key;
    const bool write = s == NetService::Write;
    // Reads of offset-keyed objects are looked up by the request's offset and everything else by
    // subindex, matching how the rows were added.
    const bool byOffset = !write && common::readsKeyedByOffset(request.object);
    const auto it = netReplies_.find(NetKey{write, request.object, byOffset ? request.offset : request.subindex});
    if (it == netReplies_.end()) return;
    checkLength(it->second, buf.size());
    ReplyKey key;
    key.link = LinkKind::Network;
    key.write = write;
    key.object = request.object;
    key.subindex = request.subindex;
    key.offset = request.offset;
    const common::ByteView payload =
        buf.size() > common::kReplyDataAt ? buf.subspan(common::kReplyDataAt) : common::ByteView{};
    ReplyContext r(*this, key, buf, payload, owner, taken->tag);
    runReply(it->second, r);
}

// One reply row: its first step, then text, decoder (and what follows it)
// and pump effect in the row's order, then its last step.
void Endpoint::runReply(const ReplyRow& row, ReplyContext& r) {
    auto text = [&] { status(row.status); };
    auto decode = [&] {
        if (row.decode) row.decode(r);
        if (replyDecoded) replyDecoded(r.key());
    };
    auto pump = [&] {
        switch (row.pump) {
            case PumpEffect::Leave: break;
            case PumpEffect::Resume: r.resume(); break;
            // The row's resume happens only while the pump still waits for this reply's owner, so
            // a late reply cannot resume a newer wait.
            case PumpEffect::ResumeOwnWait:
                if (r.awaited()) r.resume();
                break;
            case PumpEffect::ResumeAtPollInterval: pumpRef().resumeAtPollInterval(r.owner()); break;
        }
    };
    // before runs ahead of the chosen order whatever that order is, and then runs after it.
    if (row.before) row.before(r);
    switch (row.order) {
        case ReplyOrder::TextDecodePump:
            text();
            decode();
            pump();
            break;
        case ReplyOrder::DecodeTextPump:
            decode();
            text();
            pump();
            break;
        case ReplyOrder::PumpTextDecode:
            pump();
            text();
            decode();
            break;
        case ReplyOrder::TextPumpDecode:
            text();
            pump();
            decode();
            break;
    }
    // then always runs last, after the text, the decoder and the pump effect.
    if (row.then) row.then(r);
}

void Endpoint::forgetRequests() {
    // datagramRow ignores any reply to a request sent before this, and the pump drops its wait.
    pending_.clear();
    pumpRef().forgetWait();
}

void Endpoint::resetForNewRun() {
    pending_.clear();
    // A shared pump is reset only through the endpoint that owns it.
    if (own_) own_->resetForNewRun();
}

}  // namespace qmx::link
