// The slave forwarding map against the simulated device: the low 16 bits of
// what the boxes hold written on both links and read back, boxes that do
// not convert, a reply cut short.
#include <gtest/gtest.h>

#include "page_rig.h"

namespace qmx::pages::testing {
namespace {

void openMap(PageRig& r) {
    // The read handler is called directly, before show(), so the read is already queued when the
    // window appears; callers wait for it with settled().
    r.w.resendSlave.bt_readSlave_Click();
    r.w.resendSlave.show();
}

class SlaveMap : public ::testing::TestWithParam<Over> {};

TEST_P(SlaveMap, TheLow16BitsOfEachBoxAreWrittenAndReadBack) {
    PageRig r(GetParam());
    Form_Resend_Slave& p = r.w.resendSlave;
    // Slave 3's start of 0xFFFF shows as 65535, so the read takes the field as unsigned 16 bits.
    sim::setMapEntry(r.dev.state(), 3, 0xFFFF, 12);
    openMap(r);
    EXPECT_TRUE(p.visible());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(r.f.Text2.text(), GetParam() == Over::Serial ? "读取从设备转发参数成功" : "读取从设备转发信息成功");
    EXPECT_EQ(p.txt_start[3].text(), "65535");
    EXPECT_EQ(p.txt_end[3].text(), "12");
    EXPECT_EQ(p.txt_end[15].text(), "0");

    // Every box is set to 0 first, so the value going out for every other slave is known.
    for (int i = 0; i < kMapSlaves; ++i) {
        p.txt_start[i].setText("0");
        p.txt_end[i].setText("0");
    }
    // 70000 keeps its low 16 bits: 70000 - 65536 = 4464. -1 becomes 0xFFFF = 65535, and 65536
    // wraps to 0.
    p.txt_start[0].setText("70000");
    p.txt_end[0].setText("-1");
    p.txt_end[15].setText("65536");
    ASSERT_TRUE(p.bt_writeSlave.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(r.f.Text2.text(), GetParam() == Over::Serial ? "写从设备转发参数成功" : "写入从设备转发信息成功");
    EXPECT_EQ(sim::mapStart(r.dev.state(), 0), 4464);
    EXPECT_EQ(sim::mapEnd(r.dev.state(), 0), 65535);
    EXPECT_EQ(sim::mapStart(r.dev.state(), 3), 0);
    EXPECT_EQ(sim::mapEnd(r.dev.state(), 15), 0);

    // Reading back shows what the device stored, not what was typed.
    ASSERT_TRUE(p.bt_readSlave.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.txt_start[0].text(), "4464");
    EXPECT_EQ(p.txt_end[0].text(), "65535");
    EXPECT_EQ(p.txt_end[15].text(), "0");
    // No log line: values that fit 32 bits but not 16 bits are truncated, not refused.
    EXPECT_TRUE(r.logTags().empty());
}

INSTANTIATE_TEST_SUITE_P(BothLinks, SlaveMap, ::testing::Values(Over::Serial, Over::Network),
                         [](const auto& info) { return std::string(name(info.param)); });

TEST(SlaveMap, TheSerialFrameCarriesTheSixtyFourBytes) {
    PageRig r;
    Form_Resend_Slave& p = r.w.resendSlave;
    p.show();
    for (int i = 0; i < kMapSlaves; ++i) {
        p.txt_start[i].setText("0");
        p.txt_end[i].setText("0");
    }
    p.txt_start[0].setText("70000");
    p.txt_end[0].setText("-1");
    ASSERT_TRUE(p.bt_writeSlave.press());
    ASSERT_TRUE(r.settled());
    ASSERT_EQ(r.serialRequests(67).size(), 1u);
    const Bytes req = r.serialRequests(67).front();
    // 71 bytes: the 64 data bytes (16 slaves, each with a 2-byte start and a 2-byte end) sit
    // between 3 leading bytes and 4 trailing ones.
    ASSERT_EQ(req.size(), 71u);
    // Slave 0's start of 4464 = 0x1170 goes out low byte first as 0x70 0x11 from byte 3, and its
    // end of -1 goes out as 0xFF 0xFF.
    EXPECT_EQ(Bytes(req.begin(), req.begin() + 8), (Bytes{0x55, 0x55, 0x43, 0x70, 0x11, 0xFF, 0xFF, 0x00}));
    // Every value from byte 7 up to the trailer is 0. This range overlaps the previous check at
    // byte 7.
    EXPECT_EQ(Bytes(req.begin() + 7, req.end() - 4), Bytes(60, 0x00));
    EXPECT_EQ(Bytes(req.end() - 4, req.end()), (Bytes{0x03, 0x47, 0xAA, 0xAA}));
}

TEST(SlaveMap, ABoxThatDoesNotConvertStopsTheWholeWrite) {
    // Each value fails to convert to a 32-bit integer: empty, one past either end of the range,
    // letters, and a hex literal.
    for (const char* bad : {"", "2147483648", "-2147483649", "abc", "0x10"}) {
        SCOPED_TRACE(bad);
        PageRig r;
        Form_Resend_Slave& p = r.w.resendSlave;
        p.show();
        for (int i = 0; i < kMapSlaves; ++i) {
            p.txt_start[i].setText("1");
            p.txt_end[i].setText("1");
        }
        // Only slave 7's end is bad. Every other box holds 1, yet nothing goes out.
        p.txt_end[7].setText(bad);
        ASSERT_TRUE(p.bt_writeSlave.press());
        // Refused at the press: nothing queued, no wait.
        EXPECT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_TRUE(p.txt_end[7].hasFocus());
        EXPECT_FALSE(r.dispatched());
        r.run(3000);
        EXPECT_NE(r.f.Text2.text(), "通讯超时");
        EXPECT_TRUE(r.serialRequests(67).empty());
        // The device still holds 0 for slave 0's start, so no part of the write reached it.
        EXPECT_EQ(sim::mapStart(r.dev.state(), 0), 0);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"WriteSlave(Form_Resend_Slave)"}));
    }
}

TEST(SlaveMap, AFortyByteMapShowsItsTenSlavesAndKeepsTheRest) {
    PageRig r(Over::Network);
    Form_Resend_Slave& p = r.w.resendSlave;
    p.show();
    for (int i = 0; i < kMapSlaves; ++i) {
        p.txt_start[i].setText("old");
        p.txt_end[i].setText("old");
        sim::setMapEntry(r.dev.state(), i, static_cast<std::uint16_t>(100 + i), static_cast<std::uint16_t>(200 + i));
    }
    // The reply to object 14000, subindex 3 loses 64 - 40 = 24 bytes once. The 40 bytes left at 4
    // bytes per slave cover slaves 0..9.
    r.dev.faults().setUdp(14000, 3, sim::Fault::shortReply(64 - 40).once());
    ASSERT_TRUE(p.bt_readSlave.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.txt_start[9].text(), "109");
    EXPECT_EQ(p.txt_end[9].text(), "209");
    EXPECT_EQ(p.txt_start[10].text(), "old");
    EXPECT_EQ(p.txt_end[15].text(), "old");
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"OnReadSlave(Form_Resend_Slave)"}));
}

}  // namespace
}  // namespace qmx::pages::testing
