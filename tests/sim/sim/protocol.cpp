/*
 * Builds the simulated device's command tables and the model that runs them. Each serial command
 * number, and each network object and subindex, gets a row holding its accepted request lengths,
 * its reply length or payload lengths, and a handler that reads or changes the model's
 * DeviceState. The local builders wrap small get and set lambdas into such rows. DeviceModel keeps
 * the rows, looks them up, runs their handlers, and holds factory and saved snapshots of the state
 * that restore commands copy back group by group. The constructor registers every default row
 * before it takes the snapshots.
 */
#include "sim/protocol.h"

#include <algorithm>

#include "sim/wire.h"

namespace qmx::sim {

using namespace qmx::sim::wire;

namespace {

// Packs signed values little-endian with element i at byte 4i; three values give 12 bytes, value 1
// in bytes 4..7.
template <std::size_t N>
Bytes packI32(const std::array<std::int32_t, N>& v) {
    Bytes b(4 * N, 0);
    for (std::size_t i = 0; i < N; ++i) put32le(b, 4 * i, static_cast<std::uint32_t>(v[i]));
    return b;
}
template <std::size_t N>
Bytes packI16(const std::array<std::int16_t, N>& v) {
    Bytes b(2 * N, 0);
    for (std::size_t i = 0; i < N; ++i) put16le(b, 2 * i, static_cast<std::uint16_t>(v[i]));
    return b;
}
// Same layout as packI32, each float written as four little-endian bytes by putf32le.
template <std::size_t N>
Bytes packF32(const std::array<float, N>& v) {
    Bytes b(4 * N, 0);
    for (std::size_t i = 0; i < N; ++i) putf32le(b, 4 * i, v[i]);
    return b;
}
template <std::size_t N>
Bytes packU8(const std::array<std::uint8_t, N>& v) {
    return Bytes(v.begin(), v.end());
}
// Fills all N elements from the front of the payload and ignores any bytes after 4N; whether a
// short payload is refused is left to i32le.
template <std::size_t N>
void unpackI32(std::array<std::int32_t, N>& v, ByteView b) {
    for (std::size_t i = 0; i < N; ++i) v[i] = i32le(b, 4 * i);
}
template <std::size_t N>
void unpackI16(std::array<std::int16_t, N>& v, ByteView b) {
    for (std::size_t i = 0; i < N; ++i) v[i] = i16le(b, 2 * i);
}
// Refuses through requireBytes when fewer than N bytes are present, then copies the first N; later
// bytes are ignored.
template <std::size_t N>
void unpackU8(std::array<std::uint8_t, N>& v, ByteView b) {
    requireBytes(b, 0, N);
    std::copy_n(b.begin(), N, v.begin());
}
// Zeroes the whole block before copying, so the block's size never changes: a shorter payload
// leaves a zero tail and a longer one is cut to the block's size.
void assignPadded(Bytes& block, ByteView b) {
    std::fill(block.begin(), block.end(), 0);
    std::copy_n(b.begin(), std::min(b.size(), block.size()), block.begin());
}

// Gateway bytes first, then netmask bytes, the same order applyGateway reads back.
Bytes gatewayBlock(const DeviceState& s) {
    Bytes b(s.gateway.begin(), s.gateway.end());
    b.insert(b.end(), s.netmask.begin(), s.netmask.end());
    return b;
}
// Needs at least 8 bytes: bytes 0..3 become the gateway and bytes 4..7 the netmask; anything after
// them is ignored.
void applyGateway(DeviceState& s, ByteView b) {
    requireBytes(b, 0, 8);
    std::copy_n(b.begin(), 4, s.gateway.begin());
    std::copy_n(b.begin() + 4, 4, s.netmask.begin());
}

Bytes echo(ByteView p) { return Bytes(p.begin(), p.end()); }

// Row builders. A read answers with what `get` encodes; a write applies
// `set` and answers with its own payload (echo) or with no payload (ack).
using Get = std::function<Bytes(const DeviceState&)>;
using Set = std::function<void(DeviceState&, ByteView)>;

// A read row accepts only a 7-byte request, the frame with no payload, and its handler never looks
// at the payload.
SerialCommand readRow(std::uint8_t cmd, std::string name, std::size_t replyLen, Get get) {
    return {cmd, std::move(name), {7}, replyLen,
            [get](DeviceModel& m, ByteView) { return Outcome::reply(get(m.state())); }};
}
// Request and reply have the same length because the reply is the request payload sent back
// unchanged.
SerialCommand echoRow(std::uint8_t cmd, std::string name, std::size_t len, Set set) {
    return {cmd, std::move(name), {len}, len, [set](DeviceModel& m, ByteView p) {
                set(m.state(), p);
                return Outcome::reply(echo(p), "stored");
            }};
}
// Reply length 7 is a frame with an empty payload; the state still changes before the answer.
SerialCommand ackRow(std::uint8_t cmd, std::string name, std::size_t len, Set set) {
    return {cmd, std::move(name), {len}, 7, [set](DeviceModel& m, ByteView p) {
                set(m.state(), p);
                return Outcome::reply({}, "stored");
            }};
}

// Registered with an empty list of payload lengths and a handler that ignores the request.
NetItem netRead(std::uint16_t obj, int sub, std::string name, Get get) {
    return {obj, sub, false, std::move(name), {},
            [get](DeviceModel& m, const NetRequest&) { return Outcome::reply(get(m.state())); }};
}
// The reply is always empty; only the set lambda touches state.
NetItem netWrite(std::uint16_t obj, int sub, std::string name, std::vector<std::size_t> lens, Set set) {
    return {obj, sub, true, std::move(name), std::move(lens), [set](DeviceModel& m, const NetRequest& r) {
                set(m.state(), r.payload);
                return Outcome::reply({}, "stored");
            }};
}

}  // namespace

// Snapshots come last, so the factory and saved copies hold the state as it stands once the model
// is built.
DeviceModel::DeviceModel() {
    addDefaultSerialCommands(*this);
    addDefaultNetItems(*this);
    captureFactoryState();
}

// Both snapshots take the current state, so "restore defaults" (52) and "restore parameters" (56)
// return to this point until the saved copy is changed.
void DeviceModel::captureFactoryState() {
    factory_ = state_;
    saved_ = state_;
}

// Returns a pointer into the map, or nullptr when no row has that command number.
const SerialCommand* DeviceModel::serialCommand(std::uint8_t command) const {
    auto it = serial_.find(command);
    return it == serial_.end() ? nullptr : &it->second;
}

// Scans in registration order and returns the first match; a row with a negative subindex matches
// any subindex for its object and direction.
const NetItem* DeviceModel::netItem(std::uint16_t object, std::uint16_t subindex, bool write) const {
    for (const NetItem& n : net_)
        if (n.object == object && n.write == write && (n.subindex < 0 || n.subindex == subindex)) return &n;
    return nullptr;
}

// A second row with the same command number replaces the first.
void DeviceModel::addSerial(SerialCommand row) { serial_[row.command] = std::move(row); }

// Only a row with the same object, subindex and direction is removed, so a wildcard row and an
// exact row for one object can both stay. Because the new row goes to the end, netItem finds an
// earlier wildcard row before it.
void DeviceModel::addNet(NetItem row) {
    std::erase_if(net_, [&](const NetItem& n) {
        return n.object == row.object && n.subindex == row.subindex && n.write == row.write;
    });
    net_.push_back(std::move(row));
}

Outcome DeviceModel::runSerial(const SerialCommand& row, ByteView payload) { return row.handler(*this, payload); }

Outcome DeviceModel::runNet(const NetItem& row, const NetRequest& req) { return row.handler(*this, req); }

// Each mask bit restores one group from the given snapshot and leaves the others alone; 0x41
// restores only the control block and the ZigBee record, and 0xFF restores all eight groups.
void DeviceModel::restoreGroups(std::uint8_t mask, const DeviceState& from) {
    DeviceState& s = state_;
    if (mask & 0x01) s.ctrl = from.ctrl;
    // Only the bytes from word kRetainedFirstWord to the end are copied; the words below it keep
    // their current values.
    if (mask & 0x02)
        std::copy(from.smArea.begin() + 2 * kRetainedFirstWord, from.smArea.end(),
                  s.smArea.begin() + 2 * kRetainedFirstWord);
    if (mask & 0x04) s.slaveRows = from.slaveRows;
    // The first kDeviceIdLen bytes, the DeviceID, keep their current value.
    if (mask & 0x08)  // description: PD_Tag and the device's further bytes
        std::copy(from.deviceTag.begin() + kDeviceIdLen, from.deviceTag.end(), s.deviceTag.begin() + kDeviceIdLen);
    if (mask & 0x10) {
        // Device settings; the identity (serial number, type, versions,
        // production date, DeviceID, MAC) is not a setting.
        SysRecord keep = s.sys;
        s.sys = from.sys;
        s.sys.series = keep.series;
        s.sys.deviceCode = keep.deviceCode;
        s.sys.innerVersion = keep.innerVersion;
        s.sys.mainVersion = keep.mainVersion;
        s.sys.bootVerCode = keep.bootVerCode;
        s.sys.prodYear = keep.prodYear;
        s.sys.prodMonth = keep.prodMonth;
        s.sys.prodDay = keep.prodDay;
        s.sys.prodHour = keep.prodHour;
        s.sys.prodMinute = keep.prodMinute;
        s.sys.prodSecond = keep.prodSecond;
        // Beyond the identity, the run state, the no-program flag and the flash flags are kept
        // too, so a restore does not change whether a program is present or running.
        s.sys.noUserProg = keep.noUserProg;
        s.sys.runState = keep.runState;
        s.sys.flashFlags = keep.flashFlags;
        // Gateway and netmask belong to the device-settings group even though they sit outside
        // SysRecord.
        s.gateway = from.gateway;
        s.netmask = from.netmask;
    }
    // The forwarding table and the slave forwarding map are restored together under one bit.
    if (mask & 0x20) {
        s.resend = from.resend;
        s.resendSlave = from.resendSlave;
    }
    if (mask & 0x40) s.zigbee = from.zigbee;
    if (mask & 0x80) s.rongyu = from.rongyu;
}

namespace {

// True only when the payload has at least two bytes and both match the guard; a one-byte payload
// fails.
bool guardOk(ByteView p, const std::array<std::uint8_t, 2>& guard) {
    return p.size() >= 2 && p[0] == guard[0] && p[1] == guard[1];
}

// checkSysInfoGuards returns an empty string when the block passes. Otherwise the device stays
// silent and the reason goes only into the note. An accepted block is echoed, and its size against
// kSysInfoShortBlockLen picks the note.
Outcome writeSysInfo(DeviceModel& m, ByteView block) {
    std::string why = checkSysInfoGuards(block);
    if (!why.empty()) return Outcome::silent("refused: " + why);
    applySysInfoWrite(m.state(), block);
    return Outcome::reply(echo(block), block.size() > kSysInfoShortBlockLen ? "stored long block" : "stored short block");
}

// Payload layout: two guard bytes, then the group mask in byte 2. The mask is recorded before the
// restore runs, and it restores from the saved snapshot, not the factory one. For example, guard
// bytes followed by 0x05 restore the control block and the slave rows.
Outcome restoreSelected(DeviceModel& m, ByteView p) {
    if (!guardOk(p, RestoreSelectGuard)) return Outcome::silent("refused: restore guard pattern missing");
    const std::uint8_t mask = u8(p, 2);
    m.state().lastRestoreMask = mask;
    m.restoreGroups(mask, m.saved());
    return Outcome::reply({}, "restored groups mask " + std::to_string(mask));
}

// Copies a whole number of words: word w occupies bytes 2w and 2w+1, so firstWord 4 with 3 words
// gives bytes 8..13. There is no range check here; the network SM read checks its offset before
// calling.
Bytes smWords(const DeviceState& s, std::size_t firstWord, std::size_t words) {
    return Bytes(s.smArea.begin() + static_cast<long>(2 * firstWord),
                 s.smArea.begin() + static_cast<long>(2 * (firstWord + words)));
}

}  // namespace

// Serial lengths are whole frames. Where the network rows carry the same data they are 7 above its
// payload lengths: 51 against 44 for zero values, and 249 against 242 for control parameters. A
// refused serial write gets no answer.
void addDefaultSerialCommands(DeviceModel& m) {
    m.addSerial(readRow(1, "read system information", 111,
                        [](const DeviceState& s) { return encodeSysInfoRead(s, LinkKind::Serial); }));
    // The 51-byte reply frame carries the 44 bytes that packI32 produces.
    m.addSerial(readRow(2, "read zero values", 51, [](const DeviceState& s) { return packI32(s.zero); }));
    m.addSerial(readRow(3, "read full values", 51, [](const DeviceState& s) { return packI32(s.full); }));
    {
        // Write system information accepts two frame lengths, one for the long block and one for
        // the short; writeSysInfo tells them apart by size.
        const std::size_t longFrame = kSysInfoFixSerialLen + kFrameOverhead;
        const std::size_t shortFrame = kSysInfoShortBlockLen + kFrameOverhead;
        m.addSerial({4, "write system information", {longFrame, shortFrame}, 0, writeSysInfo});
    }
    // The echo carries the codes the device kept, not those sent.
    m.addSerial({5, "write sensor types", {18}, 18, [](DeviceModel& dm, ByteView p) {
                     return Outcome::reply(applySensorTypes(dm.state(), p), "stored");
                 }});
    // Shares s.zero with row 2, so a read after this write returns the stored values.
    m.addSerial(echoRow(6, "write zero values", 51, [](DeviceState& s, ByteView p) { unpackI32(s.zero, p); }));
    m.addSerial(echoRow(7, "write full values", 51, [](DeviceState& s, ByteView p) { unpackI32(s.full, p); }));
    m.addSerial(readRow(8, "read A/D codes", 51, [](const DeviceState& s) { return packI32(s.adCode); }));
    m.addSerial(readRow(9, "read temperatures", 29, [](const DeviceState& s) { return packI16(s.temperature); }));
    m.addSerial(echoRow(10, "write AQ engineering values", 23,
                        [](DeviceState& s, ByteView p) { unpackI16(s.sys.aqPrjval, p); }));
    // Keeps the mode byte. The answer is 7 bytes: byte 0 repeats the mode and the rest are zero,
    // which makes the 14-byte frame.
    m.addSerial({11, "self-gain calibration", {8}, 14, [](DeviceModel& dm, ByteView p) {
                     dm.state().selfCalMode = u8(p, 0);
                     Bytes r(7, 0);
                     r[0] = u8(p, 0);
                     return Outcome::reply(r, "calibrated");
                 }});
    m.addSerial(readRow(12, "read voltages", 51, [](const DeviceState& s) { return packF32(s.voltage); }));
    m.addSerial({13, "read DI/DO", {7}, 0, [](DeviceModel& dm, ByteView) { return Outcome::reply(encodeDiDo(dm.state())); }});
    // The echo carries the outputs as the device took them.
    m.addSerial({14, "write DO", {8}, 8, [](DeviceModel& dm, ByteView p) {
                     return Outcome::reply(Bytes{applyDoWrite(dm.state(), u8(p, 0))}, "stored");
                 }});
    // Writing AO values sets aqDrive to -1 before storing; writing AQ types does the same, on
    // serial and network alike.
    m.addSerial(echoRow(16, "write AO values", 23, [](DeviceState& s, ByteView p) { s.aqDrive = -1; unpackI16(s.aoValue, p); }));
    m.addSerial(echoRow(17, "write engineering values", 29, [](DeviceState& s, ByteView p) { unpackI16(s.prjval, p); }));
    m.addSerial(readRow(18, "read engineering values", 29, [](const DeviceState& s) { return packI16(s.prjval); }));
    m.addSerial(readRow(19, "read clock", 15, [](const DeviceState& s) { return encodeClock(s, true); }));
    m.addSerial({20, "write clock", {15}, 15, [](DeviceModel& dm, ByteView p) {
                     DeviceState& s = dm.state();
                     applyClock(s, p, true);
                     // Whether the answer is an echo or the device's own normalised time is chosen
                     // by the test through clockWriteAnswersOwnTime.
                     if (!s.clockWriteAnswersOwnTime) return Outcome::reply(echo(p), "stored");
                     normaliseClock(s.clock);
                     return Outcome::reply(encodeClock(s, true), "stored, answered with the device's time");
                 }});
    // Serial reads and writes cover only the first 64 bytes of the tag; the network read returns
    // the whole block.
    m.addSerial(readRow(21, "read DeviceID and PD_Tag", 71,
                        [](const DeviceState& s) { return Bytes(s.deviceTag.begin(), s.deviceTag.begin() + 64); }));
    m.addSerial(echoRow(22, "write DeviceID and PD_Tag", 71, [](DeviceState& s, ByteView p) {
        requireBytes(p, 0, 64);
        std::copy_n(p.begin(), 64, s.deviceTag.begin());
    }));
    m.addSerial(readRow(23, "read lamps", 25, [](const DeviceState& s) { return packU8(s.lamps); }));
    m.addSerial(echoRow(24, "write lamps", 25, [](DeviceState& s, ByteView p) { unpackU8(s.lamps, p); }));
    m.addSerial({32, "read slave row", {9}, 19, [](DeviceModel& dm, ByteView p) {
                     const std::uint8_t row = u8(p, 0);
                     // A row index of 16 or more still gets an answer, 12 zero bytes, unlike the
                     // write, which stays silent.
                     if (row >= 16) return Outcome::reply(Bytes(12, 0), "no such slave row");
                     return Outcome::reply(packU8(dm.state().slaveRows[row]));
                 }});
    m.addSerial({33, "write slave row", {19}, 19, [](DeviceModel& dm, ByteView p) {
                     const std::uint8_t row = u8(p, 0);
                     if (row >= 16) return Outcome::silent("refused: slave row " + std::to_string(row));
                     // The whole row is copied from the payload start, index byte included, so
                     // byte 0 of a stored row equals its own index.
                     unpackU8(dm.state().slaveRows[row], p);
                     return Outcome::reply(echo(p), "stored row " + std::to_string(row));
                 }});
    m.addSerial(echoRow(34, "AQ zero/full output or write", 40, applyAqZeroFull));
    m.addSerial(readRow(35, "read AQ zero/full", 71, encodeAqZeroFull));
    m.addSerial(echoRow(36, "write MAC", 13, [](DeviceState& s, ByteView p) { unpackU8(s.mac, p); }));
    m.addSerial(readRow(37, "read MAC", 13, [](const DeviceState& s) { return packU8(s.mac); }));
    m.addSerial(echoRow(38, "write AQ types", 15, [](DeviceState& s, ByteView p) { s.aqDrive = -1; unpackU8(s.aqType, p); }));
    m.addSerial(readRow(39, "read AQ types", 15, [](const DeviceState& s) { return packU8(s.aqType); }));
    m.addSerial(readRow(40, "RAM test", 8, [](const DeviceState& s) { return Bytes{s.ramTestResult}; }));
    m.addSerial(echoRow(41, "write AQ-to-DQ", 8, [](DeviceState& s, ByteView p) { s.aqDq = u8(p, 0); }));
    m.addSerial(readRow(42, "read AQ-to-DQ", 8, [](const DeviceState& s) { return Bytes{s.aqDq}; }));
    // Stopping and clearing sets the run state to 0 and marks that no user program is present.
    m.addSerial(ackRow(43, "stop and clear program", 7, [](DeviceState& s, ByteView) {
        s.sys.runState = 0;
        s.sys.noUserProg = 1;
    }));
    m.addSerial(echoRow(44, "lamp-board check", 8, [](DeviceState& s, ByteView p) { s.lampCheck = u8(p, 0); }));
    // Firmware update runs start (45), then block count (46), then 512-byte blocks (47); the
    // network rows use the same DeviceState calls.
    m.addSerial(ackRow(45, "start firmware update", 7, [](DeviceState& s, ByteView) { s.firmwareStarted(); }));
    m.addSerial(echoRow(46, "firmware block count", 9, [](DeviceState& s, ByteView p) { s.firmwareCounted(u16le(p, 0)); }));
    m.addSerial({47, "firmware block", {519}, 7, [](DeviceModel& dm, ByteView p) {
                     dm.state().firmwareBlock(p);
                     const auto& fw = dm.state().firmware;
                     // The note numbers the block from the store's size: after a first block of
                     // 512 bytes it reads 512 / 512 - 1 = 0.
                     return Outcome::reply({}, "block " + std::to_string(fw.size() / 512 - 1) + " stored");
                 }});
    // Any nonzero byte is stored as 1.
    m.addSerial(echoRow(49, "run or stop", 8, [](DeviceState& s, ByteView p) { s.sys.runState = u8(p, 0) ? 1 : 0; }));
    m.addSerial(readRow(50, "read AI alarms", 40, encodeAiWarning));
    m.addSerial(echoRow(51, "write AI limits", 39, applyAiLimits));
    m.addSerial({52, "restore defaults", {7}, 7, [](DeviceModel& dm, ByteView) {
                     // All groups come from the factory snapshot; the identity fields are kept as
                     // restoreGroups keeps them.
                     dm.restoreGroups(0xFF, dm.factory());
                     return Outcome::reply({}, "defaults restored");
                 }});
    m.addSerial({55, "store parameters", {7}, 7, [](DeviceModel& dm, ByteView) {
                     dm.storeParameters();
                     return Outcome::reply({}, "parameters stored");
                 }});
    // A 7-byte frame has an empty payload and restores every group from the saved snapshot. A
    // 10-byte frame carries guard and mask and restores only the selected groups.
    m.addSerial({56, "restore parameters", {7, 10}, 7, [](DeviceModel& dm, ByteView p) {
                     if (p.empty()) {
                         dm.restoreGroups(0xFF, dm.saved());
                         return Outcome::reply({}, "parameters restored");
                     }
                     return restoreSelected(dm, p);
                 }});
    m.addSerial(readRow(57, "read ZigBee", 41, [](const DeviceState& s) { return s.zigbee; }));
    m.addSerial(echoRow(60, "write cold-junction calibration", 9,
                        [](DeviceState& s, ByteView p) { s.sys.tempComp = i16le(p, 0); }));
    m.addSerial(ackRow(61, "write internal AI calibration", 23, [](DeviceState& s, ByteView p) { unpackI16(s.innerCal, p); }));
    m.addSerial(readRow(62, "read internal AI calibration", 23, [](const DeviceState& s) { return packI16(s.innerCal); }));
    // Only acknowledged; the device type stays as it is.
    m.addSerial({63, "change device type", {7}, 7, [](DeviceModel&, ByteView) { return Outcome::reply({}, "acknowledged"); }});
    // The record keeps its size: a short payload leaves zero bytes at its end.
    m.addSerial(echoRow(64, "write ZigBee", 41, [](DeviceState& s, ByteView p) { assignPadded(s.zigbee, p); }));
    // The answer is the test result byte followed by one zero byte.
    m.addSerial(readRow(65, "ZigBee test", 9, [](const DeviceState& s) { return Bytes{s.zigbeeTestResult, 0}; }));
    m.addSerial(readRow(66, "read slave forwarding map", 71, [](const DeviceState& s) { return s.resendSlave; }));
    m.addSerial(ackRow(67, "write slave forwarding map", 71, [](DeviceState& s, ByteView p) { assignPadded(s.resendSlave, p); }));
    m.addSerial(readRow(68, "read forwarding table", 495, [](const DeviceState& s) { return s.resend; }));
    {
        // Replaces the single length from ackRow with one frame length per table size, from 0 to
        // 20 entries.
        SerialCommand row = ackRow(69, "write forwarding table", 15, [](DeviceState& s, ByteView p) { assignPadded(s.resend, p); });
        row.requestLengths.clear();
        // 24 bytes per entry plus 15: no entries gives 15, and 20 entries give 495, the reply
        // length of row 68.
        for (std::size_t n = 0; n <= 20; ++n) row.requestLengths.push_back(24 * n + 15);
        m.addSerial(std::move(row));
    }
    m.addSerial(readRow(70, "read redundancy", 215, [](const DeviceState& s) { return s.rongyu; }));
    m.addSerial(ackRow(71, "write redundancy", 215, [](DeviceState& s, ByteView p) { assignPadded(s.rongyu, p); }));
    // 256 words are 512 bytes, plus 7 for the 519-byte frame, starting at word kRetainedFirstWord.
    m.addSerial(readRow(73, "read SM area", 519, [](const DeviceState& s) { return smWords(s, kRetainedFirstWord, 256); }));
    m.addSerial(ackRow(74, "write SM area", 519, [](DeviceState& s, ByteView p) {
        // The write must bring all 512 bytes; it lands in the same words that row 73 reads.
        requireBytes(p, 0, 512);
        std::copy_n(p.begin(), 512, s.smArea.begin() + 2 * kRetainedFirstWord);
    }));
    m.addSerial(readRow(75, "read control parameters", 249, [](const DeviceState& s) { return s.ctrl; }));
    // The 249-byte frame carries the 242-byte control block that CtrlBlock describes.
    m.addSerial(ackRow(76, "write control parameters", 249, [](DeviceState& s, ByteView p) { assignPadded(s.ctrl, p); }));
    m.addSerial(readRow(77, "read gateway", 15, gatewayBlock));
    m.addSerial(ackRow(78, "write gateway", 15, applyGateway));
    m.addSerial(readRow(79, "read Profibus", 8, [](const DeviceState& s) { return Bytes{s.profibus}; }));
    m.addSerial(echoRow(80, "write Profibus", 8, [](DeviceState& s, ByteView p) { s.profibus = u8(p, 0); }));
    m.addSerial(readRow(89, "read AI mixed zero/full", 267, [](const DeviceState& s) { return s.aiMix; }));
    m.addSerial(echoRow(90, "write AI mixed zero/full", 267, [](DeviceState& s, ByteView p) { assignPadded(s.aiMix, p); }));
}

// Network lengths count only payload bytes. Where serial writes stay silent on refusal, these rows
// return a failure outcome instead.
void addDefaultNetItems(DeviceModel& m) {
    // Reads of the user block.
    m.addNet(netRead(OBJ_USER_BLOCK, 0, "read user block", [](const DeviceState& s) {
        // Two bytes before the data: the user block's reply carries its
        // data from datagram byte 14. An empty store reads as erased flash.
        Bytes b{0, 0};
        // An empty firmware store reads as 512 bytes of 0xFF after the two leading bytes;
        // otherwise the whole stored image follows them.
        if (s.firmware.empty()) b.insert(b.end(), 512, 0xFF);
        else b.insert(b.end(), s.firmware.begin(), s.firmware.end());
        return b;
    }));
    m.addNet(netRead(OBJ_USER_BLOCK, 1, "read system information", [](const DeviceState& s) { return encodeSysInfoRead(s, LinkKind::Udp); }));
    m.addNet(netRead(OBJ_USER_BLOCK, 2, "read zero values", [](const DeviceState& s) { return packI32(s.zero); }));
    m.addNet(netRead(OBJ_USER_BLOCK, 3, "read full values", [](const DeviceState& s) { return packI32(s.full); }));
    m.addNet(netRead(OBJ_USER_BLOCK, 4, "read engineering values", [](const DeviceState& s) { return packI16(s.prjval); }));
    m.addNet(netRead(OBJ_USER_BLOCK, 5, "read clock", [](const DeviceState& s) { return encodeClock(s, false); }));
    m.addNet(netRead(OBJ_USER_BLOCK, 8, "read A/D codes", [](const DeviceState& s) { return packI32(s.adCode); }));
    m.addNet(netRead(OBJ_USER_BLOCK, 9, "read temperatures", [](const DeviceState& s) { return packI16(s.temperature); }));
    m.addNet(netRead(OBJ_USER_BLOCK, 10, "read lamps", [](const DeviceState& s) { return packU8(s.lamps); }));
    m.addNet(netRead(OBJ_USER_BLOCK, 12, "read voltages", [](const DeviceState& s) { return packF32(s.voltage); }));
    m.addNet(netRead(OBJ_USER_BLOCK, 13, "read DI/DO", encodeDiDo));
    m.addNet({OBJ_USER_BLOCK, 14, false, "read slave row", {}, [](DeviceModel& dm, const NetRequest& r) {
                  // The row comes from the request offset, not the payload: offset 259 reads row
                  // 3, and offsets outside 256..271 fail.
                  if (r.offset < 256 || r.offset >= 256 + 16)
                      return Outcome::failure("no slave row at offset " + std::to_string(r.offset));
                  return Outcome::reply(packU8(dm.state().slaveRows[r.offset - 256]));
              }});
    m.addNet(netRead(OBJ_USER_BLOCK, 15, "read AQ zero/full", encodeAqZeroFull));
    m.addNet(netRead(OBJ_USER_BLOCK, 16, "read MAC", [](const DeviceState& s) { return packU8(s.mac); }));
    m.addNet(netRead(OBJ_USER_BLOCK, 17, "read AQ types", [](const DeviceState& s) { return packU8(s.aqType); }));
    m.addNet(netRead(OBJ_USER_BLOCK, 18, "RAM test", [](const DeviceState& s) { return Bytes{s.ramTestResult}; }));
    m.addNet(netRead(OBJ_USER_BLOCK, 19, "read AQ-to-DQ", [](const DeviceState& s) { return Bytes{s.aqDq}; }));
    m.addNet(netRead(OBJ_USER_BLOCK, 20, "read AI alarms", encodeAiWarning));
    m.addNet(netRead(OBJ_USER_BLOCK, 21, "read internal AI calibration", [](const DeviceState& s) { return packI16(s.innerCal); }));
    m.addNet(netRead(OBJ_DEVICE_TAG, 2, "read DeviceID and PD_Tag", [](const DeviceState& s) { return packU8(s.deviceTag); }));
    m.addNet(netRead(OBJ_CTRL_PARAM, 0, "read control parameters", [](const DeviceState& s) { return s.ctrl; }));
    m.addNet(netRead(OBJ_COMM_PARAM, 1, "read ZigBee", [](const DeviceState& s) { return s.zigbee; }));
    m.addNet(netRead(OBJ_COMM_PARAM, 3, "read slave forwarding map", [](const DeviceState& s) { return s.resendSlave; }));
    m.addNet(netRead(OBJ_COMM_PARAM, 4, "read forwarding table", [](const DeviceState& s) { return s.resend; }));
    m.addNet(netRead(OBJ_COMM_PARAM, 5, "read gateway", gatewayBlock));
    m.addNet(netRead(OBJ_RONGYU, 0, "read redundancy", [](const DeviceState& s) { return s.rongyu; }));
    // Subindex -1 makes this row answer every subindex of the object.
    m.addNet({OBJ_SM_AREA, -1, false, "read SM area", {}, [](DeviceModel& dm, const NetRequest& r) {
                  // Fails when the read would pass the area's end; with offset 0 it returns
                  // kSmReadWords words from the start of the area.
                  if (r.offset + kSmReadWords > kSmAreaWords)
                      return Outcome::failure("offset " + std::to_string(r.offset) + " beyond the area");
                  return Outcome::reply(smWords(dm.state(), r.offset, kSmReadWords));
              }});

    // Writes of the user block.
    m.addNet({OBJ_USER_BLOCK, 0, true, "start firmware update", {1}, [](DeviceModel& dm, const NetRequest&) {
                  // Shares the firmware sequence with the serial rows 45 to 47; the one payload
                  // byte is not read.
                  dm.state().firmwareStarted();
                  return Outcome::reply({}, "update started");
              }});
    m.addNet(netWrite(OBJ_USER_BLOCK, 1, "firmware block count", {2}, [](DeviceState& s, ByteView p) { s.firmwareCounted(u16le(p, 0)); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 2, "firmware block", {512}, [](DeviceState& s, ByteView p) { s.firmwareBlock(p); }));
    m.addNet({OBJ_USER_BLOCK, 4, true, "write system information", {kSysInfoFixBlockLen, kSysInfoShortBlockLen},
              [](DeviceModel& dm, const NetRequest& r) {
                  // The same guard check as serial row 4, but a refusal is a failure, and an
                  // accepted write returns an empty reply, not an echo.
                  std::string why = checkSysInfoGuards(r.payload);
                  if (!why.empty()) return Outcome::failure("refused: " + why);
                  applySysInfoWrite(dm.state(), r.payload);
                  return Outcome::reply({}, r.payload.size() > kSysInfoShortBlockLen ? "stored long block" : "stored short block");
              }});
    // The codes that applySensorTypes returns are dropped; the reply is empty.
    m.addNet(netWrite(OBJ_USER_BLOCK, 5, "write sensor types", {11}, [](DeviceState& s, ByteView p) { applySensorTypes(s, p); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 6, "write zero values", {44}, [](DeviceState& s, ByteView p) { unpackI32(s.zero, p); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 7, "write full values", {44}, [](DeviceState& s, ByteView p) { unpackI32(s.full, p); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 8, "write engineering values", {22}, [](DeviceState& s, ByteView p) { unpackI16(s.prjval, p); }));
    // false selects the network clock layout, 7 bytes; there is no option to answer with the
    // device's time.
    m.addNet(netWrite(OBJ_USER_BLOCK, 9, "write clock", {7}, [](DeviceState& s, ByteView p) { applyClock(s, p, false); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 10, "write AQ engineering values", {16}, [](DeviceState& s, ByteView p) { unpackI16(s.sys.aqPrjval, p); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 11, "self-gain calibration", {1}, [](DeviceState& s, ByteView p) { s.selfCalMode = u8(p, 0); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 12, "write lamps", {18}, [](DeviceState& s, ByteView p) { unpackU8(s.lamps, p); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 14, "write DO", {1}, [](DeviceState& s, ByteView p) { applyDoWrite(s, u8(p, 0)); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 16, "write AO values", {16}, [](DeviceState& s, ByteView p) { s.aqDrive = -1; unpackI16(s.aoValue, p); }));
    m.addNet({OBJ_USER_BLOCK, 17, true, "write slave row", {12}, [](DeviceModel& dm, const NetRequest& r) {
                  // As on serial, byte 0 picks the row and is stored as that row's first byte.
                  const std::uint8_t row = r.payload[0];
                  if (row >= 16) return Outcome::failure("refused: slave row " + std::to_string(row));
                  unpackU8(dm.state().slaveRows[row], r.payload);
                  return Outcome::reply({}, "stored row " + std::to_string(row));
              }});
    m.addNet(netWrite(OBJ_USER_BLOCK, 18, "AQ zero/full output or write", {33}, applyAqZeroFull));
    m.addNet(netWrite(OBJ_USER_BLOCK, 19, "write MAC", {6}, [](DeviceState& s, ByteView p) { unpackU8(s.mac, p); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 20, "write AQ types", {8}, [](DeviceState& s, ByteView p) { s.aqDrive = -1; unpackU8(s.aqType, p); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 21, "write AQ-to-DQ", {1}, [](DeviceState& s, ByteView p) { s.aqDq = u8(p, 0); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 22, "stop and clear program", {1}, [](DeviceState& s, ByteView) {
        s.sys.runState = 0;
        s.sys.noUserProg = 1;
    }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 23, "lamp-board check", {1}, [](DeviceState& s, ByteView p) { s.lampCheck = u8(p, 0); }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 25, "run or stop", {1}, [](DeviceState& s, ByteView p) { s.sys.runState = u8(p, 0) ? 1 : 0; }));
    m.addNet(netWrite(OBJ_USER_BLOCK, 26, "write AI limits", {32}, applyAiLimits));
    m.addNet(netWrite(OBJ_USER_BLOCK, 27, "write internal AI calibration", {16}, [](DeviceState& s, ByteView p) { unpackI16(s.innerCal, p); }));
    m.addNet({OBJ_USER_BLOCK, 28, true, "restore selected", {3},
              [](DeviceModel& dm, const NetRequest& r) {
                  // The request offset is recorded before the guard check, so it is kept even when
                  // the request is refused.
                  dm.state().lastRestoreOffset = r.offset;
                  Outcome o = restoreSelected(dm, r.payload);
                  // A silent refusal from restoreSelected becomes a failure that carries the same
                  // note.
                  if (!o.answer) return Outcome::failure(o.note);
                  return o;
              }});
    m.addNet({OBJ_DEVICE_TAG, 1, true, "write DeviceID and PD_Tag", {kDeviceTagBlockLen},
              [](DeviceModel& dm, const NetRequest& r) {
                  // Unlike restore group 0x08, this write replaces the whole block, DeviceID
                  // included.
                  unpackU8(dm.state().deviceTag, r.payload);
                  return Outcome::reply({}, "stored");
              }});
    // The payload is exactly the 242-byte block, so nothing is padded.
    m.addNet(netWrite(OBJ_CTRL_PARAM, 0, "write control parameters", {242}, [](DeviceState& s, ByteView p) { assignPadded(s.ctrl, p); }));
    // The record travels with eight zero bytes behind it; the device keeps
    // the record.
    m.addNet(netWrite(OBJ_COMM_PARAM, 1, "write ZigBee", {42}, [](DeviceState& s, ByteView p) {
        // Only the record's own size is copied, and the eight trailing bytes are ignored.
        requireBytes(p, 0, s.zigbee.size());
        std::copy_n(p.begin(), s.zigbee.size(), s.zigbee.begin());
    }));
    m.addNet(netWrite(OBJ_COMM_PARAM, 5, "write slave forwarding map", {64},
                      [](DeviceState& s, ByteView p) { assignPadded(s.resendSlave, p); }));
    {
        std::vector<std::size_t> lens;
        // 24 bytes per entry plus 8: 8 for an empty table and 488 for 20 entries, each 7 below the
        // serial frame length.
        for (std::size_t n = 0; n <= 20; ++n) lens.push_back(24 * n + 8);
        m.addNet(netWrite(OBJ_COMM_PARAM, 6, "write forwarding table", lens, [](DeviceState& s, ByteView p) { assignPadded(s.resend, p); }));
    }
    m.addNet(netWrite(OBJ_COMM_PARAM, 7, "write gateway", {8}, applyGateway));
    // 208 payload bytes against the 215-byte serial frame.
    m.addNet(netWrite(OBJ_RONGYU, 0, "write redundancy", {208}, [](DeviceState& s, ByteView p) { assignPadded(s.rongyu, p); }));
    m.addNet({OBJ_SM_AREA, -1, true, "write SM area", {}, [](DeviceModel& dm, const NetRequest& r) {
                  // Subindex s addresses word s - 1, and subindex 0 also lands on word 0. Subindex
                  // 5 with a 6-byte payload writes bytes 8..13, words 4 to 6.
                  const std::size_t first = r.subindex == 0 ? 0 : r.subindex - 1u;
                  // Refuses odd byte counts and any write that would pass the end of the whole
                  // area; unlike serial row 74, it may write below kRetainedFirstWord.
                  if (r.payload.size() % 2 != 0 || 2 * first + r.payload.size() > dm.state().smArea.size())
                      return Outcome::failure("refused: words beyond the area");
                  std::copy(r.payload.begin(), r.payload.end(), dm.state().smArea.begin() + static_cast<long>(2 * first));
                  return Outcome::reply({}, "stored from word " + std::to_string(first));
              }});
}

}  // namespace qmx::sim
