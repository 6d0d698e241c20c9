#pragma once
// Checks of a loop that runs on the real clock (the poll loop, the Qt
// loop): timers and delays are never early, whatever the phase within a
// millisecond they start at, and callbacks due between whole milliseconds
// run in the order of their due times. Only lower bounds: how late they run
// depends on the machine and is measured in bench/.
#include <gtest/gtest.h>
#include <time.h>

#include <vector>

#include "platform/event_loop.h"
#include "platform/timer.h"

namespace qmx::platform::testing {

// The monotonic clock read directly, not through the loop under test.
inline Nanos clockNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline void expectTicksAndDelaysNeverEarly(EventLoop& loop) {
    // Started at every phase within a millisecond, so a loop that counted
    // whole milliseconds would fire some of them early.
    Timer t(loop, 1);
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

inline void expectCallbacksBetweenMillisecondsInDueOrder(EventLoop& loop) {
    std::vector<int> order;
    const Nanos t0 = loop.nowNs() + 2 * kNsPerMs;
    for (int k : {3, 1, 2, 0}) loop.callAtNs(t0 + k * 150'000, [&order, k] { order.push_back(k); });
    ASSERT_TRUE(loop.runUntil([&] { return order.size() == 4; }, 10000));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace qmx::platform::testing
