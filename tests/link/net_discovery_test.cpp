// Device discovery: announcements into the list, the presence check, the
// choice of a device and the window resets that go with them.
#include <memory>

#include "net_rig.h"

namespace qmx::link::testing {
namespace {

using Address = std::array<std::uint8_t, 4>;

// A device that only announces itself, from 127.0.0.x.
struct Announcer {
    platform::UdpSocket sock;
    Address ip;
    Announcer(platform::VirtualLoop& loop, Address a) : sock(loop), ip(a) {
        const std::string at = std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) +
                               "." + std::to_string(a[3]);
        sock.bind(sim::twinPort(at), at);
    }
    // Without a port the announcement names the socket's own port, which is where the window aims
    // its requests once this device is chosen.
    void announce(NetRig& r, const std::string& id = "0212345678901234", std::optional<std::uint16_t> port = {}) {
        r.announce(sock, ip, port.value_or(sock.localPort()), id);
    }
    // Sends any bytes, well-formed or not, to the rig's discovery socket, then settles the loop so
    // the window has handled them before the test checks anything.
    void send(NetRig& r, const Bytes& d) {
        sock.setRemote("127.0.0.1", r.wsckDeviceQuery.localPort());
        sock.send(d);
        r.loop.settle();
    }
};

struct DiscoveryRig : NetRig {
    // Starts the device query as the start button does, so the window listens for announcements
    // and its status line reports the query.
    DiscoveryRig() { link.StartRun_Click(); }
    std::vector<std::string> items() const {
        std::vector<std::string> out;
        for (int i = 0; i < f.cmbDevice.listCount(); ++i) out.push_back(f.cmbDevice.list(i));
        return out;
    }
};

TEST(NetDiscovery, DatagramsThatAreNoAnnouncementOfTheirSenderAreIgnored) {
    DiscoveryRig r;
    Announcer a(r.loop, {127, 0, 0, 3});
    const Bytes good = announcement(a.ip, 5000, "ID");
    // Each variant breaks one rule of the good announcement: one byte short, one byte too long, or
    // a first byte of 3.
    Bytes shortOne(good.begin(), good.end() - 1), longOne = good, kind3 = good;
    longOne.push_back(0);
    kind3[0] = 3;
    for (const Bytes& d : {shortOne, longOne, kind3, announcement({127, 0, 0, 9}, 5000, "ID"),
                           announcement({0, 0, 0, 0}, 5000, "ID"), announcement({255, 255, 255, 255}, 5000, "ID"),
                           announcement({224, 0, 0, 1}, 5000, "ID")})
        a.send(r, d);
    EXPECT_EQ(r.f.cmbDevice.listCount(), 0);
    // With nothing known, the list is not empty but holds a single empty entry. The reset after
    // the last device leaves returns to this same state.
    ASSERT_EQ(r.st.DeviceList.size(), 1u);
    EXPECT_TRUE(r.st.DeviceList[0].empty());
    EXPECT_FALSE(r.f.timCheckDevice.enabled());
    EXPECT_FALSE(r.f.cmbDevice.visible());
    EXPECT_EQ(r.f.Text2.text(), "正在查询设备，请稍候");
}

TEST(NetDiscovery, FirstDeviceIsInvitedAndLaterOnesAreNew) {
    DiscoveryRig r;
    // The window is shown first so that the device list can take the focus when the first device
    // arrives.
    r.f.show();
    Announcer a(r.loop, {127, 0, 0, 3}), b(r.loop, {127, 0, 0, 4});
    a.announce(r, "AAAA");
    EXPECT_EQ(r.items(), std::vector<std::string>{"127.0.0.3"});
    EXPECT_EQ(r.f.Text2.text(), "当前有设备在线,请选择设备IP");
    EXPECT_TRUE(r.f.cmbDevice.visible());
    EXPECT_TRUE(r.f.cmbDevice.hasFocus());
    EXPECT_TRUE(r.f.timCheckDevice.enabled());
    ASSERT_EQ(r.st.DeviceList.size(), 1u);
    EXPECT_EQ(r.st.DeviceList[0].Port, a.sock.localPort());

    b.announce(r, "BBBB");
    EXPECT_EQ(r.items(), (std::vector<std::string>{"127.0.0.3", "127.0.0.4"}));
    EXPECT_EQ(r.f.Text2.text(), "有新设备上线");

    // A known device: new port taken, new texts not, no new item.
    a.announce(r, "CHANGED", 4321);
    // The known device is matched by its address: only its port is updated, and its ID keeps the
    // 'A' of its first announcement.
    EXPECT_EQ(r.st.DeviceList.size(), 2u);
    EXPECT_EQ(r.st.DeviceList[0].Port, 4321);
    EXPECT_EQ(r.st.DeviceList[0].DeviceID[0], 'A');
    EXPECT_EQ(r.f.cmbDevice.listCount(), 2);
}

TEST(NetDiscovery, TheListHoldsAtMost256Devices) {
    DiscoveryRig r;
    std::vector<std::unique_ptr<Announcer>> many;
    for (int i = 0; i < 257; ++i) {
        many.push_back(std::make_unique<Announcer>(
            r.loop, Address{127, 0, static_cast<std::uint8_t>(10 + i / 200), static_cast<std::uint8_t>(1 + i % 200)}));
        auto& a = *many.back();
        a.sock.setRemote("127.0.0.1", r.wsckDeviceQuery.localPort());
        a.sock.send(announcement(a.ip, a.sock.localPort(), "ID"));
        // In order: the 257th must come last.
        if (i % 64 == 63 || i == 255) r.loop.settle();
    }
    r.loop.settle();
    EXPECT_EQ(r.st.DeviceList.size(), kDeviceListLimit);
    EXPECT_EQ(r.f.cmbDevice.listCount(), 256);
    EXPECT_EQ(r.f.cmbDevice.list(255), "127.0.11.56");
}

TEST(NetDiscovery, ADeviceSilentForElevenSecondsIsDropped) {
    DiscoveryRig r;
    Announcer a(r.loop, {127, 0, 0, 3}), b(r.loop, {127, 0, 0, 4});
    a.announce(r);
    b.announce(r);
    // Both devices were heard at time 0. b is heard again at 10999 ms, so at this tick a has been
    // silent 10999 ms and is kept.
    r.loop.advance(10999);
    b.announce(r);
    r.net.timCheckDevice_Timer();
    EXPECT_EQ(r.f.cmbDevice.listCount(), 2);
    // One more millisecond makes a's silence 11000 ms, which drops it. b, silent 1 ms, stays.
    r.loop.advance(1);
    r.net.timCheckDevice_Timer();
    EXPECT_EQ(r.items(), std::vector<std::string>{"127.0.0.4"});
    EXPECT_EQ(r.f.Text2.text(), "有设备下线");
    ASSERT_EQ(r.st.DeviceList.size(), 1u);
    EXPECT_EQ(r.st.DeviceList[0].Address, (Address{127, 0, 0, 4}));

    // The only device, chosen and being read, falls silent: the list
    // starts over and the pump stops.
    r.f.cmbDevice.setListIndex(0);
    r.loop.advance(10000);
    r.f.txtSeries.setText("12");
    // Sleep_Timer is turned on by hand so the reset can be seen to stop it too. b was last heard
    // at 10999 ms and is silent for more than eleven seconds by the next tick.
    r.f.Sleep_Timer.setEnabled(true);
    r.loop.advance(1000);
    r.net.timCheckDevice_Timer();
    EXPECT_EQ(r.f.Text2.text(), "当前无在线设备,请检查设备状态");
    // The list goes back to one empty entry, as in a fresh query, and the presence timer stays off
    // until a device announces again.
    EXPECT_EQ(r.f.cmbDevice.listCount(), 0);
    EXPECT_FALSE(r.f.cmbDevice.visible());
    EXPECT_FALSE(r.f.timCheckDevice.enabled());
    ASSERT_EQ(r.st.DeviceList.size(), 1u);
    EXPECT_TRUE(r.st.DeviceList[0].empty());
    EXPECT_EQ(r.f.txtSeries.text(), "");
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Timer2.enabled());
    EXPECT_FALSE(r.f.Sleep_Timer.enabled());

    // A tick with nothing heard changes nothing; the next announcement is
    // a new device.
    r.f.Text2.setText("x");
    r.net.timCheckDevice_Timer();
    EXPECT_EQ(r.f.Text2.text(), "x");
    b.announce(r);
    EXPECT_EQ(r.f.Text2.text(), "当前有设备在线,请选择设备IP");
    EXPECT_TRUE(r.logTags().empty()) << ::testing::PrintToString(r.logTags());
}

TEST(NetDiscovery, TwoDevicesSilentInOneTickAreBothDropped) {
    // Neither device announces after time 0, so the presence timer's own ticks during the 21000 ms
    // drop both of them.
    DiscoveryRig r;
    Announcer a(r.loop, {127, 0, 0, 3}), b(r.loop, {127, 0, 0, 4});
    a.announce(r);
    b.announce(r);
    r.loop.advance(21000);  // the timer's own ticks ran meanwhile
    EXPECT_EQ(r.f.cmbDevice.listCount(), 0);
    EXPECT_EQ(r.f.Text2.text(), "当前无在线设备,请检查设备状态");
    EXPECT_FALSE(r.f.cmbDevice.visible());
}

TEST(NetChoice, ADeviceThatAnnouncesPortZeroIsListedButNotBound) {
    // First chosen at its real port, then it announces port 0 and is
    // chosen again: the socket stays closed, nothing is sent, the device
    // is no longer the chosen one, and the log says why.
    DiscoveryRig r;
    Announcer a(r.loop, {127, 0, 0, 3});
    // Counts the datagrams that reach the device, that is, the requests the window sends it.
    int asked = 0;
    a.sock.setOnDataArrival([&](std::size_t) {
        if (a.sock.receive()) ++asked;
    });
    a.announce(r);
    r.f.cmbDevice.setListIndex(0);
    // Choosing the device bound the window's read/write socket at the port the device announced.
    ASSERT_EQ(r.wsckR_W.localPort(), a.sock.localPort());
    // The same ID with port 0: as a known device, only its stored port changes, to 0.
    a.announce(r, "0212345678901234", 0);
    ASSERT_EQ(r.f.cmbDevice.listCount(), 1);
    r.f.cmbDevice.setListIndex(0);
    // Counting starts at the second choice, so requests from the first choice are not included.
    asked = 0;
    r.loop.runFor(3000);
    EXPECT_EQ(r.wsckR_W.localPort(), 0);
    EXPECT_FALSE(r.net.chosenDevice().has_value());
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"CmbDevice_Click(Form1)"}));
}

TEST(NetChoice, ChoosingADeviceBindsItsPortPreparesTheWindowAndSeedsTheReadBack) {
    DiscoveryRig r;
    Announcer a(r.loop, {127, 0, 0, 3}), b(r.loop, {127, 0, 0, 4});
    a.announce(r, "0212345678901234567");
    b.announce(r, "X0123456789ABCDEFGH");
    r.f.Text4.setText("9");
    r.f.ChnlDis[5].setText("5");
    r.st.PdTagToSend = 1;
    r.f.cmbDevice.setListIndex(1);
    EXPECT_EQ(r.f.Text2.text(), "正在读取信息");
    EXPECT_EQ(r.f.txtIp[0].text(), "127");
    EXPECT_EQ(r.f.txtIp[3].text(), "4");
    // From the ID "X0123456789ABCDEFGH" the box shows the 14 characters from the third one on:
    // "123456789ABCDE".
    EXPECT_EQ(r.f.txthardwarenum.text(), "123456789ABCDE");
    // The tag box is reset to "TAG" padded with spaces to 32 characters.
    EXPECT_EQ(r.f.txtPD_Tag.text(), "TAG" + std::string(29, ' '));
    EXPECT_EQ(r.f.txtDevID.text(), "");
    EXPECT_EQ(r.f.ChnlDis[5].text(), "");
    // Values left from before the choice are cleared: Text4 "9" becomes "0", ChnlDis[5] "5"
    // becomes empty, and PdTagToSend 1 becomes 0.
    EXPECT_EQ(r.f.Text4.text(), "0");
    EXPECT_EQ(r.st.PdTagToSend, 0);
    EXPECT_EQ(r.f.datePicker.year(), 1900);
    EXPECT_EQ(r.f.datePicker.month(), 1);
    EXPECT_TRUE(r.f.cmdGetSys.enabled());
    EXPECT_TRUE(r.f.ComboCold.enabled());
    EXPECT_EQ(r.f.ComboType2[0].list(2), "开关量输出");
    EXPECT_EQ(r.wsckR_W.localPort(), b.sock.localPort());
    EXPECT_EQ(r.wsckR_W.remoteHost(), "127.0.0.4");
    EXPECT_EQ(r.wsckR_W.remotePort(), b.sock.localPort());
    ASSERT_TRUE(r.net.chosenDevice().has_value());
    EXPECT_EQ(*r.net.chosenDevice(), b.ip);

    const auto& ch = r.st.MainChannel;
    // The read-back jobs seeded on the stack, from index 0 up to JobTop, with job 100 at the
    // bottom.
    EXPECT_EQ(std::vector<std::int16_t>(ch.JobStack.begin(), ch.JobStack.begin() + ch.JobTop + 1),
              (std::vector<std::int16_t>{100, 50, 8, 28, 25, 75, 3, 23, 12, 63, 2, 1, 101, 181, 176}));
    EXPECT_TRUE(r.f.Timer1.enabled());

    // The first requests: ZigBee, internal calibration, tags, system
    // information (the first two wait and time out here).
    std::vector<std::pair<int, int>> asked;
    b.sock.setOnDataArrival([&](std::size_t) {
        if (auto d = b.sock.receive()) asked.emplace_back(u16(d->data, 10), u16(d->data, 12));
    });
    r.loop.runUntil([&] { return asked.size() >= 4; }, 10000);
    ASSERT_GE(asked.size(), 4u);
    // Jobs are taken from the top, so the first requests belong to jobs 176, 181, 101 and 1. Their
    // object and subindex match those jobs' rows in the network catalogue.
    EXPECT_EQ(asked[0], std::make_pair(14000, 1));
    EXPECT_EQ(asked[1], std::make_pair(10003, 21));
    EXPECT_EQ(asked[2], std::make_pair(10010, 2));
    EXPECT_EQ(asked[3], std::make_pair(10003, 1));
}

TEST(NetChoice, TheChosenDeviceFallingSilentResetsTheWindowWhateverTxtIpHolds) {
    DiscoveryRig r;
    Announcer a(r.loop, {127, 0, 0, 3}), b(r.loop, {127, 0, 0, 4});
    a.announce(r);
    b.announce(r);
    r.f.cmbDevice.setListIndex(0);
    // The engineer types a new address for the device.
    r.f.txtIp[3].setText("99");
    r.f.txtSeries.setText("12");
    r.f.opSingle.setValue(true);
    // A recoloured channel box and a running Timer2 are set up so the reset can be seen to undo
    // them.
    r.f.ChnlDis[12].setBackColor(ui::Color::palette(9));
    r.f.Timer2.setEnabled(true);
    r.f.Sleep_Timer.setEnabled(true);
    r.loop.advance(10999);
    b.announce(r);
    r.loop.advance(1);
    // By this tick a has been silent 11000 ms. The full reset runs even though txtIp[3] no longer
    // shows its address.
    r.net.timCheckDevice_Timer();
    EXPECT_EQ(r.f.Text2.text(), "当前设备下线");
    EXPECT_EQ(r.items(), std::vector<std::string>{"127.0.0.4"});
    EXPECT_EQ(r.f.txtIp[3].text(), "");
    EXPECT_EQ(r.f.txtSeries.text(), "");
    EXPECT_FALSE(r.f.opSingle.value());
    EXPECT_EQ(r.f.ChnlDis[12].backColor(), ui::Color::palette(15));
    EXPECT_FALSE(r.f.cmdGetSys.enabled());
    for (ui::Timer* t : {&r.f.Timer1, &r.f.Timer2, &r.f.timMscon, &r.f.Sleep_Timer}) EXPECT_FALSE(t->enabled());
    EXPECT_FALSE(r.net.chosenDevice().has_value());
    // The pump stays stopped on a device that is gone.
    const auto requests = r.st.ReadInvokeID;
    // ReadInvokeID stays unchanged over ten more seconds, so no request went out.
    r.loop.advance(10000);
    EXPECT_EQ(r.st.ReadInvokeID, requests);
}

}  // namespace
}  // namespace qmx::link::testing
