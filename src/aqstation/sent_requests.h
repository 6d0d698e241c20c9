#pragma once
// The station's network requests still waiting for their replies: to the
// device under test and to the two reference modules. A reply is taken as
// the answer to the request its service and invoke ID name on its own
// peer, once; the request remembers the run that sent it, so that a late
// reading never lands in another run's boxes.
#include <cstdint>
#include <deque>
#include <optional>

#include "link/net_request.h"

namespace qmx::aqstation {

enum class Peer : std::uint8_t { Device = 0, ModuleM = 1, ModuleV = 2 };

struct SentRequest {
    Peer peer = Peer::Device;
    link::NetService service = link::NetService::Read;
    std::uint16_t invokeId = 0;
    link::NetRequestKey key;
    int run = 0;
};

class SentRequests {
public:
    static constexpr std::size_t kLimit = 64;

    void remember(const SentRequest& r);
    // The request answered, forgotten; nullopt for a reply to nothing we
    // asked (stray, duplicated or forgotten).
    std::optional<SentRequest> take(Peer peer, link::NetService service, std::uint16_t invokeId);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    std::deque<SentRequest> entries_;
};

// What ends the station pump's wait: the serial command byte, or a network
// request on its peer.
using WaitOwner = std::uint32_t;
inline WaitOwner serialOwner(std::uint8_t command) { return command; }
inline WaitOwner netOwner(Peer peer, link::NetService s, std::uint16_t invokeId) {
    return (static_cast<WaitOwner>(peer) << 24) | (static_cast<WaitOwner>(s) << 16) | invokeId;
}

}  // namespace qmx::aqstation
