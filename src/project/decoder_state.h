#pragma once
// What the module system-parameter printer loads besides printing: the
// system-information fields, the analog-input zero and full values and the
// main window's master/slave selections and channel-enable captions. The
// decoder owns this as plain data so that it runs without a main window; the
// main window can take these values over when it decodes into its own state.
#include <array>
#include <cstdint>
#include <string>

namespace qmx::project {

inline constexpr std::size_t kAiChannels = 11;

struct PortCfg {
    std::uint8_t LineCfg = 0;   // parity bits 6-7, data bits bit 5, stop bits bit 4, baud bits 0-3
    std::uint8_t ProtoCfg = 0;  // protocol bits 0-3
};

struct SysInfoFields {
    std::int32_t Series = 0;
    std::array<std::uint8_t, 4> IpAddr{};
    std::uint8_t ModuleAddr = 0;
    std::array<std::uint8_t, kAiChannels> SensorCode{};
    std::array<PortCfg, 2> Port{};  // serial ports 1 and 2
    std::uint8_t ADRate = 0;
    std::array<std::uint8_t, 2> DIPrevent{};  // low byte, high byte
    std::int16_t TempComp = 0;
    std::uint8_t ColdFlags = 0;
    std::array<std::uint8_t, 2> ProdYear{};  // low byte, high byte
    std::uint8_t ProdMonth = 0, ProdDay = 0, ProdHour = 0, ProdMinute = 0, ProdSecond = 0;
    std::array<std::uint8_t, 2> MasterSlave{};  // ports 1 and 2: 0 slave, 1 master
    std::array<std::uint8_t, kAiChannels> ChnlEnable{};
};

struct DecoderState {
    SysInfoFields SysInfo;
    std::array<std::int32_t, kAiChannels> ZeroPoint{}, FullPoint{};
    std::array<std::int32_t, kAiChannels> VZero{}, VFull{}, IZero{}, IFull{};
    // Selected item of each port's master/slave list; -1 is no selection.
    std::array<int, 2> ComboMSIndex{-1, -1};
    // Captions of the channel-enable buttons.
    std::array<std::string, kAiChannels> ChnlEnableCaption{};
};

}  // namespace qmx::project
