#include "gui/qt_loop.h"

#include <QEventLoop>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "platform/timer.h"
#include "test_app.h"

namespace qmx::gui {
namespace {

using platform::EventLoop;

class QtLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::app();
        ASSERT_EQ(::pipe(fds_), 0);
    }
    void TearDown() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    void writeByte() { ASSERT_EQ(::write(fds_[1], "x", 1), 1); }
    void drain() {
        char buf[16];
        ASSERT_GT(::read(fds_[0], buf, sizeof buf), 0);
    }
    int fds_[2] = {-1, -1};
    QtLoop loop;
};

TEST_F(QtLoopTest, CallbacksRunByDueTimeThenInScheduleOrderAndCancelledOnesNever) {
    std::vector<std::string> order;
    const auto t = loop.now();
    loop.callAt(t + 20, [&] { order.push_back("a"); });
    loop.callAt(t + 5, [&] { order.push_back("b"); });
    auto dropped = loop.callAt(t + 10, [&] { order.push_back("dropped"); });
    loop.callAt(t + 20, [&] { order.push_back("c"); });
    loop.post([&] { order.push_back("posted"); });
    loop.cancel(dropped);
    loop.cancel(9999);  // unknown: ignored
    ASSERT_TRUE(loop.runUntil([&] { return order.size() == 4; }, 5000));
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "b", "a", "c"}));
    // Nothing left to deliver.
    loop.runFor(30);
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(QtLoopTest, WatchSeesDataAndUnwatchInsideItsOwnCallbackStopsIt) {
    int calls = 0;
    platform::WatchId id = 0;
    id = loop.watchReadable(fds_[0], [&] {
        ++calls;
        drain();
        loop.unwatch(id);
        writeByte();  // readable again, but nobody listens now
    });
    writeByte();
    ASSERT_TRUE(loop.runUntil([&] { return calls > 0; }, 5000));
    loop.runFor(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(QtLoopTest, ModalHoldDefersTimersAndDescriptorsUntilTheOpeningHandlerReturns) {
    std::vector<std::string> order;
    int watchCalls = 0;
    loop.watchReadable(fds_[0], [&] {
        ++watchCalls;
        order.push_back("readable");
        drain();
    });
    const auto t0 = loop.now();
    loop.post([&] {
        order.push_back("box opens");
        EventLoop::ModalHold hold(loop);
        // Due while the box is open: a tick and a byte on the descriptor.
        loop.callAt(t0 + 5, [&] { order.push_back("tick"); });
        writeByte();
        // What a modal box does: a nested Qt loop, here until the tick is
        // well overdue.
        QEventLoop nested;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (loop.now() >= t0 + 40) nested.quit();
        });
        poll.start(1);
        nested.exec();
        order.push_back("box closed");
    });
    loop.post([&] { order.push_back("handler after the box"); });
    ASSERT_TRUE(loop.runUntil([&] { return order.size() == 5; }, 5000));
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], "box opens");
    EXPECT_EQ(order[1], "box closed");
    // The held events come after the handler, in any order among themselves.
    std::vector<std::string> rest(order.begin() + 2, order.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"handler after the box", "readable", "tick"}));
    EXPECT_EQ(watchCalls, 1);
}

TEST_F(QtLoopTest, ANestedQtLoopInsideACallbackDeliversNothingOfTheCore) {
    // A handler that spins Qt (a context menu, a drag) without a modal hold
    // still must not have other handlers run inside it.
    std::vector<std::string> order;
    const auto t0 = loop.now();
    loop.post([&] {
        order.push_back("outer starts");
        loop.callAt(t0 + 2, [&] { order.push_back("tick"); });
        QEventLoop nested;
        QTimer::singleShot(30, &nested, &QEventLoop::quit);
        nested.exec();
        order.push_back("outer ends");
    });
    ASSERT_TRUE(loop.runUntil([&] { return order.size() == 3; }, 5000));
    EXPECT_EQ(order, (std::vector<std::string>{"outer starts", "outer ends", "tick"}));
}

TEST_F(QtLoopTest, RunningTheLoopFromInsideACallbackIsRefusedUnlessHeld) {
    bool heldRunReturned = false;
    loop.post([&] {
        EventLoop::ModalHold hold(loop);
        // Inside a box: time passes, nothing is delivered.
        bool other = false;
        loop.post([&] { other = true; });
        EXPECT_FALSE(loop.runUntil([&] { return other; }, 20));
        heldRunReturned = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return heldRunReturned; }, 5000));

    loop.post([&] { loop.runFor(10); });
    EXPECT_THROW(loop.runUntil([] { return false; }, 5000), std::logic_error);
}

TEST_F(QtLoopTest, WindowTimerTicksOnTheQtLoop) {
    platform::Timer timer(loop, 5, false);
    int ticks = 0;
    timer.setOnTick([&] {
        if (++ticks == 3) timer.setEnabled(false);
    });
    timer.setEnabled(true);
    ASSERT_TRUE(loop.runUntil([&] { return ticks == 3; }, 5000));
    loop.runFor(30);
    EXPECT_EQ(ticks, 3);
}

TEST_F(QtLoopTest, AFailureOutsideRunUntilGoesToTheErrorHandlerAndTheLoopGoesOn) {
    std::vector<std::string> errors;
    loop.setErrorHandler([&](const std::string& what) { errors.push_back(what); });
    bool after = false;
    QEventLoop qtOnly;  // as under QApplication::exec
    loop.post([] { throw std::runtime_error("boom"); });
    loop.callAfter(5, [&] {
        after = true;
        qtOnly.quit();
    });
    qtOnly.exec();
    EXPECT_TRUE(after);
    EXPECT_EQ(errors, (std::vector<std::string>{"boom"}));
}

// The monotonic clock read directly, not through the loop under test.
platform::Nanos clockNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<platform::Nanos>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

TEST_F(QtLoopTest, TicksAndDelaysAreNeverEarlyOnTheRealClock) {
    // Started at every phase within a millisecond, so a timer armed in
    // whole milliseconds from a rounded clock would fire some of them early.
    using platform::kNsPerMs;
    using platform::Nanos;
    platform::Timer t(loop, 1);
    Nanos started = 0;
    std::vector<Nanos> tickAt;
    t.setOnTick([&] {
        tickAt.push_back(clockNs());
        if (tickAt.size() == 5) t.setEnabled(false);
    });
    for (int phase = 0; phase < 10; ++phase) {
        tickAt.clear();
        loop.callAtNs(loop.nowNs() + phase * 97'000, [&] {
            started = clockNs();
            t.setEnabled(true);
        });
        ASSERT_TRUE(loop.runUntil([&] { return tickAt.size() == 5; }, 10000));
        for (std::size_t i = 0; i < tickAt.size(); ++i)
            EXPECT_GE(tickAt[i] - started, static_cast<Nanos>(i + 1) * kNsPerMs) << "phase " << phase << " tick " << i;

        const Nanos asked = phase * 113'000;
        const Nanos from = clockNs();
        Nanos waited = -1;
        loop.callAtNs(loop.nowNs() + asked, [&] { waited = clockNs() - from; });
        ASSERT_TRUE(loop.runUntil([&] { return waited >= 0; }, 10000));
        EXPECT_GE(waited, asked) << "phase " << phase;
    }
}

TEST_F(QtLoopTest, CallbacksBetweenMillisecondsRunInDueOrder) {
    std::vector<int> order;
    const platform::Nanos t0 = loop.nowNs() + 2 * platform::kNsPerMs;
    for (int k : {3, 1, 2, 0}) loop.callAtNs(t0 + k * 150'000, [&order, k] { order.push_back(k); });
    ASSERT_TRUE(loop.runUntil([&] { return order.size() == 4; }, 10000));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace qmx::gui
