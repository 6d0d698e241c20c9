#pragma once
// The printout shared by the module's link objects and the slave devices'.
#include <cstdint>
#include <string_view>

#include "project/frame.h"

namespace qmx::project {

// "Valid  " for a non-zero flag, "Invalid" for 0 (same width).
std::string_view linkFlagText(std::uint8_t flag);

// One 15-byte link object: heading on the kind's first number, its three
// lines when both remote ids are set, the closing pair on the last number.
// Throws on a short record; the caller's error tail logs it.
void printLinkObject(PrinterContext& ctx, Kind k, std::int32_t number, common::ByteView rec);

}  // namespace qmx::project
