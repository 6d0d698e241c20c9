// Showing the system information: the decodings of hand-made replies on
// both links, the display, the control states and the serial-number box.
#include <gtest/gtest.h>

#include <algorithm>

#include "sysinfo_rig.h"

namespace qmx::mainwin::testing {
namespace {

using common::SysLink;

// The dump writes colours in this form: red marks a set flash flag, green an enabled channel, a
// clear flag or a running device, and ButtonFace an unlit button.
const std::string kRed = "RGB(255,0,0)";
const std::string kGreen = "RGB(0,255,0)";
const std::string kFace = "System(ButtonFace)";

// Every field of one serial reply is set away from the rig's plain device. Out-of-range date parts
// (year 0, month 13, hour 24, minute 60) are shown as corrected values, and neither a box nor a
// log line follows.
TEST(SysInfoView, FieldsOfOneReply) {
    SysRig r;
    Block b(SysLink::Serial);
    // The serial number is put together from prefix 95 (code 7), year 1900, month 01, day 09 and
    // series 0012. txtDevID pads it on the left with 18 zeros.
    b.series(12).code(7);
    // 0xC3 keeps the low bits 0x03 of the plain 9600 8N1 byte, so the data, stop and baud boxes
    // stay as before. Only parity moves, to list index 4.
    b.set(16, 0xC3).set(17, 0x11);  // port 1: Mark
    b.set(18, 0xC3).set(19, 0x01);  // port 2: Space
    // The high nibble 1 turns the filter on. The low nibble 4 becomes list index 4 of
    // ComboADRate1, the list used while filtering.
    b.set(20, 0x14);                // filter, rate 4
    // Little-endian: 0x2C + 0x01 * 256 = 300.
    b.set(21, 0x2C).set(22, 0x01);  // debounce 300 ms
    // Read as signed 16 bits, 0xFF38 is -200.
    b.set16(23, 0xFF38);            // -200
    b.set(25, 0xC4);                // both compensation bits
    b.set16(26, 0x1234).set16(28, 60000);
    // -1500 is stored as its 16-bit pattern and read back signed in AQ box 0. Offset 80 feeds AQ
    // box 7.
    b.set16(31, static_cast<std::uint16_t>(-1500)).set16(80, 7);  // AQ 0 and 7
    // Day 9 and second 5 are kept. The picker shows 1900-01-09, and the time part becomes 00:00:05
    // because hour 24 and minute 60 both go to 0.
    b.date(0, 13, 9).set(47, 24).set(48, 60).set(49, 5);
    // Code 1 has an item, 主. Code 2 has none, so ComboMS(1) stays at -1, and unlike a refused
    // field it adds no log line.
    b.set(50, 1).set(51, 2);        // master, then a value with no item
    // 0x05 sets bits 0 and 2, which enables channels 0 and 2. 0x04 at offset 82 is bit 2 of the
    // channels from 8 up, which enables channel 10.
    b.set(52, 0x05).set(82, 0x04);  // channels 0, 2, 10
    b.set16(55, 3).set(57, 4).set16(58, 150).set16(60, 900);
    b.set(62, 6).set(63, 12);
    // A run-state byte of 1 turns bt_RunStop green. The default 0 leaves it at ButtonFace.
    b.set(66, 1);
    // The comm2 fields sit at tail offsets that depend on the link. 0x9010 shows as unsigned 36880
    // and 0xFFFF as 65535.
    b.comm2(5, 0x9010, 0xFFFF);
    r.serialReply(b);

    // Text properties are compared with their dumped quotes, which q adds. Numbers, booleans,
    // colours and dates are compared bare.
    expectShown(r, {
                       {"txtSeries", "Text", q("0012")},
                       {"txtModuleAddr", "Text", q("1")},
                       {"Combo6(0)", "ListIndex", "4"},
                       {"Combo6(0)", "Text", q("Mark校验")},
                       {"Combo6(1)", "ListIndex", "3"},
                       {"Combo7(0)", "Text", q("8位")},
                       {"Combo8(0)", "Text", q("1位")},
                       {"Combo9(0)", "Text", q("9600bps")},
                       {"Combo10(0)", "ListIndex", "1"},
                       {"ComboADFilter", "Text", q("滤波")},
                       {"ComboADRate1", "ListIndex", "4"},
                       {"txtDIPrevent", "Text", q("300")},
                       {"txtTempComp", "Text", q("-200")},
                       {"ComboCold", "Text", q("YES")},
                       {"ScanCtrl", "Text", q("4660")},
                       {"ScanInterval", "Text", q("60000")},
                       {"lblVersion", "Caption", q("1.2")},
                       {"datePicker", "Value", "1900-01-09 00:00:00"},
                       {"ComboMS(0)", "Text", q("主")},
                       {"ComboMS(1)", "ListIndex", "-1"},
                       {"cmdChnlEnable(0)", "Caption", q("Enabled")},
                       {"cmdChnlEnable(0)", "BackColor", kGreen},
                       {"cmdChnlEnable(1)", "Caption", q("Disabled")},
                       {"cmdChnlEnable(1)", "BackColor", kFace},
                       {"cmdChnlEnable(2)", "Caption", q("Enabled")},
                       {"cmdChnlEnable(10)", "Caption", q("Enabled")},
                       {"cmdChnlEnable(10)", "FontBold", "False"},
                       {"lblNUM", "Text", q("95190001090012")},
                       {"txtDevID", "Text", q("000000000000000000" "95190001090012")},
                       {"txtDeviceType", "Text", q("KVR5000")},
                       {"txt_AQjust(0)", "Text", q("-1500")},
                       {"txt_AQjust(7)", "Text", q("7")},
                       {"uPortTxt", "Text", q("50000")},
                       {"cpuTxt", "Text", q("3")},
                       {"txtSubErr", "Text", q("4")},
                       {"txtSubcommIntv", "Text", q("150")},
                       {"txtSubWaitTime", "Text", q("900")},
                       {"txtInnerVersion", "Text", q("2.604")},
                       {"txt_RSDataTime(0)", "Text", q("6")},
                       {"txt_RSDataTime(1)", "Text", q("12")},
                       {"bt_RunStop", "BackColor", kGreen},
                       {"lb_BookNo", "Caption", q("BootVer 2.1")},
                       {"Text_ErrorTimeComm2", "Text", q("5")},
                       {"Text_InterTimeComm2", "Text", q("36880")},
                       {"Text_WaitTimeComm2", "Text", q("65535")},
                   });
    // Only the time is checked here, because the date part is checked in the table above.
    EXPECT_EQ(r.prop("timePicker", "Value").substr(11), "00:00:05");
    // Corrections go back into the record, for the write.
    EXPECT_EQ(r.st.SysInfo.ProdYear, 1900);
    // Month 13 goes back into the record as 1 and hour 24 as 0, so the record matches what the
    // picker shows.
    EXPECT_EQ(r.st.SysInfo.ProdMonth, 1);
    EXPECT_EQ(r.st.SysInfo.ProdHour, 0);
    // On the serial link the boot version comes from byte 65: 0x21 gives "2.1". BinVer is the
    // 2.604 version text without its point.
    EXPECT_EQ(r.st.SysInfo.BootVer, "2.1");
    EXPECT_EQ(r.st.SysInfo.BinVer, "2604");
    // 0xC4 has both compensation bits set, which picks item 1, YES.
    EXPECT_EQ(r.st.SysInfoShown.ColdIndex, 1);
    // The date counts as shown even though it was corrected. Compare the refused date in the next
    // test.
    EXPECT_TRUE(r.st.SysInfoShown.DateShown);
    EXPECT_TRUE(r.dialogs.messages().empty());
    EXPECT_TRUE(SysRig::lines(common::kMainLogName).empty());
}

// A second device with unacceptable values must leave those controls empty rather than keep the
// first device's values. It logs each refused field, and a good reply afterwards restores
// everything.
TEST(SysInfoView, RefusedValuesLeaveTheirControlEmptyAndTheDisplayGoesOn) {
    SysRig r;
    Block first(SysLink::Serial);
    // Giving channels 4 to 6 code 3 means that any control the second device leaves blank can be
    // told apart from a leftover value.
    first.series(5).sensor(4, 3).sensor(5, 3).sensor(6, 3);
    r.serialReply(first);
    ASSERT_EQ(r.prop("ChnlSensor(5)", "ListIndex"), "3");
    ASSERT_EQ(r.prop("Combo9(1)", "ListIndex"), "3");

    Block bad(SysLink::Serial);
    // Code 12 on channel 4 and code 13 on channel 6 have list items; code 26 on channel 5 has
    // none. Code 6 gives prefix 96 and model ZNB5000.
    bad.series(77).code(6).sensor(4, 12).sensor(5, 26).sensor(6, 13);
    // Only byte 18 changes. Protocol byte 19 keeps 0x01, so Combo10(1) still shows index 1.
    bad.set(18, 0x0A);   // port 2: baud code 10
    bad.date(2016, 2, 30);
    // 0x3238 is shown as the version text "3.238".
    bad.set16(35, 0x3238);
    r.serialReply(bad);

    expectShown(r, {
                       {"ChnlSensor(4)", "ListIndex", "12"},
                       {"ChnlSensor(5)", "ListIndex", "-1"},  // not the last device's 3
                       {"ChnlSensor(6)", "ListIndex", "13"},
                       {"Combo9(0)", "ListIndex", "3"},
                       {"Combo9(1)", "ListIndex", "-1"},
                       {"Combo10(1)", "ListIndex", "1"},
                       // The serial number takes the record's date; the
                       // control shows none of the last device's.
                       {"lblNUM", "Text", q("96201602300077")},
                       {"txtSeries", "Text", q("0077")},
                       {"txtDeviceType", "Text", q("ZNB5000")},
                       {"txtInnerVersion", "Text", q("3.238")},
                   });
    // The picker must not keep the first device's 2016-05-09.
    EXPECT_NE(r.prop("datePicker", "Value").substr(0, 10), "2016-05-09");
    EXPECT_FALSE(r.st.SysInfoShown.DateShown);
    // Day 30 stays in the record as received, unlike the corrected parts in the previous test.
    EXPECT_EQ(r.st.SysInfo.ProdDay, 30);
    // One line per refused field; a sensor code without an item is none.
    const auto tags = SysRig::tags();
    // Each refused field writes one line under the display's tag. Both of this reply's lines carry
    // it, and no other line is written.
    EXPECT_EQ(SysRig::count(tags, "ShowSysInfo(Form1)"), 2);
    EXPECT_EQ(tags.size(), 2u);
    // The record keeps code 26 even though its list shows nothing.
    EXPECT_EQ(r.st.SysInfo.SensorCode[5], 26);
    // The serial-number handler cannot put 30 February into the control either.
    EXPECT_EQ(SysRig::tags(common::kFirmwareLogName), std::vector<std::string>{"lblNUM_Change(Form1)"});

    // The next good device is shown whole again.
    r.serialReply(first);
    // The first device's valid date marks the date as shown again.
    EXPECT_TRUE(r.st.SysInfoShown.DateShown);
    EXPECT_EQ(r.prop("datePicker", "Value").substr(0, 10), "2016-05-09");
    EXPECT_EQ(r.prop("Combo9(1)", "ListIndex"), "3");
}

// Byte 64 and the flash flags raise modal boxes and light the lamps. The decode must use the bytes
// it started from, even if the link's buffer is overwritten while a box is open.
TEST(SysInfoView, BoxesLampsAndTheReplyBeingDecoded) {
    SysRig r;
    Block b(SysLink::Serial);
    // Byte 64 = 1 and flash bit 4 (0x0010) together raise two boxes. Bits 14 and 15 on their own,
    // further down, raise none.
    b.series(4321).set(64, 1).flash(0x0010);
    // Another reply lands where the reply's bytes were while the first box
    // is open.
    r.dialogs.pushAnswer([&](const platform::MessageBox&) {
        // This runs inside the first box. It fills the frame the link keeps with 0xEE, the way a
        // new reply arriving in the same bytes would.
        std::fill(r.frame.begin(), r.frame.end(), std::uint8_t{0xEE});
        return platform::Answer::Ok;
    });
    r.serialReply(b);

    const auto boxes = r.dialogs.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "无用户程序，请升级用户程序");
    EXPECT_EQ(boxes[1].text, "设备参数错误，请恢复默认参数");
    EXPECT_EQ(boxes[0].title, "QmxSetW");
    // Series 4321 and version 2.604 are still the original bytes, so the fields decoded after the
    // first box did not read the overwritten frame.
    EXPECT_EQ(r.prop("txtSeries", "Text"), q("4321"));
    EXPECT_EQ(r.prop("txtInnerVersion", "Text"), q("2.604"));
    // Lamp i follows bit i of the flags. 0x0010 is bit 4, so only lamp 4 is red.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r.prop("shpFlash(" + std::to_string(i) + ")", "FillColor"), i == 4 ? kRed : kGreen) << i;
    EXPECT_TRUE(SysRig::lines(common::kMainLogName).empty());

    struct Case {
        std::uint16_t flags;
        int red;
    };
    // 0x4000 is bit 14 and 0x8000 is bit 15. Each lights one lamp and raises no box.
    for (const auto& c : {Case{0x4000, 14}, Case{0x8000, 15}}) {
        // Clear the boxes left from the previous reply so that the emptiness check sees only this
        // one.
        r.dialogs.clear();
        r.serialReply(Block(SysLink::Serial).flash(c.flags));
        EXPECT_TRUE(r.dialogs.messages().empty());
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(r.prop("shpFlash(" + std::to_string(i) + ")", "FillColor"), i == c.red ? kRed : kGreen) << i;
    }
}

TEST(SysInfoView, ChannelRowsFollowEachDevice) {
    SysRig r;
    auto visible = [&](const std::string& c) { return r.prop(c, "Visible") == "True"; };
    // Channel 9's row, including its three ChnlDis boxes 11 indices apart, plus both the channel 9
    // and channel 10 enable buttons.
    const std::vector<std::string> row9 = {"chanl(9)", "ChnlSensor(9)", "prjTxt(9)", "ChnlDis(9)",
                                           "ChnlDis(20)", "ChnlDis(31)", "cmdChnlEnable(9)", "cmdChnlEnable(10)"};
    const std::vector<std::string> rows4to7 = {"ChnlSensor(4)", "prjTxt(5)", "ChnlDis(6)", "ChnlDis(18)",
                                               "ChnlDis(26)", "txt_LeiCkeck(4)", "cmdChnlEnable(7)"};

    // Code 13 (HWT50DQ) hides channel 9's row and the channel 10 button but keeps channel 8.
    r.serialReply(Block(SysLink::Serial).code(13));
    EXPECT_EQ(r.prop("txtDeviceType", "Text"), q("HWT50DQ"));
    for (const auto& c : row9) EXPECT_FALSE(visible(c)) << c;
    EXPECT_TRUE(visible("chanl(8)"));

    // Another type read without a link stop shows the rows again.
    r.serialReply(Block(SysLink::Serial).code(7));
    for (const auto& c : row9) EXPECT_TRUE(visible(c)) << c;

    // Code 16 on the serial link hides the sensor, project, display, leak and enable controls of
    // channels 4 to 7. The chanl(4) label and channel 3 stay visible.
    r.serialReply(Block(SysLink::Serial).code(16));
    for (const auto& c : rows4to7) EXPECT_FALSE(visible(c)) << c;
    EXPECT_TRUE(visible("chanl(4)"));
    EXPECT_TRUE(visible("ChnlSensor(3)"));

    // Over the network the KVR4000 keeps its channels 4 to 7.
    r.netReply(Block(SysLink::Network).code(16));
    for (const auto& c : rows4to7) EXPECT_TRUE(visible(c)) << c;

    // The RAM test: off for codes 1 and 2; a code not in the table turns it
    // on over the serial link and leaves it over the network.
    r.netReply(Block(SysLink::Network).code(1));
    EXPECT_EQ(r.prop("bt_CheckRAM", "Enabled"), "False");
    // A code not in the table leaves the button as the network reply found it, and it was off
    // after code 1.
    r.netReply(Block(SysLink::Network).code(200));
    EXPECT_EQ(r.prop("bt_CheckRAM", "Enabled"), "False");
    // A new series changes the serial number, so the number handler runs. With code 200 not in the
    // table, the model comes from the default prefix.
    r.serialReply(Block(SysLink::Serial).code(200).series(3));
    EXPECT_EQ(r.prop("bt_CheckRAM", "Enabled"), "True");
    // Its model text gives way to the default prefix's model.
    EXPECT_EQ(r.prop("txtDeviceType", "Text"), q("KVR7000"));
    r.serialReply(Block(SysLink::Serial).code(2));
    EXPECT_EQ(r.prop("bt_CheckRAM", "Enabled"), "False");
}

// Network replies place the boot version and comm2 fields at the network tail. A block cut short
// is refused whole.
TEST(SysInfoView, NetworkReplyAndAShortDatagram) {
    SysRig r;
    // The boot version is preset so that the network reply can be seen leaving it untouched.
    r.st.SysInfo.BootVer = "1.0";
    Block b(SysLink::Network);
    // On this link 0x35 is shown bare as "3.5", without the "BootVer " prefix the serial link
    // adds. Flash bit 0 lights lamp 0.
    b.series(99).set(65, 0x35).comm2(7, 0x9010, 0xFFFF).flash(0x0001);
    r.netReply(b);
    expectShown(r, {
                       {"lb_BookNo", "Caption", q("3.5")},
                       {"txtSeries", "Text", q("0099")},
                       {"Text_ErrorTimeComm2", "Text", q("7")},
                       {"Text_InterTimeComm2", "Text", q("36880")},
                       {"Text_WaitTimeComm2", "Text", q("65535")},
                       {"shpFlash(0)", "FillColor", kRed},
                   });
    EXPECT_EQ(r.st.SysInfo.BootVer, "1.0");  // kept from the serial link only

    // 112 bytes: everything but the flash flags. One line; nothing of it
    // in the record or the window.
    Block s(SysLink::Network);
    // Every field differs from the reply above, so any partly applied decode would show in the
    // checks below.
    s.series(555).set(65, 0x47).set(66, 1).comm2(1, 2, 3).flash(0x0010);
    r.netReply(s, 100);
    EXPECT_EQ(SysRig::tags(), std::vector<std::string>{"DistributeSysParam(Form1)"});
    // The series stays 99 and the run state 0 despite 555 and 1 in the cut reply.
    EXPECT_EQ(r.st.SysInfo.Series, 99);
    EXPECT_EQ(r.st.SysInfo.RunState, 0);
    EXPECT_EQ(r.prop("lb_BookNo", "Caption"), q("3.5"));
    EXPECT_EQ(r.prop("Text_WaitTimeComm2", "Text"), q("65535"));
    EXPECT_EQ(r.prop("txtSeries", "Text"), q("0099"));
    EXPECT_EQ(r.prop("shpFlash(0)", "FillColor"), kRed);
    EXPECT_TRUE(r.dialogs.messages().empty());

    // A datagram that holds only its header.
    r.sys.DistributeSysParam({});
    // The empty payload is refused too and adds a second line under the same tag.
    EXPECT_EQ(SysRig::tags().size(), 2u);
}

TEST(SysInfoView, FilterRateListsAndTheStatesOfTheDisplay) {
    SysRig r;
    // Byte 20 of the plain block is 0x04: the filter is off, so the unfiltered rate list is shown
    // at index 4.
    r.serialReply(Block(SysLink::Serial));  // filter off
    EXPECT_EQ(r.prop("ComboADRate", "Visible"), "True");
    EXPECT_EQ(r.prop("ComboADRate", "ListIndex"), "4");
    EXPECT_EQ(r.prop("ComboADRate1", "Visible"), "False");

    // The engineer changes modes and ticks boxes; the display resets them.
    r.f.Option2.setValue(true);
    r.f.opUnion.setValue(true);
    r.f.Check_SysParam[3].setValue(1);
    r.f.cmdPause.setCaption("继续");
    // 0x13 turns the filter on with rate 3, which swaps in ComboADRate1 and hides ComboADRate.
    r.serialReply(Block(SysLink::Serial).set(20, 0x13));
    expectShown(r, {
                       {"ComboADFilter", "ListIndex", "1"},
                       {"ComboADRate1", "Visible", "True"},
                       {"ComboADRate1", "Enabled", "True"},
                       {"ComboADRate1", "ListIndex", "3"},
                       {"ComboADRate", "Visible", "False"},
                       {"ComboADRate", "Enabled", "False"},
                       {"Option1", "Value", "True"},
                       {"opSingle", "Value", "True"},
                       {"opUnion", "Value", "False"},
                       {"ChnlSensor(10)", "Enabled", "True"},
                       {"cmdPause", "Caption", q("暂停")},
                       {"Check_SysParam(3)", "Value", "0"},
                       {"bt_MAC", "Visible", "False"},
                       {"bt_MAC", "Enabled", "False"},
                       {"ophandornot(1)", "Value", "True"},
                       {"ophandornot(0)", "Value", "False"},
                       {"ophandornot(1)", "Visible", "False"},
                       {"Cmd_ResumeParam", "Visible", "False"},
                       {"Cmd_ResumeParam", "Enabled", "True"},
                       {"txt_MAC(5)", "Enabled", "False"},
                       {"ChnlDis(32)", "Enabled", "False"},
                       {"txtSeries", "Enabled", "False"},
                       {"lblNUM", "Enabled", "False"},
                       {"datePicker", "Enabled", "False"},
                       {"Combo10(1)", "Enabled", "True"},
                       {"cmdDO(0)", "Enabled", "True"},
                       {"bt_RunStop", "BackColor", kFace},
                   });
    // Measurement mode 0 agrees with Option1 being selected again.
    EXPECT_EQ(r.st.MeasMode, 0);
}

// lblNUM's change handler takes the model, series and date from the number. It runs only when the
// text actually changes.
TEST(SysInfoView, SerialNumberBoxSetsModelSeriesAndDate) {
    SysRig r;
    // Code 5: the number changes, so the model comes from its prefix.
    r.serialReply(Block(SysLink::Serial).code(5).series(7));
    expectShown(r, {
                       {"lblNUM", "Text", q("90201605090007")},
                       {"txtDeviceType", "Text", q("KVR3400/KVR3000")},
                       {"txtSeries", "Text", q("0007")},
                       {"txtDevID", "Text", q("02" "0000000000000000" "90201605090007")},
                   });
    // The same device again: the number does not change and the handler
    // does not run.
    r.serialReply(Block(SysLink::Serial).code(4).series(7));
    // Code 4 yields the same number, so the handler does not run. The model comes from the reply,
    // and the series is shown unpadded as "7".
    EXPECT_EQ(r.prop("txtDeviceType", "Text"), q("KVR3400"));
    EXPECT_EQ(r.prop("txtSeries", "Text"), q("7"));

    // Set from elsewhere (the write command, the reset): length decides.
    r.f.lblNUM.setText("196201911300345");
    expectShown(r, {
                       {"txtDeviceType", "Text", q("ZNB4000")},
                       {"txtSeries", "Text", q("0345")},
                       {"datePicker", "Value", "2019-11-30 00:00:00"},
                   });
    // A number of another length changes none of the three.
    r.f.lblNUM.setText("1234");
    EXPECT_EQ(r.prop("txtDeviceType", "Text"), q("ZNB4000"));
    r.f.lblNUM.setText("");
    EXPECT_EQ(r.prop("txtSeries", "Text"), q("0345"));
    // A number whose date parts are not digits stops the handler there,
    // with a line in the firmware log.
    r.f.lblNUM.setText("95AB0105090001");
    EXPECT_EQ(r.prop("txtDeviceType", "Text"), q("KVR5000"));
    EXPECT_EQ(r.prop("txtSeries", "Text"), q("0001"));
    EXPECT_EQ(r.prop("datePicker", "Value"), "2019-11-30 00:00:00");
    EXPECT_EQ(SysRig::tags(common::kFirmwareLogName), std::vector<std::string>{"lblNUM_Change(Form1)"});
}

TEST(SysInfoView, ReadButtonQueuesTheReadBackOfTheLinkInUse) {
    SysRig r;
    // Entries run from 1 to JobTop, so slot 0 is never read.
    auto stack = [&] {
        std::vector<int> v;
        for (int i = 1; i <= r.st.MainChannel.JobTop; ++i) v.push_back(r.st.MainChannel.JobStack[i]);
        return v;
    };
    r.st.MainChannel.clear();
    r.sys.cmdGetSys_Click();
    // The serial link's read-back jobs, in push order.
    EXPECT_EQ(stack(), (std::vector<int>{8, 39, 37, 75, 9, 3, 2, 23, 18, 62, 1, 15, 35, 50}));

    r.st.MainChannel.clear();
    // With the network chosen and a PD tag pending, a different job list is queued, and the
    // pending flag is cleared.
    r.f.optComm[1].setValue(true);
    r.st.PdTagToSend = 1;
    r.sys.cmdGetSys_Click();
    EXPECT_EQ(stack(), (std::vector<int>{8, 28, 25, 75, 3, 23, 12, 63, 181, 1, 101, 15, 50}));
    EXPECT_EQ(r.st.PdTagToSend, 0);

    // Neither link chosen: nothing.
    r.st.MainChannel.clear();
    // Clearing optComm[1] while optComm[0] is not set leaves no link chosen.
    r.f.optComm[1].setValue(false);
    r.sys.cmdGetSys_Click();
    EXPECT_TRUE(stack().empty());

    // A stack that cannot take them all keeps those pushed before it was full.
    r.f.optComm[0].setValue(true);
    // Only three slots are free, so 8, 39 and 37 fill the stack up to kJobStackLast. The first
    // refused push writes one log line.
    r.st.MainChannel.JobTop = link::kJobStackLast - 3;
    r.sys.cmdGetSys_Click();
    EXPECT_EQ(r.st.MainChannel.JobTop, link::kJobStackLast);
    EXPECT_EQ(r.st.MainChannel.JobStack[link::kJobStackLast], 37);
    EXPECT_EQ(SysRig::count(SysRig::tags(), "cmdGetSys_Click(Form1)"), 1);
}

}  // namespace
}  // namespace qmx::mainwin::testing
