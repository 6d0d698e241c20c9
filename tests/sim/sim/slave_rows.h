#pragma once
// The device's slave-device table by field, for tests and qmxsim: 16 rows
// of 12 bytes, each as the tool writes it. The device's layout:
//   0 row index, 1 fixed 1, 2-3 reserved, 4 address, 5 format (1 RTU,
//   2 ASCII, 0 none), 6-7 type code, 8-9 scan period, 10 scan function
//   number, 11 reserved; 16-bit fields little-endian.
#include <cstdint>

#include "sim/device_state.h"

namespace qmx::sim {

struct SlaveRowFields {
    std::uint8_t address = 0;
    std::uint8_t format = 0;
    std::uint16_t type = 0;
    std::uint16_t scanPeriod = 0;
    std::uint8_t scanFunction = 0;
    friend bool operator==(const SlaveRowFields&, const SlaveRowFields&) = default;
};

inline void setSlaveRow(DeviceState& s, std::size_t row, const SlaveRowFields& f) {
    auto& r = s.slaveRows.at(row);
    r = {};
    r[0] = static_cast<std::uint8_t>(row);
    r[1] = 1;
    r[4] = f.address;
    r[5] = f.format;
    common::put16le(r, 6, f.type);
    common::put16le(r, 8, f.scanPeriod);
    r[10] = f.scanFunction;
}

inline SlaveRowFields slaveRow(const DeviceState& s, std::size_t row) {
    const auto& r = s.slaveRows.at(row);
    return {r[4], r[5], common::u16le(r, 6), common::u16le(r, 8), r[10]};
}

// A factory table: slave i at address i + 1, Modbus RTU, scanned every
// 1000 ms with function 3; the first two rows a KVR3300 (code 11) and a
// KVR5000 (12), the rest "no device configured" (255).
inline void setDefaultSlaveRows(DeviceState& s) {
    for (std::size_t i = 0; i < s.slaveRows.size(); ++i) {
        const std::uint16_t type = i == 0 ? 11 : i == 1 ? 12 : 255;
        setSlaveRow(s, i, {static_cast<std::uint8_t>(i + 1), 1, type, 1000, 3});
    }
}

}  // namespace qmx::sim
