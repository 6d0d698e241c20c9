#pragma once
// Records that both links carry with the same layout and differ only in
// where the data starts (serial payload from frame byte 3, network data from
// datagram byte 12): one decoder each, given that start.
#include <cstddef>

#include "common/bytes.h"
#include "common/form1_controls.h"
#include "common/state.h"

namespace qmx::link {

// The ZigBee record into the state.
void decodeZigbeeRecord(common::State& st, common::ByteView b, std::size_t base);
// The eight lamp-board check values into their boxes.
void decodeLeiCheckRecord(common::Form1Controls& f, common::ByteView b, std::size_t base);

}  // namespace qmx::link
