/*
 * Builds the read and write datagrams of the network service and keeps the requests that still
 * await replies. Both builders go through one header writer, so the service byte, length, invoke
 * ID and the low 16 bits of object, subindex and offset always land at the same places. A write
 * adds its payload after its object's header length. PendingRequests keeps its entries in sending
 * order and matches them by service and invoke ID. Taking an entry removes it, so a reply is acted
 * on once.
 */
#include "link/net_request.h"

#include <algorithm>

#include "common/device_constants.h"
#include "platform/failure.h"

namespace qmx::link {

// Wraps after 65535 so the counter fits the 16-bit invoke ID: 41 gives 42, 65535 gives 0.
std::int32_t NextInvokeID(std::int32_t current) {
    const std::int32_t next = current + 1;
    return next > 65535 ? 0 : next;
}

namespace {

// Writes only the shared fields. Any other header byte keeps the zero the builder's buffer was
// created with.
void putHeader(common::Bytes& d, NetService service, std::size_t length, std::uint16_t invokeId,
               const NetRequestKey& key) {
    d[0] = static_cast<std::uint8_t>(service);
    common::put16le(d, 4, static_cast<std::uint16_t>(length));
    common::put16le(d, common::kInvokeIdAt, invokeId);
    // Only the low 16 bits travel: object 0x12345 goes out as 0x2345.
    common::put16le(d, 10, static_cast<std::uint16_t>(key.object & 0xFFFF));
    common::put16le(d, 12, static_cast<std::uint16_t>(key.subindex & 0xFFFF));
    common::put16le(d, 14, static_cast<std::uint16_t>(key.offset & 0xFFFF));
}

}  // namespace

common::Bytes BuildReadRequest(std::uint16_t invokeId, const NetRequestKey& key) {
    common::Bytes d(common::kReadRequestLen, 0);
    putHeader(d, NetService::Read, d.size(), invokeId, key);
    return d;
}

common::Bytes BuildWriteRequest(std::uint16_t invokeId, const NetRequestKey& key, common::ByteView payload) {
    const std::size_t header = common::writeHeaderLen(key.object);
    // The total is also the length field: an 18-byte header and a 100-byte payload give 118.
    const std::size_t total = header + payload.size();
    // The length field is a signed 16-bit number.
    if (total > 32767) throw Failure(failtext::kOverflow, 6);
    common::Bytes d(total, 0);
    putHeader(d, NetService::Write, total, invokeId, key);
    // The payload starts right after the object's header, whatever its length.
    std::copy(payload.begin(), payload.end(), d.begin() + static_cast<std::ptrdiff_t>(header));
    return d;
}

void PendingRequests::remember(NetService service, std::uint16_t invokeId, const NetRequestKey& key,
                               std::int32_t tag) {
    // An ID that comes round again replaces the request it named before.
    std::erase_if(entries_, [&](const Entry& e) { return e.service == service && e.invokeId == invokeId; });
    // Pushing after the erase keeps the deque in sending order, so the trim below drops the oldest
    // first. With kLimit 256, the 257th request pushes out the first.
    entries_.push_back(Entry{service, invokeId, key, tag});
    while (entries_.size() > kLimit) entries_.pop_front();
}

std::optional<NetRequestKey> PendingRequests::take(NetService service, std::uint16_t invokeId) {
    // The same lookup as takeTagged, with the tag dropped.
    const auto t = takeTagged(service, invokeId);
    if (!t) return std::nullopt;
    return t->key;
}

std::optional<PendingRequests::Taken> PendingRequests::takeTagged(NetService service, std::uint16_t invokeId) {
    // Scans from the oldest entry. Because remember keeps at most one entry per service and ID,
    // the first match is the only one.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->service == service && it->invokeId == invokeId) {
            const Taken t{it->key, it->tag};
            entries_.erase(it);
            return t;
        }
    }
    return std::nullopt;
}

}  // namespace qmx::link
