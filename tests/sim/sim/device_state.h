#pragma once
// What one simulated device holds. Both links read and write this one
// state, so a value written over the serial line is read back over UDP and
// the other way round. Block layouts (what goes where in a reply) live in
// the codec functions below, one per block, next to the state they encode.
#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace qmx::sim {

using common::Bytes;
using common::ByteView;

// The system-information record in the device's own terms.
struct SysRecord {
    std::int32_t series = 12;
    std::array<std::uint8_t, 4> ip{127, 0, 0, 2};
    std::uint8_t moduleAddr = 1;
    std::array<std::uint8_t, 11> sensorCode{};
    // [port][0] LineCfg, [port][1] ProtoCfg; 9600 8N1, protocol 1.
    std::array<std::array<std::uint8_t, 2>, 2> portCfg{{{0x03, 0x01}, {0x03, 0x01}}};
    std::uint8_t adRate = 0x04;
    std::array<std::uint8_t, 2> diPrevent{10, 0};
    std::int16_t tempComp = 0;
    std::uint8_t coldFlags = 0;
    std::uint16_t recoverCtrl = 0;
    std::uint16_t recoverInterval = 0;
    std::uint8_t deviceCode = 7;
    std::array<std::int16_t, 8> aqPrjval{};
    std::uint16_t innerVersion = 0x2604;
    std::uint8_t mainVersion = 0x12;
    std::uint16_t prodYear = 2016;
    std::uint8_t prodMonth = 5, prodDay = 9, prodHour = 8, prodMinute = 30, prodSecond = 0;
    std::array<std::uint8_t, 2> masterSlave{};
    std::array<std::uint8_t, 11> chnlEnable{};
    std::uint16_t udpPort = 50000;
    std::uint16_t cpuType = 1;
    std::uint8_t subErr = 3;
    std::uint16_t subIntv = 100;
    std::uint16_t subWait = 500;
    std::array<std::uint8_t, 2> packetGap{5, 5};
    std::uint8_t noUserProg = 0;
    std::uint8_t bootVerCode = 0x21;
    std::uint8_t runState = 1;
    std::uint8_t comm2Err = 3;
    std::uint16_t comm2Intv = 100;
    std::uint16_t comm2Wait = 500;
    std::uint16_t flashFlags = 0;
};

struct AqZeroFull {
    std::int16_t vZero = 0, vFull = 0, iZero = 0, iFull = 0;
};

// The last AQ zero/full request: its mode and the values it carried
// (outputs driven by modes 0 and 1 are not stored as points).
struct AqDriven {
    int mode = -1;  // -1: none yet
    std::array<std::int16_t, 8> voltage{}, current{};
};

struct Clock {
    std::uint16_t year = 2024;
    std::uint8_t month = 3, day = 5, hour = 14, minute = 7, second = 9;
};

struct DeviceState {
    SysRecord sys;
    std::array<std::uint8_t, 6> mac{0x00, 0xFC, 0x10, 0x05, 0x09, 0x0C};
    std::array<std::uint8_t, 4> gateway{127, 0, 0, 1};
    std::array<std::uint8_t, 4> netmask{255, 0, 0, 0};
    // DeviceID (32), PD_Tag (32), 18 further bytes the device keeps.
    std::array<std::uint8_t, 82> deviceTag{};

    // Analog inputs.
    std::array<std::int32_t, 11> zero{}, full{};
    std::array<std::int32_t, 11> adCode{};
    std::array<std::int16_t, 11> temperature{};
    std::array<float, 11> voltage{};
    std::array<std::int16_t, 11> prjval{};
    std::array<std::int16_t, 8> aiUp{}, aiDown{};
    std::uint8_t aiAlarm = 0;
    std::array<std::int16_t, 8> innerCal{};
    // The mode byte of the last self-calibration (0 gain, 1 offset); -1
    // before the first.
    int selfCalMode = -1;
    // Mixed zero/full values per sensor group (command 89/90), kept whole.
    Bytes aiMix = Bytes(260, 0);
    // Sensor types the device refuses: a channel written one keeps its code.
    std::bitset<256> refusedSensorCodes;

    // Analog outputs and digital I/O.
    std::array<std::uint8_t, 8> aqType{};
    std::array<AqZeroFull, 8> aqZeroFull{};
    AqDriven aqDriven;
    std::array<std::int16_t, 8> aoValue{};
    // The calibration point every output drives after a zero/full block in
    // mode 0 (zero) or 1 (full), until the next output-value or type write;
    // -1: the outputs follow their values.
    std::int8_t aqDrive = -1;
    std::uint8_t aqDq = 0;
    std::uint8_t di = 0;
    std::uint8_t doMask = 0;
    std::uint8_t hardAddr = 1;
    std::uint8_t battery = 36;  // tenths of a volt
    // Firmware 0x2604 answers the DI/DO read without the battery byte
    // unless this is set.
    bool batteryAt2604 = false;
    // Outputs stuck whatever is written: the bits of `doStuckMask` keep
    // their value in `doStuckValue`.
    std::uint8_t doStuckMask = 0;
    std::uint8_t doStuckValue = 0;
    std::array<std::uint8_t, 18> lamps{};
    std::uint8_t lampCheck = 0;

    Clock clock;
    // Object 107: 512 little-endian words (week day, retained area).
    Bytes smArea = Bytes(1024, 0);

    // Parameter blocks as the pages send them.
    Bytes ctrl = Bytes(242, 0);
    Bytes resend = Bytes(488, 0);
    Bytes resendSlave = Bytes(64, 0);
    Bytes rongyu = Bytes(208, 0);
    Bytes zigbee = Bytes(34, 0);
    // Each row as the tool writes it, its index in byte 0 (see slave_rows.h).
    std::array<std::array<std::uint8_t, 12>, 16> slaveRows{};
    std::uint8_t profibus = 0;
    // The last restore of selected groups: its mask and, over UDP, the
    // offset its request carried; -1 before any.
    int lastRestoreMask = -1;
    int lastRestoreOffset = -1;

    // Device services.
    std::uint8_t ramTestResult = 0;
    // The serial clock write answers with the device's own time, brought
    // into range as its clock would run on (month 13 is January of the next
    // year), instead of echoing the request. Stored values stay as written
    // otherwise, impossible ones included.
    bool clockWriteAnswersOwnTime = false;
    std::uint8_t zigbeeTestResult = 0;
    std::uint16_t firmwareBlockCount = 0;
    Bytes firmware;  // blocks received since the last start of an update

    DeviceState();
    std::uint8_t weekDay() const;
    void setWeekDay(std::uint16_t code);
    void setDeviceId(const std::string& bytes);
    void setPdTag(const std::string& cp936Bytes);
    std::string deviceIdText() const;
};

// ---- Block codecs ---------------------------------------------------------
enum class LinkKind { Serial, Udp };

// SysInfoReadBlock, 104 bytes, with the tail of the given link.
Bytes encodeSysInfoRead(const DeviceState& s, LinkKind link);
// Applies a SysInfoFixBlock (213 bytes on serial, 232 over UDP) or a
// SysInfoShortBlock (84 bytes). The guard marks must already be checked.
void applySysInfoWrite(DeviceState& s, ByteView block);
// Empty when the block may be applied, else why it is refused.
std::string checkSysInfoGuards(ByteView block);

Bytes encodeDiDo(const DeviceState& s);  // 19 or 20 bytes (battery)
// A DO write: the mask as the outputs take it, stuck bits forced.
std::uint8_t applyDoWrite(DeviceState& s, std::uint8_t mask);
Bytes encodeClock(const DeviceState& s, bool withWeekDay);
void applyClock(DeviceState& s, ByteView block, bool withWeekDay);
// The clock brought into range as a running clock would carry it over.
void normaliseClock(Clock& c);
Bytes encodeAiWarning(const DeviceState& s);  // 33 bytes
void applyAiLimits(DeviceState& s, ByteView block);  // 32 bytes
Bytes encodeAqZeroFull(const DeviceState& s);  // 64 bytes
// Stores the 11 sensor types of a write, but for refused codes; returns the
// codes now in force (the serial echo).
Bytes applySensorTypes(DeviceState& s, ByteView block);
void applyAqZeroFull(DeviceState& s, ByteView block);  // 33 bytes, mode first

}  // namespace qmx::sim
