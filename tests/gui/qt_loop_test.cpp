#include "gui/qt_loop.h"

#include <QEventLoop>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/timer.h"
#include "real_clock_checks.h"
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
    // Due times well after the loop starts running, so that on a loaded
    // machine (or under the sanitizers) none is due before the posted call.
    const auto t = loop.now();
    loop.callAt(t + 400, [&] { order.push_back("a"); });
    loop.callAt(t + 200, [&] { order.push_back("b"); });
    auto dropped = loop.callAt(t + 300, [&] { order.push_back("dropped"); });
    loop.callAt(t + 400, [&] { order.push_back("c"); });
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

TEST_F(QtLoopTest, InputHeldByABoxComesBeforeTheTicksHeldWithIt) {
    // A device that kept talking while the box was open is heard before a
    // tick that came due meanwhile can judge it silent.
    std::vector<std::string> order;
    loop.watchReadable(fds_[0], [&] {
        order.push_back("readable");
        drain();
    });
    const auto t0 = loop.now();
    loop.post([&] {
        EventLoop::ModalHold hold(loop);
        loop.callAt(t0 + 5, [&] { order.push_back("tick"); });
        writeByte();
        QEventLoop nested;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (loop.now() >= t0 + 40) nested.quit();
        });
        poll.start(1);
        nested.exec();
    });
    ASSERT_TRUE(loop.runUntil([&] { return order.size() == 2; }, 5000));
    EXPECT_EQ(order, (std::vector<std::string>{"readable", "tick"}));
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

TEST_F(QtLoopTest, TicksAndDelaysAreNeverEarlyOnTheRealClock) {
    platform::testing::expectTicksAndDelaysNeverEarly(loop);
}

TEST_F(QtLoopTest, CallbacksBetweenMillisecondsRunInDueOrder) {
    platform::testing::expectCallbacksBetweenMillisecondsInDueOrder(loop);
}

}  // namespace
}  // namespace qmx::gui
