// The serial link against a device on a pseudo-terminal, in real time: the
// main window (its controls, serial link, shell and system-information
// parts, as the program composes them) without its Qt widgets, on the poll
// loop (qt:0) and on Qt's event loop that qmxsetw runs on (qt:1, built with
// the front end only).
//
// BM_Turnaround/<pump interval ms>/<exchanges>
//   The pump holds a stack of waiting reads (job 62: 7-byte request, 23-byte
//   reply, the pump stops until the reply has come). A responder thread on
//   the pty's master end answers each request at once and stamps, with the
//   monotonic clock, the moment its write of the reply returned (the last
//   byte is on the pty) and the moment the next request could be read.
//   Once the reply is handled the pump restarts and, by design, sends the
//   next request one pump interval later; the turnaround is the gap between
//   the two stamps minus that interval, i.e. the time the tool itself adds.
//   Counters: turnaround_p50_us, turnaround_p99_us, turnaround_max_us, and
//   its three legs: reply_* (last reply byte on the pty until the reply
//   handler has returned), tick_late_* (how much later than one interval
//   after that the pump's tick began) and send_* (tick begun until the
//   device could read the whole request). own_* is the time spent inside
//   the tool's two handlers (the reply handler and the tick that sends),
//   the rest being the loop's timer and the kernel. The reported time is the
//   median turnaround. The serial port is told that its line is instant, as
//   the responder is: it watches the line from the request on.
//
// BM_WakeLatency/<0 ppoll, 1 timerfd>
//   What the machine itself adds to a timer: 1000 sleeps of 2 ms to an
//   absolute due time on the monotonic clock, in ppoll(2) with a timeout
//   (as PollLoop sleeps) or in poll(2) on a timerfd (as QtLoop's timer
//   wakes Qt's loop). Counters late_p50_us, late_p99_us: how long after the
//   due time the thread ran again. The loops' tick_late cannot be below it.
//
// BM_ReadBackEfficiency
//   The simulated device in a thread of its own, the line at the speed the
//   tool set (9600 baud, 10 bits per byte) both ways: a reply begins once
//   its request could have arrived, and its bytes leave at that speed. The
//   link start is clicked and the clock runs until the reply of the last
//   read-back job has been handled. The lower bound is what the protocol
//   itself needs: one 300 ms pump tick per job, plus the request and reply
//   bytes of every job the pump waits for and of the last job. Counter
//   `ratio` = measured / bound.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "sim_thread.h"
#include "common/crc.h"
#include "common/error_log.h"
#include "app/form1.h"
#include "channels/jobs_port.h"
#include "app/state.h"
#include "platform/dialogs.h"
#include "platform/poll_loop.h"
#include "platform/pty.h"
#include "platform/serial_port.h"
#include "sim/sim_device.h"

#ifdef QMX_BENCH_QT
#include <QCoreApplication>

#include "gui/qt_loop.h"
#endif

namespace {

using qmx::bench::nowNs;
using qmx::bench::percentile;
using qmx::common::Bytes;

// The loop the tool runs on: 0 the poll loop, 1 Qt's loop (what qmxsetw
// runs on; only when the front end is built).
std::unique_ptr<qmx::platform::EventLoop> makeLoop(std::int64_t kind) {
#ifdef QMX_BENCH_QT
    if (kind == 1) return std::make_unique<qmx::gui::QtLoop>();
#endif
    if (kind != 0) return nullptr;
    return std::make_unique<qmx::platform::PollLoop>();
}

// The main window as the program builds it, on the given loop, with COM1
// mapped to `path`.
struct Tool {
    qmx::bench::ScratchDir dir;
    std::unique_ptr<qmx::platform::EventLoop> loopOwner;
    qmx::platform::EventLoop& loop;
    qmx::platform::ScriptedDialogs dialogs{loop};
    qmx::common::ErrorLog log;
    qmx::app::State st;
    qmx::platform::SerialPort comm1{loop};
    std::string path;
    std::unique_ptr<qmx::app::Form1> window;

    // Reply handler calls: when each returned, how long it ran, and the
    // command it handled.
    std::vector<std::int64_t> handledNs, handlerRunNs;
    std::vector<int> handledCommand;
    int lastCommand = -1;
    std::vector<std::size_t> handledBytes;
    // The request's length, per job in `dispatched`.
    std::vector<std::size_t> sentBytes;
    // Pump ticks: when each began and how long it ran.
    std::vector<std::int64_t> tickNs, tickRunNs;
    // The jobs sent above the idle poll's, in the order they went out
    // (replies may push further reads while the read-back runs).
    std::vector<std::int16_t> dispatched;

    Tool(std::unique_ptr<qmx::platform::EventLoop> l, std::string devicePath)
        : loopOwner(std::move(l)), loop(*loopOwner), path(std::move(devicePath)) {
        window = std::make_unique<qmx::app::Form1>(
            qmx::app::Host{loop, dialogs, log, st, comm1},
            qmx::app::Options{.comPath = [this](int n) { return n == 1 ? path : std::string(); }});
        window->Show();
        // The command of the reply that the handler's row took (-1: none).
        window->link.events.replyDecoded.subscribe([this](const qmx::link::ReplyKey& k) {
            if (k.link == qmx::link::LinkKind::Serial) lastCommand = k.command;
        });
        // The link's own reply handler, stamped when it returns.
        comm1.setOnComm([this] {
            const std::int64_t begun = nowNs();
            // The handler takes every byte waiting.
            const int waiting = comm1.inBufferCount();
            lastCommand = -1;
            window->link.Comm1_OnComm();
            handledNs.push_back(nowNs());
            handlerRunNs.push_back(handledNs.back() - begun);
            handledCommand.push_back(lastCommand);
            handledBytes.push_back(static_cast<std::size_t>(waiting));
        });
        auto& timer1 = window->controls.Timer1;
        timer1.onTimer = [this, tick = timer1.onTimer] {
            tickNs.push_back(nowNs());
            // A tick that finds the pump free sends the job on top; the
            // idle poll's job at the bottom ends a read-back.
            const auto& ch = st.MainChannel;
            const bool sends = !window->link.pump().waitingJob() && ch.JobTop > 1;
            if (sends) dispatched.push_back(ch.JobStack[static_cast<std::size_t>(ch.JobTop)]);
            tick();
            if (sends) sentBytes.push_back(static_cast<std::size_t>(ch.SendLen));
            tickRunNs.push_back(nowNs() - tickNs.back());
        };
    }
    ~Tool() {
        window->controls.Timer1.setEnabled(false);
        comm1.close();
        window.reset();
    }
};

// A device that answers every 7-byte request at once with a frame of the
// length the tool expects, on the master end of a pty, in its own thread.
class Responder {
public:
    struct Exchange {
        int command;
        std::int64_t requestNs;  // the whole request had been read
        std::int64_t replyNs;    // the write of the whole reply had returned
    };

    explicit Responder(int masterFd) : fd_(masterFd), thread_([this] { run(); }) {}
    ~Responder() {
        stop_ = true;
        thread_.join();
    }
    std::vector<Exchange> exchanges() {
        std::lock_guard<std::mutex> g(m_);
        return log_;
    }

private:
    static std::size_t replyLength(int command) {
        switch (command) {
            case 62: return 23;  // internal AI calibration read
            case 9: return 29;   // temperatures (idle poll)
            case 13: return 26;  // DI/DO (idle poll)
            case 8:
            case 12: return 51;
            default: return 0;
        }
    }
    void run() {
        Bytes rx;
        std::uint8_t buf[2048];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) continue;
            const std::int64_t got = nowNs();
            rx.insert(rx.end(), buf, buf + n);
            while (rx.size() >= 7) {
                if (rx[0] != 0x55 || rx[1] != 0x55) {
                    rx.erase(rx.begin());
                    continue;
                }
                const int command = rx[2];
                rx.erase(rx.begin(), rx.begin() + 7);
                const std::size_t len = replyLength(command);
                if (len == 0) continue;
                Bytes reply(len, 0);
                reply[0] = reply[1] = 0x55;
                reply[2] = static_cast<std::uint8_t>(command);
                const auto crc = qmx::common::CrcCheck(qmx::common::ByteView(reply.data() + 2, len - 6));
                reply[len - 4] = static_cast<std::uint8_t>(crc & 0xFF);
                reply[len - 3] = static_cast<std::uint8_t>(crc >> 8);
                reply[len - 2] = reply[len - 1] = 0xAA;
                std::size_t off = 0;
                while (off < len) {
                    const ssize_t w = ::write(fd_, reply.data() + off, len - off);
                    if (w > 0) off += static_cast<std::size_t>(w);
                }
                const std::int64_t sent = nowNs();
                std::lock_guard<std::mutex> g(m_);
                log_.push_back({command, got, sent});
            }
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::vector<Exchange> log_;
    std::thread thread_;
};

void BM_Turnaround(benchmark::State& state) {
    const auto interval = static_cast<qmx::platform::Millis>(state.range(1));
    const auto exchanges = static_cast<std::size_t>(state.range(2));
    if (!makeLoop(state.range(0))) {
        state.SkipWithError("the Qt front end is not built");
        return;
    }
    constexpr int kJob = 62;  // JOB_READ_LEI_CHECK: waits up to 1000 ms for its reply
    std::vector<double> turnaround, reply, late, send, own;
    for (auto _ : state) {
        qmx::platform::Pty pty;
        Tool tool(makeLoop(state.range(0)), pty.slavePath());
        // The responder answers faster than any line could carry a reply;
        // the port's rest until a reply can be whole at the line's speed
        // would be measured instead of the tool.
        tool.loop.setLinesTakeTime(false);
        Responder responder(pty.master());
        auto& f = tool.window->controls;
        tool.comm1.open(pty.slavePath(), "9600,N,8,1");
        tool.st.MainChannel.seed(qmx::channels::JOB_CIRCULAR_READ, std::vector<std::int16_t>(exchanges + 1, kJob));
        f.timMscon.setInterval(5000);
        f.Timer1.setInterval(interval);
        f.Timer1.setEnabled(true);
        const auto handledJob = [&] {
            std::size_t n = 0;
            for (int c : tool.handledCommand) n += c == kJob;
            return n;
        };
        const bool done = tool.loop.runUntil([&] { return handledJob() >= exchanges + 1; },
                                             static_cast<qmx::platform::Millis>(exchanges + 1) * (interval + 1000));
        f.Timer1.setEnabled(false);
        if (!done) {
            state.SkipWithError("the device's replies were not all handled");
            return;
        }
        std::vector<Responder::Exchange> ex;
        for (const auto& e : responder.exchanges())
            if (e.command == kJob) ex.push_back(e);
        std::vector<std::int64_t> handled, handlerRun;
        for (std::size_t i = 0; i < tool.handledCommand.size(); ++i)
            if (tool.handledCommand[i] == kJob) {
                handled.push_back(tool.handledNs[i]);
                handlerRun.push_back(tool.handlerRunNs[i]);
            }
        const double intervalUs = static_cast<double>(interval) * 1e3;
        for (std::size_t k = 0; k + 1 < ex.size() && k < handled.size(); ++k) {
            const double gapUs = static_cast<double>(ex[k + 1].requestNs - ex[k].replyNs) / 1e3;
            turnaround.push_back(gapUs - intervalUs);
            reply.push_back(static_cast<double>(handled[k] - ex[k].replyNs) / 1e3);
            // The tick that sent the next request: the last one before it.
            std::int64_t tick = 0, tickRun = 0;
            for (std::size_t i = 0; i < tool.tickNs.size() && i < tool.tickRunNs.size(); ++i)
                if (tool.tickNs[i] <= ex[k + 1].requestNs) tick = tool.tickNs[i], tickRun = tool.tickRunNs[i];
            own.push_back(static_cast<double>(handlerRun[k] + tickRun) / 1e3);
            late.push_back(static_cast<double>(tick - handled[k]) / 1e3 - intervalUs);
            send.push_back(static_cast<double>(ex[k + 1].requestNs - tick) / 1e3);
        }
        state.SetIterationTime(percentile(turnaround, 50) / 1e6);
    }
    state.counters["exchanges"] = static_cast<double>(turnaround.size());
    state.counters["turnaround_p50_us"] = percentile(turnaround, 50);
    state.counters["turnaround_p99_us"] = percentile(turnaround, 99);
    state.counters["turnaround_max_us"] = percentile(turnaround, 100);
    state.counters["reply_p50_us"] = percentile(reply, 50);
    state.counters["reply_p99_us"] = percentile(reply, 99);
    state.counters["tick_late_p50_us"] = percentile(late, 50);
    state.counters["tick_late_p99_us"] = percentile(late, 99);
    state.counters["send_p50_us"] = percentile(send, 50);
    state.counters["send_p99_us"] = percentile(send, 99);
    state.counters["own_p50_us"] = percentile(own, 50);
    state.counters["own_p99_us"] = percentile(own, 99);
}
BENCHMARK(BM_Turnaround)
    ->ArgNames({"qt", "interval_ms", "exchanges"})
    ->Args({0, 10, 1000})
    ->Args({0, 300, 20})
    ->Args({1, 10, 1000})
    ->Args({1, 300, 20})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_WakeLatency(benchmark::State& state) {
    const bool timerFd = state.range(0) == 1;
    const int fd = timerFd ? ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC) : -1;
    std::vector<double> late;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const std::int64_t due = nowNs() + 2'000'000;
            const timespec at{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
            if (timerFd) {
                itimerspec spec{};
                spec.it_value = at;
                ::timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr);
                pollfd p{fd, POLLIN, 0};
                while (::poll(&p, 1, -1) < 0) {
                }
                std::uint64_t expiries;
                (void)::read(fd, &expiries, sizeof expiries);
            } else {
                for (std::int64_t left; (left = due - nowNs()) > 0;) {
                    const timespec wait{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
                    ::ppoll(nullptr, 0, &wait, nullptr);
                }
            }
            late.push_back(static_cast<double>(nowNs() - due) / 1e3);
        }
        state.SetIterationTime(percentile(late, 50) / 1e6);
    }
    if (fd >= 0) ::close(fd);
    state.counters["late_p50_us"] = percentile(late, 50);
    state.counters["late_p99_us"] = percentile(late, 99);
}
BENCHMARK(BM_WakeLatency)->ArgName("timerfd")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The simulated device on a pty, its line paced at the line speed both ways
// or not at all.
struct SimThread : qmx::bench::SimThread {
    explicit SimThread(bool pacing)
        : qmx::bench::SimThread([pacing](qmx::sim::SimDevice& dev) {
              std::string path = dev.openPty();
              dev.setPacing(pacing);
              dev.setRequestPacing(pacing);
              return path;
          }) {}
    const std::string& path() const { return where(); }
};

void BM_ReadBackEfficiency(benchmark::State& state) {
    constexpr double kBitsPerByte = 10, kBaud = 9600, kTickMs = 300;
    std::vector<double> ratios, measuredMs, boundMs;
    if (!makeLoop(state.range(0))) {
        state.SkipWithError("the Qt front end is not built");
        return;
    }
    for (auto _ : state) {
        SimThread sim(true);
        Tool tool(makeLoop(state.range(0)), sim.path());
        auto& ch = tool.st.MainChannel;
        const std::int64_t t0 = nowNs();
        tool.window->controls.StartRun.onClick();
        if (ch.JobTop <= 1 || !tool.comm1.isOpen()) {
            state.SkipWithError("the link did not start");
            return;
        }
        // The read-back ends with the reply to the last job above the idle
        // poll's; the idle poll's own request goes out a tick later.
        const std::vector<std::int16_t>& jobs = tool.dispatched;
        const bool done = tool.loop.runUntil(
            [&] {
                return ch.JobTop == 1 && !tool.window->link.pump().waitingJob() && !jobs.empty() &&
                       tool.handledCommand.size() >= jobs.size();
            },
            30000);
        if (!done) {
            state.SkipWithError("the read-back did not finish");
            return;
        }
        const double measured = static_cast<double>(tool.handledNs[jobs.size() - 1] - t0) / 1e6;

        // The bound, from the catalogue's rows and the reply lengths seen.
        double bound = 0;
        std::ostringstream mismatch;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const auto* row = tool.window->link.serialJobs().find(jobs[i]);
            if (!row || row->command != tool.handledCommand[i]) {
                mismatch << "job " << jobs[i] << " answered by command " << tool.handledCommand[i] << "; ";
                continue;
            }
            bound += kTickMs;
            // The request's and the reply's bytes on the line, from the
            // frames the tool wrote and read, where the pump waits for the
            // reply (and for the last job, whose reply ends the read-back).
            if (row->wait.now() > 0 || i + 1 == jobs.size())
                bound += static_cast<double>(tool.sentBytes[i] + tool.handledBytes[i]) * kBitsPerByte / kBaud * 1e3;
        }
        if (!mismatch.str().empty()) {
            state.SkipWithError(("replies out of order: " + mismatch.str()).c_str());
            return;
        }
        state.SetIterationTime(measured / 1e3);
        measuredMs.push_back(measured);
        boundMs.push_back(bound);
    }
    double sum = 0;
    for (std::size_t i = 0; i < measuredMs.size(); ++i) ratios.push_back(measuredMs[i] / boundMs[i]);
    for (double r : ratios) sum += r;
    state.counters["ratio_mean"] = ratios.empty() ? 0 : sum / static_cast<double>(ratios.size());
    state.counters["ratio_max"] = percentile(ratios, 100);
    state.counters["measured_ms"] = percentile(measuredMs, 50);
    state.counters["bound_ms"] = percentile(boundMs, 50);
}
BENCHMARK(BM_ReadBackEfficiency)->ArgName("qt")->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
#ifdef QMX_BENCH_QT
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
