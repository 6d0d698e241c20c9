/*
 * Decodes the device's system-information block into a SysInfoRecord plus SysInfoExtras, then
 * turns those values into display texts, list indexes and identifiers. DecodeSysInfoBlock drives
 * the decode. It reads the boot-version and user-program bytes, then the head and body helpers,
 * then the port-2 and flash fields, whose offsets depend on the link and come from sysInfoTail.
 * The text helpers, type tables and serial-number composition are stateless functions over the
 * decoded values. Serial numbers are measured and cut by UTF-8 code points through CharCount and
 * CharSlice.
 */
#include "common/sysinfo.h"

#include <cstdio>

#include "platform/failure.h"

namespace qmx::common {

void DecodeSysInfoHead(ByteView b, SysInfoRecord& r) {
    r.Series = i32le(b, 0);
    for (std::size_t i = 0; i < 4; ++i) r.IpAddr[i] = u8(b, 4 + i);
    r.ModuleAddr = u8(b, 8);
    // SensorCode's eleven entries are scattered over three places: entries 0-6 come from bytes
    // 9..15, entry 7 from byte 37, and entries 8-10 from bytes 67..69.
    for (std::size_t c = 0; c < 7; ++c) r.SensorCode[c] = u8(b, 9 + c);
    r.SensorCode[7] = u8(b, 37);
    for (std::size_t c = 8; c < 11; ++c) r.SensorCode[c] = u8(b, 67 + (c - 8));
    // Each port takes two adjacent bytes, the line byte then the protocol byte: port 0 at 16/17
    // and port 1 at 18/19. DecodePort splits them later.
    for (std::size_t p = 0; p < 2; ++p) {
        r.PortCfg[p].LineCfg = u8(b, 16 + 2 * p);
        r.PortCfg[p].ProtoCfg = u8(b, 17 + 2 * p);
    }
    r.ADRate = u8(b, 20);
    r.DIPrevent[0] = u8(b, 21);
    r.DIPrevent[1] = u8(b, 22);
    r.TempComp = i16le(b, 23);
    r.ColdFlags = u8(b, 25);
    r.RecoverCtrl = u16le(b, 26);
    r.RecoverInterval = u16le(b, 28);
    r.DeviceCode = u8(b, 30);
}

void DecodeSysInfoBody(ByteView b, SysInfoRecord& r) {
    // AQPrjval is split like SensorCode: entries 0 and 1 sit at 31 and 33, and entries 2..7 are
    // consecutive 16-bit values from byte 70. For example, entry 4 is at 70 + 2*2 = 74.
    r.AQPrjval[0] = i16le(b, 31);
    r.AQPrjval[1] = i16le(b, 33);
    for (std::size_t i = 2; i < 8; ++i) r.AQPrjval[i] = i16le(b, 70 + 2 * (i - 2));
    r.InnerVersion = u16le(b, 35);
    r.MainVersion = u8(b, 38);
    r.ProdYear = u16le(b, 43);
    r.ProdMonth = u8(b, 45);
    r.ProdDay = u8(b, 46);
    r.ProdHour = u8(b, 47);
    r.ProdMinute = u8(b, 48);
    r.ProdSecond = u8(b, 49);
    r.MasterSlave[0] = u8(b, 50);
    r.MasterSlave[1] = u8(b, 51);
    const std::uint8_t low = u8(b, 52);
    // Channel enables are bit flags: bit c of byte 52 enables channel c for c = 0..7, and bits
    // 0..2 of byte 82 enable channels 8..10. For example, 0x05 at byte 52 enables channels 0 and
    // 2.
    for (std::size_t c = 0; c < 8; ++c) r.ChnlEnable[c] = (low >> c) & 1;
    const std::uint8_t high = u8(b, 82);
    for (std::size_t c = 8; c < 11; ++c) r.ChnlEnable[c] = (high >> (c - 8)) & 1;
    r.UdpPort = u16le(b, 53);
    r.CpuType = u16le(b, 55);
    r.SubErr = u8(b, 57);
    r.SubIntv = u16le(b, 58);
    r.SubWait = u16le(b, 60);
    r.PacketGap[0] = u8(b, 62);
    r.PacketGap[1] = u8(b, 63);
}

void DecodeSysInfoComm2(ByteView b, SysLink link, SysInfoExtras& x) {
    // Only these tail offsets depend on the link: Comm2Err is byte 85 on serial and byte 87 on the
    // network.
    const auto t = sysInfoTail(link);
    x.Comm2Err = u8(b, t.comm2Err);
    x.Comm2Intv = u16le(b, t.comm2Intv);
    x.Comm2Wait = u16le(b, t.comm2Wait);
}

void DecodeSysInfoBlock(ByteView b, SysLink link, SysInfoRecord& r, SysInfoExtras& x) {
    // The boot code is kept in the extras on both links but is turned into BootVer text only on
    // serial. On the network, BootVer keeps whatever the caller left in it.
    x.BootVerCode = u8(b, kSysBootVerAt);
    if (link == SysLink::Serial) r.BootVer = BootVerText(x.BootVerCode);
    x.NoUserProg = u8(b, kSysNoUserProgAt);
    DecodeSysInfoHead(b, r);
    DecodeSysInfoBody(b, r);
    DecodeSysInfoComm2(b, link, x);
    r.RunState = u8(b, kSysRunStateAt);
    // The flash flags sit at byte 90 on serial and byte 100 on the network, looked up again
    // through sysInfoTail.
    x.FlashFlags = u16le(b, sysInfoTail(link).flashFlags);
}

// ------------------------------------------------------------------ texts

namespace {
// Masks to the low nibble, so callers can pass an unmasked value: hexDigit(0x2A) gives 'A'.
char hexDigit(unsigned v) { return "0123456789ABCDEF"[v & 15]; }
}  // namespace

std::string InnerVersionText(std::uint16_t v) {
    const unsigned hi = v >> 8, lo = v & 0xFF;
    // For 0x2604, hi is 0x26 and lo is 0x04, giving '2', '.', '6', '0', '4'.
    return {hexDigit(hi >> 4), '.', hexDigit(hi), hexDigit(lo >> 4), hexDigit(lo)};
}

std::string BinVerText(std::uint16_t v) {
    const unsigned hi = v >> 8, lo = v & 0xFF;
    return {hexDigit(hi >> 4), hexDigit(hi), hexDigit(lo >> 4), hexDigit(lo)};
}

std::string MainVersionText(std::uint8_t v) { return {hexDigit(v >> 4), '.', hexDigit(v)}; }

std::string BootVerText(std::uint8_t code) {
    // The nibbles are written in decimal, not hex: 0x2B gives "2.11", where MainVersionText would
    // give "2.B".
    return std::to_string(code >> 4) + "." + std::to_string(code & 15);
}

// Reads the two stored bytes low then high: {0xF4, 0x01} gives 500.
std::uint16_t DIPreventValue(const std::array<std::uint8_t, 2>& b) { return u16le(b, 0); }

// Both bits of 0x44 must be set; 0x40 alone reads as item 0.
int ColdIndex(std::uint8_t flags) { return (flags & 0x44) == 0x44 ? 1 : 0; }

std::uint8_t ColdFlagsToWrite(std::uint8_t flags, int shownIndex, int listIndex) {
    // An unchanged selection returns the byte untouched, so the other bits and a partial 0x44
    // pattern survive a write. For example, with flags 0x04 and item 0 shown, list item 0 keeps
    // 0x04 and list item 1 writes 0x44.
    if (listIndex == shownIndex) return flags;
    switch (listIndex) {
        case 0: return static_cast<std::uint8_t>(flags & ~0x44);
        case 1: return static_cast<std::uint8_t>(flags | 0x44);
        default: return flags;
    }
}

PortItems DecodePort(std::uint8_t line, std::uint8_t proto) {
    PortItems p{};
    p.parity = line >> 6;
    if (p.parity == 3 && (proto & 0x10)) p.parity = 4;
    p.dataBits = (line >> 5) & 1;
    p.stopBits = (line >> 4) & 1;
    p.baud = line & 0x0F;
    p.protocol = proto & 0x0F;
    return p;
}

void CorrectProdDateTime(SysInfoRecord& r) {
    // Each field is checked only against its own range, so a day of 31 is kept in any month.
    if (r.ProdYear < 1 || r.ProdYear > 3000) r.ProdYear = 1900;
    if (r.ProdMonth < 1 || r.ProdMonth > 12) r.ProdMonth = 1;
    if (r.ProdDay < 1 || r.ProdDay > 31) r.ProdDay = 1;
    if (r.ProdHour > 23) r.ProdHour = 0;
    if (r.ProdMinute > 59) r.ProdMinute = 0;
    if (r.ProdSecond > 59) r.ProdSecond = 0;
}

// ------------------------------------------------------------------ tables

namespace {
constexpr const char* kUnknownModel = "未编制设备,无法识别";

// nullptr marks an unknown code; DeviceTypeText, DeviceTypeKnown and CheckRamEnabled all depend on
// it. Codes 12 and 14 share a model text.
const char* modelOf(std::uint8_t code) {
    switch (code) {
        case 1: return "KVR7000";
        case 2: return "QMX7000";
        case 3: return "KVR8000";
        case 4: return "KVR3400";
        case 5: return "KVR3300";
        case 6: return "ZNB5000";
        case 7: return "KVR5000";
        case 12: return "ZNB4000";
        case 13: return "HWT50DQ";
        case 14: return "ZNB4000";
        case 16: return "KVR4000";
        case 29: return "KVR5AAQ";
        case 33: return "KVR5ADQ";
        default: return nullptr;
    }
}
}  // namespace

std::string DeviceTypeText(std::uint8_t code) {
    const char* m = modelOf(code);
    return m ? m : kUnknownModel;
}

bool DeviceTypeKnown(std::uint8_t code) { return modelOf(code) != nullptr; }

std::optional<bool> CheckRamEnabled(std::uint8_t code) {
    if (!DeviceTypeKnown(code)) return std::nullopt;
    // Among known codes, only 1 and 2 disable the RAM test.
    return code != 1 && code != 2;
}

// Codes 4 and 5 share "90", and 12 and 14 share "196". An unknown code falls back to "87", the
// same as code 1.
std::string SerialPrefix(std::uint8_t code) {
    switch (code) {
        case 1: return "87";
        case 2: return "85";
        case 3: return "92";
        case 4:
        case 5: return "90";
        case 6: return "96";
        case 7: return "95";
        case 12:
        case 14: return "196";
        case 13: return "195";
        case 16: return "129";
        case 29: return "188";
        case 33: return "181";
        default: return "87";
    }
}

// The length is counted in code points: 14-character serials carry a two-character prefix and
// 15-character ones a three-character prefix, so "96" and "096" both map to the same model.
std::optional<std::string> PrefixModel(std::string_view serial) {
    const std::size_t n = CharCount(serial);
    if (n == 14) {
        const std::string p = CharSlice(serial, 0, 2);
        if (p == "87") return "KVR7000";
        if (p == "85") return "QMX7000";
        if (p == "92") return "KVR8000";
        // One prefix names two models because SerialPrefix gives "90" to both codes 4 and 5.
        if (p == "90") return "KVR3400/KVR3000";
        if (p == "96") return "ZNB5000";
        if (p == "95") return "KVR5000";
        return kUnknownModel;
    }
    if (n == 15) {
        const std::string p = CharSlice(serial, 0, 3);
        if (p == "196") return "ZNB4000";
        if (p == "096") return "ZNB5000";
        if (p == "095") return "KVR5000";
        if (p == "181") return "KVR5ADQ";
        if (p == "188") return "KVR5AAQ";
        if (p == "195") return "HWT50DQ";
        if (p == "129") return "KVR4000";
        return kUnknownModel;
    }
    return std::nullopt;
}

std::string ComposeSerialNumber(std::uint8_t code, int year, int month, int day, std::string_view seriesText) {
    char md[16];
    // Month 3 and day 7 give "0307"; the 16-byte buffer bounds any longer output.
    std::snprintf(md, sizeof md, "%02d%02d", month, day);
    // Padding with four zeros guarantees at least four characters, so n - 4 cannot underflow.
    // Series "12" becomes "000012", whose last four characters are "0012", so code 1 gives "87" +
    // year + "0307" + "0012".
    const std::string padded = "0000" + std::string(seriesText);
    const std::size_t n = CharCount(padded);
    return SerialPrefix(code) + std::to_string(year) + md + CharSlice(padded, n - 4, 4);
}

std::string ComposeDeviceId(std::uint8_t code, std::string_view serial) {
    const std::size_t len = CharCount(serial);
    // Codes 3, 4 and 5 get "02" in front, so their padding room is 30 and the result still has 32
    // characters. For example, a 14-character serial with code 3 gets "02", then 16 zeros, then
    // the serial.
    const bool marked = code == 3 || code == 4 || code == 5;
    const std::size_t room = marked ? 30 : 32;
    // A serial longer than the room fails here instead of being cut.
    if (len > room) throw Failure(failtext::kInvalidCall, 5);
    return (marked ? "02" : "") + std::string(room - len, '0') + std::string(serial);
}

// ------------------------------------------------------------------ UTF-8

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t CharCount(std::string_view s) {
    std::size_t n = 0;
    // Counts only non-continuation bytes, that is, code points: a three-byte Chinese character
    // counts once.
    for (unsigned char c : s) n += !continuation(c);
    return n;
}

std::string CharSlice(std::string_view s, std::size_t from, std::size_t n) {
    std::size_t i = 0, ch = 0;
    // Each step moves past one lead byte and all its continuation bytes, and counts one character.
    auto advance = [&] {
        ++i;
        while (i < s.size() && continuation(static_cast<unsigned char>(s[i]))) ++i;
        ++ch;
    };
    while (i < s.size() && ch < from) advance();
    const std::size_t start = i;
    while (i < s.size() && ch < from + n) advance();
    // Both loops stop at the end of the text: a start past the end gives "", and an n past the end
    // gives the rest.
    return std::string(s.substr(start, i - start));
}

}  // namespace qmx::common
