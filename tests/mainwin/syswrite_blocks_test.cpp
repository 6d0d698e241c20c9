// The system-information write blocks on the wire, and the copy of the
// window into the record that feeds them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/crc.h"
#include "syswrite_rig.h"

namespace qmx::mainwin {
namespace {

using common::Bytes;
using testing::SysWriteRig;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A block of `len` zero bytes with the given bytes placed at their offsets.
Bytes place(std::size_t len, const std::vector<std::pair<std::size_t, Bytes>>& parts) {
    // b.at throws std::out_of_range for a part that would run past len, so a misplaced table entry
    // cannot pass silently.
    Bytes b(len, 0);
    for (const auto& [at, bytes] : parts)
        for (std::size_t i = 0; i < bytes.size(); ++i) b.at(at + i) = bytes[i];
    return b;
}

// Offsets 0 to 51, written out by hand from the block layout for the
// record and boxes of `fillFixture`.
const std::vector<std::pair<std::size_t, Bytes>> kHead = {
    {0, {0x04, 0x03, 0x02, 0x01}},  // Series 0x01020304
    {4, {192, 168, 1, 10}},
    {8, {0x11}},
    {9, {0xC3, 0x11, 0x63, 0x02}},  // LineCfg/ProtoCfg of both ports
    {13, {0x14}},
    {14, {0x2C, 0x01}},
    {16, {0xFE, 0xFF}},  // TempComp -2
    {18, {0x44}},
    {19, {0xE0, 0x07, 7, 15, 8, 30, 59}},  // 2016-07-15 08:30:59
    {26, {1, 0}},
    {28, {0x85}},  // channels 0, 2 and 7
    {29, {0x50, 0xC3}},  // UDP port 50000
    {31, {0x02, 0x01}},
    {33, {3}},
    {34, {0xE8, 0x03}},
    {36, {0xFF, 0xFF}},
    {38, {0x34, 0x12}},
    {40, {0xCD, 0xAB}},
    {42, {5, 200}},
    {44, {0x05}},  // channels 8 and 10
    {45, {0x5A, 0xA5}},
    {47, {7}},
    {48, {0x40, 0x9C}},  // 40000
    {50, {0xFF, 0xFF}},  // 65535
};

// Offsets 52 to 212 of the long block.
const std::vector<std::pair<std::size_t, Bytes>> kLongTail = {
    {52, {0x5A, 0xA5}},
    {54, {0x00, 0xFC, 0x10, 0x17, 0x0F, 0x2C}},
    {60, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    {71, {0xFF, 0xFF, 0xFF, 0x7F, 0x02, 0x00, 0x00, 0x80}},  // -1, 32767, 2, -32768
    {93, {0, 1, 2, 0, 1, 2, 0, 1}},
    {101, {0x00, 0x80, 0x70, 0x11}},  // AQ -32768, 4464
    {117, {0x40, 0x9C}},  // AIUp(0) -25536
    {133, {0xFB, 0xFF}},  // AIDown(0) -5
    {149, {'A', 'B', 'C', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
           '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'}},
    {181, {'A', 'B', 0xD6, 0xD0, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F,
           0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}},
};

// The record values and box texts here produce exactly the bytes in kHead and kLongTail.
void fillFixture(SysWriteRig& r) {
    auto& s = r.st.SysInfo;
    // 0x01020304 goes out little-endian as 04 03 02 01.
    s.Series = 0x01020304;
    s.IpAddr = {192, 168, 1, 10};
    s.ModuleAddr = 0x11;
    s.PortCfg[0] = {0xC3, 0x11};
    s.PortCfg[1] = {0x63, 0x02};
    s.ADRate = 0x14;
    s.DIPrevent = {0x2C, 0x01};
    s.TempComp = -2;
    s.ColdFlags = 0x44;
    // 2016 = 0x07E0, sent as E0 07.
    s.ProdYear = 2016;
    s.ProdMonth = 7;
    s.ProdDay = 15;
    s.ProdHour = 8;
    s.ProdMinute = 30;
    s.ProdSecond = 59;
    s.MasterSlave = {1, 0};
    // Channels 0, 2 and 7 give 0x85 at offset 28. Channels 8 and 10 give 0x05 at offset 44.
    s.ChnlEnable = {1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1};
    s.UdpPort = 50000;
    s.CpuType = 0x0102;
    s.SubErr = 3;
    // 1000 = 0x03E8, sent as E8 03 at offset 34.
    s.SubIntv = 1000;
    s.SubWait = 65535;
    s.RecoverCtrl = 0x1234;
    s.RecoverInterval = 0xABCD;
    s.PacketGap = {5, 200};
    for (std::size_t i = 0; i < 11; ++i) s.SensorCode[i] = static_cast<std::uint8_t>(3 + i);
    // -32768 goes out as 00 80, and 4464 = 0x1170 as 70 11.
    s.AQPrjval = {-32768, 4464, 0, 0, 0, 0, 0, 0};

    auto& f = r.f;
    // These three boxes, not the record's SubErr, SubIntv and SubWait, fill offsets 47 to 51: 7,
    // 40000 = 0x9C40 and 65535.
    f.Text_ErrorTimeComm2.setText("7");
    f.Text_InterTimeComm2.setText("40000");
    f.Text_WaitTimeComm2.setText("65535");
    // The boxes are read as hex, so "F" becomes 0x0F at offset 58.
    const char* mac[6] = {"00", "FC", "10", "17", "F", "2C"};
    for (int i = 0; i < 6; ++i) f.txt_MAC[i].setText(mac[i]);
    for (int i = 0; i <= 10; ++i) f.prjTxt[i].setText("0");
    f.prjTxt[0].setText("-1");
    f.prjTxt[1].setText("32767");
    f.prjTxt[2].setText("2");
    f.prjTxt[3].setText("-32768");
    // Indices cycle 0, 1, 2, giving 0 1 2 0 1 2 0 1 at offsets 93 to 100.
    for (int i = 0; i < 8; ++i) {
        f.ComboType2[i].setListIndex(i % 3);
        f.txt_AIUp[i].setText("0");
        f.txt_AIDown[i].setText("0");
    }
    // -25536 has the same 16 bits as 40000, 0x9C40, sent as 40 9C.
    f.txt_AIUp[0].setText("-25536");
    f.txt_AIDown[0].setText("-5");
    // "ABC" is padded with '0' to 32 bytes at offset 149.
    f.txtDevID.setText("ABC");
    // The Chinese character takes two bytes (D6 D0), and the rest of the 32 bytes at offset 181
    // are filled with 0x1F.
    f.txtPD_Tag.setText("AB中");
}

// Frame layout: 55 55, then the command, then the payload, then the CRC over command and payload
// (low byte first), then AA AA. That is 7 bytes more than the payload.
Bytes serialFrame(std::uint8_t command, const Bytes& payload) {
    Bytes fr{0x55, 0x55, command};
    fr.insert(fr.end(), payload.begin(), payload.end());
    const std::uint16_t crc = common::CrcCheck(common::ByteView(fr).subspan(2));
    fr.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    fr.push_back(static_cast<std::uint8_t>(crc >> 8));
    fr.push_back(0xAA);
    fr.push_back(0xAA);
    return fr;
}

// Runs job 4 through the pump of the started link and returns what
// reached the device.
std::vector<Bytes> runJob4(SysWriteRig& r) {
    r.link.push(mainwin::JOB_WRITE_SYSINFO);
    // The wait ends either when a command-4 request reaches the device or when the time-out text
    // appears. settle then lets pending events finish.
    r.runUntil([&] { return !r.requests(4).empty() || r.f.Text2.text() == "通讯超时"; }, 8000);
    r.loop.settle();
    return r.requests(4);
}

TEST(SysInfoWriteFrames, LongSerialFrameCarriesBlockBytes0To212) {
    SysWriteRig r;
    r.startSerial();
    fillFixture(r);
    // Code 29 takes the long block. Code 7 below takes the short one.
    r.st.SysInfo.DeviceCode = 29;
    r.st.SysInfo.InnerVersion = 0x1000;
    auto parts = kHead;
    parts.insert(parts.end(), kLongTail.begin(), kLongTail.end());
    const Bytes block = place(213, parts);

    const auto sent = runJob4(r);
    // If the count is wrong, the log tags are printed to show why the build stopped.
    ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(r.logTags());
    const Bytes expected = serialFrame(4, block);
    // 3 header bytes + 213 block bytes + 4 trailer bytes = 220.
    ASSERT_EQ(expected.size(), 220u);
    EXPECT_EQ(sent[0], expected);
    // Both guard marks, and the checksum at frame bytes 216 and 217.
    EXPECT_EQ(sent[0][3 + 45], 0x5A);
    EXPECT_EQ(sent[0][3 + 46], 0xA5);
    EXPECT_EQ(sent[0][3 + 52], 0x5A);
    EXPECT_EQ(sent[0][3 + 53], 0xA5);
    // The CRC run over the command, the payload and its own two bytes (216 bytes in all) comes out
    // as 0.
    EXPECT_EQ(common::CrcCheck(common::ByteView(sent[0]).subspan(2, 216)), 0);
    // The device accepted it and the reply ended the wait.
    r.runUntil([&] { return r.f.Text2.text() == "设置配置信息成功"; }, 6000);
    EXPECT_EQ(r.f.Text2.text(), "设置配置信息成功");
    EXPECT_EQ(r.dev.state().mac[5], 0x2C);
    // The window keeps the identifier's characters 17 to 32 only.
    EXPECT_EQ(r.f.txtDevID.text(), std::string(16, '0'));
    EXPECT_THAT(r.logTags(), IsEmpty());
}

TEST(SysInfoWriteFrames, ShortSerialFrameIs91BytesWithZerosFrom52) {
    SysWriteRig r;
    r.startSerial();
    fillFixture(r);
    r.st.SysInfo.DeviceCode = 7;
    r.st.SysInfo.InnerVersion = 0x2000;
    // The long block's own checks do not apply to the short one.
    r.f.txt_MAC[3].setText("1G");
    r.f.ComboType2[0].setListIndex(-1);
    const auto sent = runJob4(r);
    ASSERT_EQ(sent.size(), 1u);
    // The 52 head bytes are zero-filled to 84, which makes a 91-byte frame.
    EXPECT_EQ(sent[0], serialFrame(4, place(84, kHead)));
    EXPECT_EQ(sent[0].size(), 91u);
    EXPECT_EQ(r.f.txtDevID.text(), "ABC");
    EXPECT_THAT(r.dialogs.messages(), IsEmpty());
}

// The write request of object 10003 subindex 4, built by hand: service
// 0x0D, three zero bytes, length, invoke ID, two zero bytes, object,
// subindex, offset, two zero bytes, then the payload.
Bytes writeRequest(std::uint16_t invokeId, const Bytes& payload) {
    // 18 header bytes plus the payload: 18 + 232 = 250 = 0xFA at byte 4.
    const auto len = static_cast<std::uint16_t>(18 + payload.size());
    Bytes d{0x0D, 0, 0, 0, static_cast<std::uint8_t>(len & 0xFF), static_cast<std::uint8_t>(len >> 8),
            static_cast<std::uint8_t>(invokeId & 0xFF), static_cast<std::uint8_t>(invokeId >> 8), 0, 0,
            0x13, 0x27, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
    d.insert(d.end(), payload.begin(), payload.end());
    return d;
}

TEST(SysInfoWriteFrames, NetworkPayloadsAre232And84Bytes) {
    SysWriteRig r;
    // Only the network option is set and no link is started, so the block builders are called
    // directly.
    r.f.optComm[1].setValue(true);
    fillFixture(r);
    auto parts = kHead;
    parts.insert(parts.end(), kLongTail.begin(), kLongTail.end());

    auto fix = r.netRequest();
    ASSERT_TRUE(r.sw.StoreSysInfoFix(fix));
    // The long network payload is the serial long block's 213 bytes followed by zeros up to 232.
    EXPECT_EQ(r.payloadOf(fix), place(232, parts));
    const Bytes longDatagram = writeRequest(1, r.payloadOf(fix));
    EXPECT_EQ(longDatagram.size(), 250u);
    EXPECT_EQ(longDatagram[4], 0xFA);
    // The network write leaves the DeviceID box alone.
    EXPECT_EQ(r.f.txtDevID.text(), "ABC");

    auto shortBlock = r.netRequest();
    ASSERT_TRUE(r.sw.StoreSysInfo(shortBlock));
    EXPECT_EQ(r.payloadOf(shortBlock), place(84, kHead));
    // 18 + 84 = 102.
    EXPECT_EQ(writeRequest(2, r.payloadOf(shortBlock)).size(), 102u);
}

// A build that stops sends nothing: the job ends by its time-out.
TEST(SysInfoWriteFrames, LongBlockChecksStopTheBuild) {
    struct Case {
        const char* name;
        std::function<void(app::Form1Controls&)> edit;
        // For each bad edit the case gives the box text expected, or nullptr when the build should
        // write a log line instead.
        const char* message;  // nullptr: a logged failure instead
    } cases[] = {
        {"MAC 1G", [](auto& f) { f.txt_MAC[3].setText("1G"); }, " 3号地址书写错误"},
        {"MAC blank", [](auto& f) { f.txt_MAC[0].setText(" 0"); }, " 0号地址书写错误"},
        {"MAC 100", [](auto& f) { f.txt_MAC[1].setText("100"); }, nullptr},
        {"MAC empty", [](auto& f) { f.txt_MAC[5].setText(""); }, nullptr},
        {"prjval 32768", [](auto& f) { f.prjTxt[6].setText("32768"); }, "工程校准值超出范围!"},
        {"prjval abc", [](auto& f) { f.prjTxt[10].setText("abc"); }, "工程校准值错误!"},
        {"prjval empty", [](auto& f) { f.prjTxt[0].setText(""); }, "工程校准值错误!"},
        {"prjval 2.5, a fraction", [](auto& f) { f.prjTxt[4].setText("2.5"); }, "工程校准值错误!"},
        {"prjval 1e10", [](auto& f) { f.prjTxt[0].setText("1e10"); }, nullptr},
        {"AQ kind none", [](auto& f) { f.ComboType2[7].setListIndex(-1); }, nullptr},
        {"Comm2 interval 65536", [](auto& f) { f.Text_InterTimeComm2.setText("65536"); }, nullptr},
        {"Comm2 wait -1", [](auto& f) { f.Text_WaitTimeComm2.setText("-1"); }, nullptr},
        {"Comm2 errors 256", [](auto& f) { f.Text_ErrorTimeComm2.setText("256"); }, nullptr},
        {"PD_Tag 17 Chinese", [](auto& f) { f.txtPD_Tag.setText("中中中中中中中中中中中中中中中中中"); }, nullptr},
        {"PD_Tag 33 characters", [](auto& f) { f.txtPD_Tag.setText(std::string(33, 'T')); }, nullptr},
        {"alarm limit 40000", [](auto& f) { f.txt_AIUp[2].setText("40000"); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case keeps boxes and log lines from carrying over.
        SysWriteRig r;
        r.startSerial();
        fillFixture(r);
        // Code 33, like 29 above, takes the long block, so the checks under test run.
        r.st.SysInfo.DeviceCode = 33;
        c.edit(r.f);
        // The build sends nothing, so the wait can only end on the time-out text.
        EXPECT_THAT(runJob4(r), IsEmpty());
        EXPECT_EQ(r.f.Text2.text(), "通讯超时");
        if (c.message) {
            ASSERT_EQ(r.dialogs.messages().size(), 1u);
            EXPECT_EQ(r.dialogs.messages()[0].text, c.message);
            EXPECT_THAT(r.logTags(), IsEmpty());
        } else {
            EXPECT_THAT(r.dialogs.messages(), IsEmpty());
            EXPECT_THAT(r.logTags(), ElementsAre("SetSysInfoFix(Form1)"));
        }
        // The same edit must also stop the network long build, so both links share these checks.
        auto out = r.netRequest();
        EXPECT_FALSE(r.sw.StoreSysInfoFix(out));
    }
}

TEST(SysInfoWriteFrames, MacMessageSelectsTheBadBoxTextAndLooksNoFurther) {
    SysWriteRig r;
    fillFixture(r);
    // Two boxes are bad, but only box 2, the first one checked, is reported before the build
    // stops.
    r.f.txt_MAC[2].setText("1G");
    r.f.txt_MAC[4].setText("ZZ");
    auto out = r.netRequest();
    EXPECT_FALSE(r.sw.StoreSysInfoFix(out));
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    const auto box = r.dialogs.messages()[0];
    EXPECT_EQ(box.text, " 2号地址书写错误");
    EXPECT_EQ(box.title, common::kAppTitle);
    EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
    // The offending box's whole text "1G" is selected: start 0, length 2.
    EXPECT_EQ(r.f.txt_MAC[2].selStart(), 0);
    EXPECT_EQ(r.f.txt_MAC[2].selLength(), 2);
}

}  // namespace
}  // namespace qmx::mainwin
