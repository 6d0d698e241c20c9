/*
 * Drives the UDP socket over a virtual event loop. Two sockets are bound to loopback addresses on
 * system-chosen ports, one sends to the other, and the arrival handler reads each datagram with
 * receive(). The tests check that the handler is told the datagram's size, and that the datagram
 * carries its sender's address and port. They also check that a datagram left unread inside its
 * handler is gone, and that bind and send failures throw a Failure carrying a number and a text.
 * Received data is checked only after loop.runUntil or settle has let the queued events reach the
 * handlers.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "platform/failure.h"
#include "platform/udp_socket.h"
#include "platform/virtual_loop.h"

namespace qmx::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs fn and returns the number of the Failure it throws, copying its text into *text when text
// is given. It returns 0 when fn returns normally, so a test can compare against a number even if
// nothing was thrown. Other exception types pass through.
long failureNumber(const std::function<void()>& fn, std::string* text = nullptr) {
    try {
        fn();
    } catch (const Failure& f) {
        if (text) *text = f.what();
        return f.number();
    }
    return 0;
}

TEST(UdpSocket, DatagramArrivesWithItsSourceAddressAndPort) {
    VirtualLoop loop;
    UdpSocket tool(loop), device(loop);
    // Port 0 lets the system pick a free port, and the two different loopback addresses make the
    // reported source address tell the senders apart.
    tool.bind(0, "127.0.0.1");
    device.bind(0, "127.0.0.2");
    ASSERT_NE(tool.localPort(), 0);
    ASSERT_NE(device.localPort(), 0);

    std::vector<size_t> arrivals;
    std::vector<Datagram> got;
    // The read happens inside the arrival event; the second test shows that a datagram not read
    // there is dropped after the handler returns.
    tool.setOnDataArrival([&](size_t n) {
        arrivals.push_back(n);
        auto d = tool.receive();
        ASSERT_TRUE(d.has_value());
        got.push_back(*d);
    });
    device.setRemote("127.0.0.1", tool.localPort());
    const Bytes reply{0x4C, 0x00, 0x10, 0x00, 0x00, 0x00, 0x07, 0x00};
    device.send(reply);
    device.send(Bytes{});  // an empty datagram is a datagram too
    // runUntil pumps the loop until the predicate holds or the limit of 1000 passes, and returns
    // false on timeout, so ASSERT stops the test before got is indexed while still short.
    ASSERT_TRUE(loop.runUntil([&] { return got.size() == 2; }, 1000));
    // Sizes arrive in send order: 8 for reply, then 0 for the empty send.
    EXPECT_EQ(arrivals, (std::vector<size_t>{8, 0}));
    EXPECT_EQ(got[0].data, reply);
    EXPECT_EQ(got[0].address, "127.0.0.2");
    EXPECT_EQ(got[0].port, device.localPort());
    EXPECT_TRUE(got[1].data.empty());

    // The other way, to the source just reported.
    std::optional<Datagram> back;
    device.setOnDataArrival([&](size_t) { back = device.receive(); });
    // Replies to the address and port taken from the received datagram, so the round trip proves
    // they are usable as a destination.
    tool.setRemote(got[0].address, got[0].port);
    tool.send(Bytes{0x0C, 0x10});
    ASSERT_TRUE(loop.runUntil([&] { return back.has_value(); }, 1000));
    EXPECT_EQ(back->data, (Bytes{0x0C, 0x10}));
    EXPECT_EQ(back->address, "127.0.0.1");
    EXPECT_EQ(back->port, tool.localPort());
}

TEST(UdpSocket, DatagramLeftUnreadByTheHandlerIsDropped) {
    VirtualLoop loop;
    UdpSocket rx(loop), tx(loop);
    rx.bind(0, "127.0.0.1");
    int events = 0;
    rx.setOnDataArrival([&](size_t) { ++events; });
    tx.setRemote("127.0.0.1", rx.localPort());
    tx.send(Bytes{1});
    tx.send(Bytes{2});
    ASSERT_TRUE(loop.runUntil([&] { return events == 2; }, 1000));
    // No receive() ran in the handler, so settling brings no further events and nothing is left to
    // read.
    loop.settle();
    EXPECT_EQ(events, 2);
    EXPECT_FALSE(rx.receive().has_value());

    // Outside a handler (a hold keeps the event back) receive() takes the
    // next waiting datagram.
    {
        EventLoop::ModalHold hold(loop);
        tx.send(Bytes{3});
        std::optional<Datagram> d;
        // Polls up to 100 times with 1 ms sleeps, since the datagram reaches the socket
        // asynchronously while the hold keeps its arrival event from firing.
        for (int i = 0; i < 100 && !d; ++i) {
            loop.settle();  // held: delivers nothing, only lets time pass
            d = rx.receive();
            if (!d) ::usleep(1000);
        }
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->data, (Bytes{3}));
    }
    // After the hold ends, no late event fires for the datagram already taken, so the count stays
    // 2.
    loop.settle();
    EXPECT_EQ(events, 2);
}

TEST(UdpSocket, FailuresCarryTheSocketControlsNumbers) {
    VirtualLoop loop;
    UdpSocket a(loop), b(loop);
    a.bind(0, "127.0.0.1");
    std::string text;
    // Binding to a port and address already held by a fails with 10048 and leaves b closed.
    EXPECT_EQ(failureNumber([&] { b.bind(a.localPort(), "127.0.0.1"); }, &text), 10048);
    EXPECT_EQ(text, "指定的端口被其他程序占用");
    EXPECT_FALSE(b.isOpen());
    // Any-address bind on the same port is refused the same way.
    EXPECT_EQ(failureNumber([&] { b.bind(a.localPort()); }), 10048);

    // An address not on this machine and a malformed one (octet 256) both give 10049.
    EXPECT_EQ(failureNumber([&] { b.bind(0, "192.0.2.1"); }, &text), 10049);
    EXPECT_EQ(text, "来自本地机器的不可用地址");
    EXPECT_EQ(failureNumber([&] { b.bind(0, "127.0.0.256"); }), 10049);

    // Binding a socket that is already bound gives 40020.
    EXPECT_EQ(failureNumber([&] { a.bind(0); }, &text), 40020);
    EXPECT_EQ(text, "在当前状态下的无效操作");

    UdpSocket c(loop);
    // Sending before setRemote gives 40006; a 70000-byte payload, larger than one IPv4 UDP
    // datagram can carry, gives 10040.
    EXPECT_EQ(failureNumber([&] { c.send(Bytes{1}); }), 40006);
    c.setRemote("127.0.0.1", a.localPort());
    EXPECT_EQ(failureNumber([&] { c.send(Bytes(70000, 0)); }, &text), 10040);
    EXPECT_EQ(text, "数据报太大，不适于缓冲区的要求，因而被截断");

    // Once closed, the port is free again.
    std::uint16_t port = a.localPort();
    // close() releases the port so that b can bind to it.
    a.close();
    b.bind(port, "127.0.0.1");
    EXPECT_EQ(b.localPort(), port);
}

}  // namespace
}  // namespace qmx::platform
