#pragma once
// The main window's link, system-information display and write-back with a
// simulated device on a real pseudo-terminal, all on the virtual clock. A
// test that needs the device starts the link as the engineer does. The
// error log goes to a fresh working directory per rig.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "channels/jobs_port.h"
#include "mainwin/jobs_port.h"
#include "mainwin/sysinfo_view.h"
#include "mainwin/syswrite.h"
#include "window_rig.h"

namespace qmx::mainwin::testing {

using ScratchDir = TempCwd;

// The main window as the program composes it, without its start-up.
struct SysWriteRig : PtyWindowRig {
    Form1SysInfo& sysinfo = w.sysinfo;
    Form1SysWrite& sw = w.syswrite;

    // Its tests start from the design with the lists filled below; whole-program tests run the start-up.
    SysWriteRig() : PtyWindowRig(testsupport::designOptions()) {
        f.load();
        shell.InitialComboBox();
        for (int i = 0; i < 8; ++i) {
            f.ComboType2[i].clear();
            for (const char* k : {"电压输出", "电流输出", "开关量输出"}) f.ComboType2[i].addItem(k);
        }
        f.optComm[0].setValue(true);
    }

    // The link started as the engineer starts it, the device's read-back
    // done; the device's log then starts afresh, so that it holds what the
    // test caused.
    void startSerial() {
        ProgramRig::startSerial();
        dev.clearLog();
    }
    void startNetwork(const std::string& ip) {
        ProgramRig::startNetwork(ip);
        dev.clearLog();
    }

    // A network request for a builder called by hand: its payload is what
    // the network job would send.
    link::Request netRequest() { return link::Request(link::LinkKind::Network, st, st.MainChannel); }
    static common::Bytes payloadOf(const link::Request& out) {
        return common::Bytes(out.payload().begin(), out.payload().end());
    }

    // Requests the device received over the serial line, in order.
    std::vector<common::Bytes> requests(int command) const {
        std::vector<common::Bytes> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Serial && e.command == command) out.push_back(e.request);
        return out;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : dialogs.messages()) out.push_back(m.text);
        return out;
    }

    std::vector<std::int16_t> stack() const {
        const auto& ch = st.MainChannel;
        return std::vector<std::int16_t>(ch.JobStack.begin(), ch.JobStack.begin() + ch.JobTop + 1);
    }

    bool runUntil(const std::function<bool()>& done, platform::Millis maxMs = 60000) {
        return loop.runUntil(done, maxMs);
    }
};

}  // namespace qmx::mainwin::testing
