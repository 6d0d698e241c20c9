// A message box left open on the network link while the chosen device
// goes on announcing itself: the device is still there when the box
// closes. The device runs on a clock of its own, as a real one does: the
// tool's box holds the tool's loop, not the device.
#include <gtest/gtest.h>

#include "link_rig.h"

namespace qmx::link::testing {
namespace {

struct BoxRig {
    TempCwd cwd;
    platform::VirtualLoop loop;
    platform::VirtualLoop deviceLoop;
    platform::ScriptedDialogs dialogs{loop};
    app::State st;
    common::ErrorLog log{fixedTime};
    platform::SerialPort comm1{loop};
    Window window{loop, dialogs, log, st, comm1, [](int) { return std::string(); }, loopbackConfig()};
    app::Form1Controls& f = window.w.controls;
    link::Engine& link = window.w.link;
    sim::SimDevice dev{deviceLoop};

    static constexpr platform::Millis kStep = 20;

    BoxRig() {
        // The device answers only when its own clock moves: waiting in
        // real time for it would only slow the test.
        loop.setSettleMs(0);
        f.load();
        f.optComm[1].setValue(true);
        link.StartRun_Click();
        dev.serveUdp({"127.0.0.2", 0});
        dev.startAnnouncements({"127.0.0.1", link.discoverySocket().localPort()}, 2000);
    }

    // Both clocks forward together, in small steps.
    bool runBoth(const std::function<bool()>& done, platform::Millis maxMs) {
        const platform::Millis end = loop.now() + maxMs;
        while (loop.now() < end) {
            if (done()) return true;
            deviceLoop.advance(kStep);
            if (loop.runUntil(done, kStep)) return true;
        }
        return done();
    }
    void runBothFor(platform::Millis ms) {
        runBoth([] { return false; }, ms);
    }
};

TEST(NetBox, ADeviceThatAnnouncedThroughAThirtySecondBoxIsKept) {
    BoxRig r;
    ASSERT_TRUE(r.runBoth([&] { return r.f.cmbDevice.listCount() == 1; }, 5000));
    r.f.cmbDevice.setListIndex(0);
    ASSERT_TRUE(r.runBoth([&] { return r.st.MainChannel.JobTop == 0 && r.f.Timer1.enabled(); }, 60000));
    r.runBothFor(1000);
    ASSERT_TRUE(r.f.cmdGetSys.enabled());

    // A write the window refuses (boxes the read-back left empty, and a
    // word as the address): its box stays open for 30 s, while the device
    // announces itself every 2 s on its own clock.
    int announcedMeanwhile = 0;
    r.dialogs.pushAnswer([&](const platform::MessageBox&) {
        for (int s = 0; s < 15; ++s) {
            r.loop.advance(2000);  // held: only the tool's clock moves
            r.deviceLoop.advance(2000);
            ++announcedMeanwhile;
        }
        return platform::Answer::Ok;
    });
    r.f.txtModuleAddr.setText("abc");
    r.loop.post([&] { r.f.cmdSetPara.press(); });
    ASSERT_TRUE(r.runBoth([&] { return announcedMeanwhile == 15; }, 1000));
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_NE(r.dialogs.messages()[0].text.find("写入！请核查后再操作"), std::string::npos);

    const auto polledBefore = r.dev.log().size();
    r.runBothFor(15000);
    EXPECT_EQ(r.f.cmbDevice.listCount(), 1);
    EXPECT_EQ(r.f.cmbDevice.text(), "127.0.0.2");
    EXPECT_NE(r.f.Text2.text(), "当前设备下线");
    EXPECT_NE(r.f.Text2.text(), "当前无在线设备,请检查设备状态");
    EXPECT_TRUE(r.f.cmdGetSys.enabled());
    EXPECT_TRUE(r.f.Timer1.enabled());
    // The pump went on asking the device.
    EXPECT_GT(r.dev.log().size(), polledBefore);
}

}  // namespace
}  // namespace qmx::link::testing
