/*
 * Runs decodeImage over images made by the builder and checks both the listing and the
 * DecodeResult counters. The tests cover a whole image, images cut inside a record or on a record
 * boundary, an empty image, and trailing bytes past the layout. The decoder's kind offsets are set
 * against sums worked out from record sizes. Ordered text marks show that every record was found
 * at its expected offset.
 */
#include <gtest/gtest.h>

#include "image_builder.h"
#include "project/image.h"
#include "project_fixture.h"

namespace qmx::project {
namespace {

using testing::buildImage;
using testing::ProjectTest;

using ImageTest = ProjectTest;
using namespace std::string_literals;

TEST(ImageLayout, RecordsArePackedInKindOrder) {
    // Offsets summed by hand from the record sizes and counts.
    EXPECT_EQ(kindOffset(Kind::ModuleParam), 0u);
    // Each offset adds the previous kind's size × count: 104, then 104+82 = 186, 186+3×12 = 222,
    // 222+119×7 = 1055, and 1055+6×69 = 1469.
    EXPECT_EQ(kindOffset(Kind::DevDescrip), 104u);
    EXPECT_EQ(kindOffset(Kind::SubSchedule), 186u);
    EXPECT_EQ(kindOffset(Kind::StartEntity), 222u);
    EXPECT_EQ(kindOffset(Kind::AI), 1055u);
    EXPECT_EQ(kindOffset(Kind::PID), 1469u);
    EXPECT_EQ(kindOffset(Kind::LinkObjHead), 7087u);
    EXPECT_EQ(kindOffset(Kind::LinkObj), 7532u);
    EXPECT_EQ(kindOffset(Kind::SlaveFlash), 14087u);
    EXPECT_EQ(kindOffset(Kind::SlaveLink), 20663u);
    EXPECT_EQ(imageLayoutBytes(), 56903u);
    EXPECT_EQ(testing::builderImageBytes(), imageLayoutBytes());
    // Every kind needs either a multi-instance or a single-instance printer.
    for (const RecordKind& k : kRecordKinds) EXPECT_TRUE(k.multi || k.single) << k.name << " has no printer";
}

TEST_F(ImageTest, WholeImageDecodesWithoutALogLine) {
    common::Bytes image = buildImage();
    DecodeResult r = decodeImage(ctx_, image);
    EXPECT_TRUE(r.complete);
    // The 119 function blocks and the 119 start entities each count one record per instance.
    EXPECT_EQ(r.recordsListed, 1u + 1 + 3 + 119 + 119 + 1 + 437 + 16 + 2416);
    EXPECT_EQ(r.recordsMissing, 0u);
    EXPECT_EQ(ctx_.failures, 0u);
    EXPECT_TRUE(logLines().empty());

    const std::string out = listing();
    // Each kind in image order, and marks that only land right when every
    // record before them lies where the layout says.
    const std::string marks[] = {
        "设备序列号：20240101",
        "设备声明：\r\n  DeviceID:DEVICE-ID-1",
        "子调度 0 :\r\n  子调度标识符： 1 ",
        "子调度 2 :\r\n  子调度标识符： 3 ",
        "功能块启动实体：\r\n  功能块1  :  实例ID：1        启动时偏：10 ",
        "  功能块119:  实例ID：119      启动时偏：1190 ",
        "AI功能块：\r\n  AI 0 :功能块位号：AI0\0"s,
        "  AI 5 :功能块位号：AI5\0"s,
        "PID功能块：\r\n  PID 0 :功能块位号：PID0\0"s,
        "  SQRT 1 :功能块位号：SQRT1\0"s,
        "  O2MF 7 :功能块位号：O2MF7\0"s,
        "H_CNT功能块：\r\n    功能块位号：H_CNT\0"s,
        "Trend功能块：\r\n    功能块位号：TREND\0"s,
        "Fuzz功能块：\r\n    功能块位号：FUZZ\0"s,
        "链接对象头定义：\r\n  链接对象数目： 437 ",
        "链接对象定义：\r\n  链接对象 1 :PID0.SP  LocalAppId:7 ",
        "  链接对象 437 :PID0.SP  LocalAppId:7     LocalObjId:4    FUZZ0.OUT  RemoteAppId:119   RemoteObjId:7    "
        "应用层服务标识： 0 \r\n",
        "SlaveFlash 1 :\r\n  地址: 1 ",
        "  DeviceType:QMX6000 ",
        "  DeviceType:VELMOR  ",
        "  DeviceType:ADAM4017",
        "  DeviceType:TDS100  ",
        "SlaveFlash 16 :\r\n  地址: 16 ",
        "链接对象定义：\r\n  链接对象 1 :QMX6K.AI0.HIGH_ALM_OUT   LocalAppId:1000 ",
        "  链接对象 2416 :QMX6K.AI0.HIGH_ALM_OUT   LocalAppId:1000  LocalObjId:4    FUZZ0.OUT  RemoteAppId:119   "
        "RemoteObjId:7    应用层服务标识： 0 \r\n",
    };
    // Each mark is searched for after the end of the previous one, so a mark in the wrong order
    // fails as well as a missing one.
    std::size_t pos = 0;
    for (const std::string& m : marks) {
        std::size_t at = out.find(m, pos);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << m;
        pos = at + m.size();
    }
    // The listing ends with the address line of slave link 2416, whose IP byte is 2416 % 256 =
    // 112, and then that table's closing.
    EXPECT_TRUE(out.ends_with("  远程设备的IP地址：10.0.0.112  LocalAppID所在的QMX6000的地址: 0 \r\n\r\n\r\n"));
}

TEST_F(ImageTest, ImageCutInsideARecordListsWhatItHoldsAndLogsOnce) {
    common::Bytes image = buildImage();
    // The image keeps 5 whole 15-byte link objects plus 7 bytes of the sixth. The sixth is counted
    // as listed, not missing, so 437-6 link objects remain missing.
    image.resize(kindOffset(Kind::LinkObj) + 5 * 15 + 7);
    DecodeResult r = decodeImage(ctx_, image);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.endKind, Kind::LinkObj);
    EXPECT_EQ(r.endNumber, 6);
    EXPECT_EQ(r.endRecordBytes, 7u);
    EXPECT_EQ(r.recordsListed, 1u + 1 + 3 + 119 + 119 + 1 + 6);
    EXPECT_EQ(r.recordsMissing, (437u - 6) + 16 + 2416);
    EXPECT_EQ(loggedTags(), std::vector<std::string>{"Analy_LinkObj(Form1)"});
    EXPECT_EQ(ctx_.failures, 1u);
    EXPECT_NE(listing().find("链接对象定义：\r\n  链接对象 1 :"), std::string::npos);
    // Decoding stops at the cut record, so no later kind is listed.
    EXPECT_EQ(listing().find("SlaveFlash"), std::string::npos);
}

TEST_F(ImageTest, ImageEndingOnARecordBoundaryLogsNothing) {
    common::Bytes image = buildImage();
    // Cut exactly at the SlaveFlash offset, no record is partial: endRecordBytes is 0 and nothing
    // is logged.
    image.resize(kindOffset(Kind::SlaveFlash));
    DecodeResult r = decodeImage(ctx_, image);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.endKind, Kind::SlaveFlash);
    EXPECT_EQ(r.endNumber, 1);
    EXPECT_EQ(r.endRecordBytes, 0u);
    EXPECT_EQ(r.recordsMissing, 16u + 2416);
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(listing().ends_with("\r\n\r\n"));  // link object 437 closed its table

    listing_.take();
    // An empty image lists nothing and reports ModuleParam, the first kind, as where it ended.
    r = decodeImage(ctx_, common::ByteView{});
    EXPECT_EQ(r.recordsListed, 0u);
    EXPECT_EQ(r.endKind, Kind::ModuleParam);
    EXPECT_EQ(listing(), "");
}

TEST_F(ImageTest, BytesBeyondTheLayoutAreNotRead) {
    common::Bytes image = buildImage();
    // The 100 extra 0xFF bytes count toward imageBytes but are never decoded, so the result stays
    // complete and no log line is written.
    image.resize(image.size() + 100, 0xFF);
    DecodeResult r = decodeImage(ctx_, image);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.imageBytes, imageLayoutBytes() + 100);
    EXPECT_TRUE(logLines().empty());
}

}  // namespace
}  // namespace qmx::project
