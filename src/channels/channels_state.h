#pragma once
// The channel calibration and I/O variables: the analog inputs' zero, full
// and live values, the outputs, the digital inputs and outputs, the lamps,
// and the modes of the calibration commands.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/records.h"

namespace qmx::channels {

struct ChannelsState : common::AIZeroFull {
    std::int32_t ZeroFullBase = 0;
    std::array<std::int32_t, 11> ADMeas{};
    std::array<std::int16_t, 11> TemMeas{};
    std::array<float, 11> VoltMeas{};
    std::uint8_t DIByte = 0;
    std::uint8_t DOByte = 0;
    std::array<std::uint8_t, 2> DOState{};
    std::array<std::uint8_t, 4> DIBits{};
    std::array<std::uint8_t, 2> DOBits{};
    std::array<std::int16_t, 8> AOValue{};
    std::array<std::uint8_t, 18> LampState{};
    std::array<std::uint8_t, 8> AQDQState{};
    // The AQ kinds the next kind write sends.
    std::array<std::uint8_t, 8> AQTypeBuf{};
    // The accepted AQ set values, 0 to 20 each; the AO write sends them in
    // thousandths.
    std::array<double, 8> AOSet{};
    std::uint8_t SelfCalMode = 0;
    // The payload of the self-offset request by its own command; nothing
    // sets it.
    std::uint8_t SelfOffsetByte = 0;
    std::int16_t ColdCalValue = 0;
    std::uint8_t ZFMode = 0;
    std::uint8_t ZFCursor = 0;
    // The edit mode's own copies into the zero and full rows since it
    // began, by cell (11 to 32): what the cell showed before them and the
    // cell's count of text writes just after the last of them. A cancel
    // takes back only the copies that nothing has written over since.
    struct ZFCopy {
        std::string before;
        std::uint64_t writesAfter = 0;
    };
    std::array<std::optional<ZFCopy>, 22> ZFCopies{};
    // While set, the AQ zero/full write sends its zero values; its reply
    // or its time-out clears it (the write command's pair sets it).
    std::int16_t AQPairWrite = 0;
    // Whether the mixed zero/full values were read from the device now
    // linked (a job-89 reply decoded since its system information); the
    // write of job 90 sends only those.
    bool AIMixFromDevice = false;
    // Set by the image download so that the next AQ kind write's reply (or
    // its time-out) does not refresh the AQ views.
    std::int16_t SkipAQViewRefresh = 0;
};

}  // namespace qmx::channels
