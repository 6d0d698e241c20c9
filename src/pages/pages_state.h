#pragma once
// The parameter pages' variables: the changed slave rows, the ZigBee record
// and what the control page keeps of the block it read.
#include <array>
#include <cstdint>

namespace qmx::pages {

struct PagesState {
    std::array<bool, 16> SlaveChanged{};
    std::uint8_t ZigbeeLogic = 0;
    std::uint8_t ZigbeeNetType = 0;
    std::int32_t ZigbeeDevNo = 0;
    std::int32_t ZigbeeChannels = 0;
    std::array<std::uint8_t, 8> ZigbeeMac{};
    std::array<std::uint8_t, 8> ZigbeeExtPan{};
    std::uint8_t ZigbeeEnable = 0;
    std::uint8_t ZigbeeChainAddr = 0;
    std::int16_t ZigbeeReadIntv = 0;
    std::int16_t ZigbeeWriteIntv = 0;
    std::int16_t ZigbeeMaxWait = 0;
    std::int16_t ZigbeeSelfTest = 0;
    // The control block's check code and Q/AQ mask as last read: a control
    // write sends them back (zeros before the first read).
    std::array<std::uint8_t, 10> CtrlCheckCode{};
    std::array<std::uint8_t, 8> CtrlQMask{};
};

}  // namespace qmx::pages
