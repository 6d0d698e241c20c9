/*
 * Tests Analy_Q5k_Para, the module parameter printer, by building one 104-byte record field by
 * field and decoding it. Each test compares the CP936 listing (read back as UTF-8) against exact
 * text. It then checks what the printer stores into the SysInfo record, the zero and full arrays
 * and the decoder state. The edge cases cover production date values out of range, filter and rate
 * indexes, and the master/slave pairs. A truncated record must stop before the zero values and log
 * one tagged line.
 */
#include <gtest/gtest.h>

#include "project/frame.h"
#include "project_fixture.h"

namespace qmx::project {
namespace {

using testing::ProjectTest;
using testing::record;

using ModuleParamTest = ProjectTest;

// Layout used here: serial 0..3, IP 4..7, module address 8, sensor codes of channels 0..6 at
// 9..15, two port line/protocol byte pairs 16..19, filter/rate 20, DIPrevent 21..22, temperature
// compensation 23..24, cold flags 25, seven zero values 26..53, seven full values 54..81, date
// 94..100, master/slave 101..102, channel enable bits 103.
std::vector<std::uint8_t> moduleRecord() {
    auto r = record(104);
    common::put32le(r, 0, 12345);
    r[4] = 192, r[5] = 168, r[6] = 1, r[7] = 10;
    r[8] = 3;
    const std::uint8_t codes[7] = {24, 3, 2, 0, 21, 25, 30};
    for (int i = 0; i < 7; ++i) r[9 + i] = codes[i];
    r[16] = 0xA3;  // even parity, 7 data bits, 1 stop bit, 9600
    r[17] = 1;     // ModbusRTU
    r[18] = 0xDC;  // parity index 3, 8 data bits, 2 stop bits, baud index 12
    r[19] = 7;     // protocol index beyond the list
    r[20] = 0x12;  // filter on, rate 2
    r[21] = 5, r[22] = 2;
    // -12 is stored as the 16-bit two's complement 0xFFF4; the expected TempComp of -12 shows the
    // printer reads this field as signed.
    common::put16le(r, 23, static_cast<std::uint16_t>(-12));
    r[25] = 1;
    const std::int32_t zero[7] = {5, -1234567890, 100, 0, 12345678, -7, 123456789};
    const std::int32_t full[7] = {10000, 2, 20000, 1, 1, 1, 1};
    for (int i = 0; i < 7; ++i) {
        common::put32le(r, 26 + 4 * i, static_cast<std::uint32_t>(zero[i]));
        common::put32le(r, 54 + 4 * i, static_cast<std::uint32_t>(full[i]));
    }
    // 0x07E8 = 2024, low byte first.
    r[94] = 0xE8, r[95] = 0x07;  // 2024
    // Month 0 is out of range and comes back as 1; hour 24 is kept, and second 61 becomes 0,
    // giving "2024-1-31 24:0:0".
    r[96] = 0;                   // month
    r[97] = 31;
    r[98] = 24;
    r[99] = 0;
    r[100] = 61;
    // Port 1 value 1 prints 主 and maps to combo index 1; value 2 has no text, so port 2 prints
    // blank and gets index -1.
    r[101] = 1, r[102] = 2;
    // 0x05 sets bits 0 and 2, so channels 0 and 2 read Enabled and the other six Disabled.
    r[103] = 0x05;
    return r;
}

// Everything printed before the zero values; a 26-byte record produces exactly this and no more.
const std::string kFirstSevenLines =
    "设备序列号：12345" + std::string(11, ' ') + "设备IP地址：192.168.1.10    模块地址：3\r\n"
    "传感器类型： 0~5V PT01 I A/D 空 0~20mA \r\n"
    "RS485设置：\r\n"
    "  校验位：偶校验  数据位：7位  停止位：1位  波特率：9600bps  协  议：ModbusRTU\r\n"
    "  校验位：Space校验  数据位：8位  停止位：2位  波特率：  协  议：\r\n"
    "滤波方式:滤波 转换速率:61.6Hz 584/682ms\r\n"
    "STB宽度： 25   温度补偿：-12   冷校准 1 \r\n";

// Sentinels (0xEE, -1) are written first, so the checks can tell the entries the printer writes
// from the ones it leaves alone.
TEST_F(ModuleParamTest, ListsTwelveLinesAndLoadsTheState) {
    app_.SysInfo.SensorCode.fill(0xEE);
    app_.VZero.fill(-1);
    app_.IZero.fill(-1);
    app_.VFull.fill(-1);
    app_.IFull.fill(-1);
    Analy_Q5k_Para(ctx_, moduleRecord());

    // Zero and full values are left-aligned in 8-character columns; -1234567890 is wider and is
    // printed whole, followed by a single space.
    std::string expected = kFirstSevenLines +
        "零点数据:  5        -1234567890 100      0        12345678 -7       123456789\r\n"
        "满度数据:  10000    2        20000    1        1        1        1       \r\n"
        "生产日期：2024-1-31 24:0:0\r\n"
        "串口1: 主     串口2: \r\n"
        "通道使能：  Enabled Disabled Enabled Disabled Disabled Disabled Disabled Disabled\r\n"
        "\r\n";
    EXPECT_EQ(listing(), expected);
    EXPECT_TRUE(logLines().empty());

    const common::SysInfoRecord& si = app_.SysInfo;
    EXPECT_EQ(si.Series, 12345);
    EXPECT_EQ(si.IpAddr, (std::array<std::uint8_t, 4>{192, 168, 1, 10}));
    EXPECT_EQ(si.ModuleAddr, 3);
    // Channels 0 to 6 from the record; 7 to 10 keep what they had.
    EXPECT_EQ(si.SensorCode,
              (std::array<std::uint8_t, 11>{24, 3, 2, 0, 21, 25, 30, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(si.PortCfg[0].LineCfg, 0xA3);
    EXPECT_EQ(si.PortCfg[0].ProtoCfg, 1);
    EXPECT_EQ(si.PortCfg[1].LineCfg, 0xDC);
    EXPECT_EQ(si.PortCfg[1].ProtoCfg, 7);
    EXPECT_EQ(si.ADRate, 0x12);
    EXPECT_EQ(si.DIPrevent, (std::array<std::uint8_t, 2>{5, 2}));
    EXPECT_EQ(si.TempComp, -12);
    EXPECT_EQ(si.ColdFlags, 1);

    // ZeroPoint and FullPoint take all seven raw values, whatever the sensor group of the channel.
    EXPECT_EQ(app_.ZeroPoint[1], -1234567890);
    EXPECT_EQ(app_.FullPoint[2], 20000);
    // Code 24 is the voltage group, codes 2 and 25 the current group, code 3 none.
    EXPECT_EQ(app_.VZero[0], 5);
    EXPECT_EQ(app_.VFull[0], 10000);
    // Channel 0 is in the voltage group, so its current entries keep the sentinel.
    EXPECT_EQ(app_.IZero[0], -1);
    EXPECT_EQ(app_.IZero[2], 100);
    EXPECT_EQ(app_.IFull[2], 20000);
    EXPECT_EQ(app_.IZero[5], -7);
    EXPECT_EQ(app_.VZero[1], -1);
    EXPECT_EQ(app_.IZero[1], -1);
    // The record holds only seven values, so entry 7 keeps the fixture's initial zero.
    EXPECT_EQ(app_.ZeroPoint[7], 0);

    EXPECT_EQ(si.ProdYear, 2024);
    EXPECT_EQ(si.ProdMonth, 1);
    EXPECT_EQ(si.ProdDay, 31);
    EXPECT_EQ(si.ProdHour, 24);
    EXPECT_EQ(si.ProdMinute, 0);
    EXPECT_EQ(si.ProdSecond, 0);

    EXPECT_EQ(si.MasterSlave, (std::array<std::uint8_t, 2>{1, 2}));
    EXPECT_EQ(state_.ComboMSIndex, (std::array<int, 2>{1, -1}));
    EXPECT_EQ(si.ChnlEnable[0], 1);
    EXPECT_EQ(si.ChnlEnable[1], 0);
    EXPECT_EQ(si.ChnlEnable[2], 1);
    EXPECT_EQ(si.ChnlEnable[7], 0);
    EXPECT_EQ(state_.ChnlEnableCaption[2], "Enabled");
    EXPECT_EQ(state_.ChnlEnableCaption[3], "Disabled");
}

TEST_F(ModuleParamTest, ProductionDateAndListEdges) {
    struct Case {
        std::uint8_t y0, y1, month, day, hour, minute, second;
        const char* line;
        std::uint16_t storedYear;
    } cases[] = {
        {0, 0, 12, 1, 0, 60, 1, "生产日期：1900-12-1 0:60:1\r\n", 1900},
        {0xB9, 0x0B, 13, 32, 1, 61, 60, "生产日期：1900-1-1 1:0:60\r\n", 1900},  // 3001
        {0x00, 0x80, 1, 1, 1, 1, 1, "生产日期：1900-1-1 1:1:1\r\n", 1900},
        {0xB8, 0x0B, 6, 15, 12, 30, 45, "生产日期：3000-6-15 12:30:45\r\n", 3000},
    };
    for (const Case& c : cases) {
        auto r = moduleRecord();
        r[94] = c.y0, r[95] = c.y1, r[96] = c.month, r[97] = c.day, r[98] = c.hour, r[99] = c.minute,
        r[100] = c.second;
        // take() clears the previous call's text, so find only sees this call's output.
        listing_.take();
        Analy_Q5k_Para(ctx_, r);
        EXPECT_NE(listing().find(c.line), std::string::npos) << c.line;
        EXPECT_EQ(app_.SysInfo.ProdYear, c.storedYear) << c.line;
    }

    auto r = moduleRecord();
    // 0x07 clears the filter nibble and selects rate 7, printed as 1.88Hz 4.8/5.6s; the 不滤波 text
    // is padded with 13 blanks.
    r[20] = 0x07;            // filter off, last rate
    // Value 0 prints 从 and maps to index 0, value 1 prints 主 and maps to index 1.
    r[101] = 0, r[102] = 1;  // slave, master
    listing_.take();
    Analy_Q5k_Para(ctx_, r);
    EXPECT_NE(listing().find("滤波方式:不滤波" + std::string(13, ' ') + "转换速率:1.88Hz 4.8/5.6s\r\n"),
              std::string::npos);
    EXPECT_NE(listing().find("串口1: 从     串口2: 主\r\n"), std::string::npos);
    EXPECT_EQ(state_.ComboMSIndex, (std::array<int, 2>{0, 1}));

    // Rate 9 has no entry, so the rate text is empty and nothing is logged.
    r[20] = 0x09;  // rate index beyond the list
    listing_.take();
    Analy_Q5k_Para(ctx_, r);
    EXPECT_NE(listing().find("滤波方式:不滤波" + std::string(13, ' ') + "转换速率:\r\n"), std::string::npos);
    EXPECT_TRUE(logLines().empty());
}

// Bytes 0..25 are enough for the first seven lines and for ColdFlags at byte 25, but the zero
// values at 26..53 are missing. The printer stops there, leaves ZeroPoint at its sentinel 42 and
// logs one line under its own tag.
TEST_F(ModuleParamTest, RecordOf26BytesStopsBeforeTheZeroValues) {
    auto r = moduleRecord();
    r.resize(26);
    app_.ZeroPoint.fill(42);
    Analy_Q5k_Para(ctx_, r);
    EXPECT_EQ(listing(), kFirstSevenLines);
    EXPECT_EQ(app_.ZeroPoint[0], 42);
    EXPECT_EQ(app_.SysInfo.ColdFlags, 1);
    EXPECT_EQ(loggedTags(), std::vector<std::string>{"Analy_Q5k_Para(Form1)"});
}

}  // namespace
}  // namespace qmx::project
