// The firmware download in real time: the main window as the program
// composes it (no Qt widgets) on the poll loop, the simulated device on a
// poll loop in a thread of its own.
//
// BM_FirmwareBlockPty/<blocks>
//   A download over a pty, the device pacing both ways at the line's speed
//   (a request is taken once its bytes would have crossed the line, a reply
//   leaves byte by byte). Time per block: from the reply of the first block
//   handled to the reply of the last, over the blocks between. Bound:
//   the 10 ms pump interval plus 519 + 7 bytes at 10 bits each at 115,200
//   baud, about 55.7 ms.
//
// BM_FirmwareBlockLoopback/<blocks>
//   The same over UDP loopback (127.0.0.2). Time per block as above. Bound:
//   the 10 ms pump interval plus one round trip (counter rtt_us, the
//   median of the idle poll's round trips before the download).
//
// BM_FirmwarePackageLoopback/<blocks>
//   A whole download of that many blocks over loopback, start to "升级成功！".
//   Bound: the 5 s pause after the start plus 10 ms per block. Counters:
//   total_s, bound_s, peak resident set (peak_rss_kib) and its growth over
//   the run (rss_growth_kib).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/form1.h"
#include "bench_util.h"
#include "sim_thread.h"
#include "images/firmware_download.h"
#include "images/jobs_port.h"
#include "app/state.h"
#include "platform/dialogs.h"
#include "platform/poll_loop.h"
#include "platform/serial_port.h"
#include "sim/sim_device.h"

namespace {

using qmx::bench::nowNs;
using qmx::bench::percentile;

long peakRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The simulated device in its own thread: on a pty (paced both ways) or on
// UDP loopback, announcing to `announceTo` once it is set.
struct SimThread : qmx::bench::SimThread {
    explicit SimThread(bool udp, std::uint16_t announceTo = 0)
        : qmx::bench::SimThread([udp, announceTo](qmx::sim::SimDevice& dev) {
              if (udp) {
                  dev.serveUdp({"127.0.0.2", 0});
                  dev.startAnnouncements({"127.0.0.1", announceTo}, 1000);
                  return dev.udpAddress().text();
              }
              std::string path = dev.openPty();
              dev.setPacing(true);
              dev.setRequestPacing(true);
              return path;
          }) {}
};

struct Tool {
    qmx::bench::ScratchDir dir;
    qmx::platform::PollLoop loop;
    qmx::platform::ScriptedDialogs dialogs{loop};
    qmx::common::ErrorLog log;
    qmx::app::State st;
    qmx::platform::SerialPort comm1{loop};
    std::string path;
    std::unique_ptr<qmx::app::Form1> window;
    // When each firmware block's reply was handled.
    std::vector<std::int64_t> blockAcks;
    // Round trips of the idle poll on the network link.
    std::vector<double> rttUs;
    std::int64_t sentNs = 0;

    explicit Tool(std::string devicePath = {}) : path(std::move(devicePath)) {
        window = std::make_unique<qmx::app::Form1>(
            qmx::app::Host{loop, dialogs, log, st, comm1},
            qmx::app::Options{.comPath = [this](int n) { return n == 1 ? path : std::string(); },
                              .netConfig = {"127.0.0.1", 0, "127.0.0.1"}});
        window->Show();
        auto& e = window->link;
        e.events.replyDecoded.subscribe([this](const qmx::link::ReplyKey& k) {
            const bool block = k.link == qmx::link::LinkKind::Serial ? k.command == 47 : (k.write && k.subindex == 2);
            if (block) blockAcks.push_back(nowNs());
            else if (k.link == qmx::link::LinkKind::Network && !k.write && sentNs)
                rttUs.push_back(static_cast<double>(nowNs() - sentNs) / 1e3);
        });
    }
    ~Tool() {
        window->controls.Timer1.setEnabled(false);
        comm1.close();
        window.reset();
    }
    void package(int blocks) {
        std::ofstream out("fw.bin", std::ios::binary);
        const std::string bytes(static_cast<std::size_t>(blocks) * 512, '\x5A');
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        window->controls.txt_UpdataAddr.setText("fw.bin");
    }
    void download() {
        dialogs.pushAnswer(qmx::platform::Answer::Yes);
        qmx::images::bt_Updata_Click(window->images);
    }
    bool done() const { return st.UpgradeBlockCount == 0 && blockAcks.size() > 0; }
    // The network link started and the device chosen.
    bool startNetwork(std::unique_ptr<SimThread>& sim) {
        auto& f = window->controls;
        // The network option as a click on it sets it.
        f.optComm[1].setValue(true);
        window->link.StartRun_Click();
        sim = std::make_unique<SimThread>(true, window->link.discoverySocket().localPort());
        if (!loop.runUntil([&] { return f.cmbDevice.listCount() == 1; }, 10000)) return false;
        f.cmbDevice.setListIndex(0);
        st.MainChannel.clear();
        return true;
    }
};

double perBlockMs(const Tool& t) {
    const auto& a = t.blockAcks;
    if (a.size() < 2) return 0;
    return static_cast<double>(a.back() - a.front()) / 1e6 / static_cast<double>(a.size() - 1);
}

void BM_FirmwareBlockPty(benchmark::State& state) {
    const int blocks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SimThread sim(false);
        Tool tool(sim.where());
        tool.window->controls.StartRun.onClick();
        tool.loop.runFor(3000);
        tool.package(blocks);
        tool.download();
        if (!tool.loop.runUntil([&] { return tool.done(); }, 600000)) {
            state.SkipWithError("the download did not finish");
            return;
        }
        const double ms = perBlockMs(tool);
        state.SetIterationTime(ms / 1e3);
        state.counters["block_ms"] = ms;
        state.counters["bound_ms"] = 10.0 + 526.0 * 10.0 / 115200.0 * 1e3;
    }
}
BENCHMARK(BM_FirmwareBlockPty)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirmwareBlockLoopback(benchmark::State& state) {
    const int blocks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Tool tool;
        std::unique_ptr<SimThread> sim;
        if (!tool.startNetwork(sim)) {
            state.SkipWithError("the device was not announced");
            return;
        }
        // The idle poll's round trips: stamped as each read goes out.
        auto& t1 = tool.window->controls.Timer1;
        auto tick = t1.onTimer;
        t1.onTimer = [&tool, tick] {
            tool.sentNs = nowNs();
            tick();
        };
        tool.loop.runFor(3000);
        t1.onTimer = tick;
        tool.sentNs = 0;
        tool.package(blocks);
        tool.download();
        if (!tool.loop.runUntil([&] { return tool.done(); }, 600000)) {
            state.SkipWithError("the download did not finish");
            return;
        }
        const double ms = perBlockMs(tool);
        const double rtt = percentile(tool.rttUs, 50);
        state.SetIterationTime(ms / 1e3);
        state.counters["block_ms"] = ms;
        state.counters["rtt_us"] = rtt;
        state.counters["bound_ms"] = 10.0 + rtt / 1e3;
    }
}
BENCHMARK(BM_FirmwareBlockLoopback)->Arg(500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirmwarePackageLoopback(benchmark::State& state) {
    const int blocks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const long rssBefore = peakRssKiB();
        Tool tool;
        std::unique_ptr<SimThread> sim;
        if (!tool.startNetwork(sim)) {
            state.SkipWithError("the device was not announced");
            return;
        }
        tool.loop.runFor(1000);
        tool.package(blocks);
        const std::int64_t t0 = nowNs();
        tool.download();
        if (!tool.loop.runUntil([&] { return tool.done(); }, 900000)) {
            state.SkipWithError("the download did not finish");
            return;
        }
        const double s = static_cast<double>(nowNs() - t0) / 1e9;
        state.SetIterationTime(s);
        state.counters["total_s"] = s;
        state.counters["bound_s"] = 5.0 + blocks * 0.010;
        state.counters["blocks_acked"] = static_cast<double>(tool.blockAcks.size());
        state.counters["peak_rss_kib"] = static_cast<double>(peakRssKiB());
        state.counters["rss_growth_kib"] = static_cast<double>(peakRssKiB() - rssBefore);
    }
}
BENCHMARK(BM_FirmwarePackageLoopback)->Arg(9998)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
