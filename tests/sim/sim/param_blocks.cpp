/*
 * Typed accessors over the raw parameter blocks that DeviceState keeps as the pages send them.
 * CtrlBlock wraps a control-block buffer at fixed offsets. Free functions read and write the
 * resend, slave-map, redundancy and zigbee blocks and the retained values in smArea. Each setter
 * writes little-endian at the same offsets its getter reads, so a value set here appears unchanged
 * in the bytes the links send. Indexed entries sit at base plus step times index.
 */
#include "sim/param_blocks.h"

#include <algorithm>

#include "sim/wire.h"

namespace qmx::sim {

using namespace qmx::sim::wire;
using common::put8;
using common::u32le;

namespace {
// Byte offsets of the fields inside the control block.
constexpr std::size_t kCheckCodeAt = 4, kQMaskAt = 16, kCountAt = 24, kVAreaAt = 76, kSlaveScanAt = 116,
                      kRefreshAt = 182, kFreezeAt = 184, kModeWordAt = 206, kResourceAt = 216, kZigbeeAt = 224;
constexpr std::size_t kMapEntryLen = 4;

// For example, at(kVAreaAt, 2, 4) is 76 + 8 = 84.
std::size_t at(std::size_t base, int i, std::size_t step) { return base + step * static_cast<std::size_t>(i); }
}  // namespace

// Choice and Word values are themselves byte offsets into the block and are passed straight to the
// byte helpers.
void CtrlBlock::setChoice(Choice c, std::uint8_t v) { put8(b_, c, v); }
std::uint8_t CtrlBlock::choice(Choice c) const { return u8(b_, c); }

// requireBytes is called for the 10 bytes at kCheckCodeAt before the raw copy, which has no range
// check of its own.
void CtrlBlock::setCheckCode(const std::array<std::uint8_t, 10>& code) {
    requireBytes(b_, kCheckCodeAt, code.size());
    std::copy(code.begin(), code.end(), b_.begin() + kCheckCodeAt);
}
std::array<std::uint8_t, 10> CtrlBlock::checkCode() const {
    std::array<std::uint8_t, 10> out{};
    requireBytes(b_, kCheckCodeAt, out.size());
    std::copy_n(b_.begin() + kCheckCodeAt, out.size(), out.begin());
    return out;
}
void CtrlBlock::setQMask(const std::array<std::uint8_t, 8>& mask) {
    requireBytes(b_, kQMaskAt, mask.size());
    std::copy(mask.begin(), mask.end(), b_.begin() + kQMaskAt);
}
std::array<std::uint8_t, 8> CtrlBlock::qMask() const {
    std::array<std::uint8_t, 8> out{};
    requireBytes(b_, kQMaskAt, out.size());
    std::copy_n(b_.begin() + kQMaskAt, out.size(), out.begin());
    return out;
}

void CtrlBlock::setInstructionCount(std::int32_t v) { put32le(b_, kCountAt, static_cast<std::uint32_t>(v)); }
std::int32_t CtrlBlock::instructionCount() const { return i32le(b_, kCountAt); }
void CtrlBlock::setWord(Word w, std::int16_t v) { put16le(b_, w, static_cast<std::uint16_t>(v)); }
std::int16_t CtrlBlock::word(Word w) const { return i16le(b_, w); }

// Each V-area entry is 4 bytes: the address, then the length.
void CtrlBlock::setVArea(int i, std::int16_t address, std::int16_t length) {
    put16le(b_, at(kVAreaAt, i, 4), static_cast<std::uint16_t>(address));
    put16le(b_, at(kVAreaAt, i, 4) + 2, static_cast<std::uint16_t>(length));
}
std::int16_t CtrlBlock::vAreaAddress(int i) const { return i16le(b_, at(kVAreaAt, i, 4)); }
std::int16_t CtrlBlock::vAreaLength(int i) const { return i16le(b_, at(kVAreaAt, i, 4) + 2); }

// The 32-bit slave scan values follow one another from byte 116.
void CtrlBlock::setSlaveScan(int i, std::int32_t v) { put32le(b_, at(kSlaveScanAt, i, 4), static_cast<std::uint32_t>(v)); }
std::int32_t CtrlBlock::slaveScan(int i) const { return i32le(b_, at(kSlaveScanAt, i, 4)); }
void CtrlBlock::setResendRefresh(std::uint8_t v) { put8(b_, kRefreshAt, v); }
std::uint8_t CtrlBlock::resendRefresh() const { return u8(b_, kRefreshAt); }
// The 16-bit freeze values follow one another from byte 184.
void CtrlBlock::setFreeze(int i, std::int16_t v) { put16le(b_, at(kFreezeAt, i, 2), static_cast<std::uint16_t>(v)); }
std::int16_t CtrlBlock::freeze(int i) const { return i16le(b_, at(kFreezeAt, i, 2)); }
void CtrlBlock::setModeWord(std::uint16_t v) { put16le(b_, kModeWordAt, v); }
std::uint16_t CtrlBlock::modeWord() const { return u16le(b_, kModeWordAt); }
void CtrlBlock::setResource(int k, std::uint8_t v) { put8(b_, at(kResourceAt, k, 1), v); }
std::uint8_t CtrlBlock::resource(int k) const { return u8(b_, at(kResourceAt, k, 1)); }
void CtrlBlock::setZigbeeOptions(std::uint8_t v) { put8(b_, kZigbeeAt, v); }
std::uint8_t CtrlBlock::zigbeeOptions() const { return u8(b_, kZigbeeAt); }

// Retained values are 32-bit, two words each, starting at word kRetainedFirstWord. Value i
// therefore sits at byte 2·kRetainedFirstWord + 4i of smArea.
void setSmValue(DeviceState& s, int i, std::int32_t v) {
    put32le(s.smArea, 2 * kRetainedFirstWord + at(0, i, 4), static_cast<std::uint32_t>(v));
}
std::int32_t smValue(const DeviceState& s, int i) { return i32le(s.smArea, 2 * kRetainedFirstWord + at(0, i, 4)); }

// Map entries are 4 bytes each in resendSlave: the start word, then the end word.
void setMapEntry(DeviceState& s, int i, std::uint16_t start, std::uint16_t end) {
    put16le(s.resendSlave, at(0, i, kMapEntryLen), start);
    put16le(s.resendSlave, at(0, i, kMapEntryLen) + 2, end);
}
std::uint16_t mapStart(const DeviceState& s, int i) { return u16le(s.resendSlave, at(0, i, kMapEntryLen)); }
std::uint16_t mapEnd(const DeviceState& s, int i) { return u16le(s.resendSlave, at(0, i, kMapEntryLen) + 2); }

namespace {
// The resend block has an 8-byte header with the count at 0. Each 24-byte entry holds a 12-byte
// source endpoint and then the destination.
constexpr std::size_t kResendHeader = 8, kResendEntryLen = 24, kEndpointLen = 12;
constexpr std::size_t kRongyuSlavesAt = 16, kRongyuSlaveLen = 12;

// For example, the destination of entry 1 is at 8 + 24 + 12 = 44.
std::size_t endpointAt(int i, bool destination) {
    return at(kResendHeader, i, kResendEntryLen) + (destination ? kEndpointLen : 0);
}
// Writes protocol, interface, the four address bytes at 4..7 and the port at 8. Bytes 2–3 and
// 10–11 of the endpoint are left as they were.
void putEndpoint(Bytes& b, std::size_t off, const ResendEndpoint& e) {
    put8(b, off, e.protocol);
    put8(b, off + 1, e.interface);
    for (std::size_t k = 0; k < 4; ++k) put8(b, off + 4 + k, e.address[k]);
    put16le(b, off + 8, e.port);
}
ResendEndpoint getEndpoint(const Bytes& b, std::size_t off) {
    ResendEndpoint e;
    e.protocol = u8(b, off);
    e.interface = u8(b, off + 1);
    for (std::size_t k = 0; k < 4; ++k) e.address[k] = u8(b, off + 4 + k);
    e.port = u16le(b, off + 8);
    return e;
}
}  // namespace

void setResendCount(DeviceState& s, std::uint16_t count) { put16le(s.resend, 0, count); }
std::uint16_t resendCount(const DeviceState& s) { return u16le(s.resend, 0); }
void setResendEntry(DeviceState& s, int i, const ResendEndpoint& source, const ResendEndpoint& destination) {
    putEndpoint(s.resend, endpointAt(i, false), source);
    putEndpoint(s.resend, endpointAt(i, true), destination);
}
ResendEndpoint resendSource(const DeviceState& s, int i) { return getEndpoint(s.resend, endpointAt(i, false)); }
ResendEndpoint resendDestination(const DeviceState& s, int i) { return getEndpoint(s.resend, endpointAt(i, true)); }

// Header layout: on, type, role, level, then two 32-bit area masks at 4 and 8. Bytes 12–15 are not
// touched, and slave rows begin at 16.
void setRongyuHeader(DeviceState& s, const RongyuHeader& h) {
    put8(s.rongyu, 0, h.on);
    put8(s.rongyu, 1, h.type);
    put8(s.rongyu, 2, h.role);
    put8(s.rongyu, 3, h.level);
    put32le(s.rongyu, 4, h.areas0);
    put32le(s.rongyu, 8, h.areas1);
}
RongyuHeader rongyuHeader(const DeviceState& s) {
    return {u8(s.rongyu, 0), u8(s.rongyu, 1), u8(s.rongyu, 2), u8(s.rongyu, 3), u32le(s.rongyu, 4), u32le(s.rongyu, 8)};
}
// Slave h takes 12 bytes from 16 + 12h, so slave 1 starts at 28. Only the first 8 bytes of a row
// are written.
void setRongyuSlave(DeviceState& s, int h, const RongyuSlave& slave) {
    const std::size_t r = at(kRongyuSlavesAt, h, kRongyuSlaveLen);
    put8(s.rongyu, r, slave.flags);
    put8(s.rongyu, r + 1, slave.ports);
    put16le(s.rongyu, r + 2, static_cast<std::uint16_t>(slave.maxErrors));
    put16le(s.rongyu, r + 4, static_cast<std::uint16_t>(slave.switchTime));
    put16le(s.rongyu, r + 6, static_cast<std::uint16_t>(slave.address));
}
RongyuSlave rongyuSlave(const DeviceState& s, int h) {
    const std::size_t r = at(kRongyuSlavesAt, h, kRongyuSlaveLen);
    return {u8(s.rongyu, r), u8(s.rongyu, r + 1), i16le(s.rongyu, r + 2), i16le(s.rongyu, r + 4),
            i16le(s.rongyu, r + 6)};
}

// Fills all 34 bytes of the zigbee block, with the MAC at 8..15 and the extended PAN at 16..23.
void setZigbee(DeviceState& s, const ZigbeeFields& z) {
    Bytes& b = s.zigbee;
    put8(b, 0, z.logic);
    put8(b, 1, z.netType);
    put16le(b, 2, z.deviceNo);
    put32le(b, 4, z.channels);
    for (std::size_t i = 0; i < 8; ++i) {
        put8(b, 8 + i, z.mac[i]);
        put8(b, 16 + i, z.extPan[i]);
    }
    put8(b, 24, z.enable);
    put8(b, 25, z.link);
    put16le(b, 26, z.readInterval);
    put16le(b, 28, z.writeInterval);
    put16le(b, 30, z.maxWait);
    put16le(b, 32, z.selfTest);
}
// Reads back exactly the offsets that setZigbee writes.
ZigbeeFields zigbee(const DeviceState& s) {
    const Bytes& b = s.zigbee;
    ZigbeeFields z;
    z.logic = u8(b, 0);
    z.netType = u8(b, 1);
    z.deviceNo = u16le(b, 2);
    z.channels = u32le(b, 4);
    for (std::size_t i = 0; i < 8; ++i) {
        z.mac[i] = u8(b, 8 + i);
        z.extPan[i] = u8(b, 16 + i);
    }
    z.enable = u8(b, 24);
    z.link = u8(b, 25);
    z.readInterval = u16le(b, 26);
    z.writeInterval = u16le(b, 28);
    z.maxWait = u16le(b, 30);
    z.selfTest = u16le(b, 32);
    return z;
}

}  // namespace qmx::sim
