#pragma once
// The main window as the program puts it together (its link with every
// subsystem registered), without its start-up, and a simulated device on a
// real pseudo-terminal, all on the virtual clock. The error log goes to a
// fresh working directory per rig.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/form1.h"
#include "scratch_dir.h"
#include "common/error_log.h"
#include "app/form1_controls.h"
#include "app/state.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/cp936.h"
#include "platform/pty.h"
#include "platform/virtual_loop.h"
#include "common/crc.h"
#include "channels/jobs_port.h"
#include "sim/sim_device.h"
#include "link_start.h"
#include "log_lines.h"
#include "wire_bytes.h"

namespace qmx::link::testing {

// The program's main window without its start-up: the window's load runs
// nothing, so a test starts from the window's design.
struct Window {
    Window(platform::EventLoop& loop, platform::Dialogs& dialogs, common::ErrorLog& log, app::State& st,
           platform::SerialPort& comm1, link::ComPathFn comPath, link::NetLinkConfig config = {})
        : w(app::Host{loop, dialogs, log, st, comm1},
            // Unit rig of the link: its tests start from the design; whole-program tests run the start-up.
            app::Options{.comPath = std::move(comPath),
                         .localNow = [this] { return clock(); },
                         .netConfig = std::move(config),
                         .startUp = false}) {}
    // The window's own clock, which a test may turn before the window reads
    // it.
    std::function<std::tm()> clock = fixedTime;
    app::Form1 w;
};

// Selects link option `index` without the option's click, for the link's
// own tests of the choice and of the pump: the choice's steps, the
// subsystems' shares included, do not run. Every other rig chooses by the
// click.
inline void chooseLink(app::Form1Controls& f, int index) {
    auto click = std::move(f.optComm[index].onClick);
    f.optComm[index].onClick = nullptr;
    f.optComm[index].setValue(true);
    f.optComm[index].onClick = std::move(click);
}

// The parts every rig with a simulated device on a pty shares, and what a
// test reads back: the commands the device received and the error log.
struct SimRig {
    TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    app::State st;
    common::ErrorLog log{fixedTime};
    platform::SerialPort comm1{loop};
    sim::SimDevice dev{loop};
    std::string path = dev.openPty();

    // The pump of window `f` running on an open port with `jobs` above the
    // idle poll, for the link's own pump tests; a subsystem's rig starts
    // the link as the engineer does (link_start.h).
    void startPumpOf(app::Form1Controls& f, std::initializer_list<std::int16_t> jobs) {
        comm1.open(path, "9600,N,8,1");
        st.MainChannel.seed(channels::JOB_CIRCULAR_READ, jobs);
        f.timMscon.setInterval(5000);
        f.Timer1.setInterval(st.PollInterval);
        f.Timer1.setEnabled(true);
    }

    // Serial command bytes the device received, in order.
    std::vector<int> commands() const {
        std::vector<int> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Serial) out.push_back(e.command);
        return out;
    }
    int countOf(int command) const {
        int n = 0;
        for (int c : commands()) n += c == command;
        return n;
    }

    // Lines of the main error log; empty when the file does not exist.
    std::vector<std::string> logLines() const { return logLinesOf(common::kMainLogName); }
    static std::vector<std::string> logLinesOf(const char* fileName) {
        std::ifstream in(fileName, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }
    // One quoted item of every log line: 2 the description (CP936 bytes),
    // 3 the tag.
    std::vector<std::string> logItems(std::size_t item) const { return logItemsOf(common::kMainLogName, item); }
    static std::vector<std::string> logItemsOf(const char* fileName, std::size_t item) {
        return testsupport::logItems(fileName, item);
    }
    std::vector<std::string> logTags() const { return logItems(3); }
    // The descriptions as text.
    std::vector<std::string> logTexts() const { return testsupport::logTexts(common::kMainLogName); }

    void run(platform::Millis ms) { loop.runFor(ms); }
    bool runUntil(const std::function<bool()>& done, platform::Millis maxMs = 60000) {
        return loop.runUntil(done, maxMs);
    }
};

// What the log says of a missing procedure, called from the trap `tag`.
inline std::string missing(const std::string& name) { return "对象不支持该属性或方法: " + name; }

// Sockets on the loopback address at ports the system chooses.
inline link::NetLinkConfig loopbackConfig() { return {"127.0.0.1", 0, "127.0.0.1"}; }

struct LinkRig : SimRig {
    Window window;
    app::Form1Controls& f = window.w.controls;
    link::Engine& link = window.w.link;
    channels::Channels& channels = window.w.channels;

    explicit LinkRig(link::NetLinkConfig config = loopbackConfig())
        : window{loop, dialogs, log, st, comm1, [this](int n) { return n == 1 ? path : std::string(); },
                 std::move(config)} {
        f.load();
        // The serial option, by its click as the window's start-up chooses it.
        f.optComm[0].setValue(true);
    }
    pages::Pages& pages() { return window.w.pages; }
    images::Images& images() { return window.w.images; }
    // The link started by the engineer's own steps, the device's read-back
    // done.
    void startSerial() { testsupport::startSerialLink(loop, window.w); }
    void startNetwork(const std::string& ip = "127.0.0.2") {
        testsupport::startNetworkLink(loop, window.w, dev, ip);
    }
    void startPump(std::initializer_list<std::int16_t> jobs) { startPumpOf(f, jobs); }
};

// The link engine alone on the main window, no subsystem registered: the
// tests add rows of their own.
struct EngineRig : SimRig {
    app::Form1Controls f{loop};
    link::Engine link{loop, st, f, dialogs, log, comm1, [this](int n) { return n == 1 ? path : std::string(); }};

    EngineRig() {
        link.wire();
        f.load();
        chooseLink(f, 0);
    }
    void startPump(std::initializer_list<std::int16_t> jobs) { startPumpOf(f, jobs); }
};

using common::Bytes;

// A bare pseudo-terminal whose other end the test writes and reads byte by
// byte, instead of a simulated device.
struct RawBase {
    TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    app::State st;
    common::ErrorLog log{fixedTime};
    platform::SerialPort comm1{loop};
    platform::Pty pty;

    Bytes wire() {
        loop.settle();
        return pty.readAvailable();
    }
    void send(const Bytes& b) {
        pty.write(b);
        loop.settle();
    }
    // Sends the frame 55 55 cmd payload crc AA AA with the threshold set
    // to its length, as if the request that it answers had gone out.
    void reply(std::uint8_t cmd, const Bytes& payload) {
        const Bytes fr = testsupport::frame(cmd, payload);
        comm1.setRThreshold(static_cast<int>(fr.size()));
        send(fr);
    }
    std::vector<std::string> logItems(std::size_t item) const {
        return testsupport::logItems(common::kMainLogName, item);
    }
    std::vector<std::string> logTags() const { return logItems(3); }
    std::vector<std::string> logTexts() const { return testsupport::logTexts(common::kMainLogName); }
};

// The program's main window on the bare pty.
struct RawRig : RawBase {
    Window window{loop, dialogs, log, st, comm1, [this](int n) { return n == 1 ? pty.slavePath() : ""; }};
    app::Form1Controls& f = window.w.controls;
    link::Engine& link = window.w.link;
    channels::Channels& channels = window.w.channels;

    RawRig() {
        f.load();
        f.optComm[0].setValue(true);
        comm1.open(pty.slavePath(), "9600,N,8,1");
    }
    pages::Pages& pages() { return window.w.pages; }
    images::Images& images() { return window.w.images; }
};

}  // namespace qmx::link::testing
