#pragma once
// Records that several subsystems share: the device's system-information
// record with what its last display could not show, and the zero and full
// values of the analog input channels with their voltage and current
// groups. The program keeps one of each in its state; the project decoder
// fills them too.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qmx::common {

// The device's system-information record, all zero until the first read.
struct SysInfoRecord {
    std::int32_t Series = 0;
    std::array<std::uint8_t, 4> IpAddr{};
    std::uint8_t ModuleAddr = 0;
    std::uint8_t HardAddr = 0;
    std::array<std::uint8_t, 11> SensorCode{};
    struct Port {
        std::uint8_t LineCfg = 0;
        std::uint8_t ProtoCfg = 0;
    };
    std::array<Port, 2> PortCfg{};
    std::uint8_t ADRate = 0;
    std::array<std::uint8_t, 2> DIPrevent{};
    std::int16_t TempComp = 0;
    std::uint8_t ColdFlags = 0;
    std::uint16_t RecoverCtrl = 0;
    std::uint16_t RecoverInterval = 0;
    std::uint8_t DeviceCode = 0;
    std::array<std::int16_t, 8> AQPrjval{};
    std::uint16_t InnerVersion = 0;
    std::uint8_t MainVersion = 0;
    std::uint16_t ProdYear = 0;
    std::uint8_t ProdMonth = 0;
    std::uint8_t ProdDay = 0;
    std::uint8_t ProdHour = 0;
    std::uint8_t ProdMinute = 0;
    std::uint8_t ProdSecond = 0;
    std::array<std::uint8_t, 2> MasterSlave{};
    std::array<std::uint8_t, 11> ChnlEnable{};
    std::uint16_t UdpPort = 0;
    std::uint16_t CpuType = 0;
    std::uint8_t SubErr = 0;
    std::uint16_t SubIntv = 0;
    std::uint16_t SubWait = 0;
    std::array<std::uint8_t, 2> PacketGap{};
    std::uint8_t RunState = 0;
    std::string BootVer;
    std::string BinVer;
};

// Sensor codes 1, 2, 24 and 25 make an analog input a channel of the
// voltage or current group, whose zero and full points are kept apart.
inline constexpr bool isVoltageCurrentSensor(int code) {
    return code == 1 || code == 2 || code == 24 || code == 25;
}
// Whether one of the eight channels that can take those sensors has one.
inline bool anyVoltageCurrentChannel(const SysInfoRecord& r) {
    for (std::size_t i = 0; i < 8; ++i)
        if (isVoltageCurrentSensor(r.SensorCode[i])) return true;
    return false;
}

// What the last display of the system information could not show as the
// record holds it. The write sends the record's own value where the window
// shows none, or shows a coarser one than the device keeps.
struct SysInfoShownState {
    // The item ComboCold was given for ColdFlags; -1 before any display.
    std::int16_t ColdIndex = -1;
    // False when the date picker refused the production date.
    bool DateShown = true;
};

// The zero and full values of analog input channels 0 to 10, and of the
// channels of the voltage group (sensor codes 1 and 24) and of the current
// group (codes 2 and 25).
struct AIZeroFull {
    std::array<std::int32_t, 11> ZeroPoint{};
    std::array<std::int32_t, 11> FullPoint{};
    std::array<std::int32_t, 11> VZero{};
    std::array<std::int32_t, 11> VFull{};
    std::array<std::int32_t, 11> IZero{};
    std::array<std::int32_t, 11> IFull{};
};

}  // namespace qmx::common
