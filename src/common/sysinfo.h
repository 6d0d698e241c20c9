#pragma once
// The device's system-information block: where each field sits in the read
// block on either link, how the block fills the record, how each field reads
// in the window, and the tables from type code to model text and to serial
// number prefix. Everything here is pure: the window code decides when each
// step runs and what it shows.
//
// Decoders assign field by field and read through the bounds-checked
// readers, so a short block fills the record up to its first missing byte
// and then fails there.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/bytes.h"
#include "common/records.h"

namespace qmx::common {

enum class SysLink { Serial, Network };

// Where the block starts: serial reply 1 after its two markers and command,
// the network reply after its 12-byte header.
inline constexpr std::size_t kSysInfoSerialBlockAt = 3;
inline constexpr std::size_t kSysInfoNetBlockAt = 12;
inline constexpr std::size_t kSysInfoSerialReplyLen = 111;
// The least network reply payload (the block, after the header) that the
// network decoding reads whole: its last field read is the flash flags at
// 100..101. A shorter one would be half a record.
inline constexpr std::size_t kSysInfoNetReplyMinLen = 102;

// Offsets of the block's single bytes that the decodings read on their own.
inline constexpr std::size_t kSysNoUserProgAt = 64;
inline constexpr std::size_t kSysBootVerAt = 65;
inline constexpr std::size_t kSysRunStateAt = 66;

// The tail differs between the links.
struct SysInfoTail {
    std::size_t comm2Err, comm2Intv, comm2Wait, flashFlags;
};
constexpr SysInfoTail sysInfoTail(SysLink link) {
    return link == SysLink::Serial ? SysInfoTail{85, 86, 88, 90} : SysInfoTail{87, 88, 90, 100};
}
static_assert(sysInfoTail(SysLink::Network).flashFlags + 2 == kSysInfoNetReplyMinLen);

// Values of the block that the record does not keep.
struct SysInfoExtras {
    std::uint8_t NoUserProg = 0;
    std::uint8_t BootVerCode = 0;
    std::uint8_t Comm2Err = 0;
    std::uint16_t Comm2Intv = 0;
    std::uint16_t Comm2Wait = 0;
    std::uint16_t FlashFlags = 0;
};

// Series, IpAddr, ModuleAddr, SensorCode (0-6, 7, 8-10), PortCfg, ADRate,
// DIPrevent, TempComp, ColdFlags, RecoverCtrl, RecoverInterval, DeviceCode.
void DecodeSysInfoHead(ByteView block, SysInfoRecord& r);
// AQPrjval (0-1, 2-7), InnerVersion, MainVersion, the production date and
// time as received, MasterSlave, ChnlEnable, UdpPort, CpuType, SubErr,
// SubIntv, SubWait, PacketGap.
void DecodeSysInfoBody(ByteView block, SysInfoRecord& r);
// Comm2Err, Comm2Intv, Comm2Wait of the link's tail.
void DecodeSysInfoComm2(ByteView block, SysLink link, SysInfoExtras& x);

// The whole block in the order the decodings read it: boot version, "no
// user program", head, body, port 2, run state, flash flags. BootVer is set
// on the serial link only.
void DecodeSysInfoBlock(ByteView block, SysLink link, SysInfoRecord& r, SysInfoExtras& x);

// ---- how the fields read in the window

// Firmware version: high byte's two hex digits with a point between them,
// then the low byte's two: 0x2604 "2.604".
std::string InnerVersionText(std::uint16_t v);
// The same four hex digits without the point: "2604".
std::string BinVerText(std::uint16_t v);
// Version byte as digit, point, digit: 0x12 "1.2".
std::string MainVersionText(std::uint8_t v);
// Boot-loader version: high and low four bits in decimal: 0x21 "2.1".
std::string BootVerText(std::uint8_t code);
// DI debounce in ms: the field is written back as a little-endian 16-bit
// value, so it reads as one.
std::uint16_t DIPreventValue(const std::array<std::uint8_t, 2>& b);

// ComboCold item: "YES" (1) only with both compensation bits 0x44 set.
int ColdIndex(std::uint8_t flags);
// What a write sends for ColdFlags: the byte as read unless the engineer
// changed the item shown (shownIndex), then the bits 0x44 set or cleared.
// A list without a selection keeps the byte.
std::uint8_t ColdFlagsToWrite(std::uint8_t flags, int shownIndex, int listIndex);

// List items of one device serial port.
struct PortItems {
    int parity;    // Combo6: 0 none, 1 odd, 2 even, 3 space, 4 mark
    int dataBits;  // Combo7: 0 "8位", 1 "7位"
    int stopBits;  // Combo8: 0 "1位", 1 "2位"
    int baud;      // Combo9: Baud code 0..15 (the list has 10)
    int protocol;  // Combo10: PortProtocol code 0..15 (the list has 7)
};
PortItems DecodePort(std::uint8_t lineCfg, std::uint8_t protoCfg);

// ComboADFilter item (1 "滤波" when any high bit is set) and the rate item.
inline int ADFilterIndex(std::uint8_t adRate) { return adRate > 15 ? 1 : 0; }
inline int ADRateIndex(std::uint8_t adRate) { return adRate & 0x0F; }

// ComboMS item: 0 "从", 1 "主", -1 for anything else.
inline int MasterSlaveIndex(std::uint8_t v) { return v <= 1 ? v : -1; }

// Replaces production date and time values that cannot be right (year
// outside 1..3000 becomes 1900, month or day out of range 1, hour, minute
// or second out of range 0) in the record itself, so a later write sends
// the replacement.
void CorrectProdDateTime(SysInfoRecord& r);

// ---- type code tables

// Model text of a DeviceCode, "未编制设备,无法识别" for a code not in the table.
std::string DeviceTypeText(std::uint8_t code);
bool DeviceTypeKnown(std::uint8_t code);
// What the type code does to the window beyond the model text.
inline bool HidesChannels9And10(std::uint8_t code) { return code == 13; }
inline bool HidesChannels4To7(std::uint8_t code) { return code == 16; }  // serial link only
// Whether the RAM test button is enabled; nullopt for a code not in the
// table (the serial link then enables it, the network leaves it).
std::optional<bool> CheckRamEnabled(std::uint8_t code);

// First characters of the serial number of a DeviceCode ("87" by default).
std::string SerialPrefix(std::uint8_t code);
// Model text from a serial number of 14 or 15 characters; nullopt for any
// other length (the model text is then left alone).
std::optional<std::string> PrefixModel(std::string_view serial);

// Serial number: prefix, year in decimal, month and day as two digits, then
// the last four characters of "0000" + seriesText.
std::string ComposeSerialNumber(std::uint8_t code, int year, int month, int day, std::string_view seriesText);
// DeviceID text of 32 characters from the serial number: "02" and zeros in
// front for codes 3, 4 and 5, zeros alone for the others. A serial number
// too long for that fails.
std::string ComposeDeviceId(std::uint8_t code, std::string_view serial);

// Number of characters of a UTF-8 text, and characters [from, from + n)
// (0-based), for the texts the window holds.
std::size_t CharCount(std::string_view utf8);
std::string CharSlice(std::string_view utf8, std::size_t from, std::size_t n);

}  // namespace qmx::common
