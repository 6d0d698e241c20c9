#pragma once
// The program's main window with every subsystem registered, without its
// start-up, and the simulated device behind it on a pseudo-terminal and on
// a loopback UDP address, all on the virtual clock. A test starts either
// link as the engineer starts it, or chooses one by the option's click;
// the parameter pages are reached as the program reaches them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes.h"
#include "link_rig.h"
#include "pages/pages.h"
#include "pages/jobs_port.h"
#include "sim/slave_rows.h"

namespace qmx::pages::testing {

using common::Bytes;

enum class Link { Serial, Network };
inline const char* linkName(Link l) { return l == Link::Serial ? "serial" : "network"; }

struct PagesRig : link::testing::SimRig {
    link::testing::Window window;
    app::Form1Controls& f = window.w.controls;
    link::Engine& link = window.w.link;
    Pages& pages = window.w.pages;
    SlaveInfoForm& page = window.w.pages.slaves.page();

    PagesRig()
        : window{loop, dialogs, log, st, comm1, [this](int n) { return n == 1 ? path : std::string(); },
                 link::testing::loopbackConfig()} {
        f.load();
        // The lists the window's start-up fills, which the read-back's
        // display chooses from.
        window.w.shell.InitialComboBox();
    }

    // The link started by the engineer's own steps and the device's
    // read-back done; the device's log then starts afresh, so that it holds
    // what the test caused.
    void startSerial() {
        testsupport::startSerialLink(loop, window.w);
        dev.clearLog();
    }
    // The network link on the device's UDP service at 127.0.0.2.
    void startNetwork() {
        testsupport::startNetworkLink(loop, window.w, dev, "127.0.0.2");
        dev.clearLog();
    }
    void start(Link l) {
        if (l == Link::Serial) startSerial();
        else startNetwork();
    }

    // ---- what the device received
    // Slave-row reads: the row each asked for (serial payload byte, or
    // offset − 256).
    std::vector<int> rowReads() const {
        std::vector<int> out;
        for (const auto& e : dev.log()) {
            if (e.link == sim::Link::Serial && e.command == 32) out.push_back(e.request.at(3));
            if (e.link == sim::Link::Udp && !e.write && e.object == 10003 && e.subindex == 14)
                out.push_back(e.offset - 256);
        }
        return out;
    }
    // Slave-row writes: the 12-byte block of each.
    std::vector<Bytes> rowWrites() const {
        std::vector<Bytes> out;
        for (const auto& e : dev.log()) {
            if (e.link == sim::Link::Serial && e.command == 33)
                out.emplace_back(e.request.begin() + 3, e.request.begin() + 15);
            if (e.link == sim::Link::Udp && e.write && e.object == 10003 && e.subindex == 17)
                out.emplace_back(e.request.begin() + 18, e.request.end());
        }
        return out;
    }
    // The rows of those writes, in order.
    std::vector<int> rowsWritten() const {
        std::vector<int> out;
        for (const auto& b : rowWrites()) out.push_back(b.at(0));
        return out;
    }
    // Every request the device received, as sent.
    std::vector<Bytes> requests() const {
        std::vector<Bytes> out;
        for (const auto& e : dev.log()) out.push_back(e.request);
        return out;
    }

    // ---- the page
    // "查看从设备", then until the page is enabled (the series ended).
    bool openAndRead(platform::Millis maxMs = 60000) {
        f.btSlaveShow.setEnabled(true);
        f.btSlaveShow.onClick();
        return runUntil([&] { return page.visible() && page.enabled() && st.MainChannel.JobTop == 0; }, maxMs);
    }
    // "写入", then until every write job has run and its answer is in.
    bool writeAndWait() {
        if (!page.Command1.press()) return false;
        return runUntil([&] { return st.MainChannel.JobTop == 0 && !f.Timer2.enabled(); }, 20000);
    }
    // The five texts of a page row.
    std::vector<std::string> row(int i) {
        return {page.txtAddr[i].text(), page.ComboCommType[i].text(), page.ComboSlave[i].text(),
                page.txtScanTime[i].text(), page.txtScanNo[i].text()};
    }
    int marked() const {
        int n = 0;
        for (bool m : st.SlaveChanged) n += m;
        return n;
    }
    // Entries of `job` on the stack.
    int stacked(std::int16_t job) const {
        int n = 0;
        for (int i = 1; i <= st.MainChannel.JobTop; ++i) n += st.MainChannel.JobStack[static_cast<std::size_t>(i)] == job;
        return n;
    }
};

inline std::vector<std::string> rowTexts(std::string addr, std::string format, std::string type, std::string period,
                                         std::string scanNo) {
    return {std::move(addr), std::move(format), std::move(type), std::move(period), std::move(scanNo)};
}

}  // namespace qmx::pages::testing
