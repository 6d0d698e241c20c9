#pragma once
// The datagrams of the UDP service protocol and the memory of the requests
// that are still waiting for their replies.
//
// A request is one datagram: a 16-byte read request (service 0x0C) or a
// write request (service 0x0D) with the header its object takes
// (common::writeHeaderLen: 18 bytes, 16 for common::OBJ_SM_AREA) and the
// payload. Numbers are little-endian; object, subindex and offset
// travel as their low 16 bits.
#include <cstdint>
#include <deque>
#include <optional>

#include "common/bytes.h"

namespace qmx::link {

enum class NetService : std::uint8_t { Read = 0x0C, Write = 0x0D };

// What a request asked for.
struct NetRequestKey {
    std::int32_t object = 0;
    std::int32_t subindex = 0;
    std::int32_t offset = 0;
};

// The counter after one more request: 1 after 0, 0 after 65535.
std::int32_t NextInvokeID(std::int32_t current);

common::Bytes BuildReadRequest(std::uint16_t invokeId, const NetRequestKey& key);
// A write request with the header its object takes (common::writeHeaderLen:
// 18 bytes, 16 for common::OBJ_SM_AREA). Fails when the datagram would be
// longer than 32,767 bytes.
common::Bytes BuildWriteRequest(std::uint16_t invokeId, const NetRequestKey& key, common::ByteView payload);

// Requests sent and not answered yet, by service and invoke ID, so that a
// reply is handled as the answer to the request that it names, whatever
// was sent after it. Bounded: the oldest are forgotten first, and a reply
// to a forgotten request is dropped like a stray datagram.
class PendingRequests {
public:
    static constexpr std::size_t kLimit = 256;

    // `tag` is the sender's own note on the request, given back with it.
    void remember(NetService service, std::uint16_t invokeId, const NetRequestKey& key, std::int32_t tag = 0);
    // The request answered, removed from memory; nullopt when unknown, so
    // a duplicated reply acts once.
    std::optional<NetRequestKey> take(NetService service, std::uint16_t invokeId);
    struct Taken {
        NetRequestKey key;
        std::int32_t tag = 0;
    };
    std::optional<Taken> takeTagged(NetService service, std::uint16_t invokeId);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        NetService service;
        std::uint16_t invokeId;
        NetRequestKey key;
        std::int32_t tag;
    };
    std::deque<Entry> entries_;
};

}  // namespace qmx::link
