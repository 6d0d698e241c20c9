#pragma once
// The image, firmware and production chain's variables: the state of the
// upgrade chain, the firmware blocks, the order and final-test texts.
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace qmx::images {

inline constexpr std::int16_t UPGRADE_USER = 0;
inline constexpr std::int16_t UPGRADE_PARAMS = 1;
inline constexpr std::int16_t UPGRADE_MAIN = 2;
inline constexpr std::int16_t UPGRADE_BOOT = 3;
inline constexpr std::int16_t UPGRADE_IAP = 4;
inline constexpr std::int16_t UPGRADE_DEFAULTS = 5;
inline constexpr std::int16_t UPGRADE_FAILED = 255;

struct ImagesState {
    std::int16_t UpgradeState = UPGRADE_USER;
    std::vector<common::Bytes> UpgradeBlocks;
    std::int16_t UpgradeBlockCount = 0;
    std::int16_t UpgradeBlockNo = 0;
    std::string OrderText;
    std::string FinalTestText;
    std::string OrderEmployee;
    std::string OrderBinFile;
    std::string OrderBinVersion;
    std::string OrderBootVersion;
    std::string OrderDeviceNo;
    // The department of an order; the start-up leaves it as it was.
    std::string OrderDept;
    // The device number as the command line's order left it; kept when the
    // link stops or the device changes.
    std::string OrderDeviceNoOfCommandLine;
    // The device record being uploaded; empty between uploads.
    std::string UploadText;
    // The port would not reopen at the download speed before block 0; the
    // block job waits on the stack for the next try.
    bool ReopenFailing = false;
};

}  // namespace qmx::images
