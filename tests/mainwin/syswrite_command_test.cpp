// The write button: its checks, the serial number and DeviceID it composes,
// the job sequences it leaves on the stack; the MAC and gateway buttons and
// their requests; DeviceID and PD_Tag requests and replies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/crc.h"
#include "common/device_constants.h"
#include "record_text.h"
#include "syswrite_rig.h"
#include "wire_bytes.h"

namespace qmx::mainwin {
namespace {

using common::Bytes;
using testing::SysWriteRig;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A window the write button accepts: every box filled, a hardware number
// of 15 characters, production date 9 May 2016, series 12.
void readyToWrite(SysWriteRig& r) {
    auto& f = r.f;
    f.txthardwarenum.setText("ABCDEFGHIJKLMNO");
    f.datePicker.setDate(2016, 5, 9);
    f.timePicker.setTime(8, 30, 0);
    f.txtSeries.setText("12");
    f.txtModuleAddr.setText("1");
    for (auto* t : {&f.uPortTxt, &f.cpuTxt, &f.txtSubErr, &f.txtSubcommIntv, &f.txtSubWaitTime, &f.ScanCtrl,
                    &f.ScanInterval, &f.txtDIPrevent, &f.txtTempComp, &f.Text_ErrorTimeComm2,
                    &f.Text_InterTimeComm2, &f.Text_WaitTimeComm2})
        t->setText("1");
    f.txt_RSDataTime[0].setText("5");
    f.txt_RSDataTime[1].setText("5");
    f.ComboCold.setListIndex(0);
    for (int i = 0; i <= 10; ++i) f.prjTxt[i].setText("0");
    for (int i = 0; i < 8; ++i) {
        f.txt_AQjust[i].setText("0");
        f.txt_AIUp[i].setText("0");
        f.txt_AIDown[i].setText("0");
    }
    for (int i = 0; i < 6; ++i) f.txt_MAC[i].setText("0");
    for (int i = 0; i < 4; ++i) {
        f.txtIp[i].setText("10");
        f.txtGate[i].setText("1");
        f.txtSubNet[i].setText("255");
    }
    f.ophandornot[0].setValue(true);  // MAC by hand: the boxes as they are
    // The window on screen as after a device's read, a sensor-type option
    // and an AQ setting option chosen, every AQ kind selected: the
    // sequences that run the sensor-type and AQ-kind writes as steps queue
    // them, and the long block has every kind to send.
    f.show();
    f.opSingle.setEnabled(true);
    f.opSingle.setValue(true);
    f.OpAqSingle.setEnabled(true);
    f.OpAqUnion.setEnabled(true);
    f.OpAqUnion.setValue(true);
    for (int i = 0; i < 8; ++i) f.ComboType2[i].setListIndex(0);
    r.st.SysInfo.DeviceCode = 7;
    r.st.SysInfo.InnerVersion = 0x2604;
}

using Stack = std::vector<std::int16_t>;

TEST(WriteCommand, SequencesByLinkBlockAndOptionalJobs) {
    struct Case {
        const char* name;
        int link;  // 0 serial, 1 network, -1 neither
        std::uint8_t code;
        std::uint16_t version;
        std::function<void(SysWriteRig&)> setup;
        Stack want;
    } cases[] = {
        {"serial, single block", 0, 7, 0x2604, {}, {8, 4}},
        {"serial, single block, voltage channel, values not read", 0, 7, 0x2604,
         [](auto& r) { r.st.SysInfo.SensorCode[3] = 24; }, {8, 90, 89, 4}},
        {"serial, single block, current channel, values read", 0, 7, 0x2604,
         [](auto& r) {
             r.st.SysInfo.SensorCode[0] = 2;
             r.st.AIMixFromDevice = true;  // this device's own reply 89 came
         },
         {8, 90, 4}},
        {"serial, voltage type on channel 9 only", 0, 7, 0x2604, [](auto& r) { r.st.SysInfo.SensorCode[9] = 1; },
         {8, 4}},
        {"network, single block", 1, 29, 0x1000, {}, {100, 4}},
        {"neither, single block: stack untouched", -1, 33, 0, {}, {8, 1, 2}},
        {"serial, separate writes", 0, 7, 0x2000, {}, {8, 15, 4, 39, 38, 51, 5, 76}},
        {"network, separate writes", 1, 7, 0x1006, {}, {100, 101, 4, 28, 29, 51, 5, 76}},
        {"neither, separate writes: the gateway job only", -1, 7, 0x2553, {}, {8, 1, 2, 76}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SysWriteRig r;
        readyToWrite(r);
        r.f.optComm[0].setValue(false);
        if (c.link >= 0) r.f.optComm[c.link].setValue(true);
        r.st.SysInfo.DeviceCode = c.code;
        r.st.SysInfo.InnerVersion = c.version;
        r.st.MainChannel.seed(channels::JOB_CIRCULAR_READ, {1, 2});
        r.st.JobArg = 5;
        if (c.setup) c.setup(r);
        r.sw.cmdSetPara_Click();
        EXPECT_THAT(r.stack(), ElementsAreArray(c.want));
        // The MAC write of the single-block sequence resets the argument
        // when it is queued, and only then.
        EXPECT_EQ(r.st.JobArg, c.link >= 0 && common::UseSysInfoFix(c.code, c.version) ? 0 : 5);
        EXPECT_EQ(r.f.Text2.text(), kWritingSysInfoText);
        EXPECT_EQ(r.st.PdTagToSend, c.link == 1 && c.version <= 0x2553 && c.code != 29 ? -1 : 0);
        EXPECT_THAT(r.dialogs.messages(), IsEmpty());
        EXPECT_THAT(r.logTags(), IsEmpty());
    }
}

// One rule chooses both the sequence and the block job 4 sends.
TEST(WriteCommand, VersionBoundsOfTheSingleBlockSequence) {
    struct Case {
        std::uint8_t code;
        std::uint16_t version;
        bool single;
    } cases[] = {
        {7, 0x1006, false}, {7, 0x1007, false}, {7, 0x1106, false}, {7, 0x1107, true}, {7, 0x1FFF, true},
        {7, 0x2000, false}, {7, 0x2553, false}, {7, 0x2554, true},  {7, 0xFFFF, true}, {29, 0x1000, true},
        {33, 0, true},      {0, 0, false},
    };
    for (const auto& c : cases) {
        SysWriteRig r;
        readyToWrite(r);
        r.st.SysInfo.DeviceCode = c.code;
        r.st.SysInfo.InnerVersion = c.version;
        r.sw.cmdSetPara_Click();
        const Stack single{8, 4};
        EXPECT_EQ(r.stack() == single, c.single) << int(c.code) << " " << std::hex << c.version;
    }
}

// A check that stops the command leaves everything as it was: the stack,
// the serial number and DeviceID it would compose, the record (the sensor
// types and AQ values it would copy included) and the status line.
TEST(WriteCommand, ChecksStopWithTheStackTheWindowAndTheRecordUntouched) {
    struct Case {
        const char* name;
        std::function<void(SysWriteRig&)> edit;
        std::string message, title;
    } cases[] = {
        {"hardware number of 13", [](auto& r) { r.f.txthardwarenum.setText("ABCDEFGHIJKLM"); }, "硬件版号位数不正确",
         common::kAppTitle},
        {"hardware number of 16", [](auto& r) { r.f.txthardwarenum.setText("ABCDEFGHIJKLMNOP"); },
         "硬件版号位数不正确", common::kAppTitle},
        {"empty engineering value (before the completeness check)",
         [](auto& r) {
             r.f.prjTxt[4].setText("");
             r.f.txt_MAC[0].setText("");
         },
         "工程校准值错误！", "提示"},
        {"engineering value 32768", [](auto& r) { r.f.prjTxt[10].setText("32768"); }, "工程校准值超出范围!", "提示"},
        {"engineering value -32769", [](auto& r) { r.f.prjTxt[0].setText("-32769"); }, "工程校准值超出范围!", "提示"},
        {"engineering value 2.7", [](auto& r) { r.f.prjTxt[3].setText("2.7"); }, "工程校准值错误！", "提示"},
        {"an empty MAC box", [](auto& r) { r.f.txt_MAC[2].setText(""); }, "部分参数为空，不能写入！请核查后再操作",
         common::kAppTitle},
        {"an empty port-2 wait", [](auto& r) { r.f.Text_WaitTimeComm2.setText(""); },
         "部分参数为空，不能写入！请核查后再操作", common::kAppTitle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SysWriteRig r;
        readyToWrite(r);
        r.st.MainChannel.seed(channels::JOB_CIRCULAR_READ, {1, 2});
        r.f.lblNUM.setText("old");
        r.f.txtDevID.setText("old ID");
        // What the command would copy into the record before its checks.
        r.f.ChnlSensor[5].setListIndex(17);
        r.f.txt_AQjust[0].setText("13");
        const std::string record = testing::recordText(r.st.SysInfo);
        const std::string status = r.f.Text2.text();
        c.edit(r);
        r.sw.cmdSetPara_Click();
        EXPECT_THAT(r.stack(), ElementsAre(8, 1, 2));
        ASSERT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_EQ(r.dialogs.messages()[0].text, c.message);
        EXPECT_EQ(r.dialogs.messages()[0].title, c.title);
        EXPECT_EQ(r.f.lblNUM.text(), "old");
        EXPECT_EQ(r.f.txtDevID.text(), "old ID");
        EXPECT_EQ(testing::recordText(r.st.SysInfo), record);
        EXPECT_EQ(r.f.Text2.text(), status);
        EXPECT_THAT(r.logTags(), IsEmpty());
    }
}

// The AQ values are read as their own write reads them: a whole number as
// it stands, up to the bounds of 16 bits (a value beyond
// them, a fraction or a word is refused: RefusedWrite in
// syswrite_refuse_test.cpp).
TEST(WriteCommand, EngineeringValuesAtTheLimitsPassAndAQValuesTakeTheirBounds) {
    SysWriteRig r;
    readyToWrite(r);
    r.f.prjTxt[0].setText("32767");
    r.f.prjTxt[1].setText(" -32768 ");
    r.f.prjTxt[2].setText("1e2");
    r.f.txt_AQjust[0].setText("13");
    r.f.txt_AQjust[1].setText("0");
    r.f.txt_AQjust[2].setText("-32768");
    r.f.txt_AQjust[3].setText(" -2 ");
    r.f.txt_AQjust[4].setText("32767");
    r.f.txt_AQjust[5].setText("1e2");
    r.f.txt_AQjust[6].setText("+7");
    r.f.ChnlSensor[5].setListIndex(17);
    r.f.ChnlSensor[6].setListIndex(-1);
    r.st.SysInfo.SensorCode[6] = 9;
    r.sw.cmdSetPara_Click();
    EXPECT_THAT(r.dialogs.messages(), IsEmpty());
    EXPECT_THAT(r.st.SysInfo.AQPrjval, ElementsAre(13, 0, -32768, -2, 32767, 100, 7, 0));
    EXPECT_EQ(r.st.SysInfo.SensorCode[5], 17);
    EXPECT_EQ(r.st.SysInfo.SensorCode[6], 9);
    EXPECT_THAT(r.stack(), ElementsAre(8, 4));
}

TEST(WriteCommand, SerialNumberAndDeviceIdUseTheTypesOwnPrefix) {
    struct Case {
        std::uint8_t code;
        std::string hardware, serial, deviceId;
    } cases[] = {
        {7, "ABCDEFGHIJKLMNO", "95201605090012", "0ABCDEFGHIJKLMNO0095201605090012"},
        {12, "ABCDEFGHIJKLMN", "196201605090012", "00ABCDEFGHIJKLMN0196201605090012"},
        {16, "ABCDEFGHIJKLMNO", "129201605090012", "0ABCDEFGHIJKLMNO0129201605090012"},
        {29, "ABCDEFGHIJKLMNO", "188201605090012", "0ABCDEFGHIJKLMNO0188201605090012"},
        {33, "ABCDEFGHIJKLMNO", "181201605090012", "0ABCDEFGHIJKLMNO0181201605090012"},
        {4, "ABCDEFGHIJKLMNO", "90201605090012", "02" + std::string(16, '0') + "90201605090012"},
        {200, "ABCDEFGHIJKLMNO", "87201605090012", "0ABCDEFGHIJKLMNO0087201605090012"},
    };
    for (const auto& c : cases) {
        SysWriteRig r;
        readyToWrite(r);
        r.st.SysInfo.DeviceCode = c.code;
        r.f.txthardwarenum.setText(c.hardware);
        r.sw.cmdSetPara_Click();
        EXPECT_EQ(r.f.lblNUM.text(), c.serial) << int(c.code);
        EXPECT_EQ(r.f.txtDevID.text(), c.deviceId) << int(c.code);
    }
}

TEST(WriteCommand, ASecondPressReplacesTheRestOfTheFirstSequence) {
    SysWriteRig r;
    readyToWrite(r);
    r.st.SysInfo.InnerVersion = 0x2000;
    r.sw.cmdSetPara_Click();
    r.st.MainChannel.JobTop = 3;  // three jobs of the first sequence ran
    r.st.SysInfo.InnerVersion = 0x2604;
    r.sw.cmdSetPara_Click();
    EXPECT_THAT(r.stack(), ElementsAre(8, 4));
}

TEST(WriteCommand, ProductionVariantSequences) {
    SysWriteRig r;
    readyToWrite(r);
    r.sw.cmdSetPara_Vk();
    // 36 (MAC) and 5 on top of the sequence; AQ pair write armed.
    EXPECT_THAT(r.stack(), ElementsAre(8, 7, 6, 4, 15, 17, 39, 38, 34, 34, 51, 5, 36));
    EXPECT_EQ(r.st.AQPairWrite, -1);

    SysWriteRig n;
    readyToWrite(n);
    n.f.optComm[1].setValue(true);
    n.sw.cmdSetPara_Vk();
    EXPECT_THAT(n.stack(), ElementsAre(100, 7, 6, 101, 4, 102, 101, 28, 29, 18, 18, 51, 5, 26));
    EXPECT_EQ(n.st.PdTagToSend, -1);
    EXPECT_EQ(n.f.txtDevID.text(), "0ABCDEFGHIJKLMNO0095201605090012");
}

// The device's mixed zero/full block: in each of the four groups of 16
// channels the first 8 hold 4-byte values, the rest zero; then the base.
Bytes mixBlock() {
    Bytes b(260, 0);
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t i = 0; i < 8; ++i)
            for (std::size_t k = 0; k < 4; ++k) b[64 * g + 4 * i + k] = static_cast<std::uint8_t>(0x10 * g + i + k);
    b[256] = 0x0D, b[257] = 0x0C, b[258] = 0x0B, b[259] = 0x0A;
    return b;
}

// Job 90 writes back values that a job-89 reply of this device brought.
TEST(MixedZeroFull, WrittenOnlyAfterThisDevicesOwnRead) {
    SysWriteRig r;
    r.dev.state().aiMix = mixBlock();
    r.startSerial();
    ASSERT_FALSE(r.st.AIMixFromDevice);  // the start read no values
    r.link.push(channels::JOB_WRITE_AI_MIX_ZEROFULL);
    EXPECT_TRUE(r.runUntil([&] { return r.f.Text2.text() == channels::kNoMixValuesText; }, 2000));
    r.runUntil([&] { return r.f.Text2.text() == "通讯超时"; }, 3000);
    EXPECT_THAT(r.requests(90), IsEmpty());

    // Read first, then written: the frame goes out.
    r.st.MainChannel.seed(channels::JOB_CIRCULAR_READ,
                          {channels::JOB_WRITE_AI_MIX_ZEROFULL, channels::JOB_READ_AI_MIX_ZEROFULL});
    r.runUntil([&] { return !r.requests(90).empty(); }, 5000);
    ASSERT_EQ(r.requests(90).size(), 1u);
    EXPECT_EQ(r.requests(90)[0].size(), 267u);
    // What reply 89 brought is what goes back.
    const Bytes written = r.requests(90)[0];
    EXPECT_EQ(Bytes(written.begin() + 3, written.begin() + 263), mixBlock());
    EXPECT_TRUE(r.st.AIMixFromDevice);

    // A new system-information reply starts over.
    r.st.MainChannel.seed(channels::JOB_CIRCULAR_READ, {mainwin::JOB_READ_SYSINFO});
    r.runUntil([&] { return !r.requests(1).empty() && r.f.Text2.text() != "取系统信息"; }, 3000);
    r.loop.advance(1000);
    EXPECT_FALSE(r.st.AIMixFromDevice);
}

TEST(MixedZeroFull, TheWriteSequenceReadsThemFirst) {
    SysWriteRig r;
    r.dev.state().aiMix = mixBlock();
    r.startSerial();
    readyToWrite(r);
    r.f.ChnlSensor[1].setListIndex(1);  // "V": the list shows the device's type since the start
    for (int i = 0; i < 8; ++i) r.f.ComboType2[i].setListIndex(0);
    r.sw.cmdSetPara_Click();
    ASSERT_THAT(r.stack(), ElementsAre(8, 90, 89, 4));
    r.runUntil([&] { return !r.requests(90).empty(); }, 15000);
    std::vector<int> order;
    for (int c : r.commands())
        if (c == 4 || c == 89 || c == 90) order.push_back(c);
    EXPECT_THAT(order, ElementsAre(4, 89, 90));
    // The read's values decoded and written back.
    ASSERT_EQ(r.requests(90).size(), 1u);
    const Bytes written = r.requests(90)[0];
    EXPECT_EQ(Bytes(written.begin() + 3, written.begin() + 263), mixBlock());
}

// ---- MAC address and gateway

using ::qmx::testsupport::frame;

std::vector<std::string> macBoxes(SysWriteRig& r) {
    std::vector<std::string> out;
    for (int i = 0; i < 6; ++i) out.push_back(r.f.txt_MAC[i].text());
    return out;
}

TEST(AutomaticMac, FromProductionDateAndSerialNumber) {
    struct Case {
        int y, m, d;
        std::string series;
        std::vector<std::string> boxes;
        Bytes wire;
    } cases[] = {
        {2016, 7, 15, "300", {"00", "FC", "10", "17", "F", "2C"}, {0x00, 0xFC, 0x10, 0x17, 0x0F, 0x2C}},
        {2023, 12, 5, "12", {"00", "FC", "17", "C", "5", "C"}, {0x00, 0xFC, 0x17, 0x0C, 0x05, 0x0C}},
        {2016, 7, 15, "255", {"00", "FC", "10", "7", "F", "FF"}, {0x00, 0xFC, 0x10, 0x07, 0x0F, 0xFF}},
        {2016, 7, 15, "256", {"00", "FC", "10", "17", "F", "0"}, {0x00, 0xFC, 0x10, 0x17, 0x0F, 0x00}},
        {2016, 11, 15, "4095", {"00", "FC", "10", "FB", "F", "FF"}, {0x00, 0xFC, 0x10, 0xFB, 0x0F, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        SysWriteRig r;
        r.startSerial();
        r.f.datePicker.setDate(c.y, c.m, c.d);
        r.f.txtSeries.setText(c.series);
        r.f.ophandornot[1].setValue(true);
        r.sw.bt_MAC_Click();
        EXPECT_THAT(macBoxes(r), ElementsAreArray(c.boxes));
        EXPECT_THAT(r.stack(), ElementsAre(8, 36));
        r.runUntil([&] { return r.f.Text2.text() == "写设备MAC地址成功"; }, 3000);
        ASSERT_EQ(r.requests(36).size(), 1u);
        EXPECT_EQ(r.requests(36)[0], frame(36, c.wire));
    }
}

TEST(AutomaticMac, SerialNumbersFrom4096KeepTheMacReadFromTheDevice) {
    SysWriteRig r;
    r.f.datePicker.setDate(2016, 7, 15);
    r.f.txtSeries.setText("5000");
    r.f.ophandornot[1].setValue(true);
    // Nothing read yet: refused, nothing queued.
    r.sw.bt_MAC_Click();
    EXPECT_THAT(r.messageTexts(), ElementsAre(kNoMacToKeepText));
    EXPECT_THAT(r.stack(), ElementsAre(0));

    // The device's MAC read by the start of the serial link; the date and
    // the serial number as the engineer types them again after its read.
    r.startSerial();
    EXPECT_THAT(macBoxes(r), ElementsAre("0", "FC", "10", "5", "9", "C"));
    r.f.datePicker.setDate(2016, 7, 15);
    r.f.txtSeries.setText("5000");
    r.f.Timer1.setEnabled(false);
    r.st.MainChannel.clear();
    r.sw.bt_MAC_Click();
    EXPECT_THAT(macBoxes(r), ElementsAre("0", "FC", "10", "5", "9", "C"));
    EXPECT_THAT(r.stack(), ElementsAre(8, 36));
    EXPECT_EQ(r.dialogs.messages().size(), 1u);
}

TEST(ManualMac, BoxesAreCheckedAndWrittenAsTheyAre) {
    SysWriteRig r;
    r.startSerial();
    r.f.ophandornot[0].setValue(true);
    const char* boxes[6] = {"0", "fc", "", "0ff", "a", "1"};
    for (int i = 0; i < 6; ++i) r.f.txt_MAC[i].setText(boxes[i]);
    r.st.JobArg = 5;
    r.sw.bt_MAC_Click();
    EXPECT_THAT(r.stack(), ElementsAre(8, 36));
    EXPECT_EQ(r.st.JobArg, 0);
    r.runUntil([&] { return !r.requests(36).empty(); }, 3000);
    ASSERT_EQ(r.requests(36).size(), 1u);
    EXPECT_EQ(r.requests(36)[0], frame(36, {0x00, 0xFC, 0x00, 0xFF, 0x0A, 0x01}));

    SysWriteRig bad;
    bad.f.ophandornot[0].setValue(true);
    bad.f.txt_MAC[2].setText("G");
    bad.f.txt_MAC[4].setText("??");
    bad.sw.bt_MAC_Click();
    EXPECT_THAT(bad.messageTexts(), ElementsAre(" 2号地址书写错误"));
    EXPECT_THAT(bad.stack(), ElementsAre(0));

    // A value no byte holds fails the request: nothing goes out.
    SysWriteRig big;
    big.startSerial();
    big.f.txt_MAC[0].setText("100");
    big.link.push(mainwin::JOB_WRITE_MAC);
    big.runUntil([&] { return big.f.Text2.text() == "通讯超时"; }, 3000);
    EXPECT_THAT(big.requests(36), IsEmpty());
    EXPECT_THAT(big.logTags(), ElementsAre("WriteMAC(Form1)"));
}

TEST(Gateway, WrittenFromTheBoxesAndRefusedWhenABoxHoldsNoByte) {
    SysWriteRig r;
    r.startSerial();
    const char* gate[4] = {"10", "0", "0", "1"};
    const char* mask[4] = {"255", "255", "255", "0"};
    for (int i = 0; i < 4; ++i) {
        r.f.txtGate[i].setText(gate[i]);
        r.f.txtSubNet[i].setText(mask[i]);
    }
    r.sw.bt_NetGate_Click();
    EXPECT_THAT(r.stack(), ElementsAre(8, 76));
    r.runUntil([&] { return r.f.Text2.text() == "写入网关信息成功"; }, 4000);
    ASSERT_EQ(r.requests(78).size(), 1u);
    EXPECT_EQ(r.requests(78)[0], frame(78, {0x0A, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0x00}));
    EXPECT_THAT(r.dev.state().gateway, ElementsAre(10, 0, 0, 1));

    for (const char* bad : {"256", "", "x"}) {
        SCOPED_TRACE(bad);
        SysWriteRig b;
        b.startSerial();
        for (int i = 0; i < 4; ++i) {
            b.f.txtGate[i].setText("1");
            b.f.txtSubNet[i].setText("1");
        }
        b.f.txtGate[2].setText(bad);
        b.link.push(mainwin::JOB_WRITE_NETGATE);
        b.runUntil([&] { return b.f.Text2.text() == "通讯超时"; }, 4000);
        EXPECT_EQ(b.f.Text2.text(), "通讯超时");
        EXPECT_THAT(b.requests(78), IsEmpty());
        EXPECT_THAT(b.logTags(), ElementsAre("WriteNetGate(Form1)"));
    }
}

TEST(Gateway, ReadBackShowsDecimalBytes) {
    SysWriteRig r;
    r.startSerial();
    r.dev.state().gateway = {192, 168, 0, 1};
    r.dev.state().netmask = {255, 255, 0, 0};
    r.link.push(mainwin::JOB_READ_NETGATE);
    r.runUntil([&] { return r.f.Text2.text() == "读取网关信息成功"; }, 3000);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) shown.push_back(r.f.txtGate[i].text());
    for (int i = 0; i < 4; ++i) shown.push_back(r.f.txtSubNet[i].text());
    EXPECT_THAT(shown, ElementsAre("192", "168", "0", "1", "255", "255", "0", "0"));
}

// ---- DeviceID and PD_Tag

TEST(DeviceTag, SerialWriteAndReadBack) {
    SysWriteRig r;
    r.startSerial();
    r.f.txtDevID.setText("123");
    r.f.txtPD_Tag.setText("AB");
    // The write, then the read.
    r.link.push(mainwin::JOB_READ_PDTAG);
    r.link.push(mainwin::JOB_WRITE_PDTAG);
    r.runUntil([&] { return r.f.Text2.text() == "读PDTag、DeviceID成功"; }, 5000);
    Bytes payload(64, 0x30);
    payload[0] = '1';
    payload[1] = '2';
    payload[2] = '3';
    for (std::size_t i = 32; i < 64; ++i) payload[i] = 0x20;
    payload[32] = 'A';
    payload[33] = 'B';
    ASSERT_EQ(r.requests(22).size(), 1u);
    EXPECT_EQ(r.requests(22)[0], frame(22, payload));
    // The echo and the read back show the tag with its blanks.
    EXPECT_EQ(r.f.txtPD_Tag.text(), "AB" + std::string(30, ' '));
    EXPECT_EQ(r.f.txtDevID.text(), "123");
    // "123" followed by "0": the hardware number is characters 2 to 16.
    EXPECT_EQ(r.f.txthardwarenum.text(), "23" + std::string(13, '0'));
}

TEST(DeviceTag, HardwareNumberFromTheSerialRead) {
    SysWriteRig r;
    r.startSerial();
    r.dev.state().setDeviceId("0ABCDEFGHIJKLMNO" + std::string(16, '7'));
    r.link.push(mainwin::JOB_READ_PDTAG);
    r.runUntil([&] { return r.f.Text2.text() == "读PDTag、DeviceID成功"; }, 3000);
    EXPECT_EQ(r.f.txthardwarenum.text(), "ABCDEFGHIJKLMNO");
}

TEST(DeviceTag, NetworkWriteSendsOnlyABlockFreshlyReadForIt) {
    SysWriteRig r;
    r.f.optComm[1].setValue(true);
    Bytes block(82);
    for (std::size_t i = 0; i < 82; ++i) block[i] = static_cast<std::uint8_t>(i + 1);
    r.f.txtDevID.setText("123");
    r.f.txtPD_Tag.setText("中");
    r.f.txthardwarenum.setText("keep");

    // No read ahead of it: nothing to send, and the status line says so.
    auto none = r.netRequest();
    EXPECT_FALSE(r.sw.StorePDTag(none));
    EXPECT_EQ(r.f.Text2.text(), kNoTagBlockText);

    // The read ahead of the write: its block is kept, not shown.
    r.st.PdTagToSend = -1;
    r.sw.OnDeviceTagRead(block);
    EXPECT_EQ(r.st.PdTagToSend, 0);
    EXPECT_EQ(r.f.txthardwarenum.text(), "keep");

    auto out = r.netRequest();
    ASSERT_TRUE(r.sw.StorePDTag(out));
    Bytes want = block;
    for (std::size_t i = 0; i < 32; ++i) want[i] = 0x30;
    want[0] = '1';
    want[1] = '2';
    want[2] = '3';
    for (std::size_t i = 32; i < 64; ++i) want[i] = 0x20;
    want[32] = 0xD6;
    want[33] = 0xD0;
    EXPECT_EQ(r.payloadOf(out), want);
    // Used once.
    auto again = r.netRequest();
    EXPECT_FALSE(r.sw.StorePDTag(again));

    // The next read is shown.
    block[1] = '0';
    r.sw.OnDeviceTagRead(block);
    EXPECT_EQ(r.f.Text2.text(), kPdTagReadOkText);
    EXPECT_EQ(r.sw.PdTagBuf(), block);
    auto after = r.netRequest();
    EXPECT_FALSE(r.sw.StorePDTag(after));
}

}  // namespace
}  // namespace qmx::mainwin
