#pragma once
// The program's main window with its parameter pages against the simulated
// device, on either link, on the virtual clock: the serial link on a real
// pseudo-terminal, the network link on loopback sockets with the device
// chosen from the list, each started as the engineer starts it. Once the
// device's read-back is over the pump runs with the idle poll only, so what
// the device receives after the start beyond the poll is what the pages
// sent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link_rig.h"
#include "pages/page_windows.h"
#include "sim/param_blocks.h"
#include "sim/wire.h"

namespace qmx::pages::testing {

using common::Bytes;
using link::testing::LinkRig;

enum class Over { Serial, Network };
inline const char* name(Over o) { return o == Over::Serial ? "serial" : "network"; }

struct PageRig : LinkRig {
    PageWindows& w = pages().windows;
    Over over = Over::Serial;

    // `prepare` sets the device up before the start reads it.
    explicit PageRig(Over link = Over::Serial, const std::function<void(sim::SimDevice&)>& prepare = {})
        : over(link) {
        // The lists the window's start-up fills, which the read-back's
        // display chooses from.
        window.w.shell.InitialComboBox();
        f.show();
        if (prepare) prepare(dev);
        if (link == Over::Serial) startSerial();
        else startNetwork("127.0.0.2");
        // The device's log starts afresh: it holds what came after the
        // start.
        dev.clearLog();
    }

    // Requests of the pages, as the device received them after the start:
    // serial frames of `command`, or network requests of `object` and
    // `subindex` (writes, or reads).
    std::vector<Bytes> serialRequests(int command) const {
        std::vector<Bytes> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Serial && e.command == command) out.push_back(e.request);
        return out;
    }
    std::vector<Bytes> netRequests(int object, int subindex, bool write) const {
        std::vector<Bytes> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Udp && e.object == object && e.subindex == subindex && e.write == write)
                out.push_back(e.request);
        return out;
    }
    // How many requests of a page's block went out on the link in use.
    std::size_t sent(int command, int object, int subindex, bool write) const {
        return over == Over::Serial ? serialRequests(command).size() : netRequests(object, subindex, write).size();
    }

    // Until the pump has dispatched a job that waits for its reply.
    bool dispatched(platform::Millis ms = 1000) { return runUntil([&] { return f.Timer2.enabled(); }, ms); }
    bool waitFor(const std::function<bool()>& done, platform::Millis ms = 15000) { return runUntil(done, ms); }
    // Until the pump has nothing but the idle poll and no wait is armed.
    bool settled(platform::Millis ms = 15000) {
        return runUntil([&] { return st.MainChannel.JobTop == 0 && !f.Timer2.enabled(); }, ms);
    }
};

// A serial frame of `command` with `payload`, its checksum by the bit-wise
// definition (not the program's).
using ::qmx::testsupport::frame;

}  // namespace qmx::pages::testing
