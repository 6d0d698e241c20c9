#pragma once
// End-to-end rigs of the channel services: the program's window against
// the simulated device, on the serial line over a pty (the test starts the
// link with startSerial()) or on the network over loopback (the device is
// chosen and read before the test runs); both start as the engineer does.
// The device is prepared before the read-back.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "aq_rig.h"
#include "sim/sim_device.h"

namespace qmx::channels::testing {

using Prepare = std::function<void(sim::DeviceState&)>;

struct SerialDeviceRig : link::testing::LinkRig {
    explicit SerialDeviceRig(const Prepare& prepare = {}) {
        window.w.shell.InitialComboBox();
        f.show();
        if (prepare) prepare(dev.state());
    }
    bool idle() { return st.MainChannel.JobTop == 0 && f.Timer1.enabled() && !f.Timer2.enabled(); }
    void settle() {
        ASSERT_TRUE(runUntil([&] { return idle(); }, 60000));
        run(1000);
    }
    // The serial commands after the `n`th one.
    std::vector<int> commandsFrom(std::size_t n) const {
        const auto c = commands();
        return n < c.size() ? std::vector<int>(c.begin() + static_cast<long>(n), c.end()) : std::vector<int>{};
    }
    // The polls (9 and 13) left out.
    static std::vector<int> withoutPolls(std::vector<int> c) {
        std::erase_if(c, [](int x) { return x == 9 || x == 13; });
        return c;
    }
};

struct NetDeviceRig {
    link::testing::TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    app::State st;
    common::ErrorLog log{link::testing::fixedTime};
    platform::SerialPort comm1{loop};
    link::testing::Window window{loop, dialogs, log, st, comm1, [](int) { return std::string(); },
                                 link::testing::loopbackConfig()};
    app::Form1Controls& f = window.w.controls;
    link::Engine& link = window.w.link;
    sim::SimDevice dev{loop};

    explicit NetDeviceRig(const Prepare& prepare = {}) {
        window.w.shell.InitialComboBox();
        f.show();
        if (prepare) prepare(dev.state());
        testsupport::startNetworkLink(loop, window.w, dev, "127.0.0.4");
        settle();
    }
    bool idle() { return st.MainChannel.JobTop == 0 && f.Timer1.enabled() && !f.Timer2.enabled(); }
    void settle() {
        ASSERT_TRUE(loop.runUntil([&] { return idle(); }, 60000));
        loop.runFor(1500);
    }
    std::vector<std::string> reads() const {
        std::vector<std::string> out;
        for (const auto& e : dev.log())
            if (!e.write && e.object == 10003 && e.subindex != 9 && e.subindex != 13)
                out.push_back(std::to_string(e.subindex));
        return out;
    }
};

}  // namespace qmx::channels::testing
