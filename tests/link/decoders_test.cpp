// Decoding of the serial replies into the shared variables and the main
// window: replies written by hand, sent over the pty, taken by the reply
// handler.
#include <gtest/gtest.h>

#include <cstring>

#include "link_rig.h"

namespace qmx::link::testing {
namespace {

using ui::colors::ButtonFace;
// The "on" colour for lamps and buttons; ButtonFace is the "off" colour.
const ui::Color kGreen = ui::Color::rgb(0, 255, 0);

using ::qmx::testsupport::le16;

// Builds a temperature reply: eleven values, two little-endian bytes each, 22 bytes in all.
Bytes temperatures(std::array<int, 11> t) {
    Bytes b;
    for (int v : t) {
        auto x = le16({v});
        b.insert(b.end(), x.begin(), x.end());
    }
    return b;
}

TEST(DecodeTemperatures, ColdJunctionAverage) {
    struct Case {
        std::array<int, 11> t;
        std::string average;
    };
    const Case cases[] = {
        {{3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 0, 0, 0}, "0"},
        {{2990, 2990, 2990, 2990, 2990, 2990, 2990, 2990, 0, 0, 0}, "10"},
        {{2996, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 0, 0, 0}, "0"},   // sum 4: half to even
        {{2988, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 0, 0, 0}, "2"},   // sum 12
        {{3012, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 0, 0, 0}, "-2"},  // sum -12
        {{3000, 3000, 3000, 1999, 3000, 3000, 3000, 3000, 0, 0, 0}, "Error"},
        {{3000, 3000, 3000, 3000, 3000, 3000, 3000, 4001, 0, 0, 0}, "Error"},
        {{2000, 4000, 3000, 3000, 3000, 3000, 3000, 3000, 5000, -7, 1}, "0"},  // ends allowed; 8..10 ignored
    };
    for (const auto& c : cases) {
        RawRig r;
        r.reply(9, temperatures(c.t));
        EXPECT_EQ(r.f.Text_Average.text(), c.average) << c.t[0] << "," << c.t[3] << "," << c.t[7];
        EXPECT_EQ(r.f.Text2.text(), "读温度测量值成功");
        // Channel 8 is still displayed even though it plays no part in the average.
        EXPECT_EQ(r.f.ChnlDis[8].text(), std::to_string(c.t[8]));
        EXPECT_EQ(r.st.TemMeas[0], c.t[0]);
        EXPECT_TRUE(r.logTags().empty());
    }
}

// Five of eleven channels: the decoder writes channels 0 to 4, leaves 5 and on untouched and logs
// once.
TEST(DecodeTemperatures, ShortReplyKeepsTheChannelsBeforeTheGapAndLogsOnce) {
    RawRig r;
    r.f.ChnlDis[5].setText("old");
    // The pump is set as a pending request leaves it, so the test can check that a short reply
    // does not resume it.
    r.f.Timer1.setEnabled(false);
    r.f.Timer2.setEnabled(true);
    r.reply(9, le16({2901, 2902, 2903, 2904, 2905}));  // five channels of eleven
    EXPECT_EQ(r.f.ChnlDis[4].text(), "2905");
    EXPECT_EQ(r.f.ChnlDis[5].text(), "old");
    EXPECT_EQ(r.st.TemMeas[4], 2905);
    // The pump is left to the reply time-out.
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_TRUE(r.f.Timer2.enabled());
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Comm1_OnComm(Form1)"}));
}

// DI, DO, eight AQ values, hardware address, and the battery byte when given.
Bytes dido(std::uint8_t di, std::uint8_t dOut, std::array<int, 8> aq, std::uint8_t addr, int battery = -1) {
    Bytes b{di, dOut};
    for (int v : aq) {
        auto x = le16({v});
        b.insert(b.end(), x.begin(), x.end());
    }
    b.push_back(addr);
    if (battery >= 0) b.push_back(static_cast<std::uint8_t>(battery));
    return b;
}

// The battery byte is shown in tenths without a leading zero (36 gives "3.6", 5 gives ".5"),
// whatever reply length the type and version would predict. AQ values are shown in thousandths:
// -1500 gives "-1.5" and 1 gives "0.001".
TEST(DecodeDIDO, ValuesLampsAndBattery) {
    struct Case {
        std::uint8_t deviceCode;
        std::uint16_t version;
        int battery;  // -1: a 26-byte reply
        std::string cell;
    };
    const Case cases[] = {
        {29, 0x1000, 36, "3.6"},
        {7, 0x3238, 36, "3.6"},
        {7, 0x2604, 36, "3.6"},  // the reply holds the byte
        {7, 0x3237, 5, ".5"},    // longer than expected: the byte is there all the same
        {29, 0x1000, -1, ""},    // the byte is not there
        {7, 0x3237, -1, ""},
    };
    for (const auto& c : cases) {
        RawRig r;
        r.st.SysInfo.DeviceCode = c.deviceCode;
        r.st.SysInfo.InnerVersion = c.version;
        // A reply without the battery byte empties the box rather than leaving its old text.
        r.f.txtCellPressure.setText("stale");
        r.reply(13, dido(0x05, 0x02, {-1500, 20000, 0, 1, -1, 999, 1000, 32767}, 17, c.battery));
        EXPECT_EQ(r.f.txtCellPressure.text(), c.cell) << int(c.deviceCode) << " " << c.version;
        EXPECT_EQ(r.f.Text2.text(), "读入AO/DI/DO数值");
        EXPECT_EQ(r.f.txtAQ[0].text(), "-1.5");
        EXPECT_EQ(r.f.txtAQ[1].text(), "20");
        EXPECT_EQ(r.f.txtAQ[3].text(), "0.001");
        EXPECT_EQ(r.f.txtAQ[4].text(), "-0.001");
        EXPECT_EQ(r.f.txtAQ[5].text(), "0.999");
        EXPECT_EQ(r.f.txtAQ[7].text(), "32.767");
        EXPECT_EQ(r.st.AOValue[0], -1500);
        EXPECT_EQ(r.f.txt_HardAddr.text(), "17");
        EXPECT_EQ(r.st.SysInfo.HardAddr, 17);
        EXPECT_TRUE(r.f.cmdSetAO.enabled());
        // DI byte 0x05 read low bit first gives 1, 0, 1, 0; only four bits are taken.
        EXPECT_EQ(r.st.DIBits, (std::array<std::uint8_t, 4>{1, 0, 1, 0}));
        EXPECT_EQ(r.f.shpDI[0].fillColor(), kGreen);
        EXPECT_EQ(r.f.shpDI[1].fillColor(), ButtonFace);
        EXPECT_EQ(r.f.shpDI[2].fillColor(), kGreen);
        EXPECT_EQ(r.f.shpDI[3].fillColor(), ButtonFace);
        EXPECT_EQ(r.st.DOByte, 0x02);
        // DO byte 0x02 gives bits 0 and 1, and only the second button turns green.
        EXPECT_EQ(r.st.DOBits, (std::array<std::uint8_t, 2>{0, 1}));
        EXPECT_EQ(r.f.cmdDO[0].backColor(), ButtonFace);
        EXPECT_EQ(r.f.cmdDO[1].backColor(), kGreen);
        EXPECT_TRUE(r.f.cmdDO[0].enabled());
        EXPECT_TRUE(r.logTags().empty());
    }
}

TEST(DecodeDIDO, ShortReplyStopsAtTheFirstMissingByte) {
    RawRig r;
    r.f.txt_HardAddr.setText("old");
    Bytes b = dido(0x01, 0x00, {100, 200, 300, 0, 0, 0, 0, 0}, 9);
    // Cut to DI, DO and three AQ values, so the fourth AQ value is the first missing field.
    b.resize(2 + 6);  // DI, DO and three AQ values
    r.reply(13, b);
    EXPECT_EQ(r.f.txtAQ[2].text(), "0.3");
    // Decoding stops at the gap, so the address box keeps its old text.
    EXPECT_EQ(r.f.txt_HardAddr.text(), "old");
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Comm1_OnComm(Form1)"}));
}

// The echo is compared with the DO byte that was sent, and both outcomes resume the pump: Timer1
// on, Timer2 off.
TEST(DecodeDOEcho, MatchAndMismatchBothResume) {
    for (auto [echo, text] : {std::pair<std::uint8_t, const char*>{0x01, "设置DO值成功"}, {0x02, "设置DO值失败"}}) {
        RawRig r;
        r.st.DOByte = 0x01;
        r.f.Timer1.setEnabled(false);
        r.f.Timer2.setEnabled(true);
        r.reply(14, {echo});
        EXPECT_EQ(r.f.Text2.text(), text);
        EXPECT_TRUE(r.f.Timer1.enabled());
        EXPECT_FALSE(r.f.Timer2.enabled());
    }
}

// Builds a clock reply: the year as two little-endian bytes, then month, day, hour, minute, second
// and week day, one byte each.
Bytes clock(int year, int month, int day, int h, int m, int s, int wd) {
    Bytes b = le16({year});
    for (int v : {month, day, h, m, s, wd}) b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

// Seven week-day entries, with date and time preset to values no reply uses, so an untouched field
// can be recognised; the pump is stopped as after a request.
struct ClockRig : RawRig {
    ClockRig() {
        for (const char* d : {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"})
            f.Combo_WeekDay.addItem(d);
        f.clkDate.setDate(2000, 1, 1);
        f.clkTime.setTime(1, 1, 1);
        f.Timer1.setEnabled(false);
        f.Timer2.setEnabled(true);
    }
};

TEST(DecodeClock, ValidClock) {
    ClockRig r;
    r.reply(19, clock(2024, 3, 5, 14, 7, 9, 3));
    EXPECT_EQ(r.f.Text2.text(), "读实时时钟成功");
    EXPECT_EQ(r.f.clkDate.year(), 2024);
    EXPECT_EQ(r.f.clkDate.month(), 3);
    EXPECT_EQ(r.f.clkDate.day(), 5);
    EXPECT_EQ(r.f.clkTime.hour(), 14);
    EXPECT_EQ(r.f.clkTime.minute(), 7);
    EXPECT_EQ(r.f.clkTime.second(), 9);
    // The week-day byte is one-based: byte 3 selects list index 2.
    EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), 2);
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&r.f.clkDate, &r.f.clkTime, &r.f.cmdWrclock, &r.f.cmdReclock,
                                                            &r.f.cmdNowclock})
        EXPECT_TRUE(w->enabled()) << w->name();
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_TRUE(r.logTags().empty());
}

// Month 13 resumes the pump, is refused as a date and logs once, leaving the date and time at
// their presets.
TEST(DecodeClock, Month13AndWeekDaysOutOfRange) {
    {
        ClockRig r;
        r.reply(19, clock(2024, 13, 5, 14, 7, 9, 3));
        // The pump was resumed first; the date is refused and the rest skipped.
        EXPECT_TRUE(r.f.Timer1.enabled());
        EXPECT_TRUE(r.f.clkDate.enabled());
        EXPECT_EQ(r.f.clkDate.year(), 2000);
        EXPECT_EQ(r.f.clkTime.hour(), 1);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Comm1_OnComm(Form1)"}));
    }
    {
        ClockRig r;
        r.f.Combo_WeekDay.setListIndex(4);
        // Week day 0 gives index -1, which clears the selection without logging.
        r.reply(19, clock(2024, 3, 5, 14, 7, 9, 0));
        EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), -1);
        EXPECT_TRUE(r.logTags().empty());
    }
    {
        ClockRig r;
        r.f.Combo_WeekDay.setListIndex(4);
        r.reply(19, clock(2024, 3, 5, 14, 7, 9, 8));
        EXPECT_EQ(r.f.clkTime.hour(), 14);
        // The list refuses 8 - 1 and keeps the week day of the date just
        // set, a Tuesday.
        EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), 1);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"Comm1_OnComm(Form1)"}));
    }
    {
        // The write echo leaves the enabled states alone and its week-day
        // byte unread: the list follows the echoed date (a Wednesday).
        ClockRig r;
        // Disabled beforehand, to show that the write echo does not enable it again.
        r.f.clkDate.setEnabled(false);
        r.f.Combo_WeekDay.setListIndex(4);
        // Week-day byte 9 would be refused if it were read; the empty log shows it is not.
        r.reply(20, clock(2025, 12, 31, 23, 59, 58, 9));
        EXPECT_EQ(r.f.Text2.text(), "写实时时钟成功");
        EXPECT_EQ(r.f.clkDate.day(), 31);
        EXPECT_EQ(r.f.clkTime.second(), 58);
        EXPECT_FALSE(r.f.clkDate.enabled());
        EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), 2);
        EXPECT_TRUE(r.logTags().empty());
    }
}

TEST(DecodeZeroFull, GroupsBySensorCode) {
    RawRig r;
    r.st.SysInfo.SensorCode[0] = 1;   // voltage
    r.st.SysInfo.SensorCode[1] = 25;  // current
    r.st.SysInfo.SensorCode[2] = 24;  // voltage
    r.st.VFull[0] = 77;
    Bytes zero, full;
    for (int i = 0; i < 11; ++i) {
        for (int k = 0; k < 4; ++k) {
            // Each value is written as four little-endian two's-complement bytes: -100 minus the
            // channel number.
            zero.push_back(static_cast<std::uint8_t>(((-100 - i) >> (8 * k)) & 0xFF));
            full.push_back(static_cast<std::uint8_t>(((100000 + i) >> (8 * k)) & 0xFF));
        }
    }
    r.reply(2, zero);
    EXPECT_EQ(r.f.Text2.text(), "读入零点数据");
    EXPECT_EQ(r.st.ZeroPoint[10], -110);
    // Zero values appear in ChnlDis 11 to 21 and full values from ChnlDis 22 on.
    EXPECT_EQ(r.f.ChnlDis[11].text(), "-100");
    EXPECT_EQ(r.f.ChnlDis[21].text(), "-110");
    EXPECT_EQ(r.st.VZero[0], -100);
    EXPECT_EQ(r.st.IZero[1], -101);
    EXPECT_EQ(r.st.VZero[1], 0);
    r.reply(3, full);
    EXPECT_EQ(r.f.Text2.text(), "读入满度数据");
    EXPECT_EQ(r.f.ChnlDis[22].text(), "100000");
    EXPECT_EQ(r.st.VFull[0], 100000);  // code 1 is of the voltage group, as for the zero values
    EXPECT_EQ(r.st.IFull[1], 100001);
    EXPECT_EQ(r.st.VFull[2], 100002);
}

TEST(DecodeSmallReplies, LampsZigbeeTestProfibusLeiCheck) {
    RawRig r;
    Bytes lamps(18, 0);
    // Lamp value 1 shows green and 2 shows ButtonFace, while the raw value is stored either way.
    lamps[0] = 1;
    lamps[1] = 2;
    r.reply(23, lamps);
    EXPECT_EQ(r.f.Text2.text(), "读出小灯状态");
    EXPECT_EQ(r.f.LightState[0].backColor(), kGreen);
    EXPECT_EQ(r.f.LightState[1].backColor(), ButtonFace);
    EXPECT_EQ(r.st.LampState[1], 2);

    const std::pair<std::uint8_t, const char*> tests[] = {{0, "测试zigbee成功"},
                                                          {1, "测试zigbee失败:  设备未上线"},
                                                          {2, "测试zigbee失败:  设备不通信"},
                                                          {3, "测试zigbee失败:  未知错误"},
                                                          {200, "测试zigbee失败:  未知错误"}};
    // Zigbee test results: only 0 counts as success, 1 and 2 have their own texts, and 3 or more
    // share one text.
    for (auto [b, text] : tests) {
        r.reply(65, {b, 0});
        EXPECT_EQ(r.f.Text2.text(), text);
    }

    r.reply(79, {1});
    EXPECT_EQ(r.f.ckProfibus.value(), 1);
    EXPECT_EQ(r.f.ckProfibus.caption(), "开启");
    r.reply(79, {0});
    EXPECT_EQ(r.f.ckProfibus.value(), 0);
    EXPECT_EQ(r.f.ckProfibus.caption(), "关闭");

    // Internal calibration values are read as signed 16-bit numbers into the eight boxes.
    r.reply(62, le16({1, -1, 300, 0, 0, 0, 0, 32767}));
    EXPECT_EQ(r.f.Text2.text(), "读取内部工程校准值成功");
    EXPECT_EQ(r.f.txt_LeiCkeck[1].text(), "-1");
    EXPECT_EQ(r.f.txt_LeiCkeck[7].text(), "32767");
    EXPECT_TRUE(r.logTags().empty());
}

TEST(DecodeSmallReplies, RunStopAndDQEchoColours) {
    RawRig r;
    r.f.bt_RunStop.setBackColor(ButtonFace);
    // Each run/stop echo flips the button's colour, so the same byte 0 twice ends back at
    // ButtonFace.
    r.reply(49, {0});
    EXPECT_EQ(r.f.bt_RunStop.backColor(), kGreen);
    r.reply(49, {0});
    EXPECT_EQ(r.f.bt_RunStop.backColor(), ButtonFace);

    // DQ echo colours: state 1 gives green, 0 gives the grey rgb(212, 208, 200), and 2 leaves the
    // button's colour unchanged.
    r.st.AQDQState = {1, 0, 2, 0, 0, 0, 0, 1};
    r.f.cmdDQ3[2].setBackColor(ui::Color::rgb(9, 9, 9));
    r.reply(41, {0});
    EXPECT_EQ(r.f.cmdDQ3[0].backColor(), kGreen);
    EXPECT_EQ(r.f.cmdDQ3[1].backColor(), ui::Color::rgb(212, 208, 200));
    EXPECT_EQ(r.f.cmdDQ3[2].backColor(), ui::Color::rgb(9, 9, 9));
}

TEST(DecodeZigbee, RecordIntoItsVariablesKeepingTheHighDeviceNumber) {
    RawRig r;
    // Each showing of the record on the ZigBee page chooses its logic type.
    auto& zb = r.pages().windows.zigbee;
    // Counts the logic-type handler's runs, which happen only when the record is shown in full.
    int shown = 0;
    zb.Combo_zlogic.onClick = [&] { ++shown; };
    // The record carries only the low 16 bits of the device number; the high 16 bits already held
    // here must survive, giving 0x12345678.
    r.st.ZigbeeDevNo = 0x12340000;
    Bytes rec{3, 4, 0x78, 0x56, 0x01, 0x02, 0x03, 0x04};
    for (int i = 0; i < 8; ++i) rec.push_back(static_cast<std::uint8_t>(0x10 + i));
    for (int i = 0; i < 8; ++i) rec.push_back(static_cast<std::uint8_t>(0x20 + i));
    rec.push_back(1);
    rec.push_back(200);
    // Read interval, write interval, maximum wait and self-test; 0xFFFF is read back as signed,
    // giving -1.
    auto tail = le16({500, 600, 0xFFFF, 7});
    rec.insert(rec.end(), tail.begin(), tail.end());
    // Two type bytes, two device-number bytes, four channel bytes, 8 MAC, 8 extended PAN, enable,
    // chain address and four 16-bit values make 34 bytes.
    ASSERT_EQ(rec.size(), 34u);
    r.reply(57, rec);
    EXPECT_EQ(r.f.Text2.text(), "读取zigbee参数成功");
    EXPECT_EQ(r.st.ZigbeeLogic, 3);
    EXPECT_EQ(r.st.ZigbeeNetType, 4);
    EXPECT_EQ(r.st.ZigbeeDevNo, 0x12345678);
    EXPECT_EQ(r.st.ZigbeeChannels, 0x04030201);
    EXPECT_EQ(r.st.ZigbeeMac[7], 0x17);
    EXPECT_EQ(r.st.ZigbeeExtPan[0], 0x20);
    EXPECT_EQ(r.st.ZigbeeEnable, 1);
    EXPECT_EQ(r.st.ZigbeeChainAddr, 200);
    EXPECT_EQ(r.st.ZigbeeReadIntv, 500);
    EXPECT_EQ(r.st.ZigbeeWriteIntv, 600);
    EXPECT_EQ(r.st.ZigbeeMaxWait, -1);
    EXPECT_EQ(r.st.ZigbeeSelfTest, 7);
    // Logic code 3 is beyond the page's list of three: the display ends
    // there in its trap and the page stays inert.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(r.logTags(), std::vector<std::string>{"ShowZigbeeParam(Form1)"});
    EXPECT_FALSE(zb.Cmd_WritezParam.enabled());

    // The same record as an end device: shown whole, and the page alive.
    rec[0] = 2;
    r.reply(57, rec);
    EXPECT_EQ(r.st.ZigbeeLogic, 2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(zb.Combo_zlogic.text(), "端点设备");
    EXPECT_EQ(zb.Combo_Nettype.text(), "链4");
    // The box shows 0x5678, which is 22136.
    EXPECT_EQ(zb.Text_DNO.text(), "22136");  // the box keeps the low 16 bits
    // MAC and PAN bytes are shown as hex digits without a prefix: 0x17 gives "17".
    EXPECT_EQ(zb.txt_AC[7].text(), "17");
    EXPECT_EQ(zb.txt_EXPAN[0].text(), "20");
    EXPECT_EQ(zb.Text_ChainAddr.text(), "200");
    EXPECT_TRUE(zb.Cmd_WritezParam.enabled());
    // The second, complete showing adds no log line to the first one.
    EXPECT_EQ(r.logTags().size(), 1u);
}

TEST(DecodeMeasurements, VoltagesAndADCodes) {
    RawRig r;
    const float volts[11] = {1.5f, -0.25f, 12.0f, 0.0f, 1234567.0f, 0.1f, 3.3f, -10.0f, 0.001f, 5.0f, 2.75f};
    Bytes v;
    // Each voltage is sent as its four raw float bytes, low byte first.
    for (float x : volts) {
        std::uint32_t u;
        std::memcpy(&u, &x, 4);
        for (int k = 0; k < 4; ++k) v.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    r.f.Timer1.setEnabled(false);
    r.reply(12, v);
    EXPECT_EQ(r.f.Text2.text(), "读电压测量值成功");
    // Shortest decimal form: 12.0 gives "12" and 1234567.0 gives "1234567".
    const char* want[11] = {"1.5", "-0.25", "12", "0", "1234567", "0.1", "3.3", "-10", "0.001", "5", "2.75"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(r.f.ChnlDis[i].text(), want[i]) << i;
    // The poll's replies leave the pump as they find it.
    EXPECT_FALSE(r.f.Timer1.enabled());

    Bytes ad;
    for (int i = 0; i < 11; ++i) {
        // Signs alternate: channel 1 gives -100007 and channel 10 gives 1000007.
        const std::int32_t x = (i % 2 ? -1 : 1) * (100000 * i + 7);
        for (int k = 0; k < 4; ++k) ad.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(x) >> (8 * k)));
    }
    r.reply(8, ad);
    EXPECT_EQ(r.f.Text2.text(), "读A/D测量值成功");
    EXPECT_EQ(r.f.ChnlDis[0].text(), "7");
    EXPECT_EQ(r.f.ChnlDis[1].text(), "-100007");
    EXPECT_EQ(r.st.ADMeas[10], 1000007);
    EXPECT_TRUE(r.logTags().empty());
}

TEST(DecodeSensorEcho, CodesSelectTheirListEntries) {
    RawRig r;
    for (int i = 0; i < 11; ++i)
        for (int k = 0; k < 26; ++k) r.f.ChnlSensor[i].addItem("type" + std::to_string(k));
    // Each code is used directly as the list index, so code 24 selects entry 24; this is why each
    // list has 26 entries.
    Bytes codes{0, 1, 2, 24, 25, 3, 4, 5, 6, 7, 8};
    r.reply(5, codes);
    EXPECT_EQ(r.f.Text2.text(), "设置传感器类型成功");
    EXPECT_EQ(r.st.SysInfo.SensorCode[3], 24);
    EXPECT_EQ(r.f.ChnlSensor[3].listIndex(), 24);
    EXPECT_EQ(r.f.ChnlSensor[10].listIndex(), 8);
}

}  // namespace
}  // namespace qmx::link::testing
