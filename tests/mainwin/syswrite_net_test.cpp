// The write-back over the network link against the simulated device on
// loopback: the write requests as they reach the device, a read, edit,
// write, read round trip, and the DeviceID/PD_Tag write that sends back the
// block read just before it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "syswrite_rig.h"

namespace qmx::mainwin {
namespace {

using common::Bytes;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The window of the serial rig on the network link, the device on loopback.
struct NetSysRig : testing::SysWriteRig {
    // Network start, the device announces itself and is chosen; the read
    // sequence runs to its end.
    void connect() {
        startNetwork("127.0.0.4");
        readAll();
    }

    void readAll() {
        loop.runUntil([&] { return st.MainChannel.JobTop == 0 && f.Timer1.enabled(); }, 120000);
        loop.advance(2000);
        for (int i = 0; i < 8; ++i) {
            f.ComboType2[i].setListIndex(dev.state().aqType[static_cast<std::size_t>(i)]);
            f.txt_AIUp[i].setText(std::to_string(dev.state().aiUp[static_cast<std::size_t>(i)]));
            f.txt_AIDown[i].setText(std::to_string(dev.state().aiDown[static_cast<std::size_t>(i)]));
        }
    }

    // Write requests the device received for one object and subindex.
    std::vector<Bytes> writes(int object, int subindex) const {
        std::vector<Bytes> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Udp && e.write && e.object == object && e.subindex == subindex)
                out.push_back(e.request);
        return out;
    }
    // Object/subindex of every UDP request, "r" or "w" in front, in order.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Udp)
                out.push_back(std::string(e.write ? "w" : "r") + std::to_string(e.object) + "/" +
                              std::to_string(e.subindex));
        return out;
    }
};

// The write request header of object 10003 subindex 4, written out by hand.
Bytes sysInfoWriteHeader(std::uint16_t length, std::uint16_t invokeId) {
    return {0x0D, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(invokeId & 0xFF), static_cast<std::uint8_t>(invokeId >> 8), 0x00, 0x00,
            0x13, 0x27, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
}

TEST(SysInfoNetwork, RoundTripOfTheLongBlock) {
    NetSysRig r;
    auto& d = r.dev.state();
    d.sys.comm2Wait = 0xFFFF;
    d.sys.diPrevent = {0x2C, 0x01};
    d.sys.coldFlags = 0x04;
    d.sys.portCfg[1] = {0x6C, 0x02};
    r.connect();
    ASSERT_EQ(r.f.Text_WaitTimeComm2.text(), "65535");
    ASSERT_EQ(r.f.txtDIPrevent.text(), "300");

    r.f.txtModuleAddr.setText("9");
    r.f.Combo9[0].setListIndex(0);
    r.f.txtTempComp.setText("-3");
    r.f.prjTxt[4].setText("321");
    r.f.Text_InterTimeComm2.setText("1234");
    r.dev.clearLog();
    r.sw.cmdSetPara_Click();
    EXPECT_THAT(r.dialogs.messages(), IsEmpty());
    ASSERT_TRUE(r.loop.runUntil([&] { return r.f.Text2.text() == "写系统参数成功"; }, 30000));

    const auto sent = r.writes(10003, 4);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 250u);
    const Bytes header(sent[0].begin(), sent[0].begin() + 18);
    EXPECT_EQ(header, sysInfoWriteHeader(250, static_cast<std::uint16_t>(r.st.WriteInvokeID)));
    const Bytes payload(sent[0].begin() + 18, sent[0].end());
    EXPECT_EQ(payload[45], 0x5A);
    EXPECT_EQ(payload[52], 0x5A);
    EXPECT_EQ(Bytes(payload.begin() + 213, payload.end()), Bytes(19, 0));

    EXPECT_EQ(d.sys.moduleAddr, 9);
    EXPECT_EQ(d.sys.portCfg[0][0] & 0x0F, 0);
    EXPECT_THAT(d.sys.portCfg[1], ElementsAre(0x6C, 0x02));
    EXPECT_EQ(d.sys.tempComp, -3);
    EXPECT_EQ(d.prjval[4], 321);
    EXPECT_EQ(d.sys.comm2Intv, 1234);
    EXPECT_EQ(d.sys.comm2Wait, 0xFFFF);
    EXPECT_THAT(d.sys.diPrevent, ElementsAre(0x2C, 0x01));
    EXPECT_EQ(d.sys.coldFlags, 0x04);
    // The network write leaves the DeviceID box as it was composed from the
    // read: code 7, made 2016-05-09, series 12.
    EXPECT_EQ(r.f.txtDevID.text(), "00000000000000000095201605090012");
    for (const char* tag : {"cmdSetPara_Click(Form1)", "ChangeParameter(Form1)", "StoreSysInfoFix(Form1)"})
        EXPECT_THAT(r.logTags(), Not(Contains(tag)));

    // Read again: the window shows what was written.
    const std::string shownDi = r.f.txtDIPrevent.text();
    r.sysinfo.cmdGetSys_Click();
    r.readAll();
    EXPECT_EQ(r.f.txtModuleAddr.text(), "9");
    EXPECT_EQ(r.f.Combo9[0].listIndex(), 0);
    EXPECT_EQ(r.f.txtTempComp.text(), "-3");
    EXPECT_EQ(r.f.prjTxt[4].text(), "321");
    EXPECT_EQ(r.f.Text_InterTimeComm2.text(), "1234");
    EXPECT_EQ(r.f.Text_WaitTimeComm2.text(), "65535");
    EXPECT_EQ(r.f.txtDIPrevent.text(), shownDi);
}

TEST(SysInfoNetwork, TagWriteSendsBackTheBlockReadJustBeforeIt) {
    NetSysRig r;
    auto& d = r.dev.state();
    for (std::size_t i = 64; i < 82; ++i) d.deviceTag[i] = static_cast<std::uint8_t>(0xA0 + i - 64);
    r.connect();
    r.f.txthardwarenum.setText("ABCDEFGHIJKLMNO");
    r.f.txtPD_Tag.setText("站1");
    // A device slower than the pump's tick.
    r.dev.faults().setUdp(10010, 2, sim::Fault::delay(1500));
    r.dev.clearLog();
    r.sw.cmdSetPara_Vk();
    // The production sequence: the tag read holds the pump, the tag write
    // follows it at once.
    ASSERT_TRUE(r.loop.runUntil([&] { return !r.writes(10010, 1).empty(); }, 120000));
    const auto reqs = r.requests();
    const auto w = std::find(reqs.begin(), reqs.end(), "w10010/1");
    ASSERT_NE(w, reqs.begin());
    EXPECT_EQ(*(w - 1), "r10010/2");

    const Bytes sent = r.writes(10010, 1)[0];
    ASSERT_EQ(sent.size(), 18u + 82u);
    Bytes want(82, 0);
    const std::string id = r.f.txtDevID.text();
    ASSERT_EQ(id.size(), 32u);
    for (std::size_t i = 0; i < 32; ++i) want[i] = static_cast<std::uint8_t>(id[i]);
    for (std::size_t i = 32; i < 64; ++i) want[i] = 0x20;
    want[32] = 0xD5;  // 站 in code page 936
    want[33] = 0xBE;
    want[34] = '1';
    for (std::size_t i = 64; i < 82; ++i) want[i] = static_cast<std::uint8_t>(0xA0 + i - 64);
    EXPECT_EQ(Bytes(sent.begin() + 18, sent.end()), want);
    EXPECT_EQ(Bytes(d.deviceTag.begin(), d.deviceTag.end()), want);
    EXPECT_THAT(r.logTags(), Not(Contains("StorePDTag(Form1)")));
}

TEST(SysInfoNetwork, TagWriteWithoutItsReadSendsNothingAndSaysSo) {
    NetSysRig r;
    r.connect();
    r.f.txthardwarenum.setText("ABCDEFGHIJKLMNO");
    r.dev.faults().setUdp(10010, 2, sim::Fault::drop());
    const auto before = r.dev.state().deviceTag;
    r.dev.clearLog();
    r.sw.cmdSetPara_Vk();
    ASSERT_TRUE(r.loop.runUntil([&] { return r.f.Text2.text() == kNoTagBlockText; }, 120000));
    r.loop.runUntil([&] { return r.st.MainChannel.JobTop == 0; }, 120000);
    EXPECT_THAT(r.writes(10010, 1), IsEmpty());
    // The device's own bytes after the two texts stay as they were.
    EXPECT_TRUE(std::equal(before.begin() + 64, before.end(), r.dev.state().deviceTag.begin() + 64));
}

}  // namespace
}  // namespace qmx::mainwin
