#pragma once
// The program's main window against the simulated device on either link, on
// the virtual clock, started as the engineer starts it and its read-back
// done, so that only the idle poll is on the stack: the serial link on a
// pseudo-terminal, or the network link with the device chosen from the
// list. What the device received after the start is read from its log,
// link by link.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "channels/jobs_port.h"
#include "common/device_constants.h"
#include "link_rig.h"

namespace qmx::channels::testing {

using common::Bytes;
using link::testing::LinkRig;

enum class Via { Serial, Network };

inline const char* name(Via v) { return v == Via::Serial ? "serial" : "network"; }

// One request as the device saw it: the serial command byte, or the
// subindex of a request for the user block.
struct Request {
    bool write = false;
    int code = 0;
    Bytes bytes;
};

struct DualLinkRig : LinkRig {
    Via via;

    // The link started by the engineer's own steps, the device (prepared by
    // `prepare` first) read back; the device's log then starts afresh, so
    // that it holds what came after the start.
    explicit DualLinkRig(Via v, const std::function<void(sim::DeviceState&)>& prepare = {}) : via(v) {
        window.w.shell.InitialComboBox();
        if (prepare) prepare(dev.state());
        if (via == Via::Serial) startSerial();
        else startNetwork("127.0.0.2");
        dev.clearLog();
    }

    bool serial() const { return via == Via::Serial; }

    // Every request of this link the device received, in order.
    std::vector<Request> requests() const {
        std::vector<Request> out;
        for (const auto& e : dev.log()) {
            if (serial() && e.link == sim::Link::Serial) out.push_back({false, e.command, e.request});
            if (!serial() && e.link == sim::Link::Udp && e.object == common::OBJ_USER_BLOCK)
                out.push_back({e.write, e.subindex, e.request});
        }
        return out;
    }
    // The codes of the read requests, in order.
    std::vector<int> reads() const {
        std::vector<int> out;
        for (const auto& r : requests())
            if (!r.write) out.push_back(r.code);
        return out;
    }
    // The DO writes the device received.
    std::vector<Request> doWrites() const {
        std::vector<Request> out;
        for (const auto& r : requests())
            if (r.code == 14 && (serial() || r.write)) out.push_back(r);
        return out;
    }
    // Runs until `n` more requests have reached the device.
    bool runRequests(std::size_t n, platform::Millis maxMs = 10000) {
        const std::size_t want = requests().size() + n;
        return runUntil([&] { return requests().size() >= want; }, maxMs);
    }
};

}  // namespace qmx::channels::testing
