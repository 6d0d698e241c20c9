#pragma once
// The program's main window with the simulated device behind it, on either
// link started as the engineer starts it, the device's read-back done: the
// tests press buttons or call the calibration procedures and read what the
// device received and holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_rig.h"
#include "mainwin/jobs_port.h"
#include "platform/dialogs.h"

namespace qmx::channels::testing {

using common::Bytes;

// The message box a refused write shows: its text under the title "提示",
// with the warning icon and OK alone.
inline void expectRefusalBox(const platform::MessageBox& box, const std::string& text) {
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.title, "提示");
    EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
}

struct CalibrationRig : link::testing::LinkRig {
    // The lists the window's start-up fills, which the system
    // information's display chooses from.
    // The window is shown, so that its buttons take presses.
    CalibrationRig() {
        window.w.shell.InitialComboBox();
        f.show();
    }

    // The link started by the engineer's own steps and the device's
    // read-back done; the device's log then starts afresh, so that it
    // holds what the test caused.
    void startSerial() {
        LinkRig::startSerial();
        dev.clearLog();
    }
    // The network link: the device served on 127.0.0.2 and chosen from the
    // list.
    void startNetwork() {
        LinkRig::startNetwork("127.0.0.2");
        dev.clearLog();
    }

    // What the device was asked, idle poll left out: "S51" a serial
    // command, "W26" / "R20" a write or read of the user block's subindex,
    // "W107/59" one of another object.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (const auto& e : dev.log()) {
            if (e.link == sim::Link::Serial) {
                if (e.command == 9 || e.command == 13) continue;
                out.push_back("S" + std::to_string(e.command));
            } else {
                if (!e.write && e.object == 10003 && (e.subindex == 9 || e.subindex == 13)) continue;
                std::string s = e.write ? "W" : "R";
                if (e.object != 10003) s += std::to_string(e.object) + "/";
                out.push_back(s + std::to_string(e.subindex));
            }
        }
        return out;
    }

    // The last request with this key ("S51", "W26"), whole; empty when none.
    Bytes lastRequest(const std::string& key) const {
        Bytes found;
        for (const auto& e : dev.log()) {
            const std::string k = e.link == sim::Link::Serial
                                      ? "S" + std::to_string(e.command)
                                      : std::string(e.write ? "W" : "R") + std::to_string(e.subindex);
            if (k == key) found = e.request;
        }
        return found;
    }

    void start(bool network) {
        if (network) startNetwork();
        else startSerial();
    }

    // Runs until the pump has nothing above its idle poll and waits for
    // nothing.
    bool settleJobs(platform::Millis maxMs = 30000) {
        return runUntil([&] { return st.MainChannel.JobTop == 0 && !f.Timer2.enabled(); }, maxMs);
    }
};

}  // namespace qmx::channels::testing
