/*
 * Picks a UDP port number that can be bound on both the device's and the tool's IPv4 address. It
 * draws random numbers from a range chosen beside the kernel's ephemeral port range. Each
 * candidate is tried with short-lived test sockets on both addresses, and the search gives up
 * after 500 draws.
 */
#include "sim/twin_port.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace qmx::sim {
namespace {

// Binds a throwaway datagram socket and closes it at once; only the outcome of bind is kept. A
// socket that cannot be created counts as not bindable.
bool canBind(const std::string& ip, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (inet_pton(AF_INET, ip.c_str(), &a.sin_addr) != 1) throw std::invalid_argument("not an IPv4 address: " + ip);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// The ports to choose from: below the kernel's own range where there is
// room for it, above it otherwise.
std::pair<int, int> candidates() {
    int low = 32768, high = 60999;
    std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
    in >> low >> high;
    // A missing or unreadable file, or a reversed range, falls back to the common default range of
    // 32768..60999.
    if (!in || low > high) low = 32768, high = 60999;
    // With the default range this gives 10000..32767; the range above the kernel's is used only
    // when at least 12000 is too high for the range below.
    if (low - 1 >= 12000) return {10000, low - 1};
    if (high + 1 <= 63000) return {high + 1, 65535};
    return {10000, 65535};
}

}  // namespace

std::uint16_t twinPort(const std::string& deviceIp, const std::string& toolIp) {
    const auto [from, to] = candidates();
    std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> port(from, to);
    // Both addresses must accept the same number; one that is free on only one address is drawn
    // again.
    for (int attempt = 0; attempt < 500; ++attempt) {
        const auto p = static_cast<std::uint16_t>(port(pick));
        if (canBind(deviceIp, p) && canBind(toolIp, p)) return p;
    }
    throw std::runtime_error("no port free on both " + deviceIp + " and " + toolIp);
}

}  // namespace qmx::sim
