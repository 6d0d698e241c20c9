#pragma once
// The main window's link, its controls and a simulated device on a real
// pseudo-terminal, all on the virtual clock. The error log goes to a fresh
// working directory per rig.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/error_log.h"
#include "common/form1_controls.h"
#include "common/state.h"
#include "link/form1_link.h"
#include "link/services.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/pty.h"
#include "platform/virtual_loop.h"
#include "common/crc.h"
#include "sim/sim_device.h"

namespace qmx::link::testing {

// Changes into a new empty directory for the life of the object.
class TempCwd {
public:
    TempCwd() {
        char buf[PATH_MAX];
        if (!getcwd(buf, sizeof buf)) throw std::runtime_error("getcwd");
        old_ = buf;
        char tmpl[] = "/tmp/qmx_link_XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
        dir_ = tmpl;
        if (chdir(dir_.c_str()) != 0) throw std::runtime_error("chdir");
    }
    ~TempCwd() {
        if (chdir(old_.c_str()) != 0) {
        }
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
    const std::string& dir() const { return dir_; }

private:
    std::string old_, dir_;
};

inline std::tm fixedTime() {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 1;
    t.tm_mday = 1;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    return t;
}

struct LinkRig {
    TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    common::State st;
    common::Form1Controls f{loop};
    common::ErrorLog log{fixedTime};
    platform::SerialPort comm1{loop};
    LinkServices svc;
    sim::SimDevice dev{loop};
    std::string path = dev.openPty();
    Form1Link link{st, f, dialogs, log, comm1, svc, [this](int n) { return n == 1 ? path : std::string(); }};

    LinkRig() {
        link.wire();
        svc.ShowZigbeeTest = [](bool) {};
        f.load();
        f.optComm[0].setValue(true);
    }

    // The pump running on an open port with `jobs` above the idle poll.
    void startPump(std::initializer_list<std::int16_t> jobs) {
        comm1.open(path, "9600,N,8,1");
        st.MainChannel.seed(common::JOB_CIRCULAR_READ, jobs);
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
    std::vector<std::string> logLines() const {
        std::ifstream in(common::kMainLogName, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }
    // The tag item of every log line.
    std::vector<std::string> logTags() const {
        std::vector<std::string> tags;
        for (const auto& l : logLines()) {
            // items are quoted; the tag is the fourth quoted item
            std::vector<std::string> items;
            std::size_t p = 0;
            while ((p = l.find('"', p)) != std::string::npos) {
                auto q = l.find('"', p + 1);
                if (q == std::string::npos) break;
                items.push_back(l.substr(p + 1, q - p - 1));
                p = q + 1;
            }
            tags.push_back(items.size() >= 4 ? items[3] : std::string("?"));
        }
        return tags;
    }

    void run(platform::Millis ms) { loop.runFor(ms); }
    bool runUntil(const std::function<bool()>& done, platform::Millis maxMs = 60000) {
        return loop.runUntil(done, maxMs);
    }
};

using common::Bytes;

struct RawRig {
    TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    common::State st;
    common::Form1Controls f{loop};
    common::ErrorLog log{fixedTime};
    platform::SerialPort comm1{loop};
    LinkServices svc;
    platform::Pty pty;
    Form1Link link{st, f, dialogs, log, comm1, svc, [this](int n) { return n == 1 ? pty.slavePath() : ""; }};

    RawRig() {
        link.wire();
        svc.ShowZigbeeTest = [](bool) {};
        f.load();
        f.optComm[0].setValue(true);
        comm1.open(pty.slavePath(), "9600,N,8,1");
    }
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
        Bytes fr{0x55, 0x55, cmd};
        fr.insert(fr.end(), payload.begin(), payload.end());
        const auto crc = common::CrcCheck(common::slice(fr, 2, fr.size() - 2));
        fr.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        fr.push_back(static_cast<std::uint8_t>(crc >> 8));
        fr.push_back(0xAA);
        fr.push_back(0xAA);
        comm1.setRThreshold(static_cast<int>(fr.size()));
        send(fr);
    }
    std::vector<std::string> logTags() const {
        std::ifstream in(common::kMainLogName, std::ios::binary);
        std::vector<std::string> tags;
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> items;
            std::size_t p = 0;
            while ((p = line.find('"', p)) != std::string::npos) {
                auto q = line.find('"', p + 1);
                items.push_back(line.substr(p + 1, q - p - 1));
                p = q + 1;
            }
            tags.push_back(items.size() >= 4 ? items[3] : "?");
        }
        return tags;
    }
};

}  // namespace qmx::link::testing
