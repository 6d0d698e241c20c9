/*
 * Sets up the default state of one simulated device and converts between that state and the byte
 * blocks the links exchange. Each encoder allocates a zero-filled block of fixed length and places
 * each field at its offset with the little-endian helpers. Each apply function does the reverse
 * and overwrites DeviceState fields in place. The system-information write always reads a short
 * head and reads its long tail only when the block is longer than the short length;
 * checkSysInfoGuards is meant to pass before applySysInfoWrite runs. The week day has no field of
 * its own and lives as a word inside smArea, so clock reads and writes go through that word.
 */
#include "sim/device_state.h"

#include <algorithm>
#include <ctime>

#include "sim/slave_rows.h"
#include "sim/wire.h"

namespace qmx::sim {

using namespace qmx::sim::wire;

// Gives each analog channel distinct values so replies tell them apart: channel 3 gets adCode 1300
// and voltage 2.25. Every channel starts with sensor code 3 and enabled. Slave rows, device id,
// tag and week day are then written through the same setters the links use.
DeviceState::DeviceState() {
    for (std::size_t i = 0; i < 11; ++i) {
        adCode[i] = static_cast<std::int32_t>(1000 + 100 * i);
        temperature[i] = 3000;
        voltage[i] = 1.5f + 0.25f * static_cast<float>(i);
        sys.sensorCode[i] = 3;
        sys.chnlEnable[i] = 1;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        aiUp[i] = 1000;
        aiDown[i] = 0;
        // Stored zero and full values inside the station's limits: 6 and
        // 17 V, 5 and 16 mA.
        aqZeroFull[i] = AqZeroFull{6000, 17000, 5000, 16000};
    }
    setDefaultSlaveRows(*this);
    setDeviceId("00000000000000000095201605090012");
    setPdTag("QMX-SIM");
    setWeekDay(2);
}

// Reads only the low byte of the little-endian week-day word, whose byte offset is twice the word
// index. setWeekDay writes both bytes, so a code above 255 reads back as its low byte.
std::uint8_t DeviceState::weekDay() const { return smArea[2 * kWeekDayWord]; }

void DeviceState::setWeekDay(std::uint16_t code) { put16le(smArea, 2 * kWeekDayWord, code); }

// The whole id field is padded first, so a shorter id is followed by pad bytes and an empty string
// leaves only pad. Input longer than kDeviceIdLen is cut.
void DeviceState::setDeviceId(const std::string& bytes) {
    std::fill(deviceTag.begin(), deviceTag.begin() + kDeviceIdLen, kDeviceIdPad);
    std::copy_n(bytes.begin(), std::min(bytes.size(), kDeviceIdLen), deviceTag.begin());
}

// Same scheme for the tag field, which follows the id inside deviceTag. Bytes are copied as given,
// with no conversion.
void DeviceState::setPdTag(const std::string& cp936Bytes) {
    auto* at = deviceTag.data() + kDeviceIdLen;
    std::fill(at, at + kPdTagLen, kPdTagPad);
    std::copy_n(cp936Bytes.begin(), std::min(cp936Bytes.size(), kPdTagLen), at);
}

// The full fixed-length field is returned, including any pad bytes after the id.
std::string DeviceState::deviceIdText() const {
    return std::string(deviceTag.begin(), deviceTag.begin() + kDeviceIdLen);
}

namespace {

// Packs `count` enable flags starting at channel `first`, with bit b standing for channel first+b;
// any nonzero flag sets its bit. With first 8, count 3 and channels 8 and 10 enabled, the result
// is 0x05.
std::uint8_t enableBits(const std::array<std::uint8_t, 11>& en, std::size_t first, std::size_t count) {
    std::uint8_t v = 0;
    for (std::size_t b = 0; b < count; ++b)
        if (en[first + b]) v = static_cast<std::uint8_t>(v | (1u << b));
    return v;
}

// Inverse of enableBits: each flag becomes exactly 0 or 1, and bits at or above `count` are
// ignored.
void setEnableBits(std::array<std::uint8_t, 11>& en, std::size_t first, std::size_t count, std::uint8_t v) {
    for (std::size_t b = 0; b < count; ++b) en[first + b] = (v >> b) & 1u;
}

}  // namespace

// The read layout is not the write layout. Sensor codes are split across channels 0–6 at 9..15,
// channel 7 at 37 and channels 8–10 at 67..69. Bytes 39–42 and 83–84 are left zero.
Bytes encodeSysInfoRead(const DeviceState& st, LinkKind link) {
    const SysRecord& s = st.sys;
    Bytes b(kSysInfoReadBlockLen, 0);
    put32le(b, 0, static_cast<std::uint32_t>(s.series));
    for (int i = 0; i < 4; ++i) b[4 + i] = s.ip[i];
    b[8] = s.moduleAddr;
    for (int i = 0; i < 7; ++i) b[9 + i] = s.sensorCode[i];
    b[16] = s.portCfg[0][0];
    b[17] = s.portCfg[0][1];
    b[18] = s.portCfg[1][0];
    b[19] = s.portCfg[1][1];
    b[20] = s.adRate;
    b[21] = s.diPrevent[0];
    b[22] = s.diPrevent[1];
    put16le(b, 23, static_cast<std::uint16_t>(s.tempComp));
    b[25] = s.coldFlags;
    put16le(b, 26, s.recoverCtrl);
    put16le(b, 28, s.recoverInterval);
    b[30] = s.deviceCode;
    put16le(b, 31, static_cast<std::uint16_t>(s.aqPrjval[0]));
    put16le(b, 33, static_cast<std::uint16_t>(s.aqPrjval[1]));
    put16le(b, 35, s.innerVersion);
    b[37] = s.sensorCode[7];
    b[38] = s.mainVersion;
    put16le(b, 43, s.prodYear);
    b[45] = s.prodMonth;
    b[46] = s.prodDay;
    b[47] = s.prodHour;
    b[48] = s.prodMinute;
    b[49] = s.prodSecond;
    b[50] = s.masterSlave[0];
    b[51] = s.masterSlave[1];
    b[52] = enableBits(s.chnlEnable, 0, 8);
    put16le(b, 53, s.udpPort);
    put16le(b, 55, s.cpuType);
    b[57] = s.subErr;
    put16le(b, 58, s.subIntv);
    put16le(b, 60, s.subWait);
    b[62] = s.packetGap[0];
    b[63] = s.packetGap[1];
    b[64] = s.noUserProg;
    b[65] = s.bootVerCode;
    b[66] = s.runState;
    for (int i = 0; i < 3; ++i) b[67 + i] = s.sensorCode[8 + i];
    for (int i = 0; i < 6; ++i) put16le(b, 70 + 2 * i, static_cast<std::uint16_t>(s.aqPrjval[2 + i]));
    b[82] = enableBits(s.chnlEnable, 8, 3);
    // The tail depends on the link. Over UDP the comm2 fields sit two bytes later, and the flash
    // flags move from 90 to 100.
    if (link == LinkKind::Serial) {
        b[85] = s.comm2Err;
        put16le(b, 86, s.comm2Intv);
        put16le(b, 88, s.comm2Wait);
        put16le(b, 90, s.flashFlags);
    } else {
        b[87] = s.comm2Err;
        put16le(b, 88, s.comm2Intv);
        put16le(b, 90, s.comm2Wait);
        put16le(b, 100, s.flashFlags);
    }
    return b;
}

// Every block must carry the guard mark at kGuardMarkAt; only blocks longer than the short length
// must also carry it at kGuardMarkLongAt. A block too short to hold a mark fails that check. An
// empty string means the block may be applied.
std::string checkSysInfoGuards(ByteView block) {
    auto guardAt = [&](std::size_t at) {
        return block.size() >= at + 2 && block[at] == GuardMark[0] && block[at + 1] == GuardMark[1];
    };
    if (!guardAt(kGuardMarkAt)) return "guard mark missing at 45";
    if (block.size() > kSysInfoShortBlockLen && !guardAt(kGuardMarkLongAt)) return "guard mark missing at 52";
    return {};
}

// Indexes the block directly, so it must be at least 52 bytes. Bytes 45–46 are not read. Read-only
// fields such as deviceCode, the versions and runState are never written here.
void applySysInfoWrite(DeviceState& st, ByteView b) {
    SysRecord& s = st.sys;
    s.series = i32le(b, 0);
    for (int i = 0; i < 4; ++i) s.ip[i] = b[4 + i];
    s.moduleAddr = b[8];
    s.portCfg[0][0] = b[9];
    s.portCfg[0][1] = b[10];
    s.portCfg[1][0] = b[11];
    s.portCfg[1][1] = b[12];
    s.adRate = b[13];
    s.diPrevent[0] = b[14];
    s.diPrevent[1] = b[15];
    s.tempComp = i16le(b, 16);
    s.coldFlags = b[18];
    s.prodYear = u16le(b, 19);
    s.prodMonth = b[21];
    s.prodDay = b[22];
    s.prodHour = b[23];
    s.prodMinute = b[24];
    s.prodSecond = b[25];
    s.masterSlave[0] = b[26];
    s.masterSlave[1] = b[27];
    setEnableBits(s.chnlEnable, 0, 8, b[28]);
    s.udpPort = u16le(b, 29);
    s.cpuType = u16le(b, 31);
    s.subErr = b[33];
    s.subIntv = u16le(b, 34);
    s.subWait = u16le(b, 36);
    s.recoverCtrl = u16le(b, 38);
    s.recoverInterval = u16le(b, 40);
    s.packetGap[0] = b[42];
    s.packetGap[1] = b[43];
    setEnableBits(s.chnlEnable, 8, 3, b[44]);
    s.comm2Err = b[47];
    s.comm2Intv = u16le(b, 48);
    s.comm2Wait = u16le(b, 50);
    // A short block ends at byte 51. A long block also sets the MAC, all 11 sensor codes, prjval,
    // the AQ types and projection values, the AI limits, and the device id and tag, so it needs
    // bytes up to 181 + kPdTagLen.
    if (b.size() <= kSysInfoShortBlockLen) return;
    for (int i = 0; i < 6; ++i) st.mac[i] = b[54 + i];
    for (int i = 0; i < 11; ++i) s.sensorCode[i] = b[60 + i];
    for (int i = 0; i < 11; ++i) st.prjval[i] = i16le(b, 71 + 2 * i);
    for (int i = 0; i < 8; ++i) st.aqType[i] = b[93 + i];
    for (int i = 0; i < 8; ++i) s.aqPrjval[i] = i16le(b, 101 + 2 * i);
    for (int i = 0; i < 8; ++i) st.aiUp[i] = i16le(b, 117 + 2 * i);
    for (int i = 0; i < 8; ++i) st.aiDown[i] = i16le(b, 133 + 2 * i);
    std::copy_n(b.begin() + 149, kDeviceIdLen, st.deviceTag.begin());
    std::copy_n(b.begin() + 181, kPdTagLen, st.deviceTag.begin() + kDeviceIdLen);
}

// Layout: DI, DO, eight 16-bit AO values at 2..17, then the hardware address at 18. The battery
// byte at 19 is added when HasBattery says so, or for inner version 0x2604 only if batteryAt2604
// is set.
Bytes encodeDiDo(const DeviceState& s) {
    const bool battery =
        HasBattery(s.sys.deviceCode, s.sys.innerVersion) || (s.sys.innerVersion == 0x2604 && s.batteryAt2604);
    Bytes b(battery ? 20 : 19, 0);
    b[0] = s.di;
    b[1] = s.doMask;
    for (int k = 0; k < 8; ++k) put16le(b, 2 + 2 * k, static_cast<std::uint16_t>(s.aoValue[k]));
    b[18] = s.hardAddr;
    if (battery) b[19] = s.battery;
    return b;
}

// Stuck bits take doStuckValue whatever the request says, and the other bits follow the mask. For
// example, mask 0xFF with stuck mask 0x01 and stuck value 0 gives 0xFE. The result is stored and
// also returned for the echo.
std::uint8_t applyDoWrite(DeviceState& s, std::uint8_t mask) {
    s.doMask = static_cast<std::uint8_t>((mask & ~s.doStuckMask) | (s.doStuckValue & s.doStuckMask));
    return s.doMask;
}

// The 7-byte form holds the year as little-endian, then month through second. The 8-byte form
// appends the week day taken from smArea.
Bytes encodeClock(const DeviceState& s, bool withWeekDay) {
    Bytes b(withWeekDay ? 8 : 7, 0);
    put16le(b, 0, s.clock.year);
    b[2] = s.clock.month;
    b[3] = s.clock.day;
    b[4] = s.clock.hour;
    b[5] = s.clock.minute;
    b[6] = s.clock.second;
    if (withWeekDay) b[7] = s.weekDay();
    return b;
}

// Values are stored as sent, impossible ones included. The week day in smArea changes only when
// the block carries one.
void applyClock(DeviceState& s, ByteView b, bool withWeekDay) {
    s.clock.year = u16le(b, 0);
    s.clock.month = u8(b, 2);
    s.clock.day = u8(b, 3);
    s.clock.hour = u8(b, 4);
    s.clock.minute = u8(b, 5);
    s.clock.second = u8(b, 6);
    if (withWeekDay) s.setWeekDay(u8(b, 7));
}

// A round trip through timegm and gmtime_r carries out-of-range fields over in UTC, so no time
// zone affects the result. For example, month 13 of 2024 becomes January 2025, and second 60
// becomes the next minute.
void normaliseClock(Clock& c) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    const std::time_t at = timegm(&t);
    std::tm n{};
    gmtime_r(&at, &n);
    c.year = static_cast<std::uint16_t>(n.tm_year + 1900);
    c.month = static_cast<std::uint8_t>(n.tm_mon + 1);
    c.day = static_cast<std::uint8_t>(n.tm_mday);
    c.hour = static_cast<std::uint8_t>(n.tm_hour);
    c.minute = static_cast<std::uint8_t>(n.tm_min);
    c.second = static_cast<std::uint8_t>(n.tm_sec);
}

// One alarm byte is followed by four bytes per input: the up limit at 1+4i and the down limit at
// 3+4i.
Bytes encodeAiWarning(const DeviceState& s) {
    Bytes b(33, 0);
    b[0] = s.aiAlarm;
    for (int i = 0; i < 8; ++i) {
        put16le(b, 1 + 4 * i, static_cast<std::uint16_t>(s.aiUp[i]));
        put16le(b, 3 + 4 * i, static_cast<std::uint16_t>(s.aiDown[i]));
    }
    return b;
}

// The 32-byte write has the same pairs without the alarm byte, so each offset is one less than in
// encodeAiWarning.
void applyAiLimits(DeviceState& s, ByteView b) {
    for (int i = 0; i < 8; ++i) {
        s.aiUp[i] = i16le(b, 4 * i);
        s.aiDown[i] = i16le(b, 4 * i + 2);
    }
}

// Eight bytes per output, in the order vZero, vFull, iZero, iFull, matching the AqZeroFull fields.
Bytes encodeAqZeroFull(const DeviceState& s) {
    Bytes b(64, 0);
    for (int i = 0; i < 8; ++i) {
        const AqZeroFull& z = s.aqZeroFull[i];
        put16le(b, 8 * i + 0, static_cast<std::uint16_t>(z.vZero));
        put16le(b, 8 * i + 2, static_cast<std::uint16_t>(z.vFull));
        put16le(b, 8 * i + 4, static_cast<std::uint16_t>(z.iZero));
        put16le(b, 8 * i + 6, static_cast<std::uint16_t>(z.iFull));
    }
    return b;
}

void applyAqZeroFull(DeviceState& s, ByteView b) {
    // Modes 0 and 1 only drive the outputs; 2 stores zero points, 3 full.
    // Every request is remembered as the last one driven.
    const std::uint8_t mode = u8(b, 0);
    // The mode byte is followed by eight voltage/current pairs at 1+4j and 3+4j. Modes outside 0–3
    // are only recorded in aqDriven.
    AqDriven driven;
    driven.mode = mode;
    for (int j = 0; j < 8; ++j) {
        driven.voltage[j] = i16le(b, 1 + 4 * j);
        driven.current[j] = i16le(b, 3 + 4 * j);
    }
    s.aqDriven = driven;
    if (mode == 0 || mode == 1) s.aqDrive = static_cast<std::int8_t>(mode);
    if (mode != 2 && mode != 3) return;
    for (int j = 0; j < 8; ++j) {
        const std::int16_t v = driven.voltage[j];
        const std::int16_t c = driven.current[j];
        AqZeroFull& z = s.aqZeroFull[j];
        if (mode == 2) {
            z.vZero = v;
            z.iZero = c;
        } else {
            z.vFull = v;
            z.iFull = c;
        }
    }
}

// ---- Sensor types -----------------------------------------------------------

Bytes applySensorTypes(DeviceState& s, ByteView block) {
    // Takes at most 11 codes, fewer if the block is shorter. A refused code leaves that channel's
    // previous code in place. The reply always carries all 11 codes.
    for (std::size_t i = 0; i < s.sys.sensorCode.size() && i < block.size(); ++i)
        if (!s.refusedSensorCodes.test(block[i])) s.sys.sensorCode[i] = block[i];
    return Bytes(s.sys.sensorCode.begin(), s.sys.sensorCode.end());
}

}  // namespace qmx::sim
