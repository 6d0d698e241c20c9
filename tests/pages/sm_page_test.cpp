// The SM area page against the simulated device: 128 signed values read,
// shown, edited and written on both links, the requests as they go out, a
// box out of range and a reply cut short.
#include <gtest/gtest.h>

#include "page_rig.h"

namespace qmx::pages::testing {
namespace {

// Each TEST_P below runs once per value passed at the instantiation, so the same read, edit and
// write path is checked on the serial link and on the network.
class SmPage : public ::testing::TestWithParam<Over> {};

TEST_P(SmPage, ReadEditWriteAndReadBack) {
    PageRig r(GetParam());
    Form_SM& p = r.w.sm;
    // Rows 0, 1 and 127 hold the extremes and a mixed-byte pattern; every other value keeps the
    // device's zero, which row 2 shows as "0".
    sim::setSmValue(r.dev.state(), 0, INT32_MIN);  // bytes 00 00 00 80
    sim::setSmValue(r.dev.state(), 1, -1);
    sim::setSmValue(r.dev.state(), 127, 0x12345678);
    ASSERT_TRUE(r.f.bt_SM.press());
    EXPECT_TRUE(p.visible());
    ASSERT_TRUE(r.settled());
    // The network read has no text of its own: the dispatch text stays.
    EXPECT_EQ(r.f.Text2.text(), GetParam() == Over::Serial ? "读取SM区数据成功" : "正在读取SM区信息");
    EXPECT_EQ(p.txt_sm[0].text(), "-2147483648");
    EXPECT_EQ(p.txt_sm[1].text(), "-1");
    EXPECT_EQ(p.txt_sm[2].text(), "0");
    EXPECT_EQ(p.txt_sm[127].text(), "305419896");
    EXPECT_EQ(p.lb_sm[127].caption(), "SMD510");

    // The write accepts surrounding spaces, a leading plus and a whole-valued decimal; these
    // become -1, 2 and 4 on the device, as checked below.
    p.txt_sm[2].setText(" -1 ");
    p.txt_sm[3].setText("+2");
    p.txt_sm[4].setText("4.0");
    p.txt_sm[127].setText("2147483647");
    ASSERT_TRUE(p.bt_writeSM.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(r.f.Text2.text(), GetParam() == Over::Serial ? "写入SM区数据成功" : "写SM区信息成功");
    const auto& s = r.dev.state();
    EXPECT_EQ(sim::smValue(s, 0), INT32_MIN);
    EXPECT_EQ(sim::smValue(s, 1), -1);
    EXPECT_EQ(sim::smValue(s, 2), -1);
    EXPECT_EQ(sim::smValue(s, 3), 2);
    EXPECT_EQ(sim::smValue(s, 4), 4);
    EXPECT_EQ(sim::smValue(s, 127), INT32_MAX);
    // Serial frame for command 74: two start bytes, the command, 512 value bytes, then four more,
    // 519 in all. Value i sits at 3 + 4i, little-endian: value 2 at bytes 11..14 is -1 (all 0xFF),
    // value 127 at 511..514 is INT32_MAX (FF FF FF 7F).
    if (GetParam() == Over::Serial) {
        const Bytes req = r.serialRequests(74).back();
        ASSERT_EQ(req.size(), 519u);
        EXPECT_EQ(Bytes(req.begin() + 11, req.begin() + 15), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
        EXPECT_EQ(Bytes(req.begin() + 511, req.begin() + 515), (Bytes{0xFF, 0xFF, 0xFF, 0x7F}));
    }

    // Emptying box 3 before the read shows that the read refills it from the device's stored 2.
    p.txt_sm[3].setText("");
    ASSERT_TRUE(p.bt_readSM.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.txt_sm[3].text(), "2");
    EXPECT_EQ(p.txt_sm[127].text(), "2147483647");
    EXPECT_TRUE(r.logTags().empty());
}

INSTANTIATE_TEST_SUITE_P(BothLinks, SmPage, ::testing::Values(Over::Serial, Over::Network),
                         [](const auto& info) { return std::string(name(info.param)); });

TEST(SmPage, ClearThenWriteSendsFiveHundredTwelveZeroBytes) {
    PageRig r;
    sim::setSmValue(r.dev.state(), 5, 77);
    r.w.sm.show();
    ASSERT_TRUE(r.w.sm.bt_Clear.press());
    EXPECT_EQ(r.w.sm.txt_sm[0].text(), "0");
    EXPECT_EQ(r.w.sm.txt_sm[127].text(), "0");
    // Clearing only rewrites the boxes on the page; the zero job top shows no job was queued.
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);  // the page only
    ASSERT_TRUE(r.w.sm.bt_writeSM.press());
    ASSERT_TRUE(r.settled());
    // The expected frame is the start bytes, command 74 (0x4A), 128 zero values of four bytes
    // each, then the four closing bytes.
    Bytes golden{0x55, 0x55, 0x4A};
    golden.insert(golden.end(), 512, 0x00);
    golden.insert(golden.end(), {0x14, 0x45, 0xAA, 0xAA});
    ASSERT_EQ(r.serialRequests(74).size(), 1u);
    EXPECT_EQ(r.serialRequests(74).front(), golden);
    EXPECT_EQ(sim::smValue(r.dev.state(), 5), 0);
}

TEST(SmPage, NetworkRequestsAddressTheRetainedAreaOfObject107) {
    PageRig r(Over::Network);
    r.w.sm.show();
    r.w.sm.bt_Clear_Click();
    ASSERT_TRUE(r.w.sm.bt_readSM.press());
    ASSERT_TRUE(r.settled());
    ASSERT_TRUE(r.w.sm.bt_writeSM.press());
    ASSERT_TRUE(r.settled());
    const auto reads = r.netRequests(107, 0, false);
    const auto writes = r.netRequests(107, 257, true);
    ASSERT_EQ(reads.size(), 1u);
    ASSERT_EQ(writes.size(), 1u);
    const Bytes& rd = reads.front();
    const Bytes& wr = writes.front();
    auto without = [](Bytes b) {  // the invoke ID is the link's own count
        b[6] = b[7] = 0;
        return b;
    };
    // Bytes 10..11 carry object 107 (0x6B) and bytes 12..13 the little-endian 0 of the read; the
    // write header below carries 257 there (0x01, 0x01) and is followed by the 512 value bytes.
    EXPECT_EQ(without(rd), (Bytes{0x0C, 0x00, 0x00, 0x00, 0x10, 0x00, 0, 0, 0x00, 0x00, 0x6B, 0x00, 0x00, 0x00, 0x00, 0x01}));
    ASSERT_EQ(wr.size(), 16u + 512u);
    EXPECT_EQ(without(Bytes(wr.begin(), wr.begin() + 16)),
              (Bytes{0x0D, 0x00, 0x00, 0x00, 0x10, 0x02, 0, 0, 0x00, 0x00, 0x6B, 0x00, 0x01, 0x01, 0x00, 0x00}));
    EXPECT_EQ(Bytes(wr.begin() + 16, wr.end()), Bytes(512, 0x00));
}

TEST(SmPage, AValueBeyondThirtyTwoBitsStopsTheWrite) {
    PageRig r;
    r.w.sm.show();
    r.w.sm.bt_Clear_Click();
    // 2147483648 is INT32_MAX + 1, one past the range the message names.
    r.w.sm.txt_sm[64].setText("2147483648");
    ASSERT_TRUE(r.w.sm.bt_writeSM.press());
    // Refused at the press: nothing queued, no wait.
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_EQ(r.dialogs.messages()[0].text, "SMD384应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作");
    EXPECT_TRUE(r.w.sm.txt_sm[64].hasFocus());
    EXPECT_FALSE(r.dispatched());
    // Ten seconds with no "通讯超时" shows that no request wait was ever started.
    r.run(10000);
    EXPECT_NE(r.f.Text2.text(), "通讯超时");
    EXPECT_TRUE(r.serialRequests(74).empty());
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"WriteSM(Form_SM)"}));
}

TEST(SmPage, AReplyCutInsideAValueShowsTheValuesBeforeIt) {
    PageRig r(Over::Network);
    Form_SM& p = r.w.sm;
    p.show();
    // "old" marks every box the read leaves untouched.
    for (int i = 0; i < kSmValues; ++i) p.txt_sm[i].setText("old");
    for (int i = 0; i < kSmValues; ++i) sim::setSmValue(r.dev.state(), i, 1000 + i);
    // The datagram ends two bytes into value 60 (block bytes 240..243).
    r.dev.faults().setUdp(107, 0, sim::Fault::shortReply(512 - 242).once());
    ASSERT_TRUE(p.bt_readSM.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.txt_sm[0].text(), "1000");
    EXPECT_EQ(p.txt_sm[59].text(), "1059");
    EXPECT_EQ(p.txt_sm[60].text(), "old");
    EXPECT_EQ(p.txt_sm[127].text(), "old");
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"OnReadSM(Form_SM)"}));
}

}  // namespace
}  // namespace qmx::pages::testing
