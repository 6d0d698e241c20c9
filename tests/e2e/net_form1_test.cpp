// The main window as the program composes it, on the network link against
// a simulated device: start, the device list, the choice, the read-back
// shown, the stop.
#include <gtest/gtest.h>

#include "link_rig.h"
#include "program_rig.h"

namespace qmx::link::testing {
namespace {

TEST(NetMainWindow, StartChooseReadAndStopOverTheNetwork) {
    testsupport::ProgramRig r;
    auto& loop = r.loop;
    auto& st = r.st;
    auto o = testsupport::programOptions();
    o.comPath = [](int) { return std::string(); };
    app::Form1& window = r.build(std::move(o));
    window.Show();
    auto& f = window.controls;
    f.optComm[1].setValue(true);
    EXPECT_EQ(f.Text2.text(), "点击“开始”后，请选择设备IP");
    f.StartRun.onClick();
    EXPECT_EQ(f.Text2.text(), "正在查询设备，请稍候");
    ASSERT_TRUE(window.link.discoverySocket().isOpen());

    auto& dev = r.dev;
    dev.state().sys.moduleAddr = 23;
    dev.serveUdp({"127.0.0.2", 0});
    dev.startAnnouncements({"127.0.0.1", window.link.discoverySocket().localPort()}, 3000);
    ASSERT_TRUE(loop.runUntil([&] { return f.cmbDevice.listCount() == 1; }, 5000));
    EXPECT_EQ(f.Text2.text(), "当前有设备在线,请选择设备IP");
    EXPECT_TRUE(f.cmbDevice.visible());

    f.cmbDevice.setListIndex(0);
    loop.runUntil([&] { return st.MainChannel.JobTop == 0; }, 30000);
    loop.advance(2000);
    EXPECT_EQ(f.txtModuleAddr.text(), "23");
    EXPECT_EQ(f.txtIp[0].text(), "127");
    EXPECT_EQ(f.ChnlDis[0].text(), "3000");  // the temperature the device reports
    EXPECT_NE(f.Text4.text(), "0");

    // Stop: both sockets closed, the list gone.
    f.cmdStop.onClick();
    EXPECT_FALSE(window.link.discoverySocket().isOpen());
    EXPECT_FALSE(window.link.serviceSocket().isOpen());
    EXPECT_EQ(f.cmbDevice.listCount(), 0);
    EXPECT_FALSE(f.cmbDevice.visible());
    ASSERT_EQ(st.DeviceList.size(), 1u);
    EXPECT_TRUE(st.DeviceList[0].empty());
    const auto requests = dev.log().size();
    loop.advance(10000);
    EXPECT_EQ(dev.log().size(), requests);
}

}  // namespace
}  // namespace qmx::link::testing
