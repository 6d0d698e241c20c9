#pragma once
// Faults a test or qmxsim can switch on, per serial command or per network
// object (and optionally subindex), and the request log.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "common/bytes.h"
#include "platform/event_loop.h"

namespace qmx::sim {

using platform::Millis;

enum class Link { Serial, Udp };

enum class FaultKind {
    Delay,         // answer after `delayMs`
    Drop,          // never answer (the request is still carried out)
    Late,          // answer after `delayMs`, by default well past every reply time-out
    Split,         // serial: send the reply in chunks of `chunk` bytes, `gapMs` apart
    BadCrc,        // serial: reply with a wrong checksum
    Short,         // reply without its last `shortBy` bytes
    OtherAddress,  // UDP: answer from `otherAddress` ("ip:port"; port 0 = any)
};

inline constexpr Millis kLateDefaultMs = 25000;  // beyond the longest wait of the tool (20 s)

struct Fault {
    FaultKind kind = FaultKind::Drop;
    Millis delayMs = 0;
    std::size_t chunk = 0;  // 0: two halves
    Millis gapMs = 20;
    std::size_t shortBy = 1;
    std::string otherAddress;  // empty: the device's address, any free port
    int times = -1;            // requests it applies to; -1 for ever

    static Fault make(FaultKind k) {
        Fault f;
        f.kind = k;
        return f;
    }
    static Fault delay(Millis ms) {
        Fault f = make(FaultKind::Delay);
        f.delayMs = ms;
        return f;
    }
    static Fault drop() { return make(FaultKind::Drop); }
    static Fault late(Millis ms = kLateDefaultMs) {
        Fault f = make(FaultKind::Late);
        f.delayMs = ms;
        return f;
    }
    static Fault split(std::size_t chunk = 0, Millis gap = 20) {
        Fault f = make(FaultKind::Split);
        f.chunk = chunk;
        f.gapMs = gap;
        return f;
    }
    static Fault badCrc() { return make(FaultKind::BadCrc); }
    static Fault shortReply(std::size_t by = 1) {
        Fault f = make(FaultKind::Short);
        f.shortBy = by;
        return f;
    }
    static Fault fromOtherAddress(std::string addr = {}) {
        Fault f = make(FaultKind::OtherAddress);
        f.otherAddress = std::move(addr);
        return f;
    }
    Fault& once() {
        times = 1;
        return *this;
    }
};

const char* faultName(FaultKind k);

// Serial faults are keyed by command byte; UDP faults by object and
// subindex (-1: every subindex of the object). A fault may also be narrowed
// to one request of a series: a serial command by its first payload byte
// (the slave row of a row read), a UDP request by its offset.
class FaultTable {
public:
    void setSerial(std::uint8_t command, Fault f) { table_[{Link::Serial, command, -1, -1}] = std::move(f); }
    void setUdp(std::uint16_t object, int subindex, Fault f) {
        table_[{Link::Udp, object, subindex, -1}] = std::move(f);
    }
    void setSerialAt(std::uint8_t command, std::uint8_t firstPayloadByte, Fault f) {
        table_[{Link::Serial, command, -1, firstPayloadByte}] = std::move(f);
    }
    void setUdpAt(std::uint16_t object, int subindex, std::uint16_t offset, Fault f) {
        table_[{Link::Udp, object, subindex, offset}] = std::move(f);
    }
    void clearSerial(std::uint8_t command) { table_.erase({Link::Serial, command, -1, -1}); }
    void clearUdp(std::uint16_t object, int subindex) { table_.erase({Link::Udp, object, subindex, -1}); }
    void clear() { table_.clear(); }

    // The fault for this request, if any; uses up one of its times. The
    // selector is the first payload byte (serial, -1 without payload) or
    // the offset (UDP); a fault narrowed to it comes first.
    std::optional<Fault> take(Link link, int code, int subindex, int selector = -1);

private:
    using Key = std::tuple<Link, int, int, int>;
    std::map<Key, Fault> table_;
};

// One line of the request log.
struct LogEntry {
    Millis time = 0;  // loop time at which the request was taken
    Link link = Link::Serial;
    common::Bytes request;
    std::string fields;   // parsed fields, e.g. "cmd=1 read system information"
    std::string outcome;  // what the device did and answered
    common::Bytes reply;  // as sent, faults applied; empty when nothing was sent
    // Parsed keys, for tests that look entries up.
    int command = -1;     // serial
    bool write = false;   // UDP
    int object = -1, subindex = -1, offset = -1, invokeId = -1;
    std::string peer;     // UDP: the requester's address
};

std::string hexBytes(common::ByteView b, std::size_t max = 64);

}  // namespace qmx::sim
