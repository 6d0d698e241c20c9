// The redundancy page against the simulated device: header, inverted area
// masks and slave records read, written and read back on both links; the
// select buttons; codes without an entry and boxes that do not fit.
#include <gtest/gtest.h>

#include "page_rig.h"

namespace qmx::pages::testing {
namespace {

using sim::RongyuHeader;
using sim::RongyuSlave;

// The page shows as soon as the button is pressed; settled() then waits for its read.
void openPage(PageRig& r) {
    ASSERT_TRUE(r.f.bt_Rongyu.press());
    EXPECT_TRUE(r.w.rongyu.visible());
    ASSERT_TRUE(r.settled());
}

class Rongyu : public ::testing::TestWithParam<Over> {};

TEST_P(Rongyu, ReadEditWriteAndReadBack) {
    PageRig r(GetParam());
    Form_Rongyu& p = r.w.rongyu;
    auto& d = r.dev.state();
    // Areas 1 and 22 and area 14 of the second mask left out; the high bits
    // that no box stands for set as well.
    sim::setRongyuHeader(d, {1, 2, 1, 3, 0xFF800000u | (1u << 1) | (1u << 22), 0xFFFF8000u | (1u << 14)});
    for (int h = 0; h < kRongyuSlaves; ++h)
        sim::setRongyuSlave(d, h, {0, 0, static_cast<std::int16_t>(h), 100, static_cast<std::int16_t>(-h)});
    sim::setRongyuSlave(d, 3, {0x0A, 0x10, 5, -1, 7});     // active COM0, backup COM1
    sim::setRongyuSlave(d, 9, {0xE0, 0x11, 6, 32767, -32768});  // no flags: the port bits say nothing
    // Slave 12's second byte 0xFF goes back as 0x11, because only the bits the lists stand for
    // survive a read and write.
    sim::setRongyuSlave(d, 12, {0x1F, 0xFF, 1, 2, 3});
    openPage(r);
    EXPECT_EQ(r.f.Text2.text(), "读取冗余信息成功");
    EXPECT_EQ(p.ck_rongyu.value(), 1);
    EXPECT_EQ(p.cb_rongyuType.text(), "以太网冗余系统");
    EXPECT_EQ(p.cb_rongyuRole.text(), "活动设备");
    EXPECT_EQ(p.cb_rongyuLevel.text(), "3");
    EXPECT_EQ(p.ch_keepArea0[0].value(), 1);
    EXPECT_EQ(p.ch_keepArea0[1].value(), 0);
    EXPECT_EQ(p.ch_keepArea0[22].value(), 0);
    EXPECT_EQ(p.ch_keepArea1[13].value(), 1);
    EXPECT_EQ(p.ch_keepArea1[14].value(), 0);
    const std::pair<int, std::array<const char*, 5>> lists[] = {
        {3, {"不使能", "COM0", "不使能", "COM1", "不使能"}},
        {9, {"不使能", "不使能", "不使能", "不使能", "不使能"}},
        {12, {"使能", "COM1", "使能", "COM1", "使能"}},
    };
    for (const auto& [h, texts] : lists) {
        SCOPED_TRACE(h);
        EXPECT_EQ(p.cb_enabled[h].text(), texts[0]);
        EXPECT_EQ(p.cb_aliveS[h].text(), texts[1]);
        EXPECT_EQ(p.cb_aliveZ[h].text(), texts[2]);
        EXPECT_EQ(p.cb_deadS[h].text(), texts[3]);
        EXPECT_EQ(p.cb_deadZ[h].text(), texts[4]);
    }
    // Switch time and address are shown signed, from -1 down to -32768.
    EXPECT_EQ(p.txt_switchTime[3].text(), "-1");
    EXPECT_EQ(p.txt_rongyuAddr[9].text(), "-32768");

    p.txt_maxError[15].setText("-300");
    // List index 2 of cb_aliveS shows as COM1 after the read back. With the other lists left as
    // read, the write turns slave 15's two flag bytes from 0, 0 into 0x02, 0x01.
    p.cb_aliveS[15].setListIndex(2);
    p.ch_keepArea0[1].setValue(1);
    ASSERT_TRUE(p.bt_writeRongyu.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(r.f.Text2.text(), "写入冗余信息成功");
    // Only the bits the boxes stand for go back; reserved ones as zero.
    EXPECT_EQ(sim::rongyuHeader(d), (RongyuHeader{1, 2, 1, 3, 1u << 22, 1u << 14}));
    EXPECT_EQ(sim::rongyuSlave(d, 3), (RongyuSlave{0x0A, 0x10, 5, -1, 7}));
    // Slave 9's flag bytes held no bits the lists read, so both go back as zero while its three
    // numbers stay.
    EXPECT_EQ(sim::rongyuSlave(d, 9), (RongyuSlave{0x00, 0x00, 6, 32767, -32768}));
    EXPECT_EQ(sim::rongyuSlave(d, 12), (RongyuSlave{0x1F, 0x11, 1, 2, 3}));
    EXPECT_EQ(sim::rongyuSlave(d, 15), (RongyuSlave{0x02, 0x01, -300, 100, -15}));

    ASSERT_TRUE(p.bt_readRongyu.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.txt_maxError[15].text(), "-300");
    EXPECT_EQ(p.cb_aliveS[15].text(), "COM1");
    EXPECT_EQ(p.ch_keepArea0[1].value(), 1);
    EXPECT_TRUE(r.logTags().empty());
}

INSTANTIATE_TEST_SUITE_P(BothLinks, Rongyu, ::testing::Values(Over::Serial, Over::Network),
                         [](const auto& info) { return std::string(name(info.param)); });

TEST(Rongyu, SelectNoneAndSelectAllSetTheInvertedMasks) {
    PageRig r;
    Form_Rongyu& p = r.w.rongyu;
    openPage(r);  // every text box filled
    const std::pair<ui::CommandButton*, Bytes> cases[] = {
        {&p.bt_selNone, {0xFF, 0xFF, 0x7F, 0x00, 0xFF, 0x7F, 0x00, 0x00}},
        {&p.by_selAll, Bytes(8, 0x00)},
    };
    for (const auto& [button, masks] : cases) {
        ASSERT_TRUE(button->press());
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);  // nothing sent by the button itself
        ASSERT_TRUE(p.bt_writeRongyu.press());
        ASSERT_TRUE(r.settled());
        const Bytes sent = r.serialRequests(71).back();
        ASSERT_EQ(sent.size(), 215u);
        // Block bytes 4..11, after the 3 frame header bytes, hold the two 32-bit masks.
        EXPECT_EQ(Bytes(sent.begin() + 3 + 4, sent.begin() + 3 + 12), masks);
    }
}

TEST(Rongyu, ARoleWithoutAnEntryStopsAfterTheType) {
    PageRig r(Over::Network);
    Form_Rongyu& p = r.w.rongyu;
    sim::setRongyuSlave(r.dev.state(), 0, {0x01, 0, 11, 12, 13});
    openPage(r);
    ASSERT_EQ(p.txt_maxError[0].text(), "11");
    // Role 3 has no list entry, so the read stops after the type. The level, mask boxes and slave
    // 0 keep what the first read showed: max error stays 11, not 21, and keep box 5 stays ticked
    // although every new mask bit is set.
    sim::setRongyuHeader(r.dev.state(), {1, 1, 3, 2, 0xFFFFFFFFu, 0xFFFFFFFFu});
    sim::setRongyuSlave(r.dev.state(), 0, {0, 0, 21, 22, 23});
    ASSERT_TRUE(p.bt_readRongyu.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.ck_rongyu.value(), 1);
    EXPECT_EQ(p.cb_rongyuType.text(), "串口冗余系统");
    EXPECT_EQ(p.cb_rongyuRole.text(), "未定义");
    EXPECT_EQ(p.cb_rongyuLevel.text(), "0");
    EXPECT_EQ(p.ch_keepArea0[5].value(), 1);
    EXPECT_EQ(p.cb_enabled[0].text(), "使能");
    EXPECT_EQ(p.txt_maxError[0].text(), "11");
    // The stop is logged once, under the read handler's tag.
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"OnReadRongyu(Form_Rongyu)"}));
}

TEST(Rongyu, ABoxThatDoesNotFitSendsNothing) {
    // 40000 and -32769 lie outside signed 16 bits; empty, 2.5, 2x and 1e5 are not integers.
    for (const char* bad : {"40000", "-32769", "", "2.5", "2x", "1e5"}) {
        SCOPED_TRACE(bad);
        PageRig r;
        Form_Rongyu& p = r.w.rongyu;
        openPage(r);
        p.txt_switchTime[8].setText(bad);
        ASSERT_TRUE(p.bt_writeRongyu.press());
        // Refused at the press: nothing queued, no wait.
        EXPECT_EQ(r.dialogs.messages().size(), 1u);
        // The refused box takes the focus, so it can be corrected in place.
        EXPECT_TRUE(p.txt_switchTime[8].hasFocus());
        EXPECT_FALSE(r.dispatched());
        r.run(10000);
        EXPECT_NE(r.f.Text2.text(), "通讯超时");
        EXPECT_TRUE(r.serialRequests(71).empty());
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"WriteRongyu(Form_Rongyu)"}));
    }
    // Before any read the boxes are empty.
    PageRig r;
    r.w.rongyu.show();
    // With every box still empty, the first box checked fails and the press is refused the same
    // way.
    ASSERT_TRUE(r.w.rongyu.bt_writeRongyu.press());
    EXPECT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_FALSE(r.dispatched());
    r.run(10000);
    EXPECT_TRUE(r.serialRequests(71).empty());
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"WriteRongyu(Form_Rongyu)"}));
}

TEST(Rongyu, AReplyCutInsideASlaveRecordShowsTheRecordsBeforeIt) {
    PageRig r(Over::Network);
    Form_Rongyu& p = r.w.rongyu;
    p.show();
    for (int h = 0; h < kRongyuSlaves; ++h) {
        p.txt_rongyuAddr[h].setText("old");
        sim::setRongyuSlave(r.dev.state(), h, {0, 0, 1, 2, static_cast<std::int16_t>(100 + h)});
    }
    // The datagram ends inside slave 5's address (block bytes 82..83).
    r.dev.faults().setUdp(15000, 0, sim::Fault::shortReply(208 - 83).once());
    ASSERT_TRUE(p.bt_readRongyu.press());
    ASSERT_TRUE(r.settled());
    // Slave h's record starts at block byte 16 + 12h, so slave 5 starts at 76. Its switch time at
    // 80..81 lies wholly within the bytes left and shows 2, but its address at 82..83 is cut, so
    // that address and every later one keep "old".
    EXPECT_EQ(p.txt_rongyuAddr[4].text(), "104");
    EXPECT_EQ(p.txt_switchTime[5].text(), "2");
    EXPECT_EQ(p.txt_rongyuAddr[5].text(), "old");
    EXPECT_EQ(p.txt_rongyuAddr[15].text(), "old");
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"OnReadRongyu(Form_Rongyu)"}));
}

}  // namespace
}  // namespace qmx::pages::testing
