// Resident memory of the desktop tool's composition after an hour of the
// idle poll, on the virtual clock.
//
// The main window as qmxsetw builds it (controls, serial link, shell,
// system-information parts, its Qt window with the main layout and a Qt
// window for every other window; offscreen platform) runs on a VirtualLoop
// instead of Qt's loop, so an hour of pump ticks takes seconds. The
// simulated device answers on a real pty on the same loop (its request log
// capped, so it does not grow). After the link start the loop runs one
// virtual minute at a time, Qt handling its pending events (layout,
// painting) after each, and VmRSS is read from /proc/self/status.
//
// Counters: rss_after_warmup_KiB (after minute 5), rss_after_60min_KiB,
// rss_growth_KiB (the difference), rss_<n>min_KiB and heap_<n>min_bytes
// (malloc's bytes in use) every ten minutes,
// rss_max_KiB over the run, heap_growth_bytes (bytes allocated and not
// freed, from malloc's own count, between minute 5 and the end), requests
// (the device's count of serial requests over the hour), log_bytes (error
// log written). The reported time is the real time of the hour.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <malloc.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "common/error_log.h"
#include "gui/form1_layout.h"
#include "gui/form_view.h"
#include "app/form1.h"
#include "mainwin/state.h"
#include "platform/cp936.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"
#include "sim/sim_device.h"

namespace {

long statusKiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0) return std::stol(line.substr(k.size()));
    return -1;
}

void BM_IdlePollHourRss(benchmark::State& state) {
    constexpr int kMinutes = 60, kWarmup = 5;
    for (auto _ : state) {
        qmx::bench::ScratchDir dir;
        qmx::platform::VirtualLoop loop;
        loop.setSettleMs(1);
        qmx::platform::ScriptedDialogs dialogs{loop};
        qmx::common::ErrorLog log;
        qmx::mainwin::State st;
        qmx::platform::SerialPort comm1{loop};
        qmx::sim::SimDevice dev(loop);
        dev.setLogLimit(64);
        const std::string path = dev.openPty();
        std::uint64_t requests = 0;
        dev.setOnLog([&](const qmx::sim::LogEntry&) { ++requests; });
        auto comPath = [&](int n) { return n == 1 ? path : std::string(); };
        qmx::app::Form1 window(qmx::app::Host{loop, dialogs, log, st, comm1}, qmx::app::Options{.comPath = comPath});
        window.pages.procs.ShowZigbeeTest = [](bool) {};
        const auto layout = qmx::gui::form1Layout(comPath);
        qmx::gui::FormView mainView(window.controls, &layout);
        std::vector<std::unique_ptr<qmx::gui::FormView>> others;
        for (qmx::ui::Form* f : window.shell.windows.inUnloadOrder())
            if (f) others.push_back(std::make_unique<qmx::gui::FormView>(*f, nullptr));
        window.Show();
        QApplication::processEvents();
        window.controls.StartRun.onClick();
        if (!comm1.isOpen()) {
            state.SkipWithError("the link did not start");
            return;
        }

        long warm = 0, peak = 0;
        std::size_t heapWarm = 0;
        const std::int64_t t0 = qmx::bench::nowNs();
        for (int minute = 1; minute <= kMinutes; ++minute) {
            loop.runFor(60000);
            QApplication::processEvents();
            const long rss = statusKiB("VmRSS");
            peak = std::max(peak, rss);
            if (minute == kWarmup) {
                warm = rss;
                heapWarm = mallinfo2().uordblks;
            }
            if (minute % 10 == 0) {
                state.counters["rss_" + std::to_string(minute) + "min_KiB"] = static_cast<double>(rss);
                state.counters["heap_" + std::to_string(minute) + "min_bytes"] =
                    static_cast<double>(mallinfo2().uordblks);
            }
        }
        const std::size_t heapEnd = mallinfo2().uordblks;
        const double realS = static_cast<double>(qmx::bench::nowNs() - t0) / 1e9;
        const long end = statusKiB("VmRSS");
        std::error_code ec;
        const auto logBytes = std::filesystem::file_size(qmx::common::kMainLogName, ec);
        // What the error log says goes with the figures (a read-back reply
        // whose decoder is not part of the program yet, for instance).
        if (!ec) {
            std::ifstream in(qmx::common::kMainLogName, std::ios::binary);
            std::string line;
            while (std::getline(in, line)) std::fprintf(stderr, "error log: %s\n", qmx::platform::cp936ToUtf8(line).c_str());
        }
        state.SetIterationTime(realS);
        state.counters["rss_after_warmup_KiB"] = static_cast<double>(warm);
        state.counters["rss_after_60min_KiB"] = static_cast<double>(end);
        state.counters["rss_growth_KiB"] = static_cast<double>(end - warm);
        state.counters["rss_max_KiB"] = static_cast<double>(peak);
        state.counters["heap_growth_bytes"] = static_cast<double>(heapEnd) - static_cast<double>(heapWarm);
        state.counters["requests"] = static_cast<double>(requests);
        state.counters["log_bytes"] = ec ? 0.0 : static_cast<double>(logBytes);
        window.controls.Timer1.setEnabled(false);
        comm1.close();
    }
}
BENCHMARK(BM_IdlePollHourRss)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
