#pragma once
// Protocol constants that the tool and the device must agree on. Both sides
// take them from here, so a change on one side cannot silently break the
// other.
#include <array>
#include <cstddef>
#include <cstdint>

namespace qmx::common {

// ---- Serial frame -------------------------------------------------------
// 0x55 0x55, command, payload, CRC-16/MODBUS (low, high), 0xAA 0xAA.
inline constexpr std::uint8_t kFrameStart = 0x55;
inline constexpr std::uint8_t kFrameEnd = 0xAA;
inline constexpr std::size_t kFrameOverhead = 7;  // markers, command, CRC
inline constexpr std::size_t kFramePayloadAt = 3;

// ---- Write guards -------------------------------------------------------
// Fixed pattern in the system-information write blocks (offsets 45 and, in
// the long block, 52). A block without it is refused by the device, so a
// stray or truncated frame can never overwrite the settings.
inline constexpr std::array<std::uint8_t, 2> GuardMark{0x5A, 0xA5};
inline constexpr std::size_t kGuardMarkAt = 45;
inline constexpr std::size_t kGuardMarkLongAt = 52;
// Pattern in front of the group mask of "restore selected" (serial command
// 56 in a 10-byte frame, network object 10003 subindex 28).
inline constexpr std::array<std::uint8_t, 2> RestoreSelectGuard{0x5A, 0xA5};

// ---- System-information blocks -------------------------------------------
inline constexpr std::size_t kSysInfoReadBlockLen = 104;   // serial reply 1: 111-byte frame
inline constexpr std::size_t kSysInfoFixBlockLen = 232;    // long write block
inline constexpr std::size_t kSysInfoFixSerialLen = 213;   // long block bytes carried by serial
inline constexpr std::size_t kSysInfoShortBlockLen = 84;   // short write block
inline constexpr std::size_t kDeviceTagBlockLen = 82;      // object 10010
inline constexpr std::size_t kDeviceIdLen = 32;
inline constexpr std::size_t kPdTagLen = 32;
inline constexpr std::uint8_t kDeviceIdPad = 0x30;  // "0"
inline constexpr std::uint8_t kPdTagPad = 0x20;     // blank (the long sysinfo block pads with 0x1F)
inline constexpr std::uint8_t kPdTagPadLong = 0x1F;

// ---- UDP service protocol ------------------------------------------------
inline constexpr std::uint8_t kServiceRead = 0x0C;
inline constexpr std::uint8_t kServiceWrite = 0x0D;
inline constexpr std::uint8_t kServiceMask = 0x3F;      // low six bits: the service
inline constexpr std::uint8_t kServiceStatusMask = 0xC0;
inline constexpr std::uint8_t kServiceOk = 0x40;        // top bits 01: success
inline constexpr std::uint8_t kServiceFailed = 0x80;    // any other top bits fail
inline constexpr std::size_t kReadRequestLen = 16;
inline constexpr std::size_t kWriteHeaderLen = 18;
inline constexpr std::size_t kWriteHeaderLenSm = 16;  // object 107 leaves out the last reserved pair
inline constexpr std::size_t kReplyDataAt = 12;
inline constexpr std::size_t kUserBlockDataAt = 14;  // read reply of 10003/0
inline constexpr std::size_t kInvokeIdAt = 6;

inline constexpr std::uint16_t OBJ_USER_BLOCK = 10003;
inline constexpr std::uint16_t OBJ_DEVICE_TAG = 10010;
inline constexpr std::uint16_t OBJ_CTRL_PARAM = 11008;
inline constexpr std::uint16_t OBJ_COMM_PARAM = 14000;
inline constexpr std::uint16_t OBJ_RONGYU = 15000;
inline constexpr std::uint16_t OBJ_SM_AREA = 107;
inline constexpr std::uint16_t OBJ_REFERENCE = 110;

// Object 107 is a table of 16-bit words: a read at offset n returns the 256
// words from word n; a write at subindex s stores its payload from word
// s - 1. The week day of the clock is word 58 (read at offset 0: datagram
// bytes 128..129; written at subindex 59); the retained area is words 256
// to 511 (read at offset 256, written at subindex 257).
inline constexpr std::size_t kSmAreaWords = 512;
inline constexpr std::size_t kSmReadWords = 256;
inline constexpr std::size_t kWeekDayWord = 58;
inline constexpr std::size_t kRetainedFirstWord = 256;

// How the objects are addressed, for whoever reads or writes them (the
// retained area of the parameter pages and the week day of the clock share
// object 107). A read of a table of words names its first word by the
// offset, its subindex 0 whatever it reads: its reply is told apart by the
// offset its request named. Every other object's reads are told apart by
// their subindex.
constexpr bool readsKeyedByOffset(std::int32_t object) { return object == OBJ_SM_AREA; }
// The header of a write request of `object`: object 107 leaves out the
// last reserved pair.
constexpr std::size_t writeHeaderLen(std::int32_t object) {
    return object == OBJ_SM_AREA ? kWriteHeaderLenSm : kWriteHeaderLen;
}

// ---- Discovery ------------------------------------------------------------
inline constexpr std::uint16_t kDiscoveryPort = 12000;
inline constexpr std::size_t kAnnouncementLen = 91;
inline constexpr std::uint8_t kAnnouncementKind = 4;
inline constexpr std::size_t kAnnounceDeviceIdAt = 8;
inline constexpr std::size_t kAnnouncePdTagAt = 40;
inline constexpr std::size_t kAnnounceAddressAt = 72;
inline constexpr std::size_t kAnnouncePortAt = 87;

// ---- Rules both sides apply ----------------------------------------------
// The DI/DO read carries the battery byte (27-byte serial frame, 20 data
// bytes over the network) on types 29 and 33 and from firmware 0x3238 on,
// the version compared as a signed 16-bit number. Version 0x2604 follows the
// same rule (no battery byte): the request and both decoders agree on it.
constexpr bool HasBattery(std::uint8_t deviceCode, std::uint16_t innerVersion) {
    return deviceCode == 29 || deviceCode == 33 || static_cast<std::int16_t>(innerVersion) >= 0x3238;
}

// The long system-information write block is used for types 29 and 33 and
// for versions above 0x2553 or strictly between 0x1106 and 0x2000.
constexpr bool UseSysInfoFix(std::uint8_t deviceCode, std::uint16_t innerVersion) {
    return deviceCode == 29 || deviceCode == 33 || innerVersion > 0x2553 ||
           (innerVersion > 0x1106 && innerVersion < 0x2000);
}

}  // namespace qmx::common
