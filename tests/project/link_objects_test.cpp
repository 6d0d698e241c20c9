/*
 * Tests the printers for the link-object tables and the link-object head. Each link object lists
 * an ends line, a role line and an address line, and names are built from its application and
 * object ids. Object 1 brings the heading and the table's last number brings the closing; that
 * number is 437 for LinkObj and 2416 for SlaveLink. A record with an unset remote end prints
 * nothing, and a short record stops after its last whole line, with one log line under its
 * printer's tag. The head test checks the four counts and the three-per-line valid/invalid flag
 * block.
 */
#include <gtest/gtest.h>

#include "project/frame.h"
#include "project_fixture.h"

namespace qmx::project {
namespace {

using testing::ProjectTest;
using testing::record;

using LinkObjectTest = ProjectTest;

// 15-byte layout: four signed 16-bit ids (local app, local obj, remote app, remote obj) at 0, 2, 4
// and 6. Then a service byte at 8, a roles byte at 9, an IPv4 address at 10..13 and an address
// byte at 14.
std::vector<std::uint8_t> link(std::int16_t la, std::int16_t lo, std::int16_t ra, std::int16_t ro, std::uint8_t service,
                               std::uint8_t roles, std::array<std::uint8_t, 4> ip, std::uint8_t address) {
    auto r = record(15);
    common::put16le(r, 0, static_cast<std::uint16_t>(la));
    common::put16le(r, 2, static_cast<std::uint16_t>(lo));
    common::put16le(r, 4, static_cast<std::uint16_t>(ra));
    common::put16le(r, 6, static_cast<std::uint16_t>(ro));
    r[8] = service;
    r[9] = roles;
    for (int i = 0; i < 4; ++i) r[10 + i] = ip[i];
    r[14] = address;
    return r;
}

TEST_F(LinkObjectTest, FirstAndLastLinkObjectsWithNamedEnds) {
    // Roles 0x10 list as 发送者 with "Need broadcast var" and the RemoteAppID/QMX6000 address label.
    // Roles 0x01 list as 接收者 with "Needn't broadcast var" and the QMX5000 "Address=" label.
    Analy_LinkObj(ctx_, 1, link(5, 12, 1250, 1000, 3, 0x10, {192, 168, 0, 7}, 9));
    Analy_LinkObj(ctx_, 437, link(0, 0, 17, 3, 0, 0x01, {0, 0, 0, 0}, 0));
    EXPECT_EQ(listing(),
              "链接对象定义：\r\n"
              "  链接对象 1 :AI4.FIELD_VALUE  LocalAppId:5     LocalObjId:12   VELMOR.DI0.  RemoteAppId:1250  "
              "RemoteObjId:1000  应用层服务标识： 3 \r\n"
              "  本地对象在通信过程中的角色：发送者  Need broadcast var   \r\n"
              "  远程设备的IP地址：192.168.0.7  RemoteAppID所在的QMX6000的地址: 9 \r\n"
              "  链接对象 437 :  LocalAppId:0     LocalObjId:0    DI0.OUT  RemoteAppId:17    RemoteObjId:3    "
              "应用层服务标识： 0 \r\n"
              "  本地对象在通信过程中的角色：接收者  Needn't broadcast var\r\n"
              "  远程设备的IP地址：0.0.0.0  RemoteAppID在QMX5000中，Address= 0 \r\n"
              "\r\n\r\n");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(LinkObjectTest, UnsetRemoteEndPrintsNothingButHeadingAndClosingStay) {
    // A remote app id or remote object id of 0 suppresses the object's three lines. The heading
    // from object 1 and the closing from 437 are still written.
    Analy_LinkObj(ctx_, 1, link(5, 12, 0, 4, 1, 0, {1, 2, 3, 4}, 1));
    Analy_LinkObj(ctx_, 200, link(5, 12, 7, 0, 1, 0, {1, 2, 3, 4}, 1));
    Analy_LinkObj(ctx_, 437, link(5, 12, 0, 0, 1, 0, {1, 2, 3, 4}, 1));
    EXPECT_EQ(listing(), "链接对象定义：\r\n\r\n\r\n");
}

TEST_F(LinkObjectTest, RoleBroadcastAndAddressLabels) {
    // Roles 0x23 give empty role and broadcast texts but still pick the LocalAppID/QMX6000 label.
    Analy_LinkObj(ctx_, 2, link(1000, 3, 5, 1, 0, 0x23, {10, 0, 0, 1}, 255));
    Analy_LinkObj(ctx_, 3, link(5, 1, -1, 1, 0, 0x00, {10, 0, 0, 1}, 4));
    EXPECT_EQ(listing(),
              "  链接对象 2 :QMX6K.AI0.OUT  LocalAppId:1000  LocalObjId:3    AI4.Character  RemoteAppId:5     "
              "RemoteObjId:1    应用层服务标识： 0 \r\n"
              "  本地对象在通信过程中的角色：  \r\n"
              "  远程设备的IP地址：10.0.0.1  LocalAppID所在的QMX6000的地址: 255 \r\n"
              "  链接对象 3 :AI4.Character  LocalAppId:5     LocalObjId:1      RemoteAppId:-1    RemoteObjId:1    "
              "应用层服务标识： 0 \r\n"
              "  本地对象在通信过程中的角色：发送者  Needn't broadcast var\r\n"
              "  远程设备的IP地址：10.0.0.1  RemoteAppID在QMX5000中，Address= 4 \r\n");
}

TEST_F(LinkObjectTest, ShortLinkObjectPrintsAtMostTheHeading) {
    auto r = link(5, 12, 17, 3, 0, 0, {1, 2, 3, 4}, 1);
    // Seven bytes cut the ids, so only the heading that object 1 gets is written.
    Analy_LinkObj(ctx_, 1, std::vector<std::uint8_t>(r.begin(), r.begin() + 7));
    EXPECT_EQ(listing(), "链接对象定义：\r\n");
    listing_.take();
    // Ends line written, role byte missing.
    Analy_LinkObj(ctx_, 2, std::vector<std::uint8_t>(r.begin(), r.begin() + 9));
    EXPECT_EQ(listing(),
              "  链接对象 2 :AI4.FIELD_VALUE  LocalAppId:5     LocalObjId:12   DI0.OUT  RemoteAppId:17    "
              "RemoteObjId:3    应用层服务标识： 0 \r\n");
    // Both short cases log, one line each.
    EXPECT_EQ(loggedTags(), (std::vector<std::string>{"Analy_LinkObj(Form1)", "Analy_LinkObj(Form1)"}));
}

TEST_F(LinkObjectTest, SlaveLinkClosesAfter2416AndLogsUnderItsOwnTag) {
    Analy_SlaveLink(ctx_, 1, link(1300, 7, 1000, 10, 2, 0x11, {1, 1, 1, 1}, 6));
    // 437 is not SlaveLink's last number, so only 2416 closes. Objects with all-zero ids print
    // nothing.
    Analy_SlaveLink(ctx_, 437, link(0, 0, 0, 0, 0, 0, {0, 0, 0, 0}, 0));
    Analy_SlaveLink(ctx_, 2416, link(0, 0, 0, 0, 0, 0, {0, 0, 0, 0}, 0));
    EXPECT_EQ(listing(),
              "链接对象定义：\r\n"
              "  链接对象 1 :QMX4K.AI0.OUT_SCALE  LocalAppId:1300  LocalObjId:7    QMX6K.AI0.OUT_SCALE   "
              "RemoteAppId:1000  RemoteObjId:10   应用层服务标识： 2 \r\n"
              "  本地对象在通信过程中的角色：接收者  Need broadcast var   \r\n"
              "  远程设备的IP地址：1.1.1.1  LocalAppID所在的QMX6000的地址: 6 \r\n"
              "\r\n\r\n");
    // A 3-byte record logs under the SlaveLink tag, not the LinkObj tag.
    Analy_SlaveLink(ctx_, 3, record(3));
    EXPECT_EQ(loggedTags(), std::vector<std::string>{"Analy_SlaveLink(Form1)"});
}

// Four 16-bit counts at 0..7, then one flag byte per object, object k at 7+k. resize trims the
// head to n bytes for the short-head test.
std::vector<std::uint8_t> linkHead(std::size_t n) {
    auto r = record(445);
    common::put16le(r, 0, 437);
    common::put16le(r, 2, 1);
    common::put16le(r, 4, 2);
    common::put16le(r, 6, 435);
    r[8] = 1;      // link object 1
    r[9] = 0;      // 2
    r[10] = 1;     // 3
    // A flag of 5 still lists as Valid, just as 1 does.
    r[7 + 437] = 5;  // the last
    r.resize(n);
    return r;
}

const std::string kLinkHeadTop =
    "链接对象头定义：\r\n"
    "  链接对象数目： 437   MIB中首个链接对象的索引： 1   已组态链接对象数目： 2   未组态链接对象数目： 435 \r\n";

// 437 flags make 145 full lines of three and a last line of two. Valid is padded to the width of
// Invalid, so it lists as "Valid  ".
TEST_F(LinkObjectTest, HeadListsCountsAndAll437FlagsThreeToALine) {
    Analy_LinkObjHead(ctx_, linkHead(445));
    std::string expected = kLinkHeadTop + "  链接对象 1 :Valid    链接对象 2 :Invalid  链接对象 3 :Valid  \r\n";
    for (int i = 1; i < 145; ++i) {
        for (int k = 3 * i + 1; k <= 3 * i + 3; ++k) expected += "  链接对象 " + std::to_string(k) + " :Invalid";
        expected += "\r\n";
    }
    expected += "  链接对象 436 :Invalid  链接对象 437 :Valid  \r\n\r\n\r\n";
    EXPECT_EQ(listing(), expected);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(LinkObjectTest, ShortHeadStopsBeforeTheFlagBlock) {
    // 100 bytes hold the counts but not all 437 flag bytes, which run to offset 444, so no flag
    // line is written.
    Analy_LinkObjHead(ctx_, linkHead(100));
    EXPECT_EQ(listing(), kLinkHeadTop);
    listing_.take();
    // Seven bytes cut the fourth count, so not even the heading is written.
    Analy_LinkObjHead(ctx_, linkHead(7));
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(loggedTags(), std::vector<std::string>(2, "Analy_LinkObjHead(Form1)"));
}

}  // namespace
}  // namespace qmx::project
