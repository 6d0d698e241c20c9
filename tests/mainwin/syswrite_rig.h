#pragma once
// The main window's link, system-information display and write-back with a
// simulated device on a real pseudo-terminal, all on the virtual clock. The
// error log goes to a fresh working directory per rig.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/error_log.h"
#include "scratch_dir.h"
#include "app/form1.h"
#include "channels/channels_jobs.h"
#include "mainwin/form1_shell.h"
#include "mainwin/sysinfo_jobs.h"
#include "mainwin/sysinfo_view.h"
#include "mainwin/syswrite.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"
#include "sim/sim_device.h"

namespace qmx::mainwin::testing {

using ScratchDir = link::testing::TempCwd;

inline std::tm fixedTime() {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 1;
    t.tm_mday = 1;
    return t;
}

// The main window as the program composes it, without its start-up.
struct SysWriteRig {
    ScratchDir cwd;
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
    Form1SysInfo& sysinfo = w.sysinfo;
    Form1SysWrite& sw = w.syswrite;
    int aqTypeCalls = 0, sensorTypeCalls = 0, mixDecodes = 0;

    SysWriteRig() {
        w.pages.procs.ShowZigbeeTest = [](bool) {};
        // Stand-in for the channel services' decoder of reply 89.
        w.channels.procs.DistributeAIMixZeroFull = [this] { ++mixDecodes; };
        // Stand-ins for the channel services' buttons, pushing what theirs
        // push when an AQ setting and a sensor-type option are chosen.
        sw.hooks.bt_WriteAQType_Click = [this] {
            ++aqTypeCalls;
            if (f.optComm[0].value()) {
                st.MainChannel.push(channels::JOB_READ_AQ_TYPE);
                st.MainChannel.push(channels::JOB_WRITE_AQ_TYPE);
            } else if (f.optComm[1].value()) {
                st.MainChannel.push(channels::NET_JOB_READ_AQ_TYPE);
                st.MainChannel.push(channels::NET_JOB_WRITE_AQ_TYPE);
            }
        };
        sw.hooks.Command3_Click = [this] {
            ++sensorTypeCalls;
            if (f.optComm[0].value() || f.optComm[1].value()) st.MainChannel.push(channels::JOB_WRITE_SENSOR_TYPE);
        };
        f.onLoad = nullptr;
        f.load();
        shell.InitialComboBox();
        for (int i = 0; i < 8; ++i) {
            f.ComboType2[i].clear();
            for (const char* k : {"电压输出", "电流输出", "开关量输出"}) f.ComboType2[i].addItem(k);
        }
        f.optComm[0].setValue(true);
    }

    // The pump running on an open port with `jobs` above the idle poll.
    void startPump(std::initializer_list<std::int16_t> jobs) {
        comm1.open(path, "9600,N,8,1");
        st.MainChannel.seed(channels::JOB_CIRCULAR_READ, jobs);
        f.timMscon.setInterval(5000);
        f.Timer1.setInterval(st.PollInterval);
        f.Timer1.setEnabled(true);
    }

    // Requests the device received over the serial line, in order.
    std::vector<common::Bytes> requests(int command) const {
        std::vector<common::Bytes> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Serial && e.command == command) out.push_back(e.request);
        return out;
    }
    std::vector<int> commands() const {
        std::vector<int> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Serial) out.push_back(e.command);
        return out;
    }

    // The tag item of every line of the main error log.
    std::vector<std::string> logTags() const {
        std::ifstream in(common::kMainLogName, std::ios::binary);
        std::vector<std::string> tags;
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> items;
            std::size_t p = 0;
            while ((p = line.find('"', p)) != std::string::npos) {
                const auto q = line.find('"', p + 1);
                if (q == std::string::npos) break;
                items.push_back(line.substr(p + 1, q - p - 1));
                p = q + 1;
            }
            tags.push_back(items.size() >= 4 ? items[3] : "?");
        }
        return tags;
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
