#pragma once
// The device's side of the wire, in its own terms: frame markers, block
// lengths and offsets, the service bytes, the objects it serves and the
// announcement layout, all written down here from the protocol and not
// taken from the tool. A tool that puts a field in the wrong place, or
// frames a request wrongly, therefore fails against this device instead of
// agreeing with itself.
//
// Only the two write-guard patterns are shared with the tool (common
// device_constants.h): their values are ours to choose, and tool and device
// must hold the same ones.
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/bytes.h"
#include "common/device_constants.h"

namespace qmx::sim::wire {

using common::GuardMark;
using common::RestoreSelectGuard;

// The checked little-endian readers and writers are plain helpers, not
// layout: the device uses them too.
using common::i16le;
using common::i32le;
using common::put16le;
using common::put32le;
using common::putf32le;
using common::requireBytes;
using common::u16le;
using common::u8;

// ---- Serial frame: 0x55 0x55, command, payload, CRC-16/MODBUS low byte
// first, 0xAA 0xAA.
inline constexpr std::uint8_t kFrameStart = 0x55;
inline constexpr std::uint8_t kFrameEnd = 0xAA;
inline constexpr std::size_t kFrameOverhead = 7;
inline constexpr std::size_t kFramePayloadAt = 3;

// CRC-16/MODBUS: start 0xFFFF, reflected polynomial 0xA001, no final XOR.
// Over a received frame's command, payload and checksum the result is 0.
inline std::uint16_t crc16(common::ByteView bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

// ---- System-information blocks
inline constexpr std::size_t kSysInfoReadBlockLen = 104;  // in a 111-byte serial reply
inline constexpr std::size_t kSysInfoFixBlockLen = 232;   // long write block over UDP
inline constexpr std::size_t kSysInfoFixSerialLen = 213;  // the part of it a serial frame carries
inline constexpr std::size_t kSysInfoShortBlockLen = 84;  // short write block
inline constexpr std::size_t kGuardMarkAt = 45;
inline constexpr std::size_t kGuardMarkLongAt = 52;

// ---- DeviceID and PD_Tag (object 10010: 82 bytes)
inline constexpr std::size_t kDeviceTagBlockLen = 82;
inline constexpr std::size_t kDeviceIdLen = 32;
inline constexpr std::size_t kPdTagLen = 32;
inline constexpr std::uint8_t kDeviceIdPad = 0x30;  // "0"
inline constexpr std::uint8_t kPdTagPad = 0x20;     // blank

// ---- UDP service protocol
inline constexpr std::uint8_t kServiceRead = 0x0C;
inline constexpr std::uint8_t kServiceWrite = 0x0D;
inline constexpr std::uint8_t kServiceMask = 0x3F;
inline constexpr std::uint8_t kServiceOk = 0x40;
inline constexpr std::uint8_t kServiceFailed = 0x80;
inline constexpr std::size_t kReadRequestLen = 16;
inline constexpr std::size_t kWriteHeaderLen = 18;
inline constexpr std::size_t kWriteHeaderLenSm = 16;  // object 107
inline constexpr std::size_t kInvokeIdAt = 6;
inline constexpr std::size_t kReplyDataAt = 12;

inline constexpr std::uint16_t OBJ_USER_BLOCK = 10003;
inline constexpr std::uint16_t OBJ_DEVICE_TAG = 10010;
inline constexpr std::uint16_t OBJ_CTRL_PARAM = 11008;
inline constexpr std::uint16_t OBJ_COMM_PARAM = 14000;
inline constexpr std::uint16_t OBJ_RONGYU = 15000;
inline constexpr std::uint16_t OBJ_SM_AREA = 107;

// Object 107: 512 little-endian words; a read at offset n returns 256 words
// from word n, a write at subindex s stores from word s - 1. Word 58 is the
// clock's week day, words 256 to 511 the retained area.
inline constexpr std::size_t kSmAreaWords = 512;
inline constexpr std::size_t kSmReadWords = 256;
inline constexpr std::size_t kWeekDayWord = 58;
inline constexpr std::size_t kRetainedFirstWord = 256;

// ---- Announcement to port 12000
inline constexpr std::size_t kAnnouncementLen = 91;
inline constexpr std::uint8_t kAnnouncementKind = 4;
inline constexpr std::size_t kAnnounceDeviceIdAt = 8;
inline constexpr std::size_t kAnnouncePdTagAt = 40;
inline constexpr std::size_t kAnnounceAddressAt = 72;
inline constexpr std::size_t kAnnouncePortAt = 87;

// The DI/DO reply carries the battery byte for types 29 and 33 and from
// firmware 0x3238 on (the version compared as a signed 16-bit number).
constexpr bool HasBattery(std::uint8_t deviceCode, std::uint16_t innerVersion) {
    return deviceCode == 29 || deviceCode == 33 || static_cast<std::int16_t>(innerVersion) >= 0x3238;
}

}  // namespace qmx::sim::wire
