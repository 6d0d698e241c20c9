#pragma once
// A UDP socket the way the tool uses it: bind a local address and port,
// name the remote host and port, send one datagram, receive one datagram
// with its source, and a data-arrival event.
//
// Receiving. While bound, the loop watches the socket; for each datagram
// that arrives the DataArrival callback is raised with its length, as a
// loop event of its own (held back while a modal box is open). Inside the
// callback receive() returns that datagram; one the callback leaves unread
// is discarded afterwards, so a stale datagram never answers a later
// request. Outside the callback receive() takes the next waiting datagram,
// if any, without waiting.
//
// Failures are Failure objects carrying the socket control's error number
// and message (platform/control_errors.h): port in use 10048, address not
// of this machine 10049, host not found 11001, datagram too big 10040,
// bind while bound 40020, send with no remote 40006; a number without a
// message carries the system's description.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/event_loop.h"

namespace qmx::platform {

struct Datagram {
    std::vector<std::uint8_t> data;
    std::string address;  // dotted IPv4 of the sender
    std::uint16_t port = 0;
};

class UdpSocket {
public:
    explicit UdpSocket(EventLoop& loop);
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Binds to `port` (0: a free one) on `localAddress` (dotted IPv4; empty
    // means every local address).
    void bind(std::uint16_t port, const std::string& localAddress = "");
    void close();  // does nothing when closed
    bool isOpen() const { return fd_ >= 0; }
    std::uint16_t localPort() const { return localPort_; }

    // Dotted IPv4 or a host name (looked up now).
    void setRemote(const std::string& host, std::uint16_t port);
    const std::string& remoteHost() const { return remoteHost_; }
    std::uint16_t remotePort() const { return remotePort_; }

    // Sends one datagram to the remote host and port. An unbound socket is
    // bound to a free port first.
    void send(std::span<const std::uint8_t> bytes);

    std::optional<Datagram> receive();
    void setOnDataArrival(std::function<void(std::size_t bytesTotal)> fn) { onData_ = std::move(fn); }

private:
    void openSocket();
    void onReadable();
    std::optional<Datagram> recvOne();

    EventLoop& loop_;
    int fd_ = -1;
    WatchId watch_ = 0;
    std::uint16_t localPort_ = 0;
    std::string remoteHost_;
    std::uint16_t remotePort_ = 0;
    std::uint32_t remoteAddr_ = 0;  // network order
    bool remoteSet_ = false;
    std::optional<Datagram> current_;
    std::function<void(std::size_t)> onData_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qmx::platform
