#pragma once
// The simulated device on a poll loop of its own, in its own thread, for
// the benchmarks that time the tool against it. `setup` opens its pty or
// socket and sets its pacing, in the device's thread, and returns where
// the tool finds it (the pty's path, the UDP address).
#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/poll_loop.h"
#include "sim/sim_device.h"

namespace qmx::bench {

class SimThread {
public:
    explicit SimThread(std::function<std::string(qmx::sim::SimDevice&)> setup) {
        std::promise<std::string> ready;
        auto where = ready.get_future();
        thread_ = std::thread([this, &setup, &ready] {
            qmx::platform::PollLoop loop;
            qmx::sim::SimDevice dev(loop);
            dev.setLogLimit(64);
            ready.set_value(setup(dev));
            loop.runUntil([this] { return stop_.load(); }, qmx::platform::PollLoop::kForever);
        });
        where_ = where.get();
    }
    ~SimThread() {
        stop_ = true;
        thread_.join();
    }
    SimThread(const SimThread&) = delete;
    SimThread& operator=(const SimThread&) = delete;

    const std::string& where() const { return where_; }

private:
    std::atomic<bool> stop_{false};
    std::string where_;
    std::thread thread_;
};

}  // namespace qmx::bench
