// The device as the tool meets it: through the platform's own serial port
// (threshold event, reopen at another speed) and UDP socket, on one
// VirtualLoop in one process.
#include <gtest/gtest.h>

#include "platform/serial_port.h"
#include "platform/udp_socket.h"
#include "sim/sim_device.h"
#include "sim_test_util.h"

namespace qmx::sim {
namespace {

using namespace qmx::sim::testing;

TEST(SimWithToolPorts, SerialPortThresholdEventDeliversTheWholeReply) {
    platform::VirtualLoop loop;
    SimDevice dev(loop);
    const std::string path = dev.openPty();

    platform::SerialPort port(loop);
    port.open(path, "9600,N,8,1");
    int events = 0;
    Bytes got;
    port.setOnComm([&] {
        ++events;
        got = port.readAll();
    });
    port.setRThreshold(111);
    port.write(frame(1));
    ASSERT_TRUE(loop.runUntil([&] { return events > 0; }, 2000));
    EXPECT_EQ(got.size(), 111u);
    EXPECT_TRUE(validFrame(got, 1));
    EXPECT_EQ(dev.lineBaud(), 9600);

    // Firmware download: the tool reopens the port at 115200 and goes on.
    port.close();
    port.open(path, "115200,N,8,1");
    EXPECT_EQ(dev.lineBaud(), 115200);
    events = 0;
    port.setOnComm([&] {
        ++events;
        got = port.readAll();
    });
    port.setRThreshold(7);
    port.write(frame(47, Bytes(512, 0x5A)));
    ASSERT_TRUE(loop.runUntil([&] { return events > 0; }, 2000));
    EXPECT_EQ(got, frame(47));
    EXPECT_EQ(dev.state().firmware, Bytes(512, 0x5A));
}

TEST(SimWithToolPorts, UdpSocketBoundToTheDevicesPortOnAnotherAddress) {
    platform::VirtualLoop loop;
    SimDevice dev(loop);
    dev.serveUdp({"127.0.0.2", 0});
    const std::uint16_t devPort = dev.udpAddress().port;

    // The tool uses the device's port on both ends.
    platform::UdpSocket sock(loop);
    sock.bind(devPort, "127.0.0.1");
    sock.setRemote("127.0.0.2", devPort);
    std::optional<platform::Datagram> reply;
    sock.setOnDataArrival([&](std::size_t) { reply = sock.receive(); });
    sock.send(readRequest(1, 10003, 16));
    ASSERT_TRUE(loop.runUntil([&] { return reply.has_value(); }, 2000));
    EXPECT_EQ(reply->address, "127.0.0.2");
    EXPECT_EQ(reply->port, devPort);
    ASSERT_EQ(reply->data.size(), 18u);
    EXPECT_EQ(reply->data[0], 0x4C);
    EXPECT_EQ(Bytes(reply->data.begin() + 12, reply->data.end()),
              Bytes(dev.state().mac.begin(), dev.state().mac.end()));

    // Discovery: announcements reach a socket bound like the tool's.
    platform::UdpSocket discovery(loop);
    discovery.bind(0, "127.0.0.1");
    std::optional<platform::Datagram> heard;
    discovery.setOnDataArrival([&](std::size_t) { heard = discovery.receive(); });
    dev.startAnnouncements({"127.0.0.1", discovery.localPort()}, 3000);
    ASSERT_TRUE(loop.runUntil([&] { return heard.has_value(); }, 100));
    EXPECT_EQ(heard->data.size(), 91u);
    EXPECT_EQ(heard->address, "127.0.0.2");
}

}  // namespace
}  // namespace qmx::sim
