#include "sim/param_blocks.h"

#include <algorithm>

#include "sim/wire.h"

namespace qmx::sim {

using namespace qmx::sim::wire;
using common::put8;

namespace {
constexpr std::size_t kCheckCodeAt = 4, kQMaskAt = 16, kCountAt = 24, kVAreaAt = 76, kSlaveScanAt = 116,
                      kRefreshAt = 182, kFreezeAt = 184, kModeWordAt = 206, kResourceAt = 216, kZigbeeAt = 224;
constexpr std::size_t kMapEntryLen = 4;

std::size_t at(std::size_t base, int i, std::size_t step) { return base + step * static_cast<std::size_t>(i); }
}  // namespace

void CtrlBlock::setChoice(Choice c, std::uint8_t v) { put8(b_, c, v); }
std::uint8_t CtrlBlock::choice(Choice c) const { return u8(b_, c); }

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

void CtrlBlock::setVArea(int i, std::int16_t address, std::int16_t length) {
    put16le(b_, at(kVAreaAt, i, 4), static_cast<std::uint16_t>(address));
    put16le(b_, at(kVAreaAt, i, 4) + 2, static_cast<std::uint16_t>(length));
}
std::int16_t CtrlBlock::vAreaAddress(int i) const { return i16le(b_, at(kVAreaAt, i, 4)); }
std::int16_t CtrlBlock::vAreaLength(int i) const { return i16le(b_, at(kVAreaAt, i, 4) + 2); }

void CtrlBlock::setSlaveScan(int i, std::int32_t v) { put32le(b_, at(kSlaveScanAt, i, 4), static_cast<std::uint32_t>(v)); }
std::int32_t CtrlBlock::slaveScan(int i) const { return i32le(b_, at(kSlaveScanAt, i, 4)); }
void CtrlBlock::setResendRefresh(std::uint8_t v) { put8(b_, kRefreshAt, v); }
std::uint8_t CtrlBlock::resendRefresh() const { return u8(b_, kRefreshAt); }
void CtrlBlock::setFreeze(int i, std::int16_t v) { put16le(b_, at(kFreezeAt, i, 2), static_cast<std::uint16_t>(v)); }
std::int16_t CtrlBlock::freeze(int i) const { return i16le(b_, at(kFreezeAt, i, 2)); }
void CtrlBlock::setModeWord(std::uint16_t v) { put16le(b_, kModeWordAt, v); }
std::uint16_t CtrlBlock::modeWord() const { return u16le(b_, kModeWordAt); }
void CtrlBlock::setResource(int k, std::uint8_t v) { put8(b_, at(kResourceAt, k, 1), v); }
std::uint8_t CtrlBlock::resource(int k) const { return u8(b_, at(kResourceAt, k, 1)); }
void CtrlBlock::setZigbeeOptions(std::uint8_t v) { put8(b_, kZigbeeAt, v); }
std::uint8_t CtrlBlock::zigbeeOptions() const { return u8(b_, kZigbeeAt); }

void setSmValue(DeviceState& s, int i, std::int32_t v) {
    put32le(s.smArea, 2 * kRetainedFirstWord + at(0, i, 4), static_cast<std::uint32_t>(v));
}
std::int32_t smValue(const DeviceState& s, int i) { return i32le(s.smArea, 2 * kRetainedFirstWord + at(0, i, 4)); }

void setMapEntry(DeviceState& s, int i, std::uint16_t start, std::uint16_t end) {
    put16le(s.resendSlave, at(0, i, kMapEntryLen), start);
    put16le(s.resendSlave, at(0, i, kMapEntryLen) + 2, end);
}
std::uint16_t mapStart(const DeviceState& s, int i) { return u16le(s.resendSlave, at(0, i, kMapEntryLen)); }
std::uint16_t mapEnd(const DeviceState& s, int i) { return u16le(s.resendSlave, at(0, i, kMapEntryLen) + 2); }

}  // namespace qmx::sim
