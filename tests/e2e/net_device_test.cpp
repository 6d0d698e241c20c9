// The network link end to end against simulated devices on 127.0.0.x, on
// the virtual clock: announcements, the device list, the choice of a
// device and its whole read-back, the live poll, a device falling silent,
// late replies, strangers, and the system-information write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "link_rig.h"
#include "platform/udp_socket.h"

namespace qmx::link::testing {
namespace {

struct NetDeviceRig {
    TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    app::State st;
    common::ErrorLog log{fixedTime};
    platform::SerialPort comm1{loop};
    // No serial port is ever found here, since the port-name lookup answers an empty string for
    // every number; only the network link can run.
    Window window{loop, dialogs, log, st, comm1, [](int) { return std::string(); }, loopbackConfig()};
    app::Form1Controls& f = window.w.controls;
    link::Engine& link = window.w.link;
    mainwin::Form1SysInfo& sysinfo = window.w.sysinfo;
    mainwin::Form1SysWrite& sw = window.w.syswrite;
    platform::UdpSocket& wsckDeviceQuery = link.discoverySocket();
    // Devices are held by pointer so that the reference addDevice returns stays valid when the
    // vector grows; being the last member, they are destroyed before the window and the loop.
    std::vector<std::unique_ptr<sim::SimDevice>> devices;

    // Loads the form and starts the network link before any device exists, so the discovery socket
    // is already bound when addDevice reads its local port.
    NetDeviceRig() {
        f.load();
        window.w.shell.InitialComboBox();
        // Each of the eight output-kind combos gets the same three kinds, so list index 0 is the
        // first kind; the read-back tests expect index 0 with the unit "V".
        for (int i = 0; i < 8; ++i) {
            f.ComboType2[i].clear();
            for (const char* k : {"电压输出", "电流输出", "开关量输出"}) f.ComboType2[i].addItem(k);
        }
        // Choice 1 is the network link; StartRun_Click then works on that choice.
        f.optComm[1].setValue(true);
        link.StartRun_Click();
    }

    // A simulated device at `ip` that announces itself to the tool.
    sim::SimDevice& addDevice(const std::string& ip, const std::string& deviceId) {
        // Port 0 lets the device take any free port on its own 127.0.0.x address; it announces to
        // the tool every 3000 ms on the shared virtual clock.
        devices.push_back(std::make_unique<sim::SimDevice>(loop));
        auto& d = *devices.back();
        d.state().setDeviceId(deviceId);
        d.serveUdp({ip, 0});
        d.startAnnouncements({"127.0.0.1", wsckDeviceQuery.localPort()}, 3000);
        return d;
    }

    // Waits on the virtual loop; the default of 60 s covers a whole read-back.
    bool runUntil(const std::function<bool()>& done, platform::Millis maxMs = 60000) {
        return loop.runUntil(done, maxMs);
    }
    // Chooses item k and runs the read-back to its end.
    void choose(int k) {
        // Done when the job stack is empty (JobTop 0) and Timer1 runs again, i.e. the seeded
        // read-back ended and the poll resumed; the extra 2 s lets the poll send requests. The
        // wait's result is not checked here; the tests check what the window shows.
        f.cmbDevice.setListIndex(k);
        runUntil([&] { return st.MainChannel.JobTop == 0 && f.Timer1.enabled(); }, 60000);
        loop.advance(2000);
    }
    // Network reads in log order as (object, subindex); writes and serial traffic are left out.
    std::vector<std::pair<int, int>> reads(const sim::SimDevice& d) const {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : d.log())
            if (e.link == sim::Link::Udp && !e.write) out.emplace_back(e.object, e.subindex);
        return out;
    }
    std::vector<std::string> logTags() const { return testsupport::logTags(); }
};

// Two devices are listed in the order they announced; only the chosen one is read, and its values
// must reach the right boxes.
TEST(NetDevice, AnnouncedDevicesAreListedAndTheChosenOneIsReadWhole) {
    NetDeviceRig r;
    auto& a = r.addDevice("127.0.0.2", "02120160509000000000000000000000");
    ASSERT_TRUE(r.runUntil([&] { return r.f.cmbDevice.listCount() == 1; }, 5000));
    EXPECT_EQ(r.f.Text2.text(), "当前有设备在线,请选择设备IP");
    auto& b = r.addDevice("127.0.0.3", "02120160509000000000000000000001");
    ASSERT_TRUE(r.runUntil([&] { return r.f.cmbDevice.listCount() == 2; }, 5000));
    EXPECT_EQ(r.f.Text2.text(), "有新设备上线");
    EXPECT_EQ(r.f.cmbDevice.list(0), "127.0.0.2");
    EXPECT_EQ(r.f.cmbDevice.list(1), "127.0.0.3");

    auto& s = a.state();
    // Eleven zero and eleven full points: the zero points show in ChnlDis[11..21] and the full
    // points in ChnlDis[22..32], so zero[10] = -110 lands in ChnlDis[21] and full[10] = 910 in
    // ChnlDis[32]; temperatures start at ChnlDis[0].
    s.zero = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, -110};
    s.full = {900, 901, 902, 903, 904, 905, 906, 907, 908, 909, 910};
    s.temperature = {2500, 2501, 2502, 2503, 2504, 2505, 2506, 2507, 2508, 2509, 2510};
    s.prjval[3] = -42;
    s.innerCal[2] = 77;
    s.lamps[4] = 1;
    s.aiAlarm = 0x04;
    s.aiDown[2] = -300;
    s.setWeekDay(4);
    s.zigbee[0] = 1;
    r.choose(0);

    // Every item of the device, in the order of the seed list (the kinds'
    // reply queues the AQ zero/full and switch-output reads), then the poll.
    const std::vector<std::pair<int, int>> seeded{
        {14000, 1},  {10003, 21}, {10010, 2},  {10003, 1},  {10003, 2},  {107, 0},    {10003, 5},  {10003, 10},
        {10003, 3},  {14000, 5},  {10003, 16}, {10003, 17}, {10003, 15}, {10003, 19}, {10003, 4},  {10003, 20}};
    const auto asked = r.reads(a);
    // The 16 seeded reads and at least two poll reads after them.
    ASSERT_GE(asked.size(), seeded.size() + 2);
    const std::vector<std::pair<int, int>> first(asked.begin(), asked.begin() + 16);
    EXPECT_EQ(first, seeded);
    // Compared as a set, so the number of poll rounds and their order do not matter.
    std::set<std::pair<int, int>> polled(asked.begin() + 16, asked.end());
    EXPECT_EQ(polled, (std::set<std::pair<int, int>>{{10003, 9}, {10003, 13}}));
    // The device that was never chosen got no request at all.
    EXPECT_TRUE(r.reads(b).empty());

    // What the window shows. Device code 7, made 2016-05-09, series 12.
    EXPECT_EQ(r.f.lblNUM.text(), "95201605090012");
    EXPECT_EQ(r.f.txtSeries.text(), "0012");
    EXPECT_EQ(r.f.txtModuleAddr.text(), "1");
    EXPECT_EQ(r.f.ChnlDis[11].text(), "100");
    EXPECT_EQ(r.f.ChnlDis[21].text(), "-110");
    EXPECT_EQ(r.f.ChnlDis[32].text(), "910");
    EXPECT_EQ(r.f.ChnlDis[0].text(), "2500");
    EXPECT_EQ(r.f.prjTxt[3].text(), "-42");
    EXPECT_EQ(r.f.txt_LeiCkeck[2].text(), "77");
    EXPECT_EQ(r.f.LightState[4].backColor(), ui::colors::Green);
    // The week day is read before the date, which then selects its own
    // (2024-03-05, a Tuesday).
    EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), 1);
    EXPECT_EQ(r.f.clkDate.year(), 2024);
    EXPECT_EQ(r.f.txt_MAC[1].text(), "FC");
    EXPECT_EQ(r.f.txtGate[0].text(), "127");
    EXPECT_EQ(r.f.txt_HardAddr.text(), "1");
    EXPECT_EQ(r.f.ComboType2[0].listIndex(), 0);
    EXPECT_EQ(r.f.lbl_unit0[0].caption(), "V");
    EXPECT_EQ(r.f.txt_AIDown[2].text(), "-300");
    EXPECT_EQ(r.f.sapAI[2].backColor(), ui::colors::Red);
    EXPECT_EQ(r.f.sapAI[1].backColor(), ui::colors::White);
    // The ZigBee record is shown on its page, which comes alive.
    EXPECT_EQ(r.window.w.pages.windows.zigbee.Combo_zlogic.listIndex(), 1);
    EXPECT_TRUE(r.window.w.pages.windows.zigbee.Cmd_WritezParam.enabled());
    // Text4 shows the count of decoded network replies.
    EXPECT_EQ(r.f.Text4.text(), std::to_string(r.st.NetReplyCount));
    // An empty error log: no reply was refused or unmatched.
    EXPECT_TRUE(r.logTags().empty()) << ::testing::PrintToString(r.logTags());
}

// Silence from the chosen device clears its list entry, its values and both timers, and no request
// reaches it after that.
TEST(NetDevice, TheChosenDeviceFallingSilentStopsEverything) {
    NetDeviceRig r;
    auto& a = r.addDevice("127.0.0.2", "0212016050900000");
    r.addDevice("127.0.0.3", "0212016050900001");
    ASSERT_TRUE(r.runUntil([&] { return r.f.cmbDevice.listCount() == 2; }, 5000));
    r.choose(0);
    ASSERT_NE(r.f.lblNUM.text(), "");
    a.stopAnnouncements();
    const auto silentSince = r.loop.now();
    ASSERT_TRUE(r.runUntil([&] { return r.f.cmbDevice.listCount() == 1; }, 30000));
    // At least 8 s must pass from the last announcement, counting that it may have come up to 3 s
    // before the silence began.
    EXPECT_GE(r.loop.now() - silentSince, 8000);  // heard last up to 3 s before
    EXPECT_EQ(r.f.Text2.text(), "当前设备下线");
    EXPECT_EQ(r.f.cmbDevice.list(0), "127.0.0.3");
    EXPECT_EQ(r.f.lblNUM.text(), "");
    EXPECT_EQ(r.f.ChnlDis[11].text(), "");
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Timer2.enabled());
    const auto before = a.log().size();
    r.loop.advance(20000);
    EXPECT_EQ(a.log().size(), before);

    // The other device can be chosen and read.
    r.choose(0);
    EXPECT_EQ(r.f.lblNUM.text(), "95201605090012");
    EXPECT_EQ(r.f.txtIp[3].text(), "3");
}

// A reply held back while later requests went out must still be decoded as the answer to the
// request that asked for it.
TEST(NetDevice, ALateReplyIsDecodedUnderItsOwnRequest) {
    NetDeviceRig r;
    auto& a = r.addDevice("127.0.0.2", "0212016050900000");
    a.state().zero = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    a.state().temperature = {2500, 2501, 2502, 2503, 2504, 2505, 2506, 2507, 2508, 2509, 2510};
    // The zero values come back two seconds late, after several later
    // requests (the full values among them) have gone out.
    a.faults().setUdp(10003, 2, sim::Fault::delay(2000));
    ASSERT_TRUE(r.runUntil([&] { return r.f.cmbDevice.listCount() == 1; }, 5000));
    r.choose(0);
    EXPECT_EQ(r.f.ChnlDis[11].text(), "5");
    EXPECT_EQ(r.f.ChnlDis[21].text(), "15");
    EXPECT_EQ(r.f.ChnlDis[22].text(), "0");
    EXPECT_EQ(r.f.ChnlDis[0].text(), "2500");
    EXPECT_EQ(r.st.ZeroPoint[0], 5);
    EXPECT_TRUE(r.logTags().empty()) << ::testing::PrintToString(r.logTags());
}

// Replies that come from an address other than the chosen device's are dropped: their displays
// stay empty and they are not counted.
TEST(NetDevice, RepliesFromAnotherAddressChangeNothing) {
    NetDeviceRig r;
    auto& a = r.addDevice("127.0.0.2", "0212016050900000");
    a.faults().setUdp(10003, 1, sim::Fault::fromOtherAddress());
    a.faults().setUdp(10003, 2, sim::Fault::fromOtherAddress("127.0.0.5:0"));
    ASSERT_TRUE(r.runUntil([&] { return r.f.cmbDevice.listCount() == 1; }, 5000));
    r.choose(0);
    EXPECT_EQ(r.f.lblNUM.text(), "");
    EXPECT_EQ(r.f.ChnlDis[11].text(), "");
    // Everything else arrived and was counted.
    EXPECT_EQ(r.f.ChnlDis[22].text(), "0");  // the first full point
    int answered = 0;
    for (const auto& e : a.log()) answered += e.link == sim::Link::Udp && !e.reply.empty();
    // The reply count stays below the number of replies the device sent, by the dropped ones.
    EXPECT_LT(r.st.NetReplyCount, answered);
}

// The user block's file name comes from the device ID with path separators left out, so "../x"
// gives "..x.DAT" and an empty ID gives ".DAT"; no file is made in the parent directory.
TEST(NetDevice, HostileDeviceIdsKeepTheUserBlockInTheWorkingDirectory) {
    struct {
        const char* id;
        const char* file;
    } cases[] = {{"../x", "..x.DAT"}, {"a/b", "ab.DAT"}, {"", ".DAT"}};
    for (const auto& [id, file] : cases) {
        // A new rig for each case, with a new working directory, so each case finds exactly one
        // .DAT file.
        NetDeviceRig r;
        r.addDevice("127.0.0.2", "0212016050900000");
        ASSERT_TRUE(r.runUntil([&] { return r.f.cmbDevice.listCount() == 1; }, 5000));
        r.choose(0);
        r.f.txtDevID.setText(id);
        // Pushes the read straight onto the main job stack, as the window's own button would.
        r.st.MainChannel.push(NET_JOB_READ_USERBLOCK);
        r.runUntil([&] { return r.f.Text2.text() == "正在将数据写入文件，请等待……"; }, 5000);
        // 11 s lets the file be written and the request time out, which resumes Timer1.
        r.loop.advance(11000);
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::current_path()))
            if (e.path().filename().string().ends_with(".DAT")) files.push_back(e.path().filename().string());
        ASSERT_EQ(files.size(), 1u) << id;
        EXPECT_EQ(files[0], file);
        EXPECT_GT(std::filesystem::file_size(files[0]), 0u);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path().parent_path() / "x.DAT"));
        EXPECT_TRUE(r.f.Timer1.enabled());  // resumed by the time-out
    }
}

TEST(NetDevice, SystemInformationIsWrittenOverTheNetwork) {
    // The written block's length depends on the device's inner version: 18 header bytes plus 232
    // for 0x2604, plus 84 for 0x2000.
    for (std::uint16_t version : {std::uint16_t{0x2604}, std::uint16_t{0x2000}}) {
        SCOPED_TRACE(version);
        NetDeviceRig r;
        auto& a = r.addDevice("127.0.0.2", "0212016050900000");
        a.state().sys.innerVersion = version;
        ASSERT_TRUE(r.runUntil([&] { return r.f.cmbDevice.listCount() == 1; }, 5000));
        r.choose(0);
        ASSERT_EQ(r.f.txtModuleAddr.text(), "1");
        // The channel services' displays are not part of this test: the AQ
        // kinds and the alarm limits are shown as they would show them.
        for (int i = 0; i < 8; ++i) {
            r.f.ComboType2[i].setListIndex(0);
            r.f.txt_AIUp[i].setText("0");
            r.f.txt_AIDown[i].setText("0");
        }
        r.f.txtModuleAddr.setText("9");
        r.f.txtTempComp.setText("-3");
        // Clears the device log, so only the traffic of this write is looked at.
        a.clearLog();
        r.sw.cmdSetPara_Click();
        for (const auto& m : r.dialogs.messages()) ADD_FAILURE() << m.text;
        // The first wait ends when the device holds the new address, the second when the pump is
        // idle again and the poll runs.
        r.runUntil([&] { return a.state().sys.moduleAddr == 9; }, 30000);
        r.runUntil([&] { return r.st.MainChannel.JobTop == 0 && r.f.Timer1.enabled(); }, 30000);
        EXPECT_EQ(a.state().sys.moduleAddr, 9);
        EXPECT_EQ(a.state().sys.tempComp, -3);
        bool wrote = false;
        for (const auto& e : a.log())
            if (e.link == sim::Link::Udp && e.write && e.object == 10003 && e.subindex == 4) {
                wrote = true;
                EXPECT_EQ(e.request.size(), 18u + (version == 0x2604 ? 232u : 84u));
                EXPECT_EQ(e.reply.empty() ? 0 : e.reply[0], 0x4D);
            }
        EXPECT_TRUE(wrote);
        // Read back, the window shows what was written.
        r.sysinfo.cmdGetSys_Click();
        r.runUntil([&] { return r.st.MainChannel.JobTop == 0 && r.f.Timer1.enabled(); }, 30000);
        r.loop.advance(2000);
        EXPECT_EQ(r.f.txtModuleAddr.text(), "9");
        EXPECT_EQ(r.f.txtTempComp.text(), "-3");
    }
}

}  // namespace
}  // namespace qmx::link::testing
