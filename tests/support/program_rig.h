#pragma once
// The program as a test puts it together: the program's own composition
// (app::Form1) on the virtual clock, in a fresh working directory for its
// logs, with a simulated device on a real pseudo-terminal behind COM1. A
// test chooses what differs (the start-up, the settings, the command line,
// the network addresses) through the options, and prepares the device on
// the link it tests with startSerial() or startNetwork(), the start every
// rig shares (link_start.h).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "common/error_log.h"
#include "fixed_time.h"
#include "link_start.h"
#include "log_lines.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"
#include "scratch_dir.h"
#include "sim/sim_device.h"

namespace qmx::testsupport {

// The sockets on loopback, each on a port the system picks.
inline link::NetLinkConfig loopbackNet() { return {"127.0.0.1", 0, "127.0.0.1"}; }

// The options of a test's program: those of the program itself, with the
// clock of the traces and the sockets on loopback, and COM1 on the device.
inline app::Options programOptions() {
    app::Options o;
    o.localNow = fixedTime;
    o.netConfig = loopbackNet();
    return o;
}

// The same, for a rig that drives one step at a time: the window's load
// runs nothing, so the window stays as designed.
inline app::Options designOptions() {
    app::Options o = programOptions();
    o.startUp = false;
    return o;
}

struct ProgramRig {
    TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    common::ErrorLog log{fixedTime};
    app::State st;
    platform::SerialPort comm1{loop};
    sim::SimDevice dev{loop};
    std::string path = dev.openPty();
    std::unique_ptr<app::Form1> program;

    // Puts the program together; COM1 leads to the device unless the
    // options map the ports themselves.
    app::Form1& build(app::Options o = programOptions()) {
        if (!o.comPath) o.comPath = [this](int n) { return n == 1 ? path : std::string(); };
        program = std::make_unique<app::Form1>(app::Host{loop, dialogs, log, st, comm1}, std::move(o));
        return *program;
    }
    ~ProgramRig() {
        program.reset();
        comm1.close();
    }

    // ---- device preparation: the engineer's own steps on each link

    // The serial link started, the device's read-back done.
    void startSerial() { startSerialLink(loop, *program); }
    // The network link started, the device serving on `ip` and announcing
    // itself, chosen from the list, its read-back done.
    void startNetwork(const std::string& ip = "127.0.0.2") { startNetworkLink(loop, *program, dev, ip); }

    void run(platform::Millis ms) { loop.runFor(ms); }
    bool runUntil(const std::function<bool()>& done, platform::Millis maxMs = 60000) {
        return loop.runUntil(done, maxMs);
    }

    // ---- what a test reads back

    // Serial command bytes the device received, in order.
    std::vector<int> commands() const {
        std::vector<int> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Serial) out.push_back(e.command);
        return out;
    }
    // The tag item of every line of the main error log.
    std::vector<std::string> logTags() const { return testsupport::logTags(); }
    // The descriptions of the main error log as text.
    std::vector<std::string> logTexts() const { return testsupport::logTexts(common::kMainLogName); }
};

}  // namespace qmx::testsupport
