/*
 * Checks the timer and the two event loops. `VirtualLoop` moves its clock only through `advance`,
 * `runUntil` and `settle`, while `PollLoop` runs on the real clock. For the timer, the tests
 * cover: a timer made disabled does not tick; enabling it or setting an interval starts a fresh
 * count; an interval of zero stays idle; a negative interval is refused; a handler may stop,
 * retime or destroy its own timer; and a long handler causes no burst of catch-up ticks. For the
 * loops, the tests cover: ordering at nanosecond precision; `ModalHold`, which delays callbacks,
 * ticks and descriptor events until it ends; refusal to run the loop from inside a handler;
 * cancelling; and watching descriptors. Both loops must deliver input held by a box before the
 * ticks held with it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "platform/failure.h"
#include "platform/poll_loop.h"
#include "platform/timer.h"
#include "platform/virtual_loop.h"
#include "real_clock_checks.h"

namespace qmx::platform {
namespace {

// A timer whose ticks are recorded as loop times.
struct Recorder {
    // Each tick records `loop.now()`, so a test compares `ticks` against exact times.
    explicit Recorder(VirtualLoop& l, Millis interval = 0, bool enabled = false)
        : loop(l), timer(l, interval, enabled) {
        timer.setOnTick([this] { ticks.push_back(loop.now()); });
    }
    // `loop` is declared before `timer`, so it is bound before the timer that is built from it.
    VirtualLoop& loop;
    Timer timer;
    std::vector<Millis> ticks;
};

using Ticks = std::vector<Millis>;

TEST(Timer, TicksEveryIntervalOnceEnabled) {
    VirtualLoop loop;
    Recorder r(loop, 100);
    loop.advance(500);
    EXPECT_TRUE(r.ticks.empty()) << "a timer created disabled must not tick";

    // The timer is enabled at 500, so the first tick falls due at 600 and not on a 100 ms grid
    // counted from 0.
    r.timer.setEnabled(true);  // at 500
    loop.advance(99);
    EXPECT_TRUE(r.ticks.empty());
    // This moves the clock to 600, which brings the first tick. The next 250 ms, up to 850, bring
    // 700 and 800.
    loop.advance(1);
    loop.advance(250);
    EXPECT_EQ(r.ticks, (Ticks{600, 700, 800}));
}

TEST(Timer, StopAndFreshCountOnReenable) {
    VirtualLoop loop;
    Recorder r(loop, 100, true);
    // The timer is enabled from 0, so it ticks at 100. It is stopped at 150, so nothing follows in
    // the next 1000 ms.
    loop.advance(150);
    r.timer.setEnabled(false);
    loop.advance(1000);
    EXPECT_EQ(r.ticks, (Ticks{100}));

    r.timer.setEnabled(true);  // at 1150: the count starts afresh
    loop.advance(30);
    // This happens at 1180. If it had restarted the count, the tick would have come at 1280 and
    // not at 1250.
    r.timer.setEnabled(true);  // already enabled: no restart
    loop.advance(100);
    EXPECT_EQ(r.ticks, (Ticks{100, 1250}));
}

TEST(Timer, SettingIntervalRestartsTheCount) {
    VirtualLoop loop;
    Recorder r(loop, 100, true);
    loop.advance(70);
    // At 70, setting the same interval moves the next tick from 100 to 170.
    r.timer.setInterval(100);  // same value, still restarts
    loop.advance(99);
    EXPECT_TRUE(r.ticks.empty());
    loop.advance(1);
    EXPECT_EQ(r.ticks, (Ticks{170}));

    loop.advance(40);  // 210
    // At 210, the new 50 ms count gives ticks at 260 and 310.
    r.timer.setInterval(50);
    loop.advance(100);
    EXPECT_EQ(r.ticks, (Ticks{170, 260, 310}));

    // Set while stopped: nothing runs until enabled.
    r.timer.setEnabled(false);
    r.timer.setInterval(20);
    loop.advance(100);
    EXPECT_EQ(r.ticks.size(), 3u);
}

TEST(Timer, IntervalZeroNeverTicks) {
    VirtualLoop loop;
    Recorder r(loop, 0, true);
    // With an interval of zero the timer stays enabled but never falls due. Setting an interval of
    // 10 at 100000 starts the count from that moment.
    loop.advance(100000);
    EXPECT_TRUE(r.ticks.empty());
    EXPECT_TRUE(r.timer.enabled());
    r.timer.setInterval(10);  // at 100000
    loop.advance(25);
    EXPECT_EQ(r.ticks, (Ticks{100010, 100020}));
    r.timer.setInterval(0);
    loop.advance(1000);
    EXPECT_EQ(r.ticks.size(), 2u);
}

TEST(Timer, NegativeIntervalIsRefused) {
    VirtualLoop loop;
    Recorder r(loop, 100, true);
    try {
        // A refused value leaves the old 100 ms interval running, so the tick at 100 still comes.
        r.timer.setInterval(-1);
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_STREQ(f.what(), "无效属性值");
        EXPECT_EQ(f.number(), 380);
    }
    loop.advance(100);
    EXPECT_EQ(r.ticks, (Ticks{100}));
}

TEST(Timer, HandlerThatDisablesItsTimerStopsIt) {
    VirtualLoop loop;
    Timer t(loop, 100, true);
    int n = 0;
    t.setOnTick([&] {
        ++n;
        t.setEnabled(false);
    });
    // The handler stops its timer on the first tick, so 1000 ms bring only one tick.
    loop.advance(1000);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(t.enabled());
}

TEST(Timer, HandlerThatChangesItsIntervalIsObeyed) {
    VirtualLoop loop;
    Recorder r(loop, 100, true);
    // An interval set inside the handler is counted from that tick: 100, then 400, then 700.
    r.timer.setOnTick([&] {
        r.ticks.push_back(loop.now());
        r.timer.setInterval(300);
    });
    loop.advance(800);
    EXPECT_EQ(r.ticks, (Ticks{100, 400, 700}));
}

TEST(Timer, HandlerMayDestroyItsTimer) {
    VirtualLoop loop;
    auto t = std::make_unique<Timer>(loop, 10, true);
    int n = 0;
    t->setOnTick([&] {
        ++n;
        // The timer is destroyed inside its own tick. The loop must not touch it afterwards, and
        // no second tick comes.
        t.reset();
    });
    loop.advance(100);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(t, nullptr);
}

TEST(Timer, LongHandlerCausesNoCatchUpBurst) {
    VirtualLoop loop;
    Recorder slow(loop, 100, true);
    // This second timer falls due at 200, while the slow handler is still running.
    Recorder other(loop, 200, true);
    bool first = true;
    slow.timer.setOnTick([&] {
        slow.ticks.push_back(loop.now());
        if (first) {
            first = false;
            // A handler that takes 350 ms (as a modal box would).
            EventLoop::ModalHold hold(loop);
            loop.advance(350);
        }
    });
    loop.advance(1000);
    // 100: the long handler runs until 450. Its ticks due at 200, 300 and
    // 400 are not delivered in a burst: the next one is a whole interval
    // after the handler ended.
    EXPECT_EQ(slow.ticks, (Ticks{100, 550, 650, 750, 850, 950}));
    // The other timer came due at 200 inside the handler; it runs once,
    // right after it, then keeps its interval from there.
    EXPECT_EQ(other.ticks, (Ticks{450, 650, 850}));
}

TEST(Timer, SimultaneousTicksRunInSchedulingOrder) {
    VirtualLoop loop;
    std::vector<int> order;
    Timer a(loop), b(loop);
    a.setOnTick([&] { order.push_back(1); });
    b.setOnTick([&] { order.push_back(2); });
    a.setInterval(50);
    b.setInterval(50);
    // Both timers are due at the same moments. `b` is enabled first, so it runs first at 50 and
    // again at 100, whatever order they were built or given intervals in.
    b.setEnabled(true);
    a.setEnabled(true);
    loop.advance(100);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 2, 1}));
}

TEST(Timer, CountsFromTheNanosecondItStarted) {
    VirtualLoop loop;
    Timer t(loop, 10);
    std::vector<Nanos> ticks;
    t.setOnTick([&] { ticks.push_back(loop.nowNs()); });
    // The timer is enabled at 2.5 ms, so its ticks fall at 12.5, 22.5 and 32.5 ms.
    loop.callAtNs(2'500'000, [&] { t.setEnabled(true); });
    std::vector<Millis> seen;
    loop.callAtNs(12'499'999, [&] { seen.push_back(loop.now()); });
    loop.advance(35);
    // Not at 12 ms, where a count in whole milliseconds would put it.
    EXPECT_EQ(ticks, (std::vector<Nanos>{12'500'000, 22'500'000, 32'500'000}));
    EXPECT_EQ(seen, (Ticks{12})) << "now() is the nanosecond time rounded down";
    EXPECT_EQ(loop.now(), 35);
    EXPECT_EQ(loop.nowNs(), 35'000'000);
}

TEST(VirtualLoop, CallbacksBetweenMillisecondsRunInDueOrder) {
    VirtualLoop loop;
    std::vector<std::string> order;
    loop.callAt(2, [&] { order.push_back("2ms"); });
    loop.callAtNs(1'000'001, [&] { order.push_back("1ms+1ns"); });
    // The callbacks are registered out of order, but they run by due time. The first `advance(1)`
    // stops at 1 ms exactly, so the callback at 1 ms plus 1 ns waits for the next step.
    loop.callAt(1, [&] { order.push_back("1ms"); });
    loop.callAtNs(1'999'999, [&] { order.push_back("2ms-1ns"); });
    loop.advance(1);
    EXPECT_EQ(order, (std::vector<std::string>{"1ms"}));
    loop.advance(1);
    EXPECT_EQ(order, (std::vector<std::string>{"1ms", "1ms+1ns", "2ms-1ns", "2ms"}));
}

TEST(VirtualLoop, HeldEventsWaitForTheEndOfTheHold) {
    VirtualLoop loop;
    std::vector<Millis> ran;
    loop.callAt(100, [&] { ran.push_back(loop.now()); });
    {
        EventLoop::ModalHold hold(loop);
        loop.advance(500);
        EXPECT_TRUE(ran.empty());
        EXPECT_TRUE(loop.held());
    }
    EXPECT_FALSE(loop.held());
    // Ending the hold does not run the waiting callback by itself. The next `advance(0)` runs it,
    // at 500, which is the time the hold ended.
    loop.advance(0);
    EXPECT_EQ(ran, (Ticks{500}));
}

TEST(VirtualLoop, RunningTheLoopInsideAHandlerIsRefused) {
    VirtualLoop loop;
    bool threw = false;
    loop.post([&] {
        try {
            // Advancing the loop from a posted callback without a hold throws `std::logic_error`.
            // The posted callback runs on `advance(0)`.
            loop.advance(10);
        } catch (const std::logic_error&) {
            threw = true;
        }
    });
    loop.advance(0);
    EXPECT_TRUE(threw);
}

TEST(VirtualLoop, CancelAndRunUntil) {
    VirtualLoop loop;
    int a = 0, b = 0;
    TaskId ta = loop.callAfter(100, [&] { ++a; });
    loop.callAfter(5000, [&] { ++b; });
    loop.cancel(ta);
    // `runUntil` returns true as soon as `b` has run, at 5000. The second call fails after its
    // full 20000, so the limit counts from the current time and ends at 25000.
    loop.cancel(ta);  // twice is harmless
    EXPECT_TRUE(loop.runUntil([&] { return b == 1; }, 20000));
    EXPECT_EQ(loop.now(), 5000);
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(loop.runUntil([] { return false; }, 20000));
    EXPECT_EQ(loop.now(), 25000);
}

struct Pipe {
    Pipe() {
        // Non-blocking reads return at once on an empty pipe, which lets callbacks drain a pipe in
        // a loop without blocking.
        if (::pipe2(fd, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    }
    ~Pipe() {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    int fd[2];
};

TEST(VirtualLoop, DeliversDescriptorEventsWithoutMovingTheClock) {
    VirtualLoop loop;
    Pipe p;
    std::string got;
    WatchId w = loop.watchReadable(p.fd[0], [&] {
        char buf[16];
        ssize_t n = ::read(p.fd[0], buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
    });
    ASSERT_EQ(::write(p.fd[1], "ab", 2), 2);
    // A descriptor event is delivered without moving the clock, so `now()` stays at 0.
    EXPECT_TRUE(loop.runUntil([&] { return got == "ab"; }, 1000));
    EXPECT_EQ(loop.now(), 0);

    // Held: the bytes wait until the hold ends.
    {
        EventLoop::ModalHold hold(loop);
        ASSERT_EQ(::write(p.fd[1], "c", 1), 1);
        loop.advance(10);
        EXPECT_EQ(got, "ab");
    }
    loop.advance(0);
    EXPECT_EQ(got, "abc");

    // After `unwatch`, bytes written to the pipe no longer reach the callback.
    loop.unwatch(w);
    ASSERT_EQ(::write(p.fd[1], "d", 1), 1);
    loop.advance(10);
    EXPECT_EQ(got, "abc");
}

// A few watches and more than the loop lists without the heap: every ready
// descriptor's callback runs once, in the order of watching, and a watch
// that an earlier callback removed is not called.
TEST(VirtualLoop, CallsEveryReadyWatchOnceHoweverManyThereAre) {
    for (const int count : {3, 40}) {
        SCOPED_TRACE(count);
        VirtualLoop loop;
        std::vector<std::unique_ptr<Pipe>> pipes;
        std::vector<WatchId> ids;
        std::vector<int> called;
        for (int i = 0; i < count; ++i) {
            pipes.push_back(std::make_unique<Pipe>());
            const int fd = pipes.back()->fd[0];
            ids.push_back(loop.watchReadable(fd, [&, fd, i] {
                char buf[8];
                // The pipe is drained to empty, so the watch is no longer ready after this one
                // call.
                while (::read(fd, buf, sizeof buf) > 0) {
                }
                called.push_back(i);
                // The callback for watch 0 removes the last watch. This happens before the last
                // watch's turn, because callbacks run in the order the watches were made.
                if (i == 0) loop.unwatch(ids[static_cast<std::size_t>(count - 1)]);
            }));
        }
        std::vector<int> expected;
        // Only even-numbered pipes are written here. With `count` 3 the last index, 2, is even, so
        // it is skipped in the expected list.
        for (int i = 0; i < count; i += 2) {
            ASSERT_EQ(::write(pipes[static_cast<std::size_t>(i)]->fd[1], "x", 1), 1);
            if (i != count - 1) expected.push_back(i);
        }
        // The last pipe is written so that it is ready. Because watch 0 removes it first, it must
        // never be called.
        ASSERT_EQ(::write(pipes.back()->fd[1], "x", 1), 1);
        loop.settle();
        EXPECT_EQ(called, expected);
    }
}

TEST(PollLoop, RunsPostedCallbacksTimersAndDescriptors) {
    PollLoop loop;
    Pipe p;
    std::vector<std::string> events;
    loop.watchReadable(p.fd[0], [&] {
        char c;
        while (::read(p.fd[0], &c, 1) == 1) events.push_back(std::string("fd:") + c);
    });
    Timer t(loop, 5, true);
    t.setOnTick([&] {
        events.push_back("tick");
        t.setEnabled(false);
        ASSERT_EQ(::write(p.fd[1], "x", 1), 1);
    });
    loop.post([&] { events.push_back("post"); });
    // First the post runs. The tick comes after about 5 ms and writes the byte that the pipe's
    // callback then reads, so three events end the run.
    EXPECT_TRUE(loop.runUntil([&] { return events.size() == 3; }, 10000));
    EXPECT_EQ(events, (std::vector<std::string>{"post", "tick", "fd:x"}));
}

// A box opened by one handler while a tick comes due and two datagrams'
// worth of input (here bytes on a pipe, one read per call) wait: after the
// box, every byte is read before the tick runs, and the tick still runs.
template <class Loop>
void expectHeldInputBeforeHeldTicks(Loop& loop) {
    Pipe p;
    std::vector<std::string> events;
    loop.watchReadable(p.fd[0], [&] {
        char c;
        // Only one byte is read per call, so the two bytes need two callbacks. Both must run
        // before the tick that was posted while the box was open.
        if (::read(p.fd[0], &c, 1) == 1) events.push_back(std::string("fd:") + c);
    });
    loop.post([&] {
        events.push_back("box");
        EventLoop::ModalHold hold(loop);
        ASSERT_EQ(::write(p.fd[1], "ab", 2), 2);
    });
    // Due while the box is open.
    loop.post([&] { events.push_back("tick"); });
    ASSERT_TRUE(loop.runUntil([&] { return events.size() == 4; }, 5000));
    EXPECT_EQ(events, (std::vector<std::string>{"box", "fd:a", "fd:b", "tick"}));
}

TEST(PollLoop, InputHeldByABoxComesBeforeTheTicksHeldWithIt) {
    PollLoop loop;
    // The same check is run on the real-clock loop and on the virtual loop, so the two must agree
    // on this order.
    expectHeldInputBeforeHeldTicks(loop);
}

TEST(VirtualLoop, InputHeldByABoxComesBeforeTheTicksHeldWithIt) {
    VirtualLoop loop;
    expectHeldInputBeforeHeldTicks(loop);
}

TEST(PollLoop, TicksAndDelaysAreNeverEarlyOnTheRealClock) {
    PollLoop loop;
    // Shared checks from `real_clock_checks.h` are run against `PollLoop` on the real clock.
    testing::expectTicksAndDelaysNeverEarly(loop);
}

TEST(PollLoop, CallbacksBetweenMillisecondsRunInDueOrder) {
    PollLoop loop;
    testing::expectCallbacksBetweenMillisecondsInDueOrder(loop);
}

}  // namespace
}  // namespace qmx::platform
