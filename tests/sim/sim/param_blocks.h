#pragma once
// The parameter blocks the device keeps, field by field, for tests: a test
// sets what the device holds before a read and checks what a write stored,
// by name instead of by offset. The layouts are the device's own.
#include <array>
#include <cstddef>
#include <cstdint>

#include "sim/device_state.h"

namespace qmx::sim {

// The 242-byte control block.
class CtrlBlock {
public:
    explicit CtrlBlock(Bytes& block) : b_(block) {}
    explicit CtrlBlock(DeviceState& s) : b_(s.ctrl) {}

    // One-byte choices, by where they lie.
    enum Choice : std::size_t {
        RunFlag = 0,
        RetainedData = 1,
        Held = 2,
        ForcedRun = 28,
        MaskEnable = 29,
        ResendBuffer = 183,
        AqOutScale = 204,
        EthernetWrite = 205,
    };
    // Signed 16-bit values, by where they lie.
    enum Word : std::size_t {
        RunDelay = 30,
        WpcOffset = 32,
        PsOffset = 34,
        ResendKeepTime = 180,
        EthernetErrorTime = 208,
        NetReadTimeout = 210,
        NetReadInterval = 212,
        NetWriteInterval = 214,
        OutputSplitFrequency = 228,
        RedundancyMaxErrors = 230,
        ClockSyncInterval = 232,
        RedundancyStartSync = 234,
        RedundancySendInterval = 236,
        FaultCheckInterval = 238,
        InstructionInterval = 240,
    };
    static constexpr std::size_t kLength = 242;

    void setChoice(Choice c, std::uint8_t v);
    std::uint8_t choice(Choice c) const;
    void setCheckCode(const std::array<std::uint8_t, 10>& code);
    std::array<std::uint8_t, 10> checkCode() const;
    void setQMask(const std::array<std::uint8_t, 8>& mask);
    std::array<std::uint8_t, 8> qMask() const;
    void setInstructionCount(std::int32_t v);
    std::int32_t instructionCount() const;
    void setWord(Word w, std::int16_t v);
    std::int16_t word(Word w) const;
    // V-area segment i (0..9): offset address and keep length.
    void setVArea(int i, std::int16_t address, std::int16_t length);
    std::int16_t vAreaAddress(int i) const;
    std::int16_t vAreaLength(int i) const;
    // AQ/DQ scan time of slave i (0..15).
    void setSlaveScan(int i, std::int32_t v);
    std::int32_t slaveScan(int i) const;
    void setResendRefresh(std::uint8_t v);
    std::uint8_t resendRefresh() const;
    // Freeze value i (0..9: Q0, Q1, AQ0..AQ7).
    void setFreeze(int i, std::int16_t v);
    std::int16_t freeze(int i) const;
    // Bits 0-1 bandwidth, bit 2 full duplex.
    void setModeWord(std::uint16_t v);
    std::uint16_t modeWord() const;
    // Resource byte k (0..7): slaves 2k (bits 0-3) and 2k + 1 (bits 4-7),
    // AI, AQ, DI, DQ from the low bit up.
    void setResource(int k, std::uint8_t v);
    std::uint8_t resource(int k) const;
    void setZigbeeOptions(std::uint8_t v);
    std::uint8_t zigbeeOptions() const;

private:
    Bytes& b_;
};

// The retained area: value i (0..127) is the signed 32-bit number at word
// 256 + 2i of object 107.
void setSmValue(DeviceState& s, int i, std::int32_t v);
std::int32_t smValue(const DeviceState& s, int i);

// The slave forwarding map: slave i (0..15) forwards from `start` to `end`.
void setMapEntry(DeviceState& s, int i, std::uint16_t start, std::uint16_t end);
std::uint16_t mapStart(const DeviceState& s, int i);
std::uint16_t mapEnd(const DeviceState& s, int i);

// The forwarding table: a count, then 20 entries of a source and a
// destination endpoint.
struct ResendEndpoint {
    std::uint8_t protocol = 0;
    std::uint8_t interface = 0;
    std::array<std::uint8_t, 4> address{};
    std::uint16_t port = 0;
    friend bool operator==(const ResendEndpoint&, const ResendEndpoint&) = default;
};
void setResendCount(DeviceState& s, std::uint16_t count);
std::uint16_t resendCount(const DeviceState& s);
void setResendEntry(DeviceState& s, int i, const ResendEndpoint& source, const ResendEndpoint& destination);
ResendEndpoint resendSource(const DeviceState& s, int i);
ResendEndpoint resendDestination(const DeviceState& s, int i);

// The redundancy block: its header (switch, type, role, level and the two
// area masks, a set bit an area left out) and 16 slave records.
struct RongyuHeader {
    std::uint8_t on = 0, type = 0, role = 0, level = 0;
    std::uint32_t areas0 = 0, areas1 = 0;
    friend bool operator==(const RongyuHeader&, const RongyuHeader&) = default;
};
struct RongyuSlave {
    std::uint8_t flags = 0;  // start, active serial, active wireless, backup serial, backup wireless
    std::uint8_t ports = 0;  // bit 0 active on COM1, bit 4 backup on COM1
    std::int16_t maxErrors = 0, switchTime = 0, address = 0;
    friend bool operator==(const RongyuSlave&, const RongyuSlave&) = default;
};
void setRongyuHeader(DeviceState& s, const RongyuHeader& h);
RongyuHeader rongyuHeader(const DeviceState& s);
void setRongyuSlave(DeviceState& s, int h, const RongyuSlave& slave);
RongyuSlave rongyuSlave(const DeviceState& s, int h);

// The ZigBee record.
struct ZigbeeFields {
    std::uint8_t logic = 0, netType = 0;
    std::uint16_t deviceNo = 0;
    std::uint32_t channels = 0;  // bit 11 + j: channel box j
    std::array<std::uint8_t, 8> mac{}, extPan{};
    std::uint8_t enable = 0, link = 0;
    std::uint16_t readInterval = 0, writeInterval = 0, maxWait = 0, selfTest = 0;
    friend bool operator==(const ZigbeeFields&, const ZigbeeFields&) = default;
};
void setZigbee(DeviceState& s, const ZigbeeFields& z);
ZigbeeFields zigbee(const DeviceState& s);

}  // namespace qmx::sim
