#pragma once
// The main window as the program puts it together, against simulated
// devices on a real pseudo-terminal and loopback sockets, on the virtual
// clock, with a recorder that writes down what happened between two
// checkpoints: the requests every device received (time, link, fields and
// bytes), the lines added to the error log, the message boxes shown and the
// controls of the main window that changed.
//
// The scenarios drive the window by control name only, so that they do not
// depend on how the program arranges its parts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "fixed_time.h"
#include "app/form1.h"
#include "common/error_log.h"
#include "scratch_dir.h"
#include "mainwin/state.h"
#include "platform/cp936.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"
#include "sim/sim_device.h"
#include "ui/controls.h"
#include "ui/dump.h"

namespace qmx::trace {

using ScratchDir = link::testing::TempCwd;

// Nine o'clock sharp: the traces show the clock.
inline std::tm fixedTime() { return testsupport::fixedTimeAt(9, 0, 0); }

// The program's composition: the main window as the program puts it
// together (the program hands it only the end of the program), COM1 on the
// first device's pseudo-terminal, the sockets on loopback.
struct Program {
    ScratchDir cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    common::ErrorLog log{fixedTime};
    mainwin::State st;
    platform::SerialPort comm1{loop};
    int ended = 0;
    std::string comPath;
    std::unique_ptr<app::Form1> window;

    Program() = default;
    ~Program() {
        window.reset();
        comm1.close();
    }

    void build(std::string com1) {
        comPath = std::move(com1);
        window = std::make_unique<app::Form1>(
            app::Host{loop, dialogs, log, st, comm1},
            app::Options{.comPath = [this](int n) { return n == 1 ? comPath : std::string(); },
                         .localNow = &fixedTime,
                         .netConfig = {"127.0.0.1", 0, "127.0.0.1"}});
        window->endProgram = [this] { ++ended; };
    }

    ui::Form& form() { return window->controls; }
    std::uint16_t discoveryPort() const { return window->link.discoverySocket().localPort(); }
};

// What a scenario does to the window, by control name.
class Driver {
public:
    explicit Driver(ui::Form& f) : f_(f) {}

    ui::Control& control(const std::string& name, int index = -1) {
        ui::Control* c = f_.findControl(name, index);
        if (!c) throw std::runtime_error("no control " + name);
        return *c;
    }
    void click(const std::string& name, int index = -1) {
        auto& c = control(name, index);
        // Only what a user could press: a control that does not take input
        // now makes the scenario fail instead of running a handler the
        // window would never run.
        auto* w = dynamic_cast<ui::Widget*>(&c);
        if (!w || !w->acceptsInput()) throw std::runtime_error(name + " does not take input");
        if (auto* b = dynamic_cast<ui::CommandButton*>(&c)) {
            if (b->onClick) b->onClick();
            return;
        }
        if (auto* o = dynamic_cast<ui::OptionButton*>(&c)) {
            o->setValue(true);
            return;
        }
        throw std::runtime_error("cannot click " + name);
    }
    void type(const std::string& name, int index, const std::string& text) {
        dynamic_cast<ui::TextBox&>(control(name, index)).setText(text);
    }
    void choose(const std::string& name, int index, int item) {
        dynamic_cast<ui::ComboBox&>(control(name, index)).setListIndex(item);
    }

private:
    ui::Form& f_;
};

// Writes down what happened since the last checkpoint.
class Recorder {
public:
    Recorder(platform::VirtualLoop& loop, platform::ScriptedDialogs& dialogs, ui::Form& form)
        : loop_(loop), dialogs_(dialogs), form_(form) {}

    void watch(const std::string& name, sim::SimDevice& dev) { devices_.push_back({name, &dev, 0}); }

    void checkpoint(const std::string& title) {
        out_ << "== " << title << " at " << loop_.now() << " ms\n";
        requests();
        logLines();
        messages();
        window();
        out_ << "\n";
    }

    std::string text() const { return out_.str(); }

private:
    struct Watched {
        std::string name;
        sim::SimDevice* dev;
        std::size_t seen;
    };

    static std::string hex(const common::Bytes& b) {
        static const char* digits = "0123456789ABCDEF";
        std::string s;
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (i) s += ' ';
            s += digits[b[i] >> 4];
            s += digits[b[i] & 15];
        }
        return s;
    }

    void requests() {
        out_ << "-- requests\n";
        for (auto& w : devices_) {
            const auto& log = w.dev->log();
            for (std::size_t i = w.seen; i < log.size(); ++i) {
                const sim::LogEntry& e = log[i];
                out_ << e.time << ' ' << w.name << ' ';
                if (e.link == sim::Link::Serial)
                    out_ << "serial cmd=" << e.command;
                else
                    out_ << "udp " << (e.write ? "W " : "R ") << e.object << '/' << e.subindex << '/' << e.offset
                         << " id=" << e.invokeId;
                out_ << " | " << hex(e.request) << '\n';
            }
            w.seen = log.size();
        }
    }

    void logLines() {
        out_ << "-- error log\n";
        std::ifstream in(common::kMainLogName, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        for (std::size_t i = logSeen_; i < lines.size(); ++i) {
            std::vector<std::string> items;
            std::size_t p = 0;
            while ((p = lines[i].find('"', p)) != std::string::npos) {
                const auto q = lines[i].find('"', p + 1);
                if (q == std::string::npos) break;
                items.push_back(lines[i].substr(p + 1, q - p - 1));
                p = q + 1;
            }
            if (items.size() >= 4)
                out_ << platform::cp936ToUtf8(items[3]) << " | " << platform::cp936ToUtf8(items[2]) << '\n';
            else
                out_ << "? " << platform::cp936ToUtf8(lines[i]) << '\n';
        }
        logSeen_ = lines.size();
    }

    void messages() {
        out_ << "-- messages\n";
        const auto shown = dialogs_.messages();
        for (std::size_t i = messagesSeen_; i < shown.size(); ++i)
            out_ << '"' << shown[i].title << "\" " << shown[i].text << '\n';
        messagesSeen_ = shown.size();
    }

    // The window line and every control line that changed, by name; the
    // first checkpoint writes them all. Lines are sorted, so the order in
    // which the program creates its controls does not matter.
    void window() {
        out_ << "-- window\n";
        std::istringstream in(ui::dumpForm(form_));
        std::map<std::string, std::string> now;
        std::string line;
        while (std::getline(in, line)) {
            const auto first = line.find(' ');
            const auto second = line.find(' ', first + 1);
            now[line.substr(0, second)] = line;
        }
        for (const auto& [key, l] : now) {
            auto it = shownLines_.find(key);
            if (it == shownLines_.end() || it->second != l) out_ << l << '\n';
        }
        shownLines_ = std::move(now);
    }

    platform::VirtualLoop& loop_;
    platform::ScriptedDialogs& dialogs_;
    ui::Form& form_;
    std::vector<Watched> devices_;
    std::size_t logSeen_ = 0;
    std::size_t messagesSeen_ = 0;
    std::map<std::string, std::string> shownLines_;
    std::ostringstream out_;
};

// Compares a trace with its golden file. With QMX_TRACE_RECORD set to a
// folder, the trace is written there instead, for review.
inline void expectTrace(const std::string& name, const std::string& actual) {
    if (const char* dir = std::getenv("QMX_TRACE_RECORD"); dir && *dir) {
        std::ofstream(std::string(dir) + "/" + name, std::ios::binary) << actual;
        GTEST_SKIP() << "recorded " << name;
    }
    std::ifstream in(std::string(QMX_TRACE_GOLDEN_DIR) + "/" + name, std::ios::binary);
    ASSERT_TRUE(in) << "no golden trace " << name;
    std::stringstream want;
    want << in.rdbuf();
    // Line by line, so that a difference points at its checkpoint.
    std::istringstream a(actual), w(want.str());
    std::string la, lw, section;
    int n = 0;
    while (true) {
        const bool ha = static_cast<bool>(std::getline(a, la));
        const bool hw = static_cast<bool>(std::getline(w, lw));
        ++n;
        if (!ha && !hw) break;
        if (hw && lw.rfind("== ", 0) == 0) section = lw;
        ASSERT_EQ(ha ? la : "<end>", hw ? lw : "<end>") << name << " line " << n << " in " << section;
    }
}

}  // namespace qmx::trace
