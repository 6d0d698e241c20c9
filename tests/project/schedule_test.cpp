/*
 * Tests the device description, sub-schedule and start-entity printers. Each one reads a
 * little-endian record and appends fixed-width CP936 lines to the listing. The tests compare that
 * output exactly. They check the heading and closing lines that depend on the item number. A
 * record too short for a line prints only the lines it fully covers and logs one line tagged with
 * the printer's name.
 */
#include <gtest/gtest.h>

#include "project/frame.h"
#include "project_fixture.h"

namespace qmx::project {
namespace {

using testing::ProjectTest;
using testing::putText;
using testing::record;

using ScheduleTest = ProjectTest;

// Layout: DeviceID 0..31, PD_Tag 32..63 (printed as all 32 bytes, NULs included), IP 64..67, type
// 68, state 69, device version 70..71, interval 72..73, declaration version 74..75 (signed),
// redundancy state 76, redundancy number 77, port 78..79, maximum count 80, conflict flag 81.
std::vector<std::uint8_t> devRecord() {
    auto r = record(82);
    putText(r, 0, std::string(32, '0'));
    putText(r, 32, "PD1");
    r[64] = 10, r[65] = 0, r[66] = 0, r[67] = 5;
    r[68] = 29;
    // State 2 prints 已组态; 3 has no text and prints nothing after the label.
    r[69] = 3;  // no state text
    common::put16le(r, 70, 258);
    common::put16le(r, 72, 30);
    common::put16le(r, 74, static_cast<std::uint16_t>(-1));
    r[76] = 2;  // no redundancy-state text
    r[77] = 1;
    common::put16le(r, 78, 12000);
    r[80] = 2;
    // Nonzero means a PD_Tag conflict; 0 prints the no-conflict text.
    r[81] = 7;
    return r;
}

const std::string kDevHeadingAndIdentity = "设备声明：\r\n  DeviceID:" + std::string(32, '0') + "  PD_Tag:PD1" +
                                           std::string(29, '\0') + "  IP地址：10.0.0.5\r\n";
// Non-negative numbers get a leading blank in place of a sign, so 258 prints as " 258" and -1 as
// "-1".
const std::string kDevTypeLine =
    "  设备类型: 29   设备状态：  设备版本： 258   声明间隔（s）: 30   声明版本：-1 \r\n";

TEST_F(ScheduleTest, DeviceDescriptionListsThreeLinesAndOneEmptyLine) {
    Analy_DevDescrip(ctx_, devRecord());
    EXPECT_EQ(listing(), kDevHeadingAndIdentity + kDevTypeLine +
                             "  设备冗余状态：  冗余号： 1   冗余端口： 12000   最大冗余数量： 2   "
                             "该设备与其他设备的PD_Tag冲突\r\n\r\n");
    EXPECT_TRUE(logLines().empty());

    auto r = devRecord();
    r[69] = 2, r[76] = 1, r[81] = 0;
    listing_.take();
    Analy_DevDescrip(ctx_, r);
    EXPECT_NE(listing().find("设备状态：已组态  设备版本："), std::string::npos);
    EXPECT_NE(listing().find("设备冗余状态：备份状态  冗余号："), std::string::npos);
    EXPECT_NE(listing().find("  该设备PD_Tag不与其他设备冲突\r\n\r\n"), std::string::npos);
}

// The identity line needs bytes 0..67 and the type line bytes up to 75. The redundancy line needs
// all 82 bytes, so 81 bytes still lack it. Each of the five cut records logs once.
TEST_F(ScheduleTest, ShortDeviceDescriptionPrintsOnlyWholeLines) {
    struct Case {
        std::size_t bytes;
        std::string expected;
    } cases[] = {
        {67, ""},
        {68, kDevHeadingAndIdentity},
        {75, kDevHeadingAndIdentity},
        {76, kDevHeadingAndIdentity + kDevTypeLine},
        {81, kDevHeadingAndIdentity + kDevTypeLine},
    };
    for (const Case& c : cases) {
        auto r = devRecord();
        r.resize(c.bytes);
        listing_.take();
        Analy_DevDescrip(ctx_, r);
        EXPECT_EQ(listing(), c.expected) << c.bytes;
    }
    EXPECT_EQ(loggedTags(), std::vector<std::string>(5, "Analy_DevDescrip(Form1)"));
}

// Layout: identifier 0..1, period 2..5, block count 6..7, end flag 8..11.
std::vector<std::uint8_t> subRecord(std::int16_t id, std::int32_t period, std::int16_t n) {
    auto r = record(12);
    common::put16le(r, 0, static_cast<std::uint16_t>(id));
    common::put32le(r, 2, static_cast<std::uint32_t>(period));
    common::put16le(r, 6, static_cast<std::uint16_t>(n));
    return r;
}

TEST_F(ScheduleTest, SubSchedulesCloseAfterNumberTwo) {
    Analy_SubSchedule(ctx_, 0, subRecord(1, 32000, 5));
    auto r = subRecord(-2, -1, 0);
    // With any flag byte set the line reads 未结束; all-zero bytes read 子调度结束.
    r[10] = 1;  // only the third byte of the end flag set
    // Number 2 adds two blank lines after its entry, closing the section; number 0 does not.
    Analy_SubSchedule(ctx_, 2, r);
    EXPECT_EQ(listing(),
              "子调度 0 :\r\n"
              "  子调度标识符： 1   子调度周期(1/32ms): 32000   子调度包含功能块实例个数： 5   子调度结束\r\n"
              "子调度 2 :\r\n"
              "  子调度标识符：-2   子调度周期(1/32ms):-1   子调度包含功能块实例个数： 0   子调度未结束\r\n"
              "\r\n\r\n");
    listing_.take();
    // 11 bytes, one short of a record, print nothing and log once.
    Analy_SubSchedule(ctx_, 2, std::vector<std::uint8_t>(r.begin(), r.begin() + 11));
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(loggedTags(), std::vector<std::string>{"Analy_SubSchedule(Form1)"});
}

std::vector<std::uint8_t> startRecord(std::int16_t id, std::int32_t offset, std::uint8_t allowed) {
    auto r = record(7);
    common::put16le(r, 0, static_cast<std::uint16_t>(id));
    common::put32le(r, 2, static_cast<std::uint32_t>(offset));
    r[6] = allowed;
    return r;
}

// Number 1 prints the heading first and number 119 adds the two closing blank lines. The ID is
// left-aligned in 9 columns, the offset in 13, and the block number in 3. An allowed byte of 255
// or 1 prints 允许启动, and 0 prints 禁止启动. The int16 and int32 minimums print whole.
TEST_F(ScheduleTest, StartEntitiesHeadingOnOneClosingOn119FixedFields) {
    Analy_StartEntity(ctx_, 1, startRecord(-32768, -2147483647 - 1, 255));
    Analy_StartEntity(ctx_, 7, startRecord(5, 0, 0));
    Analy_StartEntity(ctx_, 119, startRecord(119, 123456, 1));
    EXPECT_EQ(listing(),
              "功能块启动实体：\r\n"
              "  功能块1  :  实例ID：-32768   启动时偏：-2147483648  允许启动\r\n"
              "  功能块7  :  实例ID：5        启动时偏：0            禁止启动\r\n"
              "  功能块119:  实例ID：119      启动时偏：123456       允许启动\r\n"
              "\r\n\r\n");
    EXPECT_TRUE(logLines().empty());
}

// 1000 overflows the 3-column field and is printed whole. Being neither 1 nor 119, it gets no
// heading and no closing.
TEST_F(ScheduleTest, StartEntityNumberWiderThanItsFieldIsPrintedWhole) {
    Analy_StartEntity(ctx_, 1000, startRecord(1, 2, 1));
    EXPECT_EQ(listing(), "  功能块1000:  实例ID：1        启动时偏：2            允许启动\r\n");
}

// A short record suppresses even the heading, because the length check comes before any output.
TEST_F(ScheduleTest, ShortStartEntityPrintsNothingNotEvenTheHeading) {
    auto r = startRecord(1, 2, 1);
    r.resize(6);
    Analy_StartEntity(ctx_, 1, r);
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(loggedTags(), std::vector<std::string>{"Analy_StartEntity(Form1)"});
}

}  // namespace
}  // namespace qmx::project
