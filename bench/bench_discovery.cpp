// Device discovery on loopback, in real time on the poll loop: 500
// simulated devices (127.0.1.1 to 127.0.2.244, each its own UDP service)
// announce themselves every 2 s, their first announcements spread evenly
// over the first 2 s; the devices run on a poll loop of their own in a
// thread of their own. The tool's side is the main window's controls with
// its serial and network links, the network link started (discovery
// socket bound on 127.0.0.1, a free port).
//
// Stamped around the real handlers (monotonic clock):
//   announce_*_us   the discovery socket's handler, per announcement, over
//                   the whole run (the list keeps at most 256 devices, so
//                   most announcements after the first round are of known
//                   devices or are refused at the cap);
//   check_*_us      the presence check with every device fresh: its timer
//                   ticks every 10 s, too few for a distribution, so after
//                   the timed ticks the same handler is called 500 times
//                   directly on the full list;
//   silent_tick_us  the tick that finds every device silent (after the
//                   announcements stop) and empties the list.
// The reported time is the median handler time per announcement.
#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "common/error_log.h"
#include "link/engine.h"
#include "app/form1_controls.h"
#include "app/state.h"
#include "platform/dialogs.h"
#include "platform/poll_loop.h"
#include "platform/serial_port.h"
#include "platform/udp_socket.h"
#include "sim/sim_device.h"

namespace {

using qmx::bench::nowNs;
using qmx::bench::percentile;
using qmx::platform::Millis;

constexpr int kDevices = 500;
constexpr Millis kAnnounceMs = 2000;

// The simulated devices on their own loop and thread. Announcements start
// at construction and stop on stopAnnouncing().
class Fleet {
public:
    explicit Fleet(std::uint16_t discoveryPort) {
        std::promise<void> ready;
        auto started = ready.get_future();
        thread_ = std::thread([this, discoveryPort, &ready] {
            qmx::platform::PollLoop loop;
            std::vector<std::unique_ptr<qmx::sim::SimDevice>> devs;
            for (int i = 0; i < kDevices; ++i) {
                auto d = std::make_unique<qmx::sim::SimDevice>(loop);
                d->setLogLimit(16);
                const int host = 257 + i;  // 127.0.1.1 onwards
                d->serveUdp({"127.0." + std::to_string(host / 256) + "." + std::to_string(host % 256), 0});
                qmx::sim::SimDevice* dev = d.get();
                loop.callAfter(kAnnounceMs * i / kDevices,
                               [dev, discoveryPort] { dev->startAnnouncements({"127.0.0.1", discoveryPort}, kAnnounceMs); });
                devs.push_back(std::move(d));
            }
            ready.set_value();
            bool stopped = false;
            // A short heartbeat, so the flags are seen promptly.
            std::function<void()> beat = [&] {
                if (stopAnnouncing_ && !stopped) {
                    for (auto& d : devs) d->stopAnnouncements();
                    stopped = true;
                }
                loop.callAfter(20, beat);
            };
            loop.callAfter(20, beat);
            loop.runUntil([this] { return quit_.load(); }, qmx::platform::PollLoop::kForever);
        });
        started.get();
    }
    ~Fleet() {
        quit_ = true;
        thread_.join();
    }
    void stopAnnouncing() { stopAnnouncing_ = true; }

private:
    std::atomic<bool> stopAnnouncing_{false}, quit_{false};
    std::thread thread_;
};

void BM_Discovery(benchmark::State& state) {
    const Millis runMs = state.range(0);
    std::vector<double> announce, check, timedCheck;
    double silentTick = 0;
    std::size_t listed = 0;
    for (auto _ : state) {
        qmx::bench::ScratchDir dir;
        qmx::platform::PollLoop loop;
        qmx::platform::ScriptedDialogs dialogs{loop};
        qmx::app::State st;
        qmx::app::Form1Controls f{loop};
        qmx::common::ErrorLog log;
        qmx::platform::SerialPort comm1{loop};
        // The link engine alone: discovery needs no subsystem.
        qmx::link::Engine net{loop, st, f, dialogs, log, comm1, [](int) { return std::string(); },
                              qmx::link::NetLinkConfig{"127.0.0.1", 0, "127.0.0.1"}};
        qmx::platform::UdpSocket& query = net.discoverySocket();
        net.wire();
        f.load();
        f.optComm[1].setValue(true);
        net.StartRun_Click();
        if (!query.isOpen()) {
            state.SkipWithError("the network link did not start");
            return;
        }
        query.setOnDataArrival([&](std::size_t n) {
            const std::int64_t t = nowNs();
            net.wsckDeviceQuery_DataArrival(n);
            announce.push_back(static_cast<double>(nowNs() - t) / 1e3);
        });
        f.timCheckDevice.onTimer = [&] {
            const std::int64_t t = nowNs();
            net.timCheckDevice_Timer();
            timedCheck.push_back(static_cast<double>(nowNs() - t) / 1e3);
        };

        Fleet fleet(query.localPort());
        loop.runFor(runMs);
        listed = st.DeviceList.size();
        for (int i = 0; i < 500; ++i) {
            const std::int64_t t = nowNs();
            net.timCheckDevice_Timer();
            check.push_back(static_cast<double>(nowNs() - t) / 1e3);
        }
        if (st.DeviceList.size() != listed) {
            state.SkipWithError("the presence check dropped devices that announce");
            return;
        }
        // Silence: the next tick more than 10 s after the last announcement
        // empties the list.
        fleet.stopAnnouncing();
        const std::size_t ticksBefore = timedCheck.size();
        loop.runUntil([&] { return st.DeviceList.size() <= 1 && timedCheck.size() > ticksBefore; }, 25000);
        if (st.DeviceList.size() > 1 || timedCheck.size() == ticksBefore) {
            state.SkipWithError("the silent devices were not dropped");
            return;
        }
        silentTick = timedCheck.back();
        timedCheck.pop_back();
        state.SetIterationTime(percentile(announce, 50) / 1e6);
    }
    state.counters["announcements"] = static_cast<double>(announce.size());
    state.counters["announce_p50_us"] = percentile(announce, 50);
    state.counters["announce_p99_us"] = percentile(announce, 99);
    state.counters["announce_max_us"] = percentile(announce, 100);
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["check_p50_us"] = percentile(check, 50);
    state.counters["check_p99_us"] = percentile(check, 99);
    state.counters["timed_ticks"] = static_cast<double>(timedCheck.size());
    state.counters["timed_tick_max_us"] = percentile(timedCheck, 100);
    state.counters["silent_tick_us"] = silentTick;
}
BENCHMARK(BM_Discovery)->Arg(21000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
