// The simulated device over UDP: service requests of the network
// catalogue, write/read round trips, failures, faults and announcements.
#include <gtest/gtest.h>

#include "sim/sim_device.h"
#include "sim_test_util.h"

namespace qmx::sim {
namespace {

using namespace qmx::sim::testing;

class UdpSim : public ::testing::Test {
protected:
    // dev and client take the loop by reference, so this depends on loop being declared before
    // them, as it is below.
    UdpSim() : dev(loop), client(loop) {
        dev.serveUdp({"127.0.0.2", 0});
        // The serve call was given port 0, so the port actually bound is read back here and used
        // for every request.
        port = dev.udpAddress().port;
    }

    // One request, one datagram back (or none within 1 s of loop time).
    Bytes ask(const Bytes& req) {
        // Clearing first means a stray earlier datagram can never be taken as this request's
        // answer.
        client.got.clear();
        client.sendTo("127.0.0.2", port, req);
        client.waitFor(1, 1000);
        // The extra 50 ms gives any second datagram time to arrive, so the check below fails if
        // one request gets two replies.
        loop.runFor(50);
        EXPECT_LE(client.got.size(), 1u);
        // No reply gives empty Bytes; the non-service request test and the fault tests rely on
        // that.
        Bytes r = client.got.empty() ? Bytes{} : client.got[0].data;
        client.got.clear();
        return r;
    }
    // Strips the 12-byte reply header; a 12-byte failure reply or an empty result gives empty
    // data.
    Bytes data(const Bytes& reply) { return reply.size() > 12 ? Bytes(reply.begin() + 12, reply.end()) : Bytes{}; }

    platform::VirtualLoop loop;
    SimDevice dev;
    UdpClient client;
    std::uint16_t port = 0;
    // Each test pre-increments this before a request, so every request carries a distinct ID that
    // the echo check can tell apart.
    std::uint16_t invoke = 1;
};

TEST_F(UdpSim, ReadOfSystemInformationEchoesInvokeIdAndUsesTheNetworkTail) {
    dev.state().sys.comm2Err = 9;
    dev.state().sys.comm2Intv = 0x9010;
    dev.state().sys.comm2Wait = 321;
    dev.state().sys.flashFlags = 0x4010;
    // Hand-built ReadRequest: length 0x0010 at bytes 4..5, invoke ID 0x1234 stored low byte first
    // as 34 12, object 0x2713 = 10003, subindex 1.
    const Bytes req{0x0C, 0x00, 0x00, 0x00, 0x10, 0x00, 0x34, 0x12, 0x00, 0x00, 0x13, 0x27, 0x01, 0x00, 0x00, 0x00};
    const Bytes r = ask(req);
    ASSERT_GE(r.size(), 114u);
    EXPECT_EQ(r[0], 0x4C);
    EXPECT_EQ(r[6], 0x34);
    EXPECT_EQ(r[7], 0x12);
    // Data bytes 4..7 carry the device's own IPv4 address and bytes 53..54 the bound UDP port, so
    // they follow serveUdp rather than any stored value.
    EXPECT_EQ(Bytes(r.begin() + 12 + 4, r.begin() + 12 + 8), (Bytes{127, 0, 0, 2}));
    EXPECT_EQ(common::u16le(r, 12 + 53), port);
    // Data bytes 87..101 mirror the sys fields set above; 0x9010 and 0x4010 have distinct high and
    // low bytes, so a byte swap would be caught.
    EXPECT_EQ(r[12 + 87], 9);
    EXPECT_EQ(common::u16le(r, 12 + 88), 0x9010);
    EXPECT_EQ(common::u16le(r, 12 + 90), 321);
    EXPECT_EQ(common::u16le(r, 12 + 100), 0x4010);
}

// For writes dataLen is 0, so the reply must be exactly the 12-byte header.
struct NetCase {
    bool write;
    std::uint16_t obj, sub, off;
    Bytes payload;
    std::size_t dataLen;  // reads: data bytes from byte 12
};

// Zero payload with 5A A5 at bytes 45..46 and, for blocks longer than 84 bytes, also at 52..53. So
// guarded(84) has one pair and guarded(232) has two. A 232-byte block without them is refused
// later in this file.
Bytes guarded(std::size_t len) {
    Bytes b(len, 0);
    b[45] = 0x5A, b[46] = 0xA5;
    if (len > 84) b[52] = 0x5A, b[53] = 0xA5;
    return b;
}

// Every request of the network job catalogue is answered 0x4C / 0x4D with
// its invoke ID; reads carry the item's data from byte 12.
TEST_F(UdpSim, EveryCatalogueRequestIsAnswered) {
    const std::vector<NetCase> cases = {
        {false, 10003, 1, 0, {}, 104},  {false, 10003, 2, 0, {}, 44},   {false, 10003, 3, 0, {}, 44},
        {false, 10003, 4, 0, {}, 22},   {false, 10003, 5, 0, {}, 7},    {false, 10003, 8, 0, {}, 44},
        {false, 10003, 9, 0, {}, 22},   {false, 10003, 10, 0, {}, 18},  {false, 10003, 12, 0, {}, 44},
        {false, 10003, 13, 0, {}, 19},  {false, 10003, 14, 256, {}, 12}, {false, 10003, 14, 271, {}, 12},
        {false, 10003, 15, 0, {}, 64},  {false, 10003, 16, 0, {}, 6},   {false, 10003, 17, 0, {}, 8},
        {false, 10003, 18, 0, {}, 1},   {false, 10003, 19, 0, {}, 1},   {false, 10003, 20, 0, {}, 33},
        {false, 10003, 21, 0, {}, 16},  {false, 10010, 2, 0, {}, 82},   {false, 11008, 0, 0, {}, 242},
        {false, 14000, 1, 0, {}, 34},   {false, 14000, 3, 0, {}, 64},   {false, 14000, 4, 0, {}, 488},
        {false, 14000, 5, 0, {}, 8},    {false, 15000, 0, 0, {}, 208},  {false, 107, 0, 0, {}, 512},
        {false, 107, 0, 256, {}, 512},
        {true, 10003, 4, 0, guarded(232), 0}, {true, 10003, 4, 0, guarded(84), 0},
        {true, 10003, 5, 0, Bytes(11, 0), 0}, {true, 10003, 6, 0, Bytes(44, 0), 0},
        {true, 10003, 7, 0, Bytes(44, 0), 0}, {true, 10003, 8, 0, Bytes(22, 0), 0},
        {true, 10003, 9, 0, Bytes(7, 0), 0},  {true, 10003, 10, 0, Bytes(16, 0), 0},
        {true, 10003, 11, 0, Bytes(1, 0), 0}, {true, 10003, 12, 0, Bytes(18, 0), 0},
        {true, 10003, 14, 0, Bytes(1, 0), 0}, {true, 10003, 16, 0, Bytes(16, 0), 0},
        {true, 10003, 17, 0, Bytes(12, 0), 0}, {true, 10003, 18, 3, Bytes(33, 0), 0},
        {true, 10003, 19, 0, Bytes(6, 0), 0}, {true, 10003, 20, 0, Bytes(8, 0), 0},
        {true, 10003, 21, 0, Bytes(1, 0), 0}, {true, 10003, 22, 0, Bytes(1, 0), 0},
        {true, 10003, 23, 1, Bytes{1}, 0},    {true, 10003, 25, 0, Bytes{1}, 0},
        {true, 10003, 26, 0, Bytes(32, 0), 0}, {true, 10003, 27, 0, Bytes(16, 0), 0},
        {true, 10003, 28, 0, Bytes{0x5A, 0xA5, 0x00}, 0},
        {true, 10003, 0, 0, Bytes(1, 0), 0},  {true, 10003, 1, 0, Bytes{0x2C, 0x01}, 0},
        {true, 10003, 2, 0, Bytes(512, 0xFF), 0},
        {true, 10010, 1, 0, Bytes(82, 0x30), 0}, {true, 11008, 0, 0, Bytes(242, 0), 0},
        {true, 14000, 1, 0, Bytes(42, 0), 0}, {true, 14000, 5, 0, Bytes(64, 0), 0},
        {true, 14000, 6, 0, Bytes(8 + 24 * 3, 0), 0}, {true, 14000, 7, 0, Bytes(8, 0), 0},
        {true, 15000, 0, 0, Bytes(208, 0), 0}, {true, 107, 59, 0, Bytes{2, 0}, 0},
        {true, 107, 257, 0, Bytes(512, 0), 0},
    };
    for (const auto& c : cases) {
        // Pre-incrementing gives each case its own ID, so a reply meant for an earlier case cannot
        // pass the echo check.
        ++invoke;
        const Bytes req = c.write ? writeRequest(invoke, c.obj, c.sub, c.payload, c.off)
                                  : readRequest(invoke, c.obj, c.sub, c.off);
        const Bytes r = ask(req);
        // Names the failing case in the output, e.g. "read 10003/14/256", because all cases share
        // one loop.
        SCOPED_TRACE(std::string(c.write ? "write " : "read ") + std::to_string(c.obj) + "/" + std::to_string(c.sub) +
                     "/" + std::to_string(c.off));
        ASSERT_GE(r.size(), 12u);
        EXPECT_EQ(r[0], c.write ? 0x4D : 0x4C);
        EXPECT_EQ(common::u16le(r, 6), invoke);
        // Reads expect 12 + dataLen bytes, e.g. 12 + 104 = 116 for system information; writes
        // expect exactly 12.
        EXPECT_EQ(r.size(), 12 + c.dataLen);
    }
}

// Subindex 0 of object 10003 is left out of the table because its reply is 14 + 512 bytes, which
// does not fit the 12 + dataLen rule used there.
TEST_F(UdpSim, UserBlockReadCarriesItsDataFromByte14) {
    const Bytes r = ask(readRequest(5, 10003, 0, 0));
    ASSERT_GT(r.size(), 15u);
    EXPECT_EQ(r[0], 0x4C);
    EXPECT_EQ(r.size(), 14u + 512);
}

TEST_F(UdpSim, WritesAreReadBack) {
    // System information, long block.
    Bytes block = guarded(232);
    common::put32le(block, 0, 300);
    block[8] = 17;
    // Byte 47 of the written block comes back at byte 87 of the subindex-1 read, and bytes 48..49
    // at 88..89, so the write and read layouts place these fields at different offsets.
    block[47] = 4;
    common::put16le(block, 48, 1234);
    const Bytes mac{0x00, 0xFC, 0x10, 0x17, 0x0F, 0x2C};
    std::copy(mac.begin(), mac.end(), block.begin() + 54);
    EXPECT_EQ(ask(writeRequest(++invoke, 10003, 4, block))[0], 0x4D);
    Bytes sys = data(ask(readRequest(++invoke, 10003, 1)));
    ASSERT_EQ(sys.size(), 104u);
    EXPECT_EQ(common::i32le(sys, 0), 300);
    EXPECT_EQ(sys[8], 17);
    EXPECT_EQ(sys[87], 4);
    EXPECT_EQ(common::u16le(sys, 88), 1234);
    // The MAC written at block bytes 54..59 is read back alone through subindex 16.
    EXPECT_EQ(data(ask(readRequest(++invoke, 10003, 16))), mac);

    // DeviceID and PD_Tag with the 18 further bytes.
    Bytes tag(82, 0x20);
    // A 32-character device ID fills bytes 0..31; the tag starts at 32 and the rest is
    // space-padded.
    const std::string id = "00000000000000000095201605090300";
    std::copy(id.begin(), id.end(), tag.begin());
    tag[32] = 'A', tag[33] = 'B';
    // The last 18 bytes are set to their own index, so any shift or truncation in the stored copy
    // shows in the comparison.
    for (int i = 64; i < 82; ++i) tag[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(ask(writeRequest(++invoke, 10010, 1, tag))[0], 0x4D);
    EXPECT_EQ(data(ask(readRequest(++invoke, 10010, 2))), tag);

    // MAC alone, then gateway and mask.
    const Bytes mac2{0x00, 0xFC, 0x17, 0x0C, 0x05, 0x0C};
    EXPECT_EQ(ask(writeRequest(++invoke, 10003, 19, mac2))[0], 0x4D);
    EXPECT_EQ(data(ask(readRequest(++invoke, 10003, 16))), mac2);
    const Bytes gate{10, 0, 0, 1, 255, 255, 255, 0};
    EXPECT_EQ(ask(writeRequest(++invoke, 14000, 7, gate))[0], 0x4D);
    EXPECT_EQ(data(ask(readRequest(++invoke, 14000, 5))), gate);

    // Week day in object 107 (16-byte write header): datagram bytes 128..129.
    const Bytes wr = writeRequest(++invoke, 107, 59, {0x03, 0x00});
    // 16-byte header plus the 2 payload bytes.
    EXPECT_EQ(wr.size(), 18u);
    EXPECT_EQ(ask(wr)[0], 0x4D);
    const Bytes wd = ask(readRequest(++invoke, 107, 0, 0));
    ASSERT_GE(wd.size(), 130u);
    EXPECT_EQ(wd[128], 0x03);
    EXPECT_EQ(wd[129], 0x00);
    // Checks the state itself, so the write reached the device and not only the reply buffer of
    // the 107 read.
    EXPECT_EQ(dev.state().weekDay(), 3);
}

// Serial and UDP must see one shared state: a MAC set by serial command 36 is read over UDP, and a
// gateway written over UDP is read by serial command 77.
TEST_F(UdpSim, OneStateBehindBothLinks) {
    const std::string path = dev.openPty();
    SerialLine line(loop, path);
    loop.runFor(100);
    const Bytes mac{0x00, 0xFC, 0x01, 0x02, 0x03, 0x04};
    line.send(frame(36, mac));
    // 13 bytes is the 7-byte frame overhead (55 55, command, CRC, AA AA) plus the 6-byte MAC
    // echoed in the reply.
    ASSERT_TRUE(line.waitFor(13));
    EXPECT_EQ(data(ask(readRequest(++invoke, 10003, 16))), mac);

    const Bytes gate{192, 168, 0, 1, 255, 255, 0, 0};
    EXPECT_EQ(ask(writeRequest(++invoke, 14000, 7, gate))[0], 0x4D);
    line.rx.clear();
    line.send(frame(77));
    // 15 = 7 bytes of overhead + 8 bytes of gateway and mask.
    ASSERT_TRUE(line.waitFor(15));
    EXPECT_EQ(line.rx, frame(77, gate));
}

TEST_F(UdpSim, RefusedRequestsAnswerAFailedService) {
    // Subindex 22 is not readable; the refusal is a bare 12-byte header, 0x8C for reads and 0x8D
    // for writes, with the invoke ID still echoed.
    Bytes r = ask(readRequest(77, 10003, 22));
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[0], 0x8C);
    EXPECT_EQ(common::u16le(r, 6), 77);

    r = ask(writeRequest(78, 10003, 19, Bytes(5, 0)));  // MAC needs 6 bytes
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[0], 0x8D);

    // Capturing series before the unguarded write shows that a refused write changes no state, and
    // the log's last outcome names the guard as the reason.
    const std::int32_t before = dev.state().sys.series;
    Bytes noGuard(232, 0);
    common::put32le(noGuard, 0, 999);
    r = ask(writeRequest(79, 10003, 4, noGuard));
    EXPECT_EQ(r[0], 0x8D);
    EXPECT_EQ(dev.state().sys.series, before);
    EXPECT_NE(dev.log().back().outcome.find("guard"), std::string::npos);

    Bytes badLength = readRequest(80, 10003, 1);
    // The length field claims 17 bytes for a 16-byte datagram, which is refused.
    badLength[4] = 17;
    EXPECT_EQ(ask(badLength)[0], 0x8C);

    // Not a service request at all: logged, not answered.
    EXPECT_TRUE(ask(Bytes{0x4C, 0, 0}).empty());
}

TEST_F(UdpSim, Faults) {
    // Never answer.
    dev.faults().setUdp(10003, 16, Fault::drop().once());
    client.sendTo("127.0.0.2", port, readRequest(1, 10003, 16));
    loop.runFor(30000);
    EXPECT_TRUE(client.got.empty());
    EXPECT_EQ(ask(readRequest(2, 10003, 16)).size(), 18u);

    // Delay, for every subindex of the object.
    dev.faults().setUdp(14000, -1, Fault::delay(300));
    client.sendTo("127.0.0.2", port, readRequest(3, 14000, 5));
    loop.runFor(290);
    EXPECT_TRUE(client.got.empty());
    loop.runFor(20);
    ASSERT_EQ(client.got.size(), 1u);
    EXPECT_EQ(common::u16le(client.got[0].data, 6), 3);
    dev.faults().clearUdp(14000, -1);

    // Late: after the longest time-out of the tool.
    dev.faults().setUdp(10003, 4, Fault::late());
    client.got.clear();
    client.sendTo("127.0.0.2", port, writeRequest(4, 10003, 4, guarded(84)));
    loop.runFor(20000);
    EXPECT_TRUE(client.got.empty());
    EXPECT_TRUE(client.waitFor(1, 10000));
    dev.faults().clearUdp(10003, 4);

    // Short reply.
    dev.faults().setUdp(10003, 16, Fault::shortReply(2).once());
    // shortReply(2) cuts the normal 18-byte reply to 16 bytes.
    EXPECT_EQ(ask(readRequest(5, 10003, 16)).size(), 16u);

    // From another address: the same reply, another source.
    dev.faults().setUdp(10003, 16, Fault::fromOtherAddress("127.0.0.3:0").once());
    client.got.clear();
    client.sendTo("127.0.0.2", port, readRequest(6, 10003, 16));
    ASSERT_TRUE(client.waitFor(1));
    EXPECT_EQ(client.got[0].data.size(), 18u);
    EXPECT_EQ(client.got[0].from.rfind("127.0.0.3:", 0), 0u) << client.got[0].from;
    client.got.clear();
    client.sendTo("127.0.0.2", port, readRequest(7, 10003, 16));
    ASSERT_TRUE(client.waitFor(1));
    EXPECT_EQ(client.got[0].from, "127.0.0.2:" + std::to_string(port));
}

// ---- Announcements ------------------------------------------------------------

TEST_F(UdpSim, AnnouncementsHaveTheLayoutAndStopPerDevice) {
    SimDevice second(loop);
    second.serveUdp({"127.0.0.3", 0});
    second.state().setDeviceId("00000000000000000096201605090001");
    second.state().setPdTag("B");
    UdpClient target(loop, "127.0.0.1", 0);
    const UdpAddress to{"127.0.0.1", target.port()};

    // Both devices announce to one target every 3000 ms; the first pair arrives within 100 ms.
    dev.startAnnouncements(to, 3000);
    second.startAnnouncements(to, 3000);
    ASSERT_TRUE(target.waitFor(2, 100));
    for (const Datagram& d : target.got) {
        ASSERT_EQ(d.data.size(), 91u);
        EXPECT_EQ(d.data[0], 4);
        const bool first = d.from == "127.0.0.2:" + std::to_string(port);
        const std::string id(d.data.begin() + 8, d.data.begin() + 40);
        const std::string tag(d.data.begin() + 40, d.data.begin() + 72);
        EXPECT_EQ(id, first ? "00000000000000000095201605090012" : "00000000000000000096201605090001");
        // Tags are space-padded to 32 bytes: the default "QMX-SIM" is 7 characters, plus 25
        // spaces.
        EXPECT_EQ(tag, first ? "QMX-SIM" + std::string(25, ' ') : "B" + std::string(31, ' '));
        EXPECT_EQ(Bytes(d.data.begin() + 72, d.data.begin() + 76),
                  (Bytes{127, 0, 0, static_cast<std::uint8_t>(first ? 2 : 3)}));
        const std::uint16_t p = first ? port : second.udpAddress().port;
        // The port sits low byte first at bytes 87..88.
        EXPECT_EQ(d.data[87], p & 0xFF);
        EXPECT_EQ(d.data[88], p >> 8);
        // The payload names the address the datagram comes from.
        EXPECT_EQ(d.from, (first ? "127.0.0.2:" : "127.0.0.3:") + std::to_string(p));
    }

    target.got.clear();
    // With a 3000 ms period nothing comes in the next 2900 ms, and both devices announce again by
    // 3100 ms.
    loop.runFor(2900);
    EXPECT_TRUE(target.got.empty());
    loop.runFor(200);
    EXPECT_EQ(target.got.size(), 2u);

    dev.stopAnnouncements();
    EXPECT_FALSE(dev.announcing());
    target.got.clear();
    // Once dev has stopped, only the second device announces: 3 datagrams in 10 s at one every
    // 3000 ms.
    loop.runFor(10000);
    ASSERT_EQ(target.got.size(), 3u);
    for (const Datagram& d : target.got) EXPECT_EQ(d.from.rfind("127.0.0.3:", 0), 0u);
}

}  // namespace
}  // namespace qmx::sim
