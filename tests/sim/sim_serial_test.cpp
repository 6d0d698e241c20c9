// The simulated device over its pseudo-terminal: the command catalogue,
// framing, write/read round trips, faults, pacing and the log.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/sim_device.h"
#include "sim_test_util.h"

namespace qmx::sim {
namespace {

using namespace qmx::sim::testing;

// Each test gets a fresh virtual loop, a device and a tool-side line opened on the device's
// pseudo-terminal path; member order matters because the line needs the path openPty returns.
class SerialSim : public ::testing::Test {
protected:
    // The device notices the opened line on its next look; let it.
    SerialSim() : dev(loop), path(dev.openPty()), line(loop, path) { loop.runFor(100); }

    // Sends a request and waits for `n` bytes; then lets 200 ms more pass
    // so that anything beyond the expected reply would show.
    Bytes ask(const Bytes& req, std::size_t n) {
        // Clearing first keeps bytes from an earlier exchange out of this reply. Asking for one
        // byte where no answer is expected lets waitFor run out and return an empty result.
        line.rx.clear();
        line.send(req);
        line.waitFor(n);
        loop.runFor(200);
        Bytes r = line.rx;
        line.rx.clear();
        return r;
    }
    const LogEntry& lastLog() {
        // The test fails when no entry exists, but back() is still called after it.
        EXPECT_FALSE(dev.log().empty());
        return dev.log().back();
    }

    platform::VirtualLoop loop;
    SimDevice dev;
    std::string path;
    SerialLine line;
};

Bytes zeros(std::size_t n) { return Bytes(n, 0); }

// Sets the two guard bytes at 45 and 46, plus the second pair at 52 and 53 in long blocks, so a
// write passes the device's guard check; every other byte stays 0.
Bytes sysBlock(std::size_t len) {
    Bytes b(len, 0);
    b[45] = 0x5A;
    b[46] = 0xA5;
    if (len > 84) {
        b[52] = 0x5A;
        b[53] = 0xA5;
    }
    return b;
}

// replyLen is the full reply frame; for example, command 1 with no payload sends 7 bytes and gets
// 111.
struct CatalogueCase {
    std::uint8_t cmd;
    Bytes payload;  // request length = payload + 7
    std::size_t replyLen;
};

// Every command of the serial job catalogue, with the frame lengths that the
// catalogue gives for request and reply.
TEST_F(SerialSim, EveryCatalogueCommandGetsItsReplyLengthWithValidCrc) {
    // Command 4 appears twice, once with the long 213-byte block (reply 220) and once with the
    // short 84-byte block (reply 91). Command 69 appears with 8 bytes and with 488 bytes, and
    // command 56 with its guard pattern.
    const std::vector<CatalogueCase> cases = {
        {1, zeros(0), 111},     {2, zeros(0), 51},       {3, zeros(0), 51},      {4, sysBlock(213), 220},
        {4, sysBlock(84), 91},  {5, zeros(11), 18},      {6, zeros(44), 51},     {7, zeros(44), 51},
        {8, zeros(0), 51},      {9, zeros(0), 29},       {12, zeros(0), 51},     {13, zeros(0), 26},
        {18, zeros(0), 29},     {10, zeros(16), 23},     {11, zeros(1), 14},     {17, zeros(22), 29},
        {14, zeros(1), 8},      {21, zeros(0), 71},      {16, zeros(16), 23},    {22, zeros(64), 71},
        {19, zeros(0), 15},     {20, zeros(8), 15},      {23, zeros(0), 25},     {24, zeros(18), 25},
        {32, {0, 1}, 19},       {33, zeros(12), 19},     {34, zeros(33), 40},    {35, zeros(0), 71},
        {36, zeros(6), 13},     {37, zeros(0), 13},      {38, zeros(8), 15},     {39, zeros(0), 15},
        {40, zeros(0), 8},      {41, zeros(1), 8},       {42, zeros(0), 8},      {43, zeros(0), 7},
        {44, {1}, 8},           {45, zeros(0), 7},       {46, zeros(2), 9},      {47, zeros(512), 7},
        {49, {1}, 8},           {50, zeros(0), 40},      {51, zeros(32), 39},    {55, zeros(0), 7},
        {56, zeros(0), 7},      {57, zeros(0), 41},      {60, zeros(2), 9},      {61, zeros(16), 7},
        {62, zeros(0), 23},     {64, zeros(34), 41},     {65, zeros(0), 9},      {75, zeros(0), 249},
        {76, zeros(242), 7},    {73, zeros(0), 519},     {74, zeros(512), 7},    {68, zeros(0), 495},
        {69, zeros(8), 7},      {69, zeros(24 * 20 + 8), 7}, {63, zeros(0), 7},  {70, zeros(0), 215},
        {71, zeros(208), 7},    {77, zeros(0), 15},      {78, zeros(8), 7},      {66, zeros(0), 71},
        {67, zeros(64), 7},     {52, zeros(0), 7},       {56, {0x5A, 0xA5, 0x00}, 7}, {79, zeros(0), 8},
        {80, {1}, 8},           {89, zeros(0), 267},     {90, zeros(260), 267},
    };
    for (const auto& c : cases) {
        const Bytes req = frame(c.cmd, c.payload);
        const Bytes rep = ask(req, c.replyLen);
        // The trace names each command and its request length, so a failure shows which case
        // broke.
        SCOPED_TRACE("command " + std::to_string(c.cmd) + ", request " + std::to_string(req.size()) + " bytes");
        EXPECT_EQ(rep.size(), c.replyLen);
        EXPECT_TRUE(validFrame(rep, c.cmd)) << hexBytes(rep);
    }
}

// The DI/DO reply carries the battery byte on types 29 and 33 and from
// version 0x3238 (signed); 0x2604 has none.
TEST_F(SerialSim, DiDoReplyLengthFollowsTheBatteryRule) {
    struct Case {
        std::uint8_t type;
        std::uint16_t version;
        std::size_t len;
    };
    // 0x8100 is negative as a signed 16-bit number, so it stays below 0x3238 and gets no battery
    // byte; 0x3237 misses by one, and types 29 and 33 qualify at any version.
    for (const Case c : {Case{7, 0x2604, 26}, Case{29, 0x1000, 27}, Case{33, 0x0000, 27}, Case{5, 0x3238, 27},
                         Case{5, 0x3237, 26}, Case{5, 0x8100, 26}}) {
        dev.state().sys.deviceCode = c.type;
        dev.state().sys.innerVersion = c.version;
        dev.state().battery = 36;
        // Every case waits for 27 bytes; the 26-byte cases simply run out the wait.
        const Bytes rep = ask(frame(13), 27);
        SCOPED_TRACE("type " + std::to_string(c.type) + " version " + std::to_string(c.version));
        ASSERT_EQ(rep.size(), c.len);
        EXPECT_TRUE(validFrame(rep, 13));
        if (c.len == 27) {
            // Battery value 36 is expected at frame index 22.
            EXPECT_EQ(rep[22], 36);
        }
    }
}

TEST_F(SerialSim, FramesArrivingSplitOrBackToBackAreEachAnswered) {
    const Bytes req = frame(37);
    // Split: two bytes, then the rest after a pause.
    line.send(Bytes(req.begin(), req.begin() + 2));
    // After only the two start bytes, no reply may appear yet.
    loop.runFor(100);
    EXPECT_TRUE(line.rx.empty());
    line.send(Bytes(req.begin() + 2, req.end()));
    ASSERT_TRUE(line.waitFor(13));
    EXPECT_TRUE(validFrame(line.rx, 37));
    line.rx.clear();

    // Back to back in one write, with line noise in front: two replies.
    Bytes two{0x00, 0x13, 0xAA};
    // The noise bytes 0x00 0x13 0xAA in front must be skipped until the first start pair.
    const Bytes a = frame(37), b = frame(77);
    two.insert(two.end(), a.begin(), a.end());
    two.insert(two.end(), b.begin(), b.end());
    line.send(two);
    ASSERT_TRUE(line.waitFor(13 + 15));
    loop.runFor(100);
    // 13 bytes answer command 37 and 15 answer command 77; the extra 100 ms shows that nothing
    // more was sent.
    ASSERT_EQ(line.rx.size(), 28u);
    EXPECT_TRUE(validFrame(Bytes(line.rx.begin(), line.rx.begin() + 13), 37));
    EXPECT_TRUE(validFrame(Bytes(line.rx.begin() + 13, line.rx.end()), 77));
}

TEST_F(SerialSim, BadRequestsAreLoggedAndNotAnswered) {
    Bytes badCrc = frame(1);
    // Without a payload, index 3 is the CRC's low byte, so flipping one bit makes the checksum
    // fail.
    badCrc[3] ^= 0x01;
    EXPECT_TRUE(ask(badCrc, 1).empty());
    EXPECT_NE(lastLog().outcome.find("checksum"), std::string::npos) << lastLog().outcome;

    // Command 1 with a payload: a valid frame, but not of the catalogue's length.
    EXPECT_TRUE(ask(frame(1, {0, 0}), 1).empty());
    // Two payload bytes give 9 = 2 + 7, which is not the length the catalogue gives for command 1.
    EXPECT_NE(lastLog().outcome.find("request length 9"), std::string::npos) << lastLog().outcome;

    EXPECT_TRUE(ask(frame(200), 1).empty());
    EXPECT_NE(lastLog().outcome.find("unknown command"), std::string::npos);

    // A frame that never completes is dropped once the line stays idle.
    const Bytes part = frame(1);
    // Four bytes end partway through the CRC, so the frame cannot complete.
    line.send(Bytes(part.begin(), part.begin() + 4));
    // Two idle seconds are long enough for the device to give up on the partial frame.
    loop.runFor(2000);
    EXPECT_NE(lastLog().outcome.find("incomplete"), std::string::npos);
    // The line is clean again afterwards.
    EXPECT_EQ(ask(frame(1), 111).size(), 111u);
}

TEST_F(SerialSim, LogRecordsTimeBytesFieldsAndAnswer) {
    dev.clearLog();
    // Advancing a second first means the entry's time is checked against a time other than the
    // loop's start.
    loop.runFor(1000);
    const platform::Millis t = loop.now();
    const Bytes req = frame(1);
    const Bytes rep = ask(req, 111);
    ASSERT_EQ(dev.log().size(), 1u);
    const LogEntry& e = dev.log()[0];
    EXPECT_EQ(e.link, Link::Serial);
    EXPECT_GE(e.time, t);
    // The entry is stamped when the request is handled, within the 200 ms that ask lets pass.
    EXPECT_LT(e.time, t + 200);
    EXPECT_EQ(e.request, req);
    EXPECT_EQ(e.command, 1);
    EXPECT_NE(e.fields.find("read system information"), std::string::npos);
    EXPECT_NE(e.outcome.find("answered 111"), std::string::npos);
    EXPECT_EQ(e.reply, rep);

    // A long run keeps the newest entries only.
    dev.setLogLimit(3);
    // Ten more entries on a limit of 3 leave between 3 and 6, because the log is trimmed in
    // batches.
    for (int i = 0; i < 10; ++i) ask(frame(i % 2 ? 37 : 77), 1);
    EXPECT_LE(dev.log().size(), 6u);
    EXPECT_GE(dev.log().size(), 3u);
    // The last i is 9, which is odd, so the newest entry is command 37.
    EXPECT_EQ(dev.log().back().command, 37);
}

// ---- Write, then read back ------------------------------------------------

// A long system-information block as the tool builds it; offsets per the
// long write block.
Bytes longBlock() {
    // Starts from a long block that already holds both guard pairs, then fills each field with a
    // value that is unique where possible, so a misplaced field shows up in the read-back.
    Bytes b = sysBlock(213);
    common::put32le(b, 0, 4464);                 // Series
    b[4] = 192, b[5] = 168, b[6] = 1, b[7] = 20;  // IP
    b[8] = 44;                                    // module address
    b[9] = 0xC3, b[10] = 0x11;                    // port 1: LineCfg, ProtoCfg
    b[11] = 0x63, b[12] = 0x02;                   // port 2
    b[13] = 0x14;                                 // ADRate
    b[14] = 0x2C, b[15] = 0x01;                   // DIPrevent
    // -5 is stored as its 16-bit two's complement.
    common::put16le(b, 16, static_cast<std::uint16_t>(-5));  // TempComp
    b[18] = 0x44;                                             // ColdFlags
    common::put16le(b, 19, 2023);
    b[21] = 12, b[22] = 5, b[23] = 8, b[24] = 30, b[25] = 59;
    b[26] = 1, b[27] = 0;  // master/slave
    b[28] = 0x05;          // channels 0 and 2
    common::put16le(b, 29, 50001);
    common::put16le(b, 31, 2);
    b[33] = 7;
    common::put16le(b, 34, 200);
    common::put16le(b, 36, 900);
    common::put16le(b, 38, 0x1234);
    common::put16le(b, 40, 60);
    b[42] = 3, b[43] = 4;
    b[44] = 0x04;  // channel 10
    b[47] = 9;
    common::put16le(b, 48, 0x9010);
    common::put16le(b, 50, 321);
    const Bytes mac{0x00, 0xFC, 0x10, 0x17, 0x0F, 0x2C};
    std::copy(mac.begin(), mac.end(), b.begin() + 54);
    // Eleven sensor codes with values 1..11, one per channel, so each channel's read-back position
    // can be told apart.
    for (int i = 0; i < 11; ++i) b[60 + i] = static_cast<std::uint8_t>(i + 1);
    for (int i = 0; i < 11; ++i) common::put16le(b, 71 + 2 * i, static_cast<std::uint16_t>(100 + i));
    for (int i = 0; i < 8; ++i) b[93 + i] = static_cast<std::uint8_t>(i % 3);
    // Eight AQ engineering values -10..-17, also stored as two's complement.
    for (int i = 0; i < 8; ++i) common::put16le(b, 101 + 2 * i, static_cast<std::uint16_t>(-10 - i));
    // Eight alarm limits 0x9C40 at 117 and eight values 0..7 at 133; the alarm read below checks
    // both.
    for (int i = 0; i < 8; ++i) common::put16le(b, 117 + 2 * i, 0x9C40);
    for (int i = 0; i < 8; ++i) common::put16le(b, 133 + 2 * i, static_cast<std::uint16_t>(i));
    const std::string id = "00000000000000000095201605090300";
    std::copy(id.begin(), id.end(), b.begin() + 149);
    // The PD_Tag at 181..212 is filled with 0x1F except its first two bytes.
    std::fill(b.begin() + 181, b.begin() + 213, 0x1F);
    b[181] = 'A', b[182] = 'B';
    return b;
}

TEST_F(SerialSim, SystemInformationWrittenLongIsReadBack) {
    const Bytes block = longBlock();
    const Bytes echo = ask(frame(4, block), 220);
    ASSERT_EQ(echo.size(), 220u);

    const Bytes r = ask(frame(1), 111);
    ASSERT_EQ(r.size(), 111u);
    // Reply bytes 0..2 are the start pair and the command, so read-block byte `off` is reply byte
    // 3 + off.
    auto k = [&](std::size_t off) { return r[3 + off]; };  // read block byte k
    EXPECT_EQ(common::i32le(r, 3), 4464);
    // The IP written at block bytes 4..7 appears at reply bytes 7..10, which are read-block bytes
    // 4..7.
    EXPECT_EQ(Bytes(r.begin() + 7, r.begin() + 11), (Bytes{192, 168, 1, 20}));
    EXPECT_EQ(k(8), 44);
    EXPECT_EQ(k(16), 0xC3);
    EXPECT_EQ(k(17), 0x11);
    EXPECT_EQ(k(18), 0x63);
    EXPECT_EQ(k(19), 0x02);
    EXPECT_EQ(k(20), 0x14);
    EXPECT_EQ(k(21), 0x2C);
    EXPECT_EQ(k(22), 0x01);
    EXPECT_EQ(common::i16le(r, 3 + 23), -5);
    EXPECT_EQ(k(25), 0x44);
    EXPECT_EQ(common::u16le(r, 3 + 26), 0x1234);
    EXPECT_EQ(common::u16le(r, 3 + 28), 60);
    // The year written at block byte 19 reads back at block byte 43, and the date and time bytes
    // 21..25 at 45..49.
    EXPECT_EQ(common::u16le(r, 3 + 43), 2023);
    EXPECT_EQ(Bytes(r.begin() + 3 + 45, r.begin() + 3 + 50), (Bytes{12, 5, 8, 30, 59}));
    EXPECT_EQ(k(50), 1);
    EXPECT_EQ(k(51), 0);
    EXPECT_EQ(k(52), 0x05);
    EXPECT_EQ(common::u16le(r, 3 + 53), 50001);
    EXPECT_EQ(common::u16le(r, 3 + 55), 2);
    EXPECT_EQ(k(57), 7);
    EXPECT_EQ(common::u16le(r, 3 + 58), 200);
    EXPECT_EQ(common::u16le(r, 3 + 60), 900);
    EXPECT_EQ(k(62), 3);
    EXPECT_EQ(k(63), 4);
    // Block byte 44 moves to read-block byte 82.
    EXPECT_EQ(k(82), 0x04);
    // Sensor codes: channels 0-6 at 9, 7 at 37, 8-10 at 67.
    EXPECT_EQ(k(9), 1);
    // b[60 + i] held i + 1, so channel 6 shows 7 at byte 15, channel 7 shows 8 at byte 37, and
    // channel 8 shows 9 at byte 67.
    EXPECT_EQ(k(15), 7);
    EXPECT_EQ(k(37), 8);
    EXPECT_EQ(k(67), 9);
    EXPECT_EQ(k(69), 11);
    // AQ engineering values: 0-1 at 31, 2-7 at 70.
    EXPECT_EQ(common::i16le(r, 3 + 31), -10);
    // Channel 1's value -11 sits 2 bytes after channel 0's; channel 2's -12 starts the second
    // group at 70, and channel 7's -17 ends at 80.
    EXPECT_EQ(common::i16le(r, 3 + 33), -11);
    EXPECT_EQ(common::i16le(r, 3 + 70), -12);
    EXPECT_EQ(common::i16le(r, 3 + 80), -17);
    // Serial tail: Comm2 at 85..89.
    EXPECT_EQ(k(85), 9);
    // Block bytes 47, 48 and 50 move to read-block bytes 85, 86 and 88.
    EXPECT_EQ(common::u16le(r, 3 + 86), 0x9010);
    EXPECT_EQ(common::u16le(r, 3 + 88), 321);

    // The long block's MAC, DeviceID and PD_Tag are the device's too.
    const Bytes mac = ask(frame(37), 13);
    // Command 37's reply carries the MAC from block bytes 54..59 at reply bytes 3..8.
    EXPECT_EQ(Bytes(mac.begin() + 3, mac.begin() + 9), (Bytes{0x00, 0xFC, 0x10, 0x17, 0x0F, 0x2C}));
    const Bytes tag = ask(frame(21), 71);
    ASSERT_EQ(tag.size(), 71u);
    // Command 21's reply holds the DeviceID from block bytes 149..180 at 3..34 and the PD_Tag from
    // 181 on at 35.
    EXPECT_EQ(std::string(tag.begin() + 3, tag.begin() + 35), "00000000000000000095201605090300");
    EXPECT_EQ(tag[35], 'A');
    // tag[37] is the third PD_Tag byte, which is still the 0x1F fill.
    EXPECT_EQ(tag[37], 0x1F);
    // The limits the long block carried are what the alarm read shows.
    const Bytes warn = ask(frame(50), 40);
    EXPECT_EQ(common::i16le(warn, 3 + 1), static_cast<std::int16_t>(0x9C40));
    // Offset 3 + 4 * 7 lands on channel 7's entry, which holds the value 7 written at block byte
    // 133 + 14.
    EXPECT_EQ(common::i16le(warn, 3 + 3 + 4 * 7), 7);
}

TEST_F(SerialSim, ShortBlockLeavesTheLongOnlyFieldsAlone) {
    // The MAC lies at block bytes 54..59, beyond an 84-byte block, so a short write must leave it
    // as it was.
    const auto macBefore = dev.state().mac;
    Bytes b = sysBlock(84);
    common::put32le(b, 0, 77);
    ASSERT_EQ(ask(frame(4, b), 91).size(), 91u);
    EXPECT_EQ(common::i32le(ask(frame(1), 111), 3), 77);
    EXPECT_EQ(dev.state().mac, macBefore);
}

TEST_F(SerialSim, WriteWithoutGuardMarkChangesNothing) {
    const std::int32_t before = dev.state().sys.series;
    Bytes noGuard = longBlock();
    // With only the first pair intact, the long block still fails the guard check.
    noGuard[52] = 0;  // second mark missing
    EXPECT_TRUE(ask(frame(4, noGuard), 1).empty());
    EXPECT_NE(lastLog().outcome.find("guard"), std::string::npos);
    // An all-zero short block carries no guard mark at all, so the series value 999 must not be
    // stored.
    Bytes shortNoGuard = Bytes(84, 0);
    common::put32le(shortNoGuard, 0, 999);
    EXPECT_TRUE(ask(frame(4, shortNoGuard), 1).empty());
    EXPECT_EQ(common::i32le(ask(frame(1), 111), 3), before);

    // Restore-selected needs its guard pattern too.
    dev.model().storeParameters();
    // Parameters were stored before this change, so a restore should bring back the stored value,
    // which the test expects to be 0.
    dev.state().zigbee[0] = 0x77;
    // The first two payload bytes are the guard pattern and the third is the selection; without
    // the pattern, nothing is restored and no reply is sent.
    EXPECT_TRUE(ask(frame(56, {0x00, 0x00, 0x40}), 1).empty());
    EXPECT_EQ(dev.state().zigbee[0], 0x77);
    EXPECT_EQ(ask(frame(56, {0x5A, 0xA5, 0x40}), 7).size(), 7u);
    EXPECT_EQ(dev.state().zigbee[0], 0x00);
}

TEST_F(SerialSim, IdentityMacAndGatewayWrittenAreReadBack) {
    Bytes tag(64, 0x20);
    const std::string id = "0ABCDEFGHIJKLMNO0000000000000000";
    std::copy(id.begin(), id.end(), tag.begin());
    // Two bytes of one double-byte character must come back unchanged.
    tag[32] = 0xD6, tag[33] = 0xD0;  // one CP936 character
    const Bytes echo = ask(frame(22, tag), 71);
    // A tag write is answered with the same frame it received.
    EXPECT_EQ(echo, frame(22, tag));
    const Bytes back = ask(frame(21), 71);
    EXPECT_EQ(Bytes(back.begin() + 3, back.begin() + 67), tag);

    const Bytes mac{0x00, 0xFC, 0x17, 0x0C, 0x05, 0x0C};
    EXPECT_EQ(ask(frame(36, mac), 13), frame(36, mac));
    EXPECT_EQ(ask(frame(37), 13), frame(37, mac));

    const Bytes gate{0x0A, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0x00};
    // A gateway write is answered with an empty frame of command 78; the read then returns all 8
    // bytes.
    EXPECT_EQ(ask(frame(78, gate), 7), frame(78));
    EXPECT_EQ(ask(frame(77), 15), frame(77, gate));
}

// Impossible clock values are stored and read back as written; with the
// option set, the write is answered with the clock carried into range.
TEST_F(SerialSim, ClockKeepsWhatIsWrittenOrAnswersItsOwnTime) {
    // Bytes 0..1 hold the year little-endian, followed by month, day, hour, minute, second and
    // week day.
    const Bytes month13{0xE8, 0x07, 0x0D, 0x1F, 0x18, 0x00, 0x00, 0x09};  // 2024-13-31 24:00:00, week day 9
    EXPECT_EQ(ask(frame(20, month13), 15), frame(20, month13));
    EXPECT_EQ(ask(frame(19), 15), frame(19, month13));

    // With the option on, month 13 of 2024 carries to January 2025, and 31 January at 24:00
    // carries to 1 February at 00:00.
    dev.state().clockWriteAnswersOwnTime = true;
    // 2025-02-01 00:00:00, the week day as written.
    EXPECT_EQ(ask(frame(20, month13), 15), frame(20, {0xE9, 0x07, 0x02, 0x01, 0x00, 0x00, 0x00, 0x09}));
}

// ---- Faults ------------------------------------------------------------------

TEST_F(SerialSim, DelayedReplyComesAfterItsDelay) {
    dev.faults().setSerial(37, Fault::delay(500));
    line.send(frame(37));
    // At 490 ms the 500 ms delay has not yet passed; by 510 ms the 13-byte reply must be there.
    loop.runFor(490);
    EXPECT_TRUE(line.rx.empty());
    loop.runFor(20);
    EXPECT_EQ(line.rx.size(), 13u);
}

TEST_F(SerialSim, DroppedRequestIsCarriedOutButNeverAnswered) {
    dev.faults().setSerial(36, Fault::drop());
    const Bytes mac{1, 2, 3, 4, 5, 6};
    line.send(frame(36, mac));
    // A whole minute passes without a reply, yet the next read shows the MAC from the dropped
    // write.
    loop.runFor(60000);
    EXPECT_TRUE(line.rx.empty());
    EXPECT_NE(lastLog().outcome.find("drop"), std::string::npos);
    EXPECT_EQ(ask(frame(37), 13), frame(37, mac));
}

TEST_F(SerialSim, LateReplyComesAfterTheLongestTimeOut) {
    dev.faults().setSerial(4, Fault::late());
    line.send(frame(4, sysBlock(84)));
    // No reply within 20 s, then a full 91-byte reply within the next 10 s.
    loop.runFor(20000);
    EXPECT_TRUE(line.rx.empty());
    ASSERT_TRUE(line.waitFor(91, 10000));
    EXPECT_TRUE(validFrame(line.rx, 4));
}

TEST_F(SerialSim, SplitReplyArrivesInChunks) {
    dev.faults().setSerial(1, Fault::split(40, 100));
    line.send(frame(1));
    ASSERT_TRUE(line.waitFor(1));
    loop.runFor(50);
    // With 40-byte chunks every 100 ms, the 111-byte reply arrives as 40, then 80, then 111 bytes.
    EXPECT_EQ(line.rx.size(), 40u);
    loop.runFor(100);
    EXPECT_EQ(line.rx.size(), 80u);
    loop.runFor(100);
    ASSERT_EQ(line.rx.size(), 111u);
    EXPECT_TRUE(validFrame(line.rx, 1));
}

TEST_F(SerialSim, CorruptAndShortRepliesAndOneShotFaults) {
    dev.faults().setSerial(37, Fault::badCrc().once());
    Bytes r = ask(frame(37), 13);
    ASSERT_EQ(r.size(), 13u);
    EXPECT_FALSE(validFrame(r, 37));
    // Only the checksum is spoiled: both markers are still in place.
    EXPECT_EQ(r[0], 0x55);
    EXPECT_EQ(r[12], 0xAA);
    EXPECT_TRUE(validFrame(ask(frame(37), 13), 37));  // used up

    dev.faults().setSerial(37, Fault::shortReply(3));
    // A 3-byte cut turns the 13-byte reply into 10 bytes.
    EXPECT_EQ(ask(frame(37), 13).size(), 10u);
    EXPECT_EQ(ask(frame(37), 13).size(), 10u);  // stays until cleared
    dev.faults().clearSerial(37);
    EXPECT_EQ(ask(frame(37), 13).size(), 13u);
}

// ---- Line speed ---------------------------------------------------------------

TEST_F(SerialSim, FollowsAReopenAtHigherSpeed) {
    // 9600 is the speed the test line opens at by default.
    EXPECT_EQ(dev.lineBaud(), 9600);
    line.close();
    loop.runFor(100);
    line.open(path, B115200);
    EXPECT_EQ(dev.lineBaud(), 115200);
    // A 519-byte request shows that the reopened, faster line carries a large frame whole.
    EXPECT_EQ(ask(frame(47, zeros(512)), 7), frame(47));
    EXPECT_EQ(dev.state().firmware.size(), 512u);
}

TEST_F(SerialSim, PacingSendsAtTheLineSpeed) {
    dev.setPacing(true);
    line.send(frame(1));
    ASSERT_TRUE(line.waitFor(1));
    const platform::Millis first = loop.now();
    // 111 bytes of 10 bits at 9600 baud take 115.6 ms.
    loop.runFor(50);
    // At 9600 baud one byte takes about 1.04 ms, so after 50 ms about 48 bytes have arrived.
    EXPECT_GT(line.rx.size(), 40u);
    EXPECT_LT(line.rx.size(), 60u);
    ASSERT_TRUE(line.waitFor(111, 200));
    EXPECT_GE(loop.now() - first, 110);
    EXPECT_LE(loop.now() - first, 116);

    line.rx.clear();
    line.close();
    loop.runFor(100);
    // Reopening at 115200 must also make the paced sender take the new speed.
    line.open(path, B115200);
    line.send(frame(1));
    ASSERT_TRUE(line.waitFor(1));
    const platform::Millis fast = loop.now();
    ASSERT_TRUE(line.waitFor(111, 200));
    EXPECT_LE(loop.now() - fast, 10);  // 9.6 ms at 115200
}

}  // namespace
}  // namespace qmx::sim
