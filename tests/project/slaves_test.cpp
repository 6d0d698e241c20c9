/*
 * Tests Analy_SlaveFlash and the printers it calls for one 411-byte slave record. The record holds
 * the identity (address, state, protocol, 32-byte DeviceID at 3), the device kind at 35, the
 * period and start offset at 36..43, a link-object head at 44..202 and a 208-byte kind area at
 * 203..410. Kind 100 and unknown kinds print no area; 101, 102, 103 and 104 each print their own
 * area. A record cut short prints the parts it fully holds and logs one tagged line.
 */
#include <gtest/gtest.h>

#include "project/frame.h"
#include "project_fixture.h"

namespace qmx::project {
namespace {

using testing::ProjectTest;
using testing::putText;
using testing::record;

using SlaveTest = ProjectTest;

// Head: object count at 44, first index at 46, configured at 48, unconfigured at 50; then one flag
// byte per link object k at 44 + 7 + k, so object 151 lands at 202, just before the area.
std::vector<std::uint8_t> slave(std::uint8_t kind) {
    auto r = record(411);
    r[0] = 5;  // address
    r[1] = 0;  // state
    r[2] = 4;  // protocol without a text
    r[35] = kind;
    common::put32le(r, 36, static_cast<std::uint32_t>(-10));
    common::put32le(r, 40, 250);
    common::put16le(r, 44 + 0, 151);
    common::put16le(r, 44 + 2, 2);
    common::put16le(r, 44 + 4, 3);
    common::put16le(r, 44 + 6, 148);
    r[44 + 7 + 151] = 255;  // flag of link object 151
    return r;
}

// State 0 prints 无地址, protocol 4 prints NULL, and the zeroed DeviceID is printed as 32 raw NUL
// bytes.
const std::string kSlaveTop = "SlaveFlash 16 :\r\n"
                              "  地址: 5   状态:无地址     协议:NULL             DeviceID:" +
                              std::string(32, '\0') + "\r\n";

// The slave link head as the fixture above fills it.
std::string slaveHeadLines() {
    // Flag 0 prints Invalid and 255 prints Valid; objects 1..150 go three per line over 50 lines,
    // and 151 stands alone on the last line.
    std::string s = "  链接对象头定义：\r\n"
                    "  链接对象数目： 151   Slave MIB中首个链接对象的索引： 2   已组态链接对象数目： 3   "
                    "未组态链接对象数目： 148 \r\n";
    for (int r = 0; r < 50; ++r) {
        for (int k = 3 * r + 1; k <= 3 * r + 3; ++k) s += "  链接对象 " + std::to_string(k) + " :Invalid";
        s += "\r\n";
    }
    return s + "  链接对象 151 :Valid  \r\n  \r\n";
}

TEST_F(SlaveTest, VelmorSlaveIsListedWholeAndSixteenCloses) {
    auto r = slave(102);
    // Flag 0 prints Not Revert and 1 prints Revert; 2 has no text and prints only the DO number,
    // as "8" shows.
    const std::uint8_t flags[12] = {0, 1, 0, 1, 1, 1, 1, 1, 2, 0, 0, 0};
    for (int i = 0; i < 12; ++i) r[203 + i] = flags[i];
    Analy_SlaveFlash(ctx_, 16, r);
    // After 12 DO flags the remaining 196 of the 208 area bytes are reported as reserved. Slave 16
    // ends with two blank lines.
    EXPECT_EQ(listing(), kSlaveTop + "  DeviceType:VELMOR    执行周期:-10   启动时偏: 250 \r\n" + slaveHeadLines() +
                             "  VELMOR参数：\r\n"
                             "    Not Revert DO 0         Revert DO 1     Not Revert DO 2         Revert DO 3 \r\n"
                             "        Revert DO 4         Revert DO 5         Revert DO 6         Revert DO 7 \r\n"
                             "     8     Not Revert DO 9     Not Revert DO 10     Not Revert DO 11 \r\n"
                             "    The Next 196 Bytes Are Reserved For Velmor\r\n"
                             "\r\n\r\n");
    EXPECT_TRUE(logLines().empty());
}

// The state is left-aligned in 8 columns and the protocol text in 17; states 1, 2, 7 and 255 have
// no text and print as numbers.
TEST_F(SlaveTest, IdentityFieldsAreFixedWidth) {
    struct Case {
        std::uint8_t state, protocol;
        const char* fields;
    } cases[] = {
        {7, 7, "状态:7       协议:FLV Flowmeter    DeviceID:"},
        {255, 1, "状态:255     协议:MODBUS RTU       DeviceID:"},
        {1, 2, "状态:1       协议:MODBUS ASCII     DeviceID:"},
        {2, 3, "状态:2       协议:ADAM             DeviceID:"},
    };
    for (const Case& c : cases) {
        auto r = slave(100);
        r[1] = c.state;
        r[2] = c.protocol;
        putText(r, 3, "SLAVE-7");
        listing_.take();
        Analy_SlaveFlash(ctx_, 2, r);
        // The DeviceID is printed as all 32 bytes: the 7 text bytes followed by 25 NULs.
        EXPECT_NE(listing().find(std::string(c.fields) + "SLAVE-7" + std::string(25, '\0') + "\r\n"),
                  std::string::npos)
            << c.fields;
    }
}

// Kinds 100, 0 and 105 print nothing after the head; slave 3 also gets no closing lines.
TEST_F(SlaveTest, KindsWithoutAreaPrintNoAreaLine) {
    struct Case {
        std::uint8_t kind;
        const char* text;
    } cases[] = {{100, "DeviceType:QMX5000 "}, {0, "DeviceType:NULL    "}, {105, "DeviceType:NULL    "}};
    for (const Case& c : cases) {
        listing_.take();
        Analy_SlaveFlash(ctx_, 3, slave(c.kind));
        std::string expected = "SlaveFlash 3 :\r\n  地址: 5   状态:无地址     协议:NULL             DeviceID:" +
                               std::string(32, '\0') + "\r\n  " + c.text +
                               "  执行周期:-10   启动时偏: 250 \r\n" + slaveHeadLines();
        EXPECT_EQ(listing(), expected) << int(c.kind);
    }
}

// QMX6000 area: eight 11-byte XD scales (low float, high float, 16-bit unit, decimals) from 0,
// eight Out scales from 88, then AND, OR and SHIELD bytes at 176, 184 and 192, and shield values
// at 200. Floats print in shortest form (100, 50.5).
TEST_F(SlaveTest, Qmx6000AreaScaleOptionAndShieldLines) {
    auto r = slave(101);
    const std::size_t a = 203;
    common::putf32le(r, a + 0, 0.0f);
    common::putf32le(r, a + 4, 100.0f);
    common::put16le(r, a + 8, 1);
    r[a + 10] = 2;
    common::putf32le(r, a + 88, -50.0f);
    common::putf32le(r, a + 92, 50.5f);
    common::put16le(r, a + 96, 7);
    r[a + 98] = 1;
    // Bit 0 is IN_1, bit 1 is IN_2 and bit 2 is Out: 6 inverts IN_2 and Out.
    r[a + 176] = 6;    // AND0
    r[a + 177] = 248;  // AND1: no printed bit set
    r[a + 184] = 1;    // OR0
    // 3 sets both bits and gives OR for both alarms; 0 gives AND.
    r[a + 192] = 3;    // SHIELD0
    r[a + 200] = 200;
    Analy_SlaveFlash(ctx_, 1, r);
    const std::string out = listing();
    auto has = [&](const std::string& lines) { return out.find(lines) != std::string::npos; };
    EXPECT_TRUE(has(slaveHeadLines() + "  QMX6000参数：\r\n  AI 0 :\r\n"
                    "    XD_SCALE:   EU_Low: 0   EU_High: 100   Unit: 1   小数位数： 2 \r\n"
                    "    Out_SCALE:  EU_Low:-50   EU_High: 50.5   Unit: 7   小数位数： 1 \r\n"
                    "  AI 1 :\r\n"));
    EXPECT_TRUE(has("  AND 0 :\r\n    AND_IN_1: Not Inversed  AND_IN_2: Inversed      AND_Out: Inversed    \r\n"
                    "  AND 1 :\r\n    AND_IN_1: Not Inversed  AND_IN_2: Not Inversed  AND_Out: Not Inversed\r\n"));
    EXPECT_TRUE(has("  OR 0 :\r\n    OR_IN_1: Inversed      OR_IN_2: Not Inversed  OR_Out: Not Inversed\r\n"));
    EXPECT_TRUE(has("  SHIELD 0 :\r\n    High Alarm Output Is OR   Low Alarm Output Is OR   Shield Value: 200 \r\n"
                    "  SHIELD 1 :\r\n    High Alarm Output Is AND  Low Alarm Output Is AND  Shield Value: 0 \r\n"));
    // For slave 1 the listing ends with SHIELD 7, with no closing blank lines.
    EXPECT_TRUE(out.ends_with("  SHIELD 7 :\r\n    High Alarm Output Is AND  Low Alarm Output Is AND  Shield Value: 0 \r\n"));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SlaveTest, Adam4017AndTds100Areas) {
    auto r = slave(103);
    // ADAM area: the same scales as QMX6000, then 16-bit signed high alarm limits from 176 and low
    // limits from 192.
    common::put16le(r, 203 + 176, 1000);
    common::put16le(r, 203 + 192, static_cast<std::uint16_t>(-5));
    Analy_SlaveFlash(ctx_, 1, r);
    EXPECT_NE(listing().find(slaveHeadLines() + "  ADAM系列参数：\r\n  AI 0 :\r\n"
                             "    XD_SCALE:   EU_Low: 0   EU_High: 0   Unit: 0   小数位数： 0 \r\n"
                             "    Out_SCALE:  EU_Low: 0   EU_High: 0   Unit: 0   小数位数： 0 \r\n"
                             "    报警上限： 1000     报警下限：-5 \r\n  AI 1 :\r\n"),
              std::string::npos);
    EXPECT_TRUE(listing().ends_with("    报警上限： 0     报警下限： 0 \r\n"));

    listing_.take();
    // Kind 104 does not decode its area and reports all 208 bytes as reserved.
    Analy_SlaveFlash(ctx_, 4, slave(104));
    EXPECT_TRUE(listing().ends_with(slaveHeadLines() + "  TDS100:  208 Bytes Reserved For TDS100\r\n"));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SlaveTest, ShortRecordsStopAtTheFirstMissingPart) {
    auto r = slave(101);
    // 100 bytes cover the identity and kind lines but not the head, which runs to byte 202.
    r.resize(100);
    Analy_SlaveFlash(ctx_, 16, r);
    EXPECT_EQ(listing(), kSlaveTop + "  DeviceType:QMX6000   执行周期:-10   启动时偏: 250 \r\n");

    // Head whole, area cut: the head is listed, the area and closing are not.
    r = slave(101);
    r.resize(300);
    listing_.take();
    Analy_SlaveFlash(ctx_, 16, r);
    EXPECT_EQ(listing(), kSlaveTop + "  DeviceType:QMX6000   执行周期:-10   启动时偏: 250 \r\n" + slaveHeadLines());
    EXPECT_EQ(loggedTags(), std::vector<std::string>(2, "Analy_SlaveFlash(Form1)"));
}

// Each sub-printer checks its own input length: the area printers need 208 bytes and the head 159.
TEST_F(SlaveTest, AreaAndHeadPrintersLogUnderTheirOwnTags) {
    // Called on their own with arrays shorter than a whole area or head.
    Analy_Qmx6000(ctx_, record(20));
    Analy_ADAM4017(ctx_, record(180));
    Analy_Velmor(ctx_, record(5));
    Analy_SlaveLinkHead(ctx_, record(100));
    EXPECT_EQ(loggedTags(), (std::vector<std::string>{"Analy_Qmx6000(Form1)", "Analy_ADAM4017(Form1)",
                                                      "Analy_Velmor(Form1)", "Analy_SlaveLinkHead(Form1)"}));
}

}  // namespace
}  // namespace qmx::project
