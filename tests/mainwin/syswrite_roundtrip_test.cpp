// Read, edit, write, read again against the simulated device over a pty:
// afterwards the device holds what the window showed, and a second read
// shows the same window. Both write blocks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "syswrite_rig.h"

namespace qmx::mainwin {
namespace {

using testing::SysWriteRig;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// What the window shows of the system information.
std::map<std::string, std::string> snapshot(app::Form1Controls& f) {
    std::map<std::string, std::string> m;
    auto text = [&](ui::TextBox& t) { m[t.displayName()] = t.text(); };
    auto item = [&](ui::ComboBox& c) { m[c.displayName()] = std::to_string(c.listIndex()); };
    for (ui::TextBox* t : {&f.txtSeries, &f.txtModuleAddr, &f.txtDIPrevent, &f.txtTempComp, &f.ScanCtrl,
                           &f.ScanInterval, &f.uPortTxt, &f.cpuTxt, &f.txtSubErr, &f.txtSubcommIntv,
                           &f.txtSubWaitTime, &f.Text_ErrorTimeComm2, &f.Text_InterTimeComm2,
                           &f.Text_WaitTimeComm2, &f.lblNUM, &f.txtPD_Tag, &f.txthardwarenum})
        text(*t);
    for (int i = 0; i < 4; ++i) text(f.txtIp[i]);
    for (int i = 0; i < 6; ++i) text(f.txt_MAC[i]);
    for (int i = 0; i <= 10; ++i) text(f.prjTxt[i]);
    for (int i = 0; i < 8; ++i) text(f.txt_AQjust[i]);
    for (int p = 0; p < 2; ++p) {
        text(f.txt_RSDataTime[p]);
        for (ui::ComboBox* c : {&f.Combo6[p], &f.Combo7[p], &f.Combo8[p], &f.Combo9[p], &f.Combo10[p], &f.ComboMS[p]})
            item(*c);
    }
    for (ui::ComboBox* c : {&f.ComboADFilter, &f.ComboADRate, &f.ComboADRate1, &f.ComboCold}) item(*c);
    for (int i = 0; i <= 10; ++i) item(f.ChnlSensor[i]);
    // A read that leaves the serial number as it was shows the series
    // without its leading zeros: the same number.
    m["txtSeries"] = std::to_string(std::stol(f.txtSeries.text()));
    m["date"] = std::to_string(f.datePicker.year()) + "-" + std::to_string(f.datePicker.month()) + "-" +
                std::to_string(f.datePicker.day());
    m["time"] = std::to_string(f.timePicker.hour()) + ":" + std::to_string(f.timePicker.minute()) + ":" +
                std::to_string(f.timePicker.second());
    return m;
}

// The entries in which two snapshots differ, as "name: before -> after".
std::vector<std::string> differences(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after) {
    std::vector<std::string> out;
    for (const auto& [k, v] : before) {
        const auto it = after.find(k);
        const std::string now = it == after.end() ? "(missing)" : it->second;
        if (now != v) out.push_back(k + ": " + v + " -> " + now);
    }
    return out;
}

// The device's fixture: values the window can show only if the write keeps
// them as they are.
void seedDevice(sim::DeviceState& d, std::uint16_t version) {
    d.sys.innerVersion = version;
    d.sys.portCfg[0] = {0x03, 0x01};  // 9600 8N1, ModbusRTU
    d.sys.portCfg[1] = {0x6C, 0x02};  // odd, 7 bits, a baud code the list lacks
    d.sys.comm2Intv = 40000;
    d.sys.comm2Wait = 0xFFFF;         // shown as 65535
    d.sys.diPrevent = {0x2C, 0x01};   // 300 ms
    d.sys.coldFlags = 0x04;           // one compensation bit only
    d.sys.adRate = 0x13;
    d.sys.masterSlave = {1, 0};
    d.aqType = {0, 1, 2, 0, 1, 2, 0, 1};
}

// The read-back of link start or the read button, to its end.
void readAll(SysWriteRig& r) {
    r.runUntil([&] { return r.st.MainChannel.JobTop == 0 && r.f.Timer1.enabled(); }, 120000);
    r.loop.advance(3000);
    // The channel services' displays are not part of this test: the AQ
    // kinds and the alarm limits are shown as they would show them.
    for (int i = 0; i < 8; ++i) {
        r.f.ComboType2[i].setListIndex(r.dev.state().aqType[static_cast<std::size_t>(i)]);
        r.f.txt_AIUp[i].setText(std::to_string(r.dev.state().aiUp[static_cast<std::size_t>(i)]));
        r.f.txt_AIDown[i].setText(std::to_string(r.dev.state().aiDown[static_cast<std::size_t>(i)]));
    }
}

void writeAll(SysWriteRig& r) {
    r.dev.clearLog();
    r.sw.cmdSetPara_Click();
    EXPECT_THAT(r.dialogs.messages(), IsEmpty());
    r.runUntil([&] { return r.f.Text2.text() == "设置配置信息成功"; }, 30000);
    EXPECT_EQ(r.f.Text2.text(), "设置配置信息成功");
    r.runUntil([&] { return r.st.MainChannel.JobTop == 0 && r.f.Timer1.enabled(); }, 30000);
}

void expectNoWriteFailures(SysWriteRig& r) {
    for (const char* tag : {"cmdSetPara_Click(Form1)", "ChangeParameter(Form1)", "SetSysInfoFix(Form1)",
                            "SetSysInfo(Form1)", "bt_MAC_Click(Form1)", "WriteNetGate(Form1)"})
        EXPECT_THAT(r.logTags(), Not(Contains(tag)));
}

TEST(SysInfoRoundTrip, LongBlockLeavesTheDeviceHoldingTheWindow) {
    SysWriteRig r;
    seedDevice(r.dev.state(), 0x2604);
    r.startSerial();
    readAll(r);
    ASSERT_EQ(r.f.txtDIPrevent.text(), "300");
    ASSERT_EQ(r.f.Text_WaitTimeComm2.text(), "65535");
    ASSERT_EQ(r.f.Combo9[1].listIndex(), -1);

    // The engineer's edits.
    r.f.txtModuleAddr.setText("5");
    r.f.Combo9[0].setListIndex(0);  // 9600 down to 1200
    r.f.Text_InterTimeComm2.setText("123");
    r.f.txtTempComp.setText("-7");
    r.f.uPortTxt.setText("50001");
    r.f.prjTxt[2].setText("-15");
    r.f.txt_AQjust[1].setText("250");
    r.f.ComboMS[1].setListIndex(1);
    r.f.txt_RSDataTime[1].setText("9");
    r.f.txtIp[3].setText("77");
    const auto shown = snapshot(r.f);

    writeAll(r);
    ASSERT_EQ(r.requests(4).size(), 1u);
    EXPECT_EQ(r.requests(4)[0].size(), 220u);
    const auto& d = r.dev.state();
    EXPECT_EQ(d.sys.moduleAddr, 5);
    EXPECT_THAT(d.sys.portCfg[0], ElementsAre(0x00, 0x01));
    EXPECT_THAT(d.sys.portCfg[1], ElementsAre(0x6C, 0x02));
    EXPECT_EQ(d.sys.comm2Intv, 123);
    EXPECT_EQ(d.sys.comm2Wait, 0xFFFF);
    EXPECT_THAT(d.sys.diPrevent, ElementsAre(0x2C, 0x01));
    EXPECT_EQ(d.sys.coldFlags, 0x04);
    EXPECT_EQ(d.sys.adRate, 0x13);
    EXPECT_EQ(d.sys.tempComp, -7);
    EXPECT_EQ(d.sys.udpPort, 50001);
    EXPECT_EQ(d.sys.ip[3], 77);
    EXPECT_THAT(d.sys.masterSlave, ElementsAre(1, 1));
    EXPECT_EQ(d.sys.packetGap[1], 9);
    EXPECT_EQ(d.prjval[2], -15);
    EXPECT_EQ(d.sys.aqPrjval[1], 250);
    EXPECT_THAT(d.aqType, ElementsAre(0, 1, 2, 0, 1, 2, 0, 1));
    expectNoWriteFailures(r);

    r.sysinfo.cmdGetSys_Click();
    readAll(r);
    EXPECT_THAT(differences(shown, snapshot(r.f)), IsEmpty());
}

TEST(SysInfoRoundTrip, ShortBlockLeavesTheDeviceHoldingTheWindow) {
    SysWriteRig r;
    seedDevice(r.dev.state(), 0x2000);
    r.startSerial();
    readAll(r);
    ASSERT_EQ(r.f.Text_WaitTimeComm2.text(), "65535");

    r.f.txtModuleAddr.setText("6");
    r.f.Combo9[0].setListIndex(1);  // 2400
    r.f.Combo6[0].setListIndex(4);  // Mark
    r.f.ComboADFilter.setListIndex(0);
    r.f.ComboADRate.setListIndex(2);
    r.f.txtDIPrevent.setText("1000");
    r.f.Text_ErrorTimeComm2.setText("4");
    r.f.ScanCtrl.setText("4660");
    r.f.txtGate[3].setText("254");
    r.f.txtSubNet[1].setText("255");
    const auto shown = snapshot(r.f);

    writeAll(r);
    ASSERT_EQ(r.requests(4).size(), 1u);
    EXPECT_EQ(r.requests(4)[0].size(), 91u);
    const auto& d = r.dev.state();
    EXPECT_EQ(d.sys.moduleAddr, 6);
    EXPECT_THAT(d.sys.portCfg[0], ElementsAre(0xC1, 0x11));
    EXPECT_THAT(d.sys.portCfg[1], ElementsAre(0x6C, 0x02));
    EXPECT_EQ(d.sys.adRate, 0x02);
    EXPECT_THAT(d.sys.diPrevent, ElementsAre(0xE8, 0x03));
    EXPECT_EQ(d.sys.comm2Err, 4);
    EXPECT_EQ(d.sys.comm2Wait, 0xFFFF);
    EXPECT_EQ(d.sys.coldFlags, 0x04);
    EXPECT_EQ(d.sys.recoverCtrl, 4660);
    expectNoWriteFailures(r);
    // The gateway went out too, as the boxes showed it: frame bytes 3 to 6
    // the gateway, 7 to 10 the subnet mask.
    ASSERT_FALSE(r.requests(78).empty());
    const common::Bytes gate = r.requests(78).back();
    ASSERT_EQ(gate.size(), 15u);
    EXPECT_EQ(common::Bytes(gate.begin() + 2, gate.begin() + 11),
              (common::Bytes{78, 127, 0, 0, 254, 255, 255, 0, 0}));
    EXPECT_THAT(d.gateway, ElementsAre(127, 0, 0, 254));
    EXPECT_THAT(d.netmask, ElementsAre(255, 255, 0, 0));

    r.sysinfo.cmdGetSys_Click();
    readAll(r);
    EXPECT_THAT(differences(shown, snapshot(r.f)), IsEmpty());
}

}  // namespace
}  // namespace qmx::mainwin
