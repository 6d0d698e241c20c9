// The forwarding table page against the simulated device: the table read,
// edited, written and read back on both links; the frame of one entry
// written out by hand; how many entries go each way; the interface rule;
// boxes and codes that do not fit.
#include <gtest/gtest.h>

#include "page_rig.h"

namespace qmx::pages::testing {
namespace {

using sim::ResendEndpoint;

// Pressing the main form's button shows the table and starts its read at once; settled() then
// waits for that read to finish, so every caller starts from a filled table.
void openTable(PageRig& r) {
    ASSERT_TRUE(r.f.bt_Resend.press());
    EXPECT_TRUE(r.w.resend.visible());
    ASSERT_TRUE(r.settled());
}

// Sets entry i's octet boxes of one column.
void setOctets(Form_Resend& p, int i, bool destination, std::array<const char*, 4> octets) {
    // The octet index comes first in ipD(k, i) and ipS(k, i), so {"192", "168", "1", "10"} fills
    // octets k = 0..3 of entry i.
    for (int k = 0; k < 4; ++k) (destination ? p.ipD(k, i) : p.ipS(k, i)).setText(octets[k]);
}

class ResendTable : public ::testing::TestWithParam<Over> {};

TEST_P(ResendTable, ReadEditWriteAndReadBack) {
    PageRig r(GetParam());
    Form_Resend& p = r.w.resend;
    // All twenty entries are in use. Entry i's source ends in octet i and its destination starts
    // with i, so each row can be told apart after the read.
    sim::setResendCount(r.dev.state(), 20);
    for (int i = 0; i < kResendEntries; ++i)
        sim::setResendEntry(r.dev.state(), i, {3, 0, {10, 0, 0, static_cast<std::uint8_t>(i)}, 502},
                            {6, 2, {static_cast<std::uint8_t>(i), 9, 9, 9}, 50000});
    openTable(r);
    const bool serial = GetParam() == Over::Serial;
    // The status text differs by link: the serial path reports 参数 and the network path reports 信息.
    EXPECT_EQ(r.f.Text2.text(), serial ? "读取转发参数成功" : "读取转发信息成功");
    EXPECT_EQ(p.cb_resendCount.text(), "20");
    EXPECT_EQ(p.cb_protocolS[19].text(), "Modbus TCP");
    EXPECT_EQ(p.ipS(3, 19).text(), "19");
    EXPECT_EQ(p.txt_portS[19].text(), "502");
    EXPECT_EQ(p.cb_protocolD[4].text(), "Modbus ASCII");
    EXPECT_EQ(p.cb_infD[4].text(), "串口1");
    EXPECT_EQ(p.txt_serialD[4].text(), "4");
    EXPECT_EQ(p.ipD(1, 4).text(), "9");
    EXPECT_EQ(p.txt_portD[4].text(), "50000");
    // The interface rule after the read: a serial destination shows its
    // station box, its octets hidden and its port disabled.
    EXPECT_TRUE(p.txt_serialD[4].visible());
    EXPECT_FALSE(p.ipD(0, 4).visible());
    EXPECT_FALSE(p.txt_portD[4].enabled());
    EXPECT_FALSE(p.txt_serialS[4].visible());
    EXPECT_TRUE(p.txt_portS[4].enabled());

    // Two entries left, the second one's source moved to a station.
    p.cb_resendCount.setListIndex(2);
    p.cb_infS[1].setListIndex(3);
    // Station 200 lands on the source's first address byte. The device then holds {200, 0, 0, 1}:
    // the other three octets are the ones the read left in the hidden boxes.
    p.txt_serialS[1].setText("200");
    p.txt_portD[0].setText("1");
    ASSERT_TRUE(p.bt_writeResend.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(r.f.Text2.text(), serial ? "写入转发参数成功" : "写入转发信息成功");
    // Only the two entries in use are written. Destination 0 takes the edited port 1, and
    // destination 1 keeps the port 50000 it was read with.
    EXPECT_EQ(sim::resendCount(r.dev.state()), 2);
    EXPECT_EQ(sim::resendSource(r.dev.state(), 1), (ResendEndpoint{3, 3, {200, 0, 0, 1}, 502}));
    EXPECT_EQ(sim::resendDestination(r.dev.state(), 0), (ResendEndpoint{6, 2, {0, 9, 9, 9}, 1}));
    EXPECT_EQ(sim::resendDestination(r.dev.state(), 1), (ResendEndpoint{6, 2, {1, 9, 9, 9}, 50000}));

    ASSERT_TRUE(p.bt_readResend.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.cb_resendCount.text(), "2");
    EXPECT_EQ(p.cb_infS[1].text(), "循环接口");
    EXPECT_EQ(p.txt_serialS[1].text(), "200");
    // After the read, the hidden first octet box holds the station as well, because the station
    // travels in the first address byte.
    EXPECT_EQ(p.ipS(0, 1).text(), "200");
    EXPECT_EQ(p.txt_portD[0].text(), "1");
    // Neither the read nor the write logged anything on either link.
    EXPECT_TRUE(r.logTags().empty());
}

INSTANTIATE_TEST_SUITE_P(BothLinks, ResendTable, ::testing::Values(Over::Serial, Over::Network),
                         [](const auto& info) { return std::string(name(info.param)); });

TEST(ResendTable, OneEntryFrameWrittenOutByHand) {
    // UDP透明协议 over Ethernet 192.168.1.10:502 to Modbus RTU, whose
    // interface goes from Ethernet 192.168.1.10 to 串口0 station 7: the
    // station lands on the first address byte, the hidden octets behind it
    // and the disabled port box's "0" go out as they stand.
    PageRig r;
    Form_Resend& p = r.w.resend;
    p.show();
    // A count of 1 makes the frame 24 + 15 = 39 bytes, with the count at bytes 3..4 as 0x01 0x00.
    p.cb_resendCount.setListIndex(1);
    p.cb_protocolS[0].setListIndex(1);
    setOctets(p, 0, false, {"192", "168", "1", "10"});
    p.txt_portS[0].setText("502");
    p.cb_protocolD[0].setListIndex(5);
    setOctets(p, 0, true, {"192", "168", "1", "10"});
    p.cb_infD[0].setListIndex(1);
    p.txt_serialD[0].setText("7");
    EXPECT_FALSE(p.txt_portD[0].enabled());
    ASSERT_TRUE(p.bt_writeResend.press());
    ASSERT_TRUE(r.settled());
    // The single press sends exactly one command 69 frame.
    ASSERT_EQ(r.serialRequests(69).size(), 1u);
    EXPECT_EQ(r.serialRequests(69).front(),
              (Bytes{0x55, 0x55, 0x45, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                     0x00, 0x00, 0xC0, 0xA8, 0x01, 0x0A, 0xF6, 0x01, 0x00, 0x00, 0x05, 0x01, 0x00,
                     0x00, 0x07, 0xA8, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0D, 0xFE, 0xAA, 0xAA}));
}

TEST(ResendTable, TheCountDecidesWhatIsShownAndWhatIsSent) {
    PageRig r;
    Form_Resend& p = r.w.resend;
    for (int i = 0; i < kResendEntries; ++i)
        sim::setResendEntry(r.dev.state(), i, {1, 0, {1, 2, 3, static_cast<std::uint8_t>(i)}, 7}, {});
    sim::setResendCount(r.dev.state(), 5);
    openTable(r);
    // Entry 4 is the last of the five in use, and it was read: its last source octet shows 4.
    EXPECT_EQ(p.ipS(3, 4).text(), "4");

    // A count of 3 after 5: entries 3 and 4 keep what they showed.
    for (int i = 0; i < kResendEntries; ++i)
        sim::setResendEntry(r.dev.state(), i, {2, 0, {9, 9, 9, 9}, 8}, {});
    sim::setResendCount(r.dev.state(), 3);
    ASSERT_TRUE(p.bt_readResend.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.cb_resendCount.text(), "3");
    // Entry 2 lies within the new count and takes the new octet 9. Entry 3 keeps its 3 from the
    // first read, and entry 4 keeps port 7 and protocol code 1, which shows as UDP透明协议.
    EXPECT_EQ(p.ipS(3, 2).text(), "9");
    EXPECT_EQ(p.ipS(3, 3).text(), "3");
    EXPECT_EQ(p.txt_portS[4].text(), "7");
    EXPECT_EQ(p.cb_protocolS[4].text(), "UDP透明协议");

    // Frames of 24 bytes per entry in use and 15 around them.
    for (int n : {3, 0, 20}) {
        SCOPED_TRACE(n);
        p.cb_resendCount.setListIndex(n);
        ASSERT_TRUE(p.bt_writeResend.press());
        ASSERT_TRUE(r.settled());
        const Bytes sent = r.serialRequests(69).back();
        // For n = 3 the frame is 24 * 3 + 15 = 87 bytes, for n = 0 it is only the 15 surrounding
        // bytes, and for n = 20 it is 495. Bytes 3..4 carry n little-endian.
        EXPECT_EQ(sent.size(), 24u * static_cast<std::size_t>(n) + 15u);
        EXPECT_EQ(common::u16le(sent, 3), n);
    }
    EXPECT_TRUE(r.logTags().empty());

    // A count beyond the list stops before any entry.
    sim::setResendCount(r.dev.state(), 0xFFFF);
    // "old" converts to no octet, so a read that reached entry 0 would overwrite it. If it stays,
    // the read stopped at the count.
    p.ipS(0, 0).setText("old");
    ASSERT_TRUE(p.bt_readResend.press());
    ASSERT_TRUE(r.settled());
    // The count box keeps the 20 left by the last write in the loop above, and the stop is logged
    // under the read handler's tag.
    EXPECT_EQ(p.cb_resendCount.text(), "20");
    EXPECT_EQ(p.ipS(0, 0).text(), "old");
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"OnReadResend(Form_Resend)"}));
}

TEST(ResendTable, AStationAndAHighPortGoBackAsTheyCame) {
    PageRig r(Over::Network);
    Form_Resend& p = r.w.resend;
    sim::setResendCount(r.dev.state(), 1);
    // Entry 0's source has interface 1, station 5 in its first address byte and port 50000, which
    // is above the signed 16-bit range. The destination port is 65535.
    sim::setResendEntry(r.dev.state(), 0, {0, 1, {5, 0, 0, 0}, 50000}, {4, 0, {127, 0, 0, 1}, 65535});
    openTable(r);
    EXPECT_EQ(p.txt_serialS[0].text(), "5");
    EXPECT_EQ(p.txt_portS[0].text(), "50000");
    ASSERT_TRUE(p.bt_writeResend.press());
    ASSERT_TRUE(r.settled());
    // This is the last network write to object 14000, subindex 6. After its first 18 bytes, a
    // count of 1 leaves 8 bytes of count and reserved space plus 12 bytes per endpoint. Port 50000
    // = 0xC350 goes out as 0x50 0xC3.
    const Bytes payload = r.netRequests(14000, 6, true).back();
    ASSERT_EQ(payload.size(), 18u + 32u);
    EXPECT_EQ(Bytes(payload.begin() + 18, payload.end()),
              (Bytes{0x01, 0x00, 0, 0, 0, 0, 0, 0,                              // count, reserved
                     0x00, 0x01, 0, 0, 0x05, 0x00, 0x00, 0x00, 0x50, 0xC3, 0, 0,  // source
                     0x04, 0x00, 0, 0, 0x7F, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0, 0}));
}

TEST(ResendTable, ABoxOrCountThatDoesNotFitSendsNothing) {
    struct Case {
        const char* what;
        std::function<void(Form_Resend&)> spoil;
    };
    const Case cases[] = {
        {"port 65536", [](Form_Resend& p) { p.txt_portD[1].setText("65536"); }},
        {"port -1", [](Form_Resend& p) { p.txt_portS[0].setText("-1"); }},
        {"empty octet", [](Form_Resend& p) { p.ipD(2, 1).setText(""); }},
        {"station 256", [](Form_Resend& p) { p.txt_serialS[1].setText("256"); }},
        {"no count", [](Form_Resend& p) { p.cb_resendCount.setListIndex(-1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageRig r;
        Form_Resend& p = r.w.resend;
        p.show();
        // Putting entry 1's source on interface 1 makes its station box the one that gets checked,
        // which the station 256 case relies on.
        p.cb_resendCount.setListIndex(2);
        p.cb_infS[1].setListIndex(1);
        c.spoil(p);
        // The press itself succeeds; the refusal shows only as the single dialog.
        ASSERT_TRUE(p.bt_writeResend.press());
        // Refused at the press: nothing queued, no wait.
        EXPECT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_FALSE(r.dispatched());
        // Ten simulated seconds pass without the timeout text, so no wait was armed behind the
        // refusal.
        r.run(10000);
        EXPECT_NE(r.f.Text2.text(), "通讯超时");
        EXPECT_TRUE(r.serialRequests(69).empty());
        // Only the write builder's line is logged, once per refused press.
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"WriteResend(Form_Resend)"}));
    }
}

TEST(ResendTable, AProtocolWithoutAnEntryStopsTheEntryWhereItStands) {
    PageRig r;
    Form_Resend& p = r.w.resend;
    p.show();
    // The ports of entries 1 and 2 start as "old", so any box the read reaches will show a change.
    p.txt_portS[1].setText("old");
    p.txt_portS[2].setText("old");
    sim::setResendCount(r.dev.state(), 3);
    sim::setResendEntry(r.dev.state(), 0, {2, 0, {1, 1, 1, 1}, 11}, {3, 0, {2, 2, 2, 2}, 22});
    // Source protocol code 7 has no list entry. The read shows entry 0 in full, then stops at
    // entry 1's protocol, so entry 1's port and all of entry 2 keep "old" even though the count is
    // 3.
    sim::setResendEntry(r.dev.state(), 1, {7, 0, {4, 4, 4, 4}, 44}, {});
    ASSERT_TRUE(p.bt_readResend.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.cb_resendCount.text(), "3");
    EXPECT_EQ(p.txt_portD[0].text(), "22");
    EXPECT_EQ(p.cb_protocolS[1].text(), "串口透明协议");
    EXPECT_EQ(p.txt_portS[1].text(), "old");
    EXPECT_EQ(p.txt_portS[2].text(), "old");
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"OnReadResend(Form_Resend)"}));
}

TEST(ResendTable, TheMapButtonOpensTheSlaveForwardingMap) {
    PageRig r;
    sim::setMapEntry(r.dev.state(), 2, 300, 400);
    openTable(r);
    // The map button shows the slave map and also starts its read; settled() waits until slave 2's
    // start 300 and end 400 have arrived.
    ASSERT_TRUE(r.w.resend.bt_resendSlave.press());
    EXPECT_TRUE(r.w.resendSlave.visible());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(r.w.resendSlave.txt_start[2].text(), "300");
    EXPECT_EQ(r.w.resendSlave.txt_end[2].text(), "400");
}

}  // namespace
}  // namespace qmx::pages::testing
