/*
 * Simulates the station's two reference modules as UDP endpoints over the device state and one
 * shared Fixture. onData parses each datagram and builds a reply: an AI read gets the eight
 * counts, the voltage module's switch-byte write gets an acknowledgement, and anything else gets a
 * failed service. It hands the reply to reply, which applies the module's ModuleFault and sends it
 * now or later through the event loop. counts derives readings through outputOf. Because the
 * switch byte lives in the shared Fixture, a write to the voltage module decides which module sees
 * any output.
 */
#include "sim/ref_modules.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qmx::sim {

namespace {

// Service codes sit in the low six bits of byte 0; kOk or kFailed is or-ed in to form the reply's
// service byte.
constexpr std::uint8_t kRead = 0x0C, kWrite = 0x0D, kOk = 0x40, kFailed = 0x80;
constexpr std::uint16_t kAiObject = 110;
constexpr std::uint16_t kUserBlock = 10003, kDoSubindex = 14;
// Output types as the device stores them.
constexpr std::uint8_t kVoltage = 0, kCurrent = 1, kDq = 2;

// Little-endian; the caller ensures at + 1 is inside d (onData reads only after checking for 16
// bytes).
std::uint16_t le16(const common::Bytes& d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
void put16(common::Bytes& d, std::size_t at, std::uint16_t v) {
    d[at] = static_cast<std::uint8_t>(v & 0xFF);
    d[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A zeroed reply: service in byte 0, total length at 4..5, invoke ID at 6..7; the caller fills any
// data.
common::Bytes header(std::uint8_t service, std::uint16_t id, std::size_t length) {
    common::Bytes d(length, 0);
    d[0] = service;
    put16(d, 4, static_cast<std::uint16_t>(length));
    put16(d, 6, id);
    return d;
}

}  // namespace

// The stored zero/full map linearly onto the raw points. Example: stored vZero 0, vFull 10000, raw
// vZero 0, vFull 10100, x 5000 gives 0 + 5000 * 10100 / 10000 = 5050. aqDrive 0 or 1 bypasses x
// and gives the raw zero or full; other output types give 0.
std::int32_t outputOf(const DeviceState& dut, const Fixture& fx, int channel) {
    const auto i = static_cast<std::size_t>(channel);
    const std::uint8_t type = dut.aqType[i];
    if (type == kDq) return (dut.doMask >> channel) & 1 ? 20000 : -2000;
    if (type != kVoltage && type != kCurrent) return 0;
    const AqZeroFull& stored = dut.aqZeroFull[i];
    const AqZeroFull raw = fx.raw[i].value_or(stored);
    const bool current = type == kCurrent;
    const double cz = current ? stored.iZero : stored.vZero, cf = current ? stored.iFull : stored.vFull;
    const double pz = current ? raw.iZero : raw.vZero, pf = current ? raw.iFull : raw.vFull;
    if (dut.aqDrive == 0) return static_cast<std::int32_t>(pz);
    if (dut.aqDrive == 1) return static_cast<std::int32_t>(pf);
    const double x = dut.aoValue[i];
    // Equal stored points would divide by zero, so the raw zero stands in.
    if (cf == cz) return static_cast<std::int32_t>(pz);
    return static_cast<std::int32_t>(std::lround(pz + (x - cz) * (pf - pz) / (cf - cz)));
}

RefModule::RefModule(platform::EventLoop& loop, ModuleKind kind, const DeviceState& dut, Fixture& fixture)
    : loop_(loop), kind_(kind), dut_(dut), fx_(fixture), sock_(loop), other_(loop) {}

// other_ gets a free port on the same address, so the OtherAddress fault replies from a different
// source port.
void RefModule::serve(const UdpAddress& at) {
    sock_.bind(at.port, at.ip);
    other_.bind(0, at.ip);
    ip_ = at.ip;
    sock_.setOnDataArrival([this](std::size_t) { onData(); });
}

UdpAddress RefModule::address() const { return UdpAddress{ip_, sock_.localPort()}; }

// An unset switch byte never equals `wanted`, so all eight counts stay 0 until the voltage module
// has been written.
std::array<std::int16_t, 8> RefModule::counts() const {
    std::array<std::int16_t, 8> c{};
    const std::uint8_t wanted = kind_ == ModuleKind::Current ? 0x01 : 0x00;
    if (fx_.switchByte != wanted) return c;
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t type = dut_.aqType[static_cast<std::size_t>(i)];
        const bool seen = kind_ == ModuleKind::Current ? type == kCurrent : (type == kVoltage || type == kDq);
        if (!seen) continue;
        const std::int32_t value = outputOf(dut_, fx_, i) + fx_.offset[static_cast<std::size_t>(i)];
        // One count is 0.002, so thousandths are halved; lround rounds halves away from zero: 5003
        // gives 2502, -5 gives -3.
        const long n = std::lround(value / 2.0);
        c[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::clamp<long>(n, -32768, 32767));
    }
    return c;
}

void RefModule::onData() {
    // Every datagram is recorded first; one under 16 bytes gets no reply at all.
    while (auto d = sock_.receive()) {
        requests_.push_back(d->data);
        const common::Bytes& q = d->data;
        if (q.size() < 16) continue;
        const std::uint8_t service = q[0] & 0x3F;
        const std::uint16_t id = le16(q, 6);
        const std::uint16_t object = le16(q, 10), sub = le16(q, 12);
        common::Bytes r;
        // A read is taken only at exactly 16 bytes; any other length falls to the failed reply.
        if (service == kRead && object == kAiObject && sub == 0 && q.size() == 16) {
            r = header(kRead | kOk, id, 28);
            const auto c = counts();
            for (std::size_t i = 0; i < 8; ++i) put16(r, 12 + 2 * i, static_cast<std::uint16_t>(c[i]));
        } else if (kind_ == ModuleKind::Voltage && service == kWrite && object == kUserBlock && sub == kDoSubindex &&
                   q.size() == 19) {
            // An 18-byte write header, then the byte.
            fx_.switchByte = q[18];
            r = header(kWrite | kOk, id, 12);
        } else {
            // The request's own service code is echoed with the failed bit set.
            r = header(static_cast<std::uint8_t>(service | kFailed), id, 12);
        }
        reply(*d, std::move(r));
    }
}

void RefModule::reply(const platform::Datagram& to, common::Bytes d) {
    using K = ModuleFault::Kind;
    K kind = K::None;
    // seen_ counts every reply since setFault. Reply n (from 0) is faulted when after <= n < after
    // + times, or for all n >= after when times is negative. Example: after 2, times 1 faults only
    // the third reply.
    const std::size_t n = seen_++;
    if (fault_.kind != K::None && n >= fault_.after &&
        (fault_.times < 0 || n < fault_.after + static_cast<std::size_t>(fault_.times)))
        kind = fault_.kind;
    platform::UdpSocket* from = &sock_;
    Millis delay = 0;
    switch (kind) {
        case K::None: break;
        case K::Drop: return;
        case K::Delay: delay = fault_.ms; break;
        case K::Late: delay = fault_.ms > 0 ? fault_.ms : 25000; break;
        case K::Short: d.resize(std::min(d.size(), fault_.bytes)); break;
        case K::OtherAddress: from = &other_; break;
        case K::Failed: d[0] = static_cast<std::uint8_t>((d[0] & 0x3F) | kFailed); break;
    }
    // d and to are captured by value so a delayed send outlives this call.
    auto send = [from, to, d] {
        from->setRemote(to.address, to.port);
        from->send(d);
    };
    if (delay > 0) loop_.callAfter(delay, send);
    else send();
}

// With port 0 the current module takes a free port and the voltage module tries that same port on
// its address. If that fails, both are closed and it tries again, up to 20 times. With a fixed
// port the first failure is rethrown.
std::uint16_t RefModules::serve(const std::string& ipM, const std::string& ipV, std::uint16_t port) {
    // Port 0: a port free on both addresses.
    for (int attempt = 0; attempt < 20; ++attempt) {
        try {
            m.serve({ipM, port});
            v.serve({ipV, m.address().port});
            return m.address().port;
        } catch (const std::exception&) {
            m.close();
            v.close();
            if (port != 0 || attempt == 19) throw;
        }
    }
    return 0;
}

}  // namespace qmx::sim
