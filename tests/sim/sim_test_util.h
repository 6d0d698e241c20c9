#pragma once
// The tool's side of the line for the simulator's tests: a raw terminal on
// the pty slave and a UDP client, both read through the same VirtualLoop as
// the device, so every exchange is deterministic.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/crc.h"
#include "platform/virtual_loop.h"

namespace qmx::sim::testing {

using common::Bytes;

// A request frame: 55 55, command, payload, CRC-16/MODBUS low/high, AA AA.
// The checksum is the program's, not the device's own (which the shared
// test frame uses): these tests check the device's checksum against it.
inline Bytes frame(std::uint8_t cmd, const Bytes& payload = {}) {
    Bytes f{0x55, 0x55, cmd};
    f.insert(f.end(), payload.begin(), payload.end());
    const std::uint16_t crc = common::CrcCheck(common::ByteView(f).subspan(2));
    f.push_back(static_cast<std::uint8_t>(crc));
    f.push_back(static_cast<std::uint8_t>(crc >> 8));
    f.push_back(0xAA);
    f.push_back(0xAA);
    return f;
}

// True when `f` is a whole frame for `cmd` with a checksum that verifies.
inline bool validFrame(const Bytes& f, std::uint8_t cmd) {
    if (f.size() < 7 || f[0] != 0x55 || f[1] != 0x55 || f[2] != cmd) return false;
    if (f[f.size() - 2] != 0xAA || f[f.size() - 1] != 0xAA) return false;
    // Over command, payload and the received checksum a good frame gives 0.
    return common::CrcCheck(common::ByteView(f).subspan(2, f.size() - 4)) == 0;
}

class SerialLine {
public:
    SerialLine(platform::VirtualLoop& loop, const std::string& path, speed_t speed = B9600) : loop_(loop) {
        open(path, speed);
    }
    ~SerialLine() { close(); }

    void open(const std::string& path, speed_t speed) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) throw std::runtime_error("open " + path + ": " + std::strerror(errno));
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        tcsetattr(fd_, TCSANOW, &t);
        watch_ = loop_.watchReadable(fd_, [this] {
            std::uint8_t buf[1024];
            ssize_t n;
            while ((n = ::read(fd_, buf, sizeof buf)) > 0) rx.insert(rx.end(), buf, buf + n);
        });
    }
    void close() {
        if (watch_) loop_.unwatch(watch_);
        watch_ = 0;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void send(const Bytes& b) {
        if (::write(fd_, b.data(), b.size()) != static_cast<ssize_t>(b.size())) throw std::runtime_error("write");
    }
    // Runs the loop until `n` bytes have come (or `maxMs` of loop time).
    bool waitFor(std::size_t n, platform::Millis maxMs = 5000) {
        return loop_.runUntil([&] { return rx.size() >= n; }, maxMs);
    }
    // Sends a request and returns everything that arrived within `ms` of
    // loop time.
    Bytes exchange(const Bytes& req, platform::Millis ms = 200) {
        rx.clear();
        send(req);
        loop_.runFor(ms);
        Bytes r = rx;
        rx.clear();
        return r;
    }

    Bytes rx;

private:
    platform::VirtualLoop& loop_;
    int fd_ = -1;
    platform::WatchId watch_ = 0;
};

struct Datagram {
    Bytes data;
    std::string from;
};

class UdpClient {
public:
    explicit UdpClient(platform::VirtualLoop& loop, const std::string& ip = "127.0.0.1", std::uint16_t port = 0)
        : loop_(loop) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind client");
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        watch_ = loop_.watchReadable(fd_, [this] {
            std::uint8_t buf[65536];
            sockaddr_in from{};
            socklen_t fl = sizeof from;
            ssize_t n;
            while ((n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl)) >= 0) {
                char ip[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
                got.push_back({Bytes(buf, buf + n), std::string(ip) + ":" + std::to_string(ntohs(from.sin_port))});
                fl = sizeof from;
            }
        });
    }
    ~UdpClient() {
        loop_.unwatch(watch_);
        ::close(fd_);
    }
    std::uint16_t port() const { return port_; }
    void sendTo(const std::string& ip, std::uint16_t port, const Bytes& b) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
        ::sendto(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    bool waitFor(std::size_t n, platform::Millis maxMs = 5000) {
        return loop_.runUntil([&] { return got.size() >= n; }, maxMs);
    }

    std::vector<Datagram> got;

private:
    platform::VirtualLoop& loop_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    platform::WatchId watch_ = 0;
};

// ReadRequest: 0C, 3 reserved, length 16, invoke, 2 reserved, object,
// subindex, offset; all little-endian.
inline Bytes readRequest(std::uint16_t invoke, std::uint16_t obj, std::uint16_t sub, std::uint16_t off = 0) {
    Bytes b(16, 0);
    b[0] = 0x0C;
    common::put16le(b, 4, 16);
    common::put16le(b, 6, invoke);
    common::put16le(b, 10, obj);
    common::put16le(b, 12, sub);
    common::put16le(b, 14, off);
    return b;
}

// WriteRequest: 18-byte header (16 for object 107), then the payload.
inline Bytes writeRequest(std::uint16_t invoke, std::uint16_t obj, std::uint16_t sub, const Bytes& payload,
                          std::uint16_t off = 0) {
    const std::size_t header = obj == 107 ? 16 : 18;
    Bytes b(header, 0);
    b[0] = 0x0D;
    common::put16le(b, 4, static_cast<std::uint16_t>(header + payload.size()));
    common::put16le(b, 6, invoke);
    common::put16le(b, 10, obj);
    common::put16le(b, 12, sub);
    common::put16le(b, 14, off);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

}  // namespace qmx::sim::testing
