#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <numeric>
#include <vector>

#include "platform/failure.h"
#include "platform/poll_loop.h"
#include "platform/pty.h"
#include "platform/serial_port.h"
#include "platform/timer.h"
#include "platform/virtual_loop.h"

namespace qmx::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

long failureNumber(const std::function<void()>& fn, std::string* text = nullptr) {
    try {
        fn();
    } catch (const Failure& f) {
        if (text) *text = f.what();
        return f.number();
    }
    return 0;
}

// Reads `n` bytes from the master end, waiting (real time, bounded) for
// them to cross the pty.
Bytes readMaster(Pty& pty, size_t n) {
    Bytes got;
    for (int i = 0; i < 100 && got.size() < n; ++i) {
        pollfd p{pty.master(), POLLIN, 0};
        ::poll(&p, 1, 50);
        Bytes more = pty.readAvailable();
        got.insert(got.end(), more.begin(), more.end());
    }
    return got;
}

struct SerialOverPty : ::testing::Test {
    VirtualLoop loop;
    Pty pty;
    SerialPort port{loop};

    void SetUp() override { port.open(pty.slavePath(), "9600,N,8,1"); }
    bool waitCount(int n) {
        return loop.runUntil([&] { return port.inBufferCount() == n; }, 1000);
    }
};

TEST_F(SerialOverPty, ReplyInThreeChunksRaisesTheEventOnceWithEveryByte) {
    // A 111-byte reply, as to a read of the system information.
    Bytes reply(111);
    std::iota(reply.begin(), reply.end(), std::uint8_t{0x40});
    int events = 0;
    Bytes frame;
    port.setOnComm([&] {
        ++events;
        frame = port.readAll();
    });
    port.setRThreshold(111);

    pty.write(Bytes(reply.begin(), reply.begin() + 40));
    ASSERT_TRUE(waitCount(40));
    pty.write(Bytes(reply.begin() + 40, reply.begin() + 90));
    ASSERT_TRUE(waitCount(90));
    EXPECT_EQ(events, 0);
    pty.write(Bytes(reply.begin() + 90, reply.end()));
    ASSERT_TRUE(loop.runUntil([&] { return events > 0; }, 1000));
    loop.settle();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(frame, reply);
    EXPECT_EQ(port.inBufferCount(), 0);
    EXPECT_EQ(port.rThreshold(), 111) << "the threshold stays set after the event";
}

// A loop that counts how often it tells a watcher its descriptor is ready.
struct CountingLoop : VirtualLoop {
    WatchId watchReadable(int fd, std::function<void()> fn) override {
        return VirtualLoop::watchReadable(fd, [this, fn] {
            ++wakes;
            fn();
        });
    }
    int wakes = 0;
};

TEST(SerialPort, BytesTricklingInWakeTheLoopOnlyWhenTheThresholdCanBeReached) {
    CountingLoop loop;
    loop.setSettleMs(2);
    Pty pty;
    SerialPort port{loop};
    port.open(pty.slavePath(), "9600,N,8,1");
    Bytes frame;
    int events = 0;
    port.setOnComm([&] {
        ++events;
        frame = port.readAll();
    });
    port.setRThreshold(23);
    Bytes reply(23);
    std::iota(reply.begin(), reply.end(), std::uint8_t{1});
    // One byte at a time, as a line at 9600 baud delivers them.
    auto trickle = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            pty.write(Bytes{reply[i]});
            loop.settle();
        }
    };
    trickle(0, 22);
    EXPECT_EQ(loop.wakes, 0);
    trickle(22, 23);
    ASSERT_TRUE(loop.runUntil([&] { return events == 1; }, 1000));
    EXPECT_EQ(frame, reply);
    EXPECT_EQ(loop.wakes, 1);

    // Bytes the program took out of the device itself count towards the
    // threshold: the rest must still wake the loop.
    loop.wakes = 0;
    trickle(0, 10);
    EXPECT_EQ(port.inBufferCount(), 10);
    trickle(10, 23);
    ASSERT_TRUE(loop.runUntil([&] { return events == 2; }, 1000));
    EXPECT_EQ(frame, reply);
    EXPECT_EQ(loop.wakes, 1);

    // A threshold beyond what the line counts at once (255), in one write.
    Bytes big(519, 0x5A);
    port.setRThreshold(519);
    pty.write(big);
    ASSERT_TRUE(loop.runUntil([&] { return events == 3; }, 1000));
    EXPECT_EQ(frame, big);

    // Without a threshold every byte is taken in as it comes.
    port.setRThreshold(0);
    loop.wakes = 0;
    trickle(0, 3);
    EXPECT_EQ(loop.wakes, 3);
    EXPECT_EQ(port.inBufferCount(), 3);
}

// Where lines take their time, the port does not watch its line before the
// bytes it waits for could have come at the line's speed after what it
// wrote: a line handing bytes over one at a time would otherwise wake the
// program once a byte. Times by hand: one character is 1 + data + parity +
// stop bits; the rest ends when the request and then the missing
// characters could have gone over the line.
TEST(SerialPort, AWaitedReplyIsNotWatchedForBeforeItCanBeWhole) {
    struct Case {
        const char* settings;
        int request;      // bytes written
        int threshold;    // bytes awaited
        Millis quietMs;   // nothing delivered up to here...
        Millis wholeMs;   // ...and the whole reply by here
    };
    const Case cases[] = {
        // 10 bits = 1.0417 ms: (7 + 23) chars = 31.25 ms
        {"9600,N,8,1", 7, 23, 31, 32},
        // 11 bits = 95.49 us: (7 + 71) chars = 7.45 ms
        {"115200,E,8,1", 7, 71, 7, 8},
        // 10 bits = 8.333 ms: (7 + 10) chars = 141.67 ms
        {"1200,N,7,2", 7, 10, 141, 142},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        CountingLoop loop;
        loop.setLinesTakeTime(true);
        loop.setSettleMs(20);
        Pty pty;
        SerialPort port{loop};
        port.open(pty.slavePath(), c.settings);
        int events = 0;
        Bytes frame;
        port.setOnComm([&] {
            ++events;
            frame = port.readAll();
        });
        port.write(Bytes(static_cast<std::size_t>(c.request), 0x55));
        EXPECT_EQ(readMaster(pty, static_cast<std::size_t>(c.request)).size(), static_cast<std::size_t>(c.request));
        port.setRThreshold(c.threshold);
        // A device that answers at once, faster than any line.
        Bytes reply(static_cast<std::size_t>(c.threshold));
        std::iota(reply.begin(), reply.end(), std::uint8_t{1});
        pty.write(reply);
        loop.settle();
        loop.advance(c.quietMs);
        EXPECT_EQ(events, 0);
        EXPECT_EQ(loop.wakes, 0);
        loop.advance(c.wholeMs - c.quietMs);
        loop.settle();
        EXPECT_EQ(events, 1);
        EXPECT_EQ(loop.wakes, 1);
        EXPECT_EQ(frame, reply);
    }
}

TEST(SerialPort, ARestCountsWhatWaitsAndEndsWhenNothingIsAwaited) {
    CountingLoop loop;
    loop.setLinesTakeTime(true);
    Pty pty;
    SerialPort port{loop};
    port.open(pty.slavePath(), "9600,N,8,1");
    int events = 0;
    port.setOnComm([&] { ++events; });

    // 20 of 23 bytes already taken in: the rest is for the 3 missing, after
    // the 7-byte request: (7 + 3) chars = 10.42 ms.
    Bytes head(20, 0x11);
    pty.write(head);
    ASSERT_TRUE(loop.runUntil([&] { return port.inBufferCount() == 20; }, 1000));
    port.write(Bytes(7, 0x55));
    readMaster(pty, 7);
    port.setRThreshold(23);
    pty.write(Bytes{1, 2, 3});
    loop.settle();
    loop.advance(10);
    EXPECT_EQ(events, 0);
    loop.advance(1);
    loop.settle();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(port.readAll().size(), 23u);

    // Dropping the threshold mid-rest watches the line again at once.
    port.write(Bytes(7, 0x55));
    readMaster(pty, 7);
    port.setRThreshold(100);
    pty.write(Bytes{4, 5});
    loop.wakes = 0;
    loop.settle();
    EXPECT_EQ(loop.wakes, 0);
    port.setRThreshold(0);
    loop.settle();
    EXPECT_EQ(loop.wakes, 1);
    EXPECT_EQ(port.inBufferCount(), 2);

    // Closed mid-rest and opened again: no rest is left over, bytes come in.
    port.readAll();
    port.write(Bytes(7, 0x55));
    readMaster(pty, 7);
    port.setRThreshold(200);
    port.close();
    port.open(pty.slavePath(), "9600,N,8,1");
    port.setRThreshold(0);
    pty.write(Bytes{6});
    ASSERT_TRUE(loop.runUntil([&] { return port.inBufferCount() == 1; }, 1000));
    EXPECT_EQ(loop.now(), 11) << "the clock did not have to move for them";
}

TEST_F(SerialOverPty, EventIsNotRepeatedPerChunkWhileTheBytesWait) {
    int events = 0;
    port.setOnComm([&] { ++events; });  // reads nothing
    port.setRThreshold(4);
    pty.write(Bytes{1, 2, 3, 4, 5});
    ASSERT_TRUE(waitCount(5));
    pty.write(Bytes{6, 7});
    ASSERT_TRUE(waitCount(7));
    pty.write(Bytes{8});
    ASSERT_TRUE(waitCount(8));
    loop.settle();
    EXPECT_EQ(events, 1);

    // Once emptied, reaching the threshold again raises it again; every
    // waiting byte forms the frame.
    port.flushInput();
    port.setOnComm([&] {
        ++events;
        EXPECT_EQ(port.readAll(), (Bytes{9, 10, 11, 12}));
    });
    pty.write(Bytes{9, 10, 11, 12});
    ASSERT_TRUE(loop.runUntil([&] { return events == 2; }, 1000));
}

TEST_F(SerialOverPty, ThresholdSetWithEnoughWaitingRaisesAfterTheCallerReturns) {
    pty.write(Bytes{1, 2, 3});
    ASSERT_TRUE(waitCount(3));
    bool inCaller = false;
    std::vector<bool> seenInCaller;
    port.setOnComm([&] { seenInCaller.push_back(inCaller); });
    loop.post([&] {
        inCaller = true;
        port.setRThreshold(2);
        inCaller = false;
    });
    loop.advance(0);
    EXPECT_EQ(seenInCaller, (std::vector<bool>{false}));
}

TEST_F(SerialOverPty, FlushDiscardsEverythingWaiting) {
    pty.write(Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x01});
    ASSERT_TRUE(waitCount(5));
    port.flushInput();
    EXPECT_EQ(port.inBufferCount(), 0);
    pty.write(Bytes{0x55, 0x55});
    ASSERT_TRUE(waitCount(2));
    EXPECT_EQ(port.readAll(), (Bytes{0x55, 0x55}));
}

TEST_F(SerialOverPty, ReopensAtAnotherSpeedAndCarriesEveryByteValueBothWays) {
    Bytes all(256);
    std::iota(all.begin(), all.end(), std::uint8_t{0});

    port.close();
    EXPECT_FALSE(port.isOpen());
    port.open(pty.slavePath(), "115200,N,8,1");
    EXPECT_EQ(port.settings(), "115200,N,8,1");
    port.write(all);
    EXPECT_EQ(readMaster(pty, 256), all);
    pty.write(all);
    ASSERT_TRUE(waitCount(256));
    EXPECT_EQ(port.readAll(), all);

    // Back to 9600 while open, as after a firmware download.
    port.setSettings("9600,N,8,1");
    ASSERT_TRUE(port.isOpen());
    port.write(Bytes{0x55, 0x55, 0x01, 0x7E, 0x80, 0xAA, 0xAA});
    EXPECT_EQ(readMaster(pty, 7), (Bytes{0x55, 0x55, 0x01, 0x7E, 0x80, 0xAA, 0xAA}));
}

TEST_F(SerialOverPty, InputBufferIsCappedAndCountsTheOverrun) {
    Bytes chunk(1000, 0x33);
    loop.setSettleMs(1);  // only to keep the pty from filling up
    for (int i = 0; i < 40; ++i) {
        pty.write(chunk);
        loop.settle();
    }
    loop.setSettleMs(20);
    ASSERT_TRUE(loop.runUntil([&] { return port.inBufferCount() + port.overrunBytes() == 40000; }, 1000));
    EXPECT_EQ(port.inBufferCount(), 32767);
    EXPECT_EQ(port.overrunBytes(), 40000u - 32767u);
}

// The far end going away (an adapter pulled out) must not leave the loop
// spinning on a descriptor that stays readable.
TEST(SerialPort, LostLineStopsReceivingWithoutSpinning) {
    VirtualLoop loop;
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    SerialPort port(loop);
    port.open(::ptsname(master));
    ASSERT_EQ(::write(master, "\x01\x02", 2), 2);
    ASSERT_TRUE(loop.runUntil([&] { return port.inBufferCount() == 2; }, 1000));
    ::close(master);
    Timer t(loop, 100, true);
    int ticks = 0;
    t.setOnTick([&] { ++ticks; });
    EXPECT_TRUE(loop.runUntil([&] { return ticks == 3; }, 1000));
    EXPECT_TRUE(port.lineLost());
    EXPECT_EQ(port.readAll(), (Bytes{1, 2}));
    EXPECT_NE(failureNumber([&] { port.write(Bytes{1}); }), 0);
}

TEST(SerialPort, OpenFailuresCarryTheControlsNumbers) {
    VirtualLoop loop;
    SerialPort port(loop);
    std::string text;
    EXPECT_EQ(failureNumber([&] { port.open("/dev/qmx-no-such-port"); }, &text), 8002);
    EXPECT_EQ(text, "无效的端口号,请选择存在的串口号");
    EXPECT_FALSE(port.isOpen());
    // Something that is not a serial device.
    EXPECT_EQ(failureNumber([&] { port.open("/dev/null"); }), 8002);
    EXPECT_FALSE(port.isOpen());

    Pty pty;
    port.open(pty.slavePath());
    SerialPort second(loop);
    EXPECT_EQ(failureNumber([&] { second.open(pty.slavePath()); }, &text), 8005);
    EXPECT_EQ(text, "该端口已经被其他程序打开,请关闭相应的程序或选择其他串口");
    EXPECT_FALSE(second.isOpen());

    // Another process is refused the same way.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PollLoop childLoop;
        SerialPort other(childLoop);
        long n = failureNumber([&] { other.open(pty.slavePath()); });
        ::_exit(n == 8005 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "second process was not refused";

    // The same object opened twice.
    EXPECT_EQ(failureNumber([&] { port.open(pty.slavePath()); }), 8005);

    port.close();
    second.open(pty.slavePath());
    EXPECT_TRUE(second.isOpen());
}

TEST(SerialPort, ClosedPortRefusesIo) {
    VirtualLoop loop;
    SerialPort port(loop);
    std::string text;
    EXPECT_EQ(failureNumber([&] { port.write(Bytes{1}); }, &text), 8018);
    EXPECT_EQ(text, "仅当端口打开时操作才有效");
    EXPECT_EQ(failureNumber([&] { port.inBufferCount(); }), 8018);
    EXPECT_EQ(failureNumber([&] { port.readAll(); }), 8018);
    EXPECT_EQ(failureNumber([&] { port.flushInput(); }), 8018);
    port.close();  // closing a closed port is harmless
    port.setRThreshold(7);  // a property, fine while closed
    EXPECT_EQ(port.rThreshold(), 7);
    EXPECT_EQ(failureNumber([&] { port.setRThreshold(-1); }), 380);
}

TEST(SerialSettings, ParsesTheSettingsText) {
    struct Case {
        const char* text;
        long failure;  // 0: accepted
        int baud;
        char parity;
        int dataBits;
        int stopBits;
    };
    const Case cases[] = {
        {"9600,N,8,1", 0, 9600, 'N', 8, 1},
        {"115200,N,8,1", 0, 115200, 'N', 8, 1},
        {"19200,e,7,2", 0, 19200, 'E', 7, 2},
        {"4800,O,8,1.5", 0, 4800, 'O', 8, 2},
        {"9600,M,8,1", 0, 9600, 'M', 8, 1},
        {"9600,S,5,1", 0, 9600, 'S', 5, 1},
        {"9600,N,8", 380, 0, 0, 0, 0},
        {"9600,N,8,1,1", 380, 0, 0, 0, 0},
        {"", 380, 0, 0, 0, 0},
        {"fast,N,8,1", 380, 0, 0, 0, 0},
        {"9600,X,8,1", 380, 0, 0, 0, 0},
        {"9600,N,8,3", 380, 0, 0, 0, 0},
        {"9600,N,9,1", 380, 0, 0, 0, 0},
        {" 9600,N,8,1", 380, 0, 0, 0, 0},
        {"9600,N,4,1", 8008, 0, 0, 0, 0},
        {"14400,N,8,1", 8007, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.failure) {
            EXPECT_EQ(failureNumber([&] { SerialSettings::parse(c.text); }), c.failure);
            continue;
        }
        SerialSettings s = SerialSettings::parse(c.text);
        EXPECT_EQ(s.baud, c.baud);
        EXPECT_EQ(s.parity, c.parity);
        EXPECT_EQ(s.dataBits, c.dataBits);
        EXPECT_EQ(s.stopBits, c.stopBits);
    }

    // A refused text leaves the port's settings as they were.
    VirtualLoop loop;
    SerialPort port(loop);
    port.setSettings("115200,N,8,1");
    EXPECT_EQ(failureNumber([&] { port.setSettings("115200;N;8;1"); }), 380);
    EXPECT_EQ(port.settings(), "115200,N,8,1");
}

}  // namespace
}  // namespace qmx::platform
