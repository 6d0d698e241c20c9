/*
 * Holds one simulated device's model, fault table and request log, and attaches two optional
 * endpoints to them: a serial pseudo-terminal and a UDP service socket. Each endpoint is created
 * on demand and then owned here. Setters that need an endpoint throw std::logic_error when it has
 * not been created yet, while readers return 0, an empty path or false instead. Both endpoints
 * report each request through addLog.
 */
#include "sim/sim_device.h"

#include <arpa/inet.h>

#include <stdexcept>

#include "sim/endpoints.h"
#include "sim/twin_port.h"

namespace qmx::sim {

UdpAddress UdpAddress::parse(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        throw std::invalid_argument("expected ip:port, got \"" + text + "\"");
    UdpAddress a;
    a.ip = text.substr(0, colon);
    in_addr tmp{};
    if (inet_pton(AF_INET, a.ip.c_str(), &tmp) != 1) throw std::invalid_argument("not an IPv4 address: " + a.ip);
    std::size_t used = 0;
    unsigned long port = 0;
    try {
        port = std::stoul(text.substr(colon + 1), &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // A failed stoul leaves used at 0, so unparsable ports and trailing characters are both caught
    // by the length comparison.
    if (used != text.size() - colon - 1 || port > 65535) throw std::invalid_argument("bad port in \"" + text + "\"");
    a.port = static_cast<std::uint16_t>(port);
    return a;
}

SimDevice::SimDevice(platform::EventLoop& loop) : loop_(loop) {}

SimDevice::~SimDevice() = default;

std::string SimDevice::openPty() {
    // Repeated calls keep the existing pseudo-terminal and return its same path.
    if (!serial_) serial_ = std::make_unique<SerialEndpoint>(*this);
    return serial_->path();
}

std::string SimDevice::ptyPath() const { return serial_ ? serial_->path() : std::string(); }

void SimDevice::setPacing(bool on) {
    if (!serial_) throw std::logic_error("setPacing before openPty");
    serial_->setPacing(on);
}

void SimDevice::setRequestPacing(bool on) {
    if (!serial_) throw std::logic_error("setRequestPacing before openPty");
    serial_->setRequestPacing(on);
}

void SimDevice::powerCycle() {
    if (serial_) serial_->dropPartial();
    ++state().powerCycles;
}

int SimDevice::lineBaud() const { return serial_ ? serial_->lineBaud() : 0; }

void SimDevice::serveUdp(const UdpAddress& at) {
    // The old socket is closed before the new one binds, so serving again on the same address does
    // not collide with itself.
    udp_.reset();
    UdpAddress where = at;
    if (where.port == 0) where.port = twinPort(where.ip);
    udp_ = std::make_unique<UdpEndpoint>(*this, where);
    const sockaddr_in a = toSockaddr(udp_->address());
    const auto* octets = reinterpret_cast<const std::uint8_t*>(&a.sin_addr.s_addr);
    for (int i = 0; i < 4; ++i) state().sys.ip[i] = octets[i];
    state().sys.udpPort = udp_->address().port;
}

UdpAddress SimDevice::udpAddress() const {
    if (!udp_) throw std::logic_error("no UDP service");
    return udp_->address();
}

void SimDevice::startAnnouncements(const UdpAddress& target, Millis intervalMs) {
    if (!udp_) throw std::logic_error("startAnnouncements before serveUdp");
    udp_->startAnnouncements(target, intervalMs);
}

void SimDevice::stopAnnouncements() {
    if (udp_) udp_->stopAnnouncements();
}

bool SimDevice::announcing() const { return udp_ && udp_->announcing(); }

common::Bytes SimDevice::announcement() const {
    if (!udp_) throw std::logic_error("no UDP service");
    return udp_->announcement();
}

// With a limit of 3, the log grows to 6 entries, then is cut to the newest 2 before the push,
// which leaves 3; its size therefore stays between the limit and twice the limit.
void SimDevice::addLog(LogEntry e) {
    // Trimmed in batches so that adding stays cheap.
    if (logLimit_ && log_.size() >= 2 * logLimit_)
        log_.erase(log_.begin(), log_.end() - static_cast<long>(logLimit_ - 1));
    log_.push_back(std::move(e));
    if (onLog_) onLog_(log_.back());
}

}  // namespace qmx::sim
