#pragma once
// The main window as the program composes it, with a simulated device on a
// real pseudo-terminal (COM1), all on the virtual clock; the error logs go
// to a fresh working directory per rig. The system-information rigs build
// on it.
#include <string>
#include <vector>

#include "app/form1.h"
#include "common/error_log.h"
#include "fixed_time.h"
#include "log_lines.h"
#include "mainwin/form1_shell.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"
#include "scratch_dir.h"
#include "sim/sim_device.h"

namespace qmx::mainwin::testing {

using TempCwd = link::testing::TempCwd;
using ::qmx::testsupport::fixedTime;

struct PtyWindowRig {
    TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    State st;
    common::ErrorLog log{fixedTime};
    platform::SerialPort comm1{loop};
    sim::SimDevice dev{loop};
    std::string path = dev.openPty();
    app::Form1 w{loop, dialogs, log, st, comm1, [this](int n) { return n == 1 ? path : std::string(); },
                 Form1Settings{}, "", fixedTime, link::NetLinkConfig{"127.0.0.1", 0, "127.0.0.1"}};
    Form1Controls& f = w.controls;
    link::Engine& link = w.link;
    Form1Shell& shell = w.shell;

    // Serial command bytes the device received, in order.
    std::vector<int> commands() const {
        std::vector<int> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Serial) out.push_back(e.command);
        return out;
    }
    // The tag item of every line of the main error log.
    std::vector<std::string> logTags() const { return testsupport::logTags(); }
};

}  // namespace qmx::mainwin::testing
