/*
 * Serves the device's UDP service protocol on a non-blocking datagram socket watched by the event
 * loop. Each readable event drains every queued datagram into handle. handle parses and checks the
 * request, runs it on the device model, builds the reply, logs it, applies any UDP fault and sends
 * the reply now or at a later loop time. The same socket also sends periodic announcements. Every
 * callback scheduled on the loop keeps a weak_ptr to alive_, so it does nothing once the endpoint
 * is gone.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "sim/wire.h"
#include "platform/failure.h"
#include "sim/endpoints.h"

namespace qmx::sim {

using namespace qmx::sim::wire;

sockaddr_in toSockaddr(const UdpAddress& a) {
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(a.port);
    if (inet_pton(AF_INET, a.ip.c_str(), &s.sin_addr) != 1)
        throw std::invalid_argument("not an IPv4 address: " + a.ip);
    return s;
}

// Produces the "ip:port" form that UdpAddress::parse reads back.
std::string fromSockaddr(const sockaddr_in& a) {
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf);
    return std::string(buf) + ":" + std::to_string(ntohs(a.sin_port));
}

namespace {

// When `actual` is given, the address the kernel really bound is read back with getsockname, so a
// request for port 0 yields the assigned port number.
int openBound(const UdpAddress& at, UdpAddress* actual) {
    const sockaddr_in addr = toSockaddr(at);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    // errno is saved before close, which may overwrite it.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        const int e = errno;
        ::close(fd);
        throw std::runtime_error("bind " + at.text() + ": " + std::strerror(e));
    }
    if (actual) {
        sockaddr_in got{};
        socklen_t len = sizeof got;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&got), &len);
        *actual = UdpAddress::parse(fromSockaddr(got));
    }
    return fd;
}

}  // namespace

UdpEndpoint::UdpEndpoint(SimDevice& dev, const UdpAddress& at) : dev_(dev) {
    fd_ = openBound(at, &at_);
    // The watch and the socket belong to this endpoint and are released in the destructor.
    watch_ = dev_.loop().watchReadable(fd_, [this] { onReadable(); });
}

UdpEndpoint::~UdpEndpoint() {
    *alive_ = false;
    if (watch_) dev_.loop().unwatch(watch_);
    if (announceTask_) dev_.loop().cancel(announceTask_);
    if (fd_ >= 0) ::close(fd_);
    if (otherFd_ >= 0) ::close(otherFd_);
}

void UdpEndpoint::onReadable() {
    // 65536 bytes hold any UDP datagram, so recvfrom never truncates.
    std::uint8_t buf[65536];
    // Reads until the socket has nothing left, because one readiness event can stand for several
    // queued datagrams.
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // EAGAIN, or an error report of an earlier send: nothing to take
        }
        handle(ByteView(buf, static_cast<std::size_t>(n)), from);
    }
}

void UdpEndpoint::sendTo(int fd, ByteView data, const sockaddr_in& to) {
    ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void UdpEndpoint::handle(ByteView d, const sockaddr_in& from) {
    LogEntry e;
    e.time = dev_.loop().now();
    e.link = Link::Udp;
    e.request.assign(d.begin(), d.end());
    e.peer = fromSockaddr(from);
    // Datagrams shorter than a read request, or whose first byte is neither service code, are only
    // logged; they get no answer and no failure reply.
    if (d.size() < kReadRequestLen || (d[0] != kServiceRead && d[0] != kServiceWrite)) {
        e.fields = std::to_string(d.size()) + " bytes";
        e.outcome = "ignored: not a service request";
        dev_.addLog(std::move(e));
        return;
    }
    NetRequest r;
    r.write = d[0] == kServiceWrite;
    r.invokeId = u16le(d, kInvokeIdAt);
    r.object = u16le(d, 10);
    r.subindex = u16le(d, 12);
    r.offset = u16le(d, 14);
    e.write = r.write;
    e.invokeId = r.invokeId;
    e.object = r.object;
    e.subindex = r.subindex;
    e.offset = r.offset;
    // Payload start: a read has no payload, a write has an 18-byte header, and a write to object
    // 107 has a 16-byte header.
    const std::size_t header = !r.write ? kReadRequestLen : (r.object == OBJ_SM_AREA ? kWriteHeaderLenSm : kWriteHeaderLen);
    if (r.write && d.size() > header) r.payload.assign(d.begin() + static_cast<long>(header), d.end());
    const NetItem* item = dev_.model().netItem(r.object, r.subindex, r.write);
    e.fields = std::string(r.write ? "write" : "read") + " obj=" + std::to_string(r.object) +
               " sub=" + std::to_string(r.subindex) + " off=" + std::to_string(r.offset) +
               " invoke=" + std::to_string(r.invokeId) + (r.write ? " payload=" + std::to_string(r.payload.size()) : "") +
               (item ? " " + item->name : "");

    Outcome o;
    // The checks run in order and the first that fails decides the outcome, so a wrong length
    // field is reported before any unknown object.
    const std::size_t lengthField = u16le(d, 4);
    if (lengthField != d.size()) {
        o = Outcome::failure("length field " + std::to_string(lengthField) + " but " + std::to_string(d.size()) + " bytes");
    } else if (!r.write && d.size() != kReadRequestLen) {
        o = Outcome::failure("read request of " + std::to_string(d.size()) + " bytes");
    } else if (r.write && r.payload.empty()) {
        o = Outcome::failure("write without payload");
    } else if (!item) {
        o = Outcome::failure("no such object or subindex");
    } else if (r.write && !item->payloadLengths.empty() &&
               std::find(item->payloadLengths.begin(), item->payloadLengths.end(), r.payload.size()) ==
                   item->payloadLengths.end()) {
        o = Outcome::failure("payload of " + std::to_string(r.payload.size()) + " bytes");
    } else {
        try {
            // A Failure thrown by the model while it reads the payload becomes a failed-service
            // outcome rather than escaping the event loop.
            o = dev_.model().runNet(*item, r);
        } catch (const Failure&) {
            o = Outcome::failure("payload too short for its fields");
        }
    }
    // An outcome that asks for no answer is logged with its note and sends nothing.
    if (!o.answer) {
        e.outcome = o.note.empty() ? "no answer" : o.note;
        dev_.addLog(std::move(e));
        return;
    }

    Bytes reply(kReplyDataAt, 0);
    // The low six bits echo the request's service code, so a read (0x0C) is answered 0x4C on
    // success and 0x8C on failure.
    reply[0] = static_cast<std::uint8_t>((o.failed ? kServiceFailed : kServiceOk) | (d[0] & kServiceMask));
    put16le(reply, kInvokeIdAt, r.invokeId);
    put16le(reply, 10, r.object);
    // Only a successful read carries data after the 12-byte header; write replies and failed
    // replies stay at 12 bytes.
    if (!o.failed && !r.write) reply.insert(reply.end(), o.data.begin(), o.data.end());
    // The length field is written last so it counts any appended data; a read returning 8 bytes
    // gets 20.
    put16le(reply, 4, static_cast<std::uint16_t>(reply.size()));

    std::string what = o.failed ? "failed service (" + o.note + ")" : "answered " + std::to_string(reply.size()) + " bytes";
    if (!o.failed && !o.note.empty()) what += "; " + o.note;
    // The fault is taken only after the model has run, so a dropped or delayed write has already
    // changed the device's state.
    std::optional<Fault> fault = dev_.faults().take(Link::Udp, r.object, r.subindex, r.offset);
    int fd = fd_;
    Millis at = dev_.loop().now();
    if (fault) {
        switch (fault->kind) {
            case FaultKind::Drop:
                e.outcome = "not answered (fault drop); " + what;
                dev_.addLog(std::move(e));
                return;
            case FaultKind::Delay:
            case FaultKind::Late:
                at += fault->delayMs;
                what += " (fault " + std::string(faultName(fault->kind)) + " " + std::to_string(fault->delayMs) + " ms)";
                break;
            case FaultKind::Short:
                // The cut is capped at the reply's size, and the length field still gives the
                // untrimmed size.
                reply.resize(reply.size() - std::min(fault->shortBy, reply.size()));
                what += " (fault short: " + std::to_string(reply.size()) + " bytes sent)";
                break;
            case FaultKind::OtherAddress: {
                // The default is the service IP with port 0, so the reply comes from the same IP
                // on a kernel-chosen port. The extra socket is kept open and reopened only when
                // the wanted address changes.
                const std::string want = fault->otherAddress.empty() ? at_.ip + ":0" : fault->otherAddress;
                if (otherFd_ < 0 || want != otherBound_) {
                    if (otherFd_ >= 0) ::close(otherFd_);
                    otherFd_ = openBound(UdpAddress::parse(want), nullptr);
                    otherBound_ = want;
                }
                fd = otherFd_;
                sockaddr_in src{};
                socklen_t len = sizeof src;
                ::getsockname(fd, reinterpret_cast<sockaddr*>(&src), &len);
                what += " (fault other address: from " + fromSockaddr(src) + ")";
                break;
            }
            default:
                what += " (fault " + std::string(faultName(fault->kind)) + " not applicable to UDP)";
                break;
        }
    }
    // The log entry holds the reply as it will be sent, after any shortening, and is written
    // before the send or before scheduling it.
    e.outcome = what;
    e.reply = reply;
    dev_.addLog(std::move(e));
    // A send time not later than now goes out at once; only Delay and Late move it into the
    // future.
    if (at <= dev_.loop().now()) {
        sendTo(fd, reply, from);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // The reply, the socket and the sender are captured by value, since `e` and the stack buffer
    // no longer exist when the callback runs.
    dev_.loop().callAt(at, [this, alive, fd, reply, from] {
        if (alive.lock()) sendTo(fd, reply, from);
    });
}

Bytes UdpEndpoint::announcement() const {
    const DeviceState& s = dev_.model().state();
    // Layout: the kind byte at 0, the 32-byte DeviceID at 8 and the 32-byte PD_Tag at 40, both
    // taken in turn from the start of deviceTag. The IPv4 address follows at 72 and the
    // little-endian service port at 87; every other byte stays 0.
    Bytes a(kAnnouncementLen, 0);
    a[0] = kAnnouncementKind;
    std::copy_n(s.deviceTag.begin(), kDeviceIdLen, a.begin() + kAnnounceDeviceIdAt);
    std::copy_n(s.deviceTag.begin() + kDeviceIdLen, kPdTagLen, a.begin() + kAnnouncePdTagAt);
    const sockaddr_in addr = toSockaddr(at_);
    std::memcpy(a.data() + kAnnounceAddressAt, &addr.sin_addr.s_addr, 4);  // network order: first octet first
    put16le(a, kAnnouncePortAt, at_.port);
    return a;
}

void UdpEndpoint::startAnnouncements(const UdpAddress& target, Millis intervalMs) {
    // Stopping first cancels any earlier timer, so restarting never leaves two announcement chains
    // running.
    stopAnnouncements();
    announceTarget_ = target;
    // A zero or negative interval falls back to 3000 ms.
    announceInterval_ = intervalMs > 0 ? intervalMs : 3000;
    announce();
}

void UdpEndpoint::stopAnnouncements() {
    if (announceTask_) dev_.loop().cancel(announceTask_);
    announceTask_ = 0;
}

void UdpEndpoint::announce() {
    // Sends one announcement now and then schedules itself again. Only the latest task id is kept,
    // and that is the one stopAnnouncements cancels.
    sendTo(fd_, announcement(), toSockaddr(announceTarget_));
    std::weak_ptr<bool> alive = alive_;
    announceTask_ = dev_.loop().callAfter(announceInterval_, [this, alive] {
        if (alive.lock()) announce();
    });
}

}  // namespace qmx::sim
