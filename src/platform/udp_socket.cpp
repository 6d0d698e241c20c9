/*
 * Wraps a non-blocking IPv4 datagram socket that the event loop drives. bind() opens and binds the
 * descriptor, reads back the port actually bound and registers onReadable with the loop; close()
 * undoes all three. setRemote() resolves the destination once, so send() only fills in an address.
 * onReadable() reads one datagram into current_, hands its length to the callback and drops it
 * afterwards, while receive() prefers current_ and otherwise reads the socket directly.
 */
#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/control_errors.h"
#include "platform/failure.h"

namespace qmx::platform {
namespace {

[[noreturn]] void failWith(long number, const std::string& description) {
    throw Failure(winsockErrText(number, description), number);
}

// Turns errno into the socket control's number, keeping the system's own text as the message; any
// errno not listed falls to the network-down number, and EACCES and EPERM both become access
// denied.
[[noreturn]] void failErrno(int err) {
    long n;
    switch (err) {
    case EADDRINUSE: n = sockerr::kAddressInUse; break;
    case EADDRNOTAVAIL: n = sockerr::kAddressNotAvailable; break;
    case ENETDOWN: n = sockerr::kNetworkDown; break;
    case ENETUNREACH: n = sockerr::kNetworkUnreachable; break;
    case EHOSTUNREACH: n = sockerr::kHostUnreachable; break;
    case ECONNRESET: n = sockerr::kConnectionReset; break;
    case ECONNREFUSED: n = 10061; break;
    case ENOBUFS: n = sockerr::kNoBufferSpace; break;
    case ENOMEM: n = sockerr::kOutOfMemory; break;
    case EMSGSIZE: n = sockerr::kMessageTooBig; break;
    case EACCES:
    case EPERM: n = sockerr::kAccessDenied; break;
    case EINVAL: n = sockerr::kInvalidArgument; break;
    default: n = sockerr::kNetworkDown; break;
    }
    failWith(n, std::strerror(err));
}

}  // namespace

UdpSocket::UdpSocket(EventLoop& loop) : loop_(loop) {}

UdpSocket::~UdpSocket() {
    *alive_ = false;
    close();
}

void UdpSocket::openSocket() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) failErrno(errno);
    fd_ = fd;
}

void UdpSocket::bind(std::uint16_t port, const std::string& localAddress) {
    // A second bind is refused, so close() must come first; send() binds only when fd_ is negative
    // and so never reaches this.
    if (fd_ >= 0) failWith(sockerr::kInvalidOperation, "bind while bound");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    // An empty address keeps INADDR_ANY; text that is not dotted IPv4 fails here, before any
    // descriptor exists.
    if (!localAddress.empty() && ::inet_pton(AF_INET, localAddress.c_str(), &a.sin_addr) != 1)
        failWith(sockerr::kAddressNotAvailable, "bad local address");
    openSocket();
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // errno is saved before close() can change it, and fd_ returns to -1 so isOpen() stays
        // false and bind can be tried again.
        int e = errno;
        ::close(fd_);
        fd_ = -1;
        failErrno(e);
    }
    // For port 0 the kernel picks the port; reading the bound address back lets localPort() report
    // the real number.
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &len);
    localPort_ = ntohs(bound.sin_port);
    watch_ = loop_.watchReadable(fd_, [this] { onReadable(); });
}

void UdpSocket::close() {
    if (fd_ < 0) return;
    if (watch_) loop_.unwatch(watch_);
    watch_ = 0;
    ::close(fd_);
    fd_ = -1;
    localPort_ = 0;
    current_.reset();
}

void UdpSocket::setRemote(const std::string& host, std::uint16_t port) {
    in_addr addr{};
    // Dotted text is used as it is; anything else is looked up as an IPv4 name and its first
    // address taken. On failure the remote fields keep their earlier values, since they are
    // written only below.
    if (::inet_pton(AF_INET, host.c_str(), &addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* res = nullptr;
        if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res)
            failWith(sockerr::kHostNotFound, "host not found");
        addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
        ::freeaddrinfo(res);
    }
    remoteHost_ = host;
    remotePort_ = port;
    remoteAddr_ = addr.s_addr;
    remoteSet_ = true;
}

void UdpSocket::send(std::span<const std::uint8_t> bytes) {
    if (!remoteSet_ || remotePort_ == 0) failWith(sockerr::kWrongState, "no remote host");
    if (fd_ < 0) bind(0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(remotePort_);
    to.sin_addr.s_addr = remoteAddr_;
    ssize_t n;
    do {
        n = ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    } while (n < 0 && errno == EINTR);
    if (n < 0) failErrno(errno);
}

std::optional<Datagram> UdpSocket::recvOne() {
    if (fd_ < 0) return std::nullopt;
    // The buffer is sized to the datagram waiting, not to the largest one
    // there could be: clearing 64 KiB for every datagram was most of the
    // cost of receiving one.
    ssize_t waiting;
    // MSG_PEEK with MSG_TRUNC gives the full length of the next datagram without taking it: a
    // 300-byte datagram gets a 300-byte buffer. An empty datagram or a failed peek still gets one
    // byte, which the resize below trims.
    do {
        waiting = ::recv(fd_, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    } while (waiting < 0 && errno == EINTR);
    std::vector<std::uint8_t> buf(waiting > 0 ? static_cast<size_t>(waiting) : 1);
    sockaddr_in from{};
    iovec iov{buf.data(), buf.size()};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    ssize_t n;
    do {
        n = ::recvmsg(fd_, &msg, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return std::nullopt;  // nothing waiting, or an ICMP report we have no use for
    buf.resize(static_cast<size_t>(n));
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    return Datagram{std::move(buf), text, ntohs(from.sin_port)};
}

void UdpSocket::onReadable() {
    auto d = recvOne();
    if (!d) return;
    const size_t size = d->data.size();
    current_ = std::move(d);
    std::weak_ptr<bool> alive = alive_;
    if (onData_) {
        // A copy is called so the handler may replace or clear onData_ while it runs.
        auto fn = onData_;
        fn(size);
    }
    // If the handler destroyed the socket, alive no longer locks and no member is touched;
    // otherwise a datagram left untaken is discarded.
    auto a = alive.lock();
    if (a && *a) current_.reset();
}

std::optional<Datagram> UdpSocket::receive() {
    if (current_) {
        // Moving out of an optional leaves it engaged, hence the reset; a second receive() in the
        // same callback reads the socket.
        auto d = std::move(current_);
        current_.reset();
        return d;
    }
    return recvOne();
}

}  // namespace qmx::platform
