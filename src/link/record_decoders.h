#pragma once
// Records that both links carry with the same layout and differ only in
// where the data starts (serial payload from frame byte 3, network data from
// datagram byte 12): one decoder each, given that start.
#include <cstddef>

#include "common/bytes.h"
#include "common/form1_controls.h"
#include "common/state.h"

namespace qmx::link {

// The eleven zero points into the state and channel boxes 11 to 21.
void decodeZeroRecord(common::State& st, common::Form1Controls& f, common::ByteView b, std::size_t base);
// The eleven A/D readings into the state and the first channel boxes.
void decodeADRecord(common::State& st, common::Form1Controls& f, common::ByteView b, std::size_t base);
// The eleven temperatures into the state and the first channel boxes.
void decodeTemRecord(common::State& st, common::Form1Controls& f, common::ByteView b, std::size_t base);
// The eleven voltages into the state and the first channel boxes.
void decodeVoltRecord(common::State& st, common::Form1Controls& f, common::ByteView b, std::size_t base);
// The eleven project values into their boxes, which may then be written back.
void decodePrjRecord(common::Form1Controls& f, common::ByteView b, std::size_t base);
// The ZigBee record into the state.
void decodeZigbeeRecord(common::State& st, common::ByteView b, std::size_t base);
// The eight lamp-board check values into their boxes.
void decodeLeiCheckRecord(common::Form1Controls& f, common::ByteView b, std::size_t base);

}  // namespace qmx::link
