#pragma once
// A link started the way the engineer starts it, for every rig that starts
// one: the link option chosen by its click ("串行通信" or "网络通信"),
// "通讯开始" pressed, on the network the device chosen from the list once it
// has announced itself; then the device's read-back run to its end. The
// whole program and the rigs of one subsystem start through this same code,
// so that what the option's click and the start do to every subsystem also
// happens under each subsystem's own tests.
#include <gtest/gtest.h>

#include <string>

#include "app/form1.h"
#include "platform/virtual_loop.h"
#include "sim/sim_device.h"

namespace qmx::testsupport {

// The device's read-back is over: the pump runs with the idle poll alone
// and waits for no reply.
inline bool readBackDone(app::Form1& program) {
    const auto& f = program.controls;
    return program.link.state().MainChannel.JobTop == 0 && f.Timer1.enabled() && !f.Timer2.enabled();
}

// The serial link on COM1, started, its read-back done.
inline void startSerialLink(platform::VirtualLoop& loop, app::Form1& program) {
    auto& f = program.controls;
    f.optComm[0].setValue(true);
    f.StartRun.onClick();
    ASSERT_TRUE(program.link.serialPort().isOpen()) << "status line: " << f.Text2.text();
    ASSERT_TRUE(loop.runUntil([&] { return readBackDone(program); }, 60000));
}

// The network link started, the device serving on `ip` and announcing
// itself, chosen from the list, its read-back done.
inline void startNetworkLink(platform::VirtualLoop& loop, app::Form1& program, sim::SimDevice& dev,
                             const std::string& ip) {
    auto& f = program.controls;
    dev.serveUdp({ip, 0});
    f.optComm[1].setValue(true);
    f.StartRun.onClick();
    ASSERT_TRUE(program.link.discoverySocket().isOpen()) << "status line: " << f.Text2.text();
    dev.startAnnouncements({"127.0.0.1", program.link.discoverySocket().localPort()}, 3000);
    ASSERT_TRUE(loop.runUntil([&] { return f.cmbDevice.listCount() == 1; }, 10000));
    f.cmbDevice.setListIndex(0);
    ASSERT_TRUE(loop.runUntil([&] { return readBackDone(program); }, 60000));
}

}  // namespace qmx::testsupport
