#pragma once
// The program's main window as the link targets drive it: every subsystem
// registered, its controls loaded (without the window's start-up), on the
// virtual clock, the error log in memory. Building it costs far more than a
// run, so a target builds one per process and resets it before every run to
// the state a new one has (tests/e2e/fuzz_reset_test.cpp holds it to that).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <string_view>

#include "app/form1.h"
#include "common/error_log.h"
#include "mainwin/state.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"
#include "ui/dump.h"

namespace qmx::fuzz {

inline std::tm fixedClock() {
    std::tm t{};
    t.tm_year = 127;
    t.tm_mon = 0;
    t.tm_mday = 1;
    return t;
}

inline void check(bool ok) {
    if (!ok) std::abort();
}

// The fuzzer's input read front to back; past its end every read gives 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word() {
        const std::uint16_t lo = byte();
        return static_cast<std::uint16_t>(lo | (byte() << 8));
    }
    // Up to `n` of the bytes left.
    std::basic_string_view<std::uint8_t> take(std::size_t n) {
        const std::size_t k = n < size_ - at_ ? n : size_ - at_;
        std::basic_string_view<std::uint8_t> out(data_ + at_, k);
        at_ += k;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Window {
    explicit Window(link::ComPathFn comPath)
        : w(loop, dialogs, log, st, comm1, std::move(comPath), mainwin::Form1Settings{}, "", &fixedClock,
            link::NetLinkConfig{"127.0.0.1", 0, "127.0.0.1"}) {
        // Loopback datagrams are queued before their send returns, and the
        // serial target waits for its bytes itself: no real-time settling.
        loop.setSettleMs(0);
        w.controls.onLoad = nullptr;
        w.controls.load();
    }

    // Back to the state of a new Window: every window unloaded and the
    // main one loaded again as designed, no timer running, the link and
    // the subsystems with nothing sent, held or awaited, the port closed
    // with its settings as new, the program state new, the log and the
    // dialogs empty. What the run left pending on the loop runs first, so
    // none of it reaches the next run.
    void reset() {
        loop.settle();
        w.resetForNewRun();
        comm1.close();
        comm1.setSettings(platform::SerialPort(loop).settings());
        comm1.setRThreshold(0);
        st = mainwin::State{};
        loop.settle();
        w.controls.load();
        logged.clear();
        dialogs.clear();
    }

    // A run starts from the state of a new Window: reset, unless the run
    // before ended with a reset of its own and nothing has run since.
    void beginRun() {
        if (!fresh_) reset();
        fresh_ = false;
    }
    // A fuzz run ends with the reset, so that what the run allocated is
    // released within it. libFuzzer runs an input again, and then scans
    // the heap for leaks, whenever a run allocated more blocks than it
    // released: with the reset at the start instead, every run that left
    // more behind than the run before it would be run twice.
    void endRun() {
        reset();
        fresh_ = true;
    }

    // What an engineer could see of the program: every window's controls
    // with all their properties, the log and the messages shown.
    std::string snapshot() const {
        std::ostringstream out;
        ui::dumpForm(w.controls, out);
        for (const ui::Form* f : w.shell.windows.inUnloadOrder())
            if (f) ui::dumpForm(*f, out);
        out << "log:\n" << logged << "\nmessages:\n";
        for (const auto& m : dialogs.messages()) out << m.text << "\n";
        return out.str();
    }

    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    mainwin::State st;
    std::string logged;
    common::ErrorLog log{&fixedClock, [this](common::LogFile, std::string_view line) { logged.append(line); }};
    platform::SerialPort comm1{loop};
    app::Form1 w;
    mainwin::Form1Controls& f = w.controls;
    link::Engine& link = w.link;

private:
    bool fresh_ = false;
};

}  // namespace qmx::fuzz
