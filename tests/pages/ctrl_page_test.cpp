// The control parameter page against the simulated device: a block with
// every field of its own read, shown, edited, written and read back on both
// links; the codes no list has; boxes that do not convert; a reply cut
// short.
#include <gtest/gtest.h>

#include "page_rig.h"

namespace qmx::pages::testing {
namespace {

using sim::CtrlBlock;

constexpr CtrlBlock::Word kWords[] = {
    CtrlBlock::RunDelay,          CtrlBlock::WpcOffset,         CtrlBlock::PsOffset,
    CtrlBlock::ResendKeepTime,    CtrlBlock::EthernetErrorTime, CtrlBlock::NetReadTimeout,
    CtrlBlock::NetReadInterval,   CtrlBlock::NetWriteInterval,  CtrlBlock::OutputSplitFrequency,
    CtrlBlock::RedundancyMaxErrors, CtrlBlock::ClockSyncInterval, CtrlBlock::RedundancyStartSync,
    CtrlBlock::RedundancySendInterval, CtrlBlock::FaultCheckInterval, CtrlBlock::InstructionInterval,
};

// A block as the device holds it: every field a value of its own, the
// bytes no control shows filled with 0xEE.
Bytes deviceBlock() {
    Bytes b(CtrlBlock::kLength, 0xEE);
    CtrlBlock d(b);
    d.setChoice(CtrlBlock::RunFlag, 1);
    d.setChoice(CtrlBlock::RetainedData, 1);
    d.setChoice(CtrlBlock::Held, 1);
    d.setChoice(CtrlBlock::ForcedRun, 1);
    d.setChoice(CtrlBlock::MaskEnable, 0);
    d.setChoice(CtrlBlock::ResendBuffer, 0);
    d.setChoice(CtrlBlock::AqOutScale, 0);
    d.setChoice(CtrlBlock::EthernetWrite, 2);
    d.setCheckCode({0x01, 0x0A, 0x10, 0xFF, 0x00, 0x5C, 0x22, 0x33, 0x44, 0x55});
    d.setQMask({0xF0, 0x0F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    d.setInstructionCount(123456);
    for (std::size_t k = 0; k < std::size(kWords); ++k) d.setWord(kWords[k], static_cast<std::int16_t>(-1000 - k));
    for (int i = 0; i < 10; ++i) d.setVArea(i, static_cast<std::int16_t>(100 + i), static_cast<std::int16_t>(200 + i));
    for (int i = 0; i < 16; ++i) d.setSlaveScan(i, -70000 - i);
    d.setResendRefresh(200);
    for (int i = 0; i < 9; ++i) d.setFreeze(i, static_cast<std::int16_t>(100 * i - 500));
    d.setFreeze(9, static_cast<std::int16_t>(0x9C40));
    d.setModeWord(0xFFFE);  // 自适应, full duplex, and bits no control has
    d.setResource(0, 0x21);
    for (int k = 1; k < 8; ++k) d.setResource(k, 0x5A);
    d.setZigbeeOptions(0xF5);
    return b;
}

// What a write of the page sends for that block, nothing edited.
Bytes writtenBack(Bytes b) {
    for (std::size_t i : {3, 14, 15, 225, 226, 227}) b[i] = 0;
    for (std::size_t i = 36; i < 76; ++i) b[i] = 0;
    for (std::size_t i = 76; i < 116; ++i) b[i] = 0;  // the V-area is never written
    CtrlBlock d(b);
    d.setModeWord(0x0006);
    d.setZigbeeOptions(0x15);
    return b;
}

class ControlPage : public ::testing::TestWithParam<Over> {};

TEST_P(ControlPage, ReadEditWriteAndReadBack) {
    PageRig r(GetParam());
    r.dev.state().ctrl = deviceBlock();
    Form_Ctrl& p = r.w.ctrl;
    // Boxes of rows 0 and 1 checked before the read: the read sets each.
    for (int row : {0, 1}) {
        p.ck_ai[row].setValue(1);
        p.ck_aq[row].setValue(1);
        p.ck_di[row].setValue(1);
        p.ck_dq[row].setValue(1);
    }
    ASSERT_TRUE(r.f.bt_Ctrl.press());
    EXPECT_TRUE(p.visible());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(r.f.Text2.text(), "读取控制参数成功");

    EXPECT_EQ(p.cb_Run.text(), "运行");
    EXPECT_EQ(p.cb_sm.text(), "有数据保存");
    EXPECT_EQ(p.cb_runType.text(), "强制运行");
    EXPECT_EQ(p.cb_DQAQ.text(), "不使能");
    EXPECT_EQ(p.cb_resendEnabled.text(), "不使能");
    EXPECT_EQ(p.cb_AQOut.text(), "1:1000");
    EXPECT_EQ(p.cb_writeFBD.text(), "写入前判断相同");
    EXPECT_EQ(p.cb_bandWidth.text(), "自适应");
    EXPECT_EQ(p.cb_workType.text(), "全双工");
    EXPECT_EQ(p.heldByte2(), 1);
    EXPECT_EQ(p.txt_fbdCheck.text(), "010A10FF005C22334455");
    EXPECT_EQ(p.txt_QAQ.text(), "F00F010203040506");
    EXPECT_EQ(p.txt_fbdCount.text(), "123456");
    EXPECT_EQ(p.txt_delayTime.text(), "-1000");
    EXPECT_EQ(p.txt_rySlave.text(), "-1014");
    EXPECT_EQ(p.txt_VKeepAddr[9].text(), "109");
    EXPECT_EQ(p.txt_VKeepLen[0].text(), "200");
    EXPECT_FALSE(p.txt_VKeepAddr[0].enabled());
    EXPECT_FALSE(p.txt_fbdCheck.enabled());
    EXPECT_EQ(p.txt_SlaveADQ[15].text(), "-70015");
    EXPECT_EQ(p.txt_resendFreshTime.text(), "200");
    EXPECT_EQ(p.txt_freeze[0].text(), "-500");
    EXPECT_EQ(p.txt_freeze[9].text(), "-25536");
    // Resource byte 0x21: AI of row 0 and AQ of row 1, nothing else there.
    EXPECT_EQ(p.ck_ai[0].value(), 1);
    EXPECT_EQ(p.ck_aq[1].value(), 1);
    for (auto* box : {&p.ck_aq[0], &p.ck_di[0], &p.ck_dq[0], &p.ck_ai[1], &p.ck_di[1], &p.ck_dq[1]})
        EXPECT_EQ(box->value(), 0) << box->displayName();
    // 0xF5: options 0, 2 and 4.
    EXPECT_EQ(p.ck_zigbee[0].value(), 1);
    EXPECT_EQ(p.ck_zigbee[1].value(), 0);
    EXPECT_EQ(p.ck_zigbee[4].value(), 1);

    // Edits: the mask box is not read; a whole number may be written
    // another way.
    p.txt_QAQ.setText("FFFFFFFF");
    p.txt_delayTime.setText("+2");
    p.txt_WPC.setText(" 0.4e1 ");
    p.cb_bandWidth.setListIndex(1);
    p.cb_workType.setListIndex(0);
    ASSERT_TRUE(p.bt_writeCtrl.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(r.f.Text2.text(), "写入控制参数成功");

    Bytes expected = writtenBack(deviceBlock());
    CtrlBlock e(expected);
    e.setWord(CtrlBlock::RunDelay, 2);
    e.setWord(CtrlBlock::WpcOffset, 4);
    e.setModeWord(0x0001);
    EXPECT_EQ(r.dev.state().ctrl, expected);
    EXPECT_TRUE(r.logTags().empty());

    // Read back: what the device stored, the V-area now zero.
    ASSERT_TRUE(p.bt_readCtrl.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.txt_VKeepAddr[9].text(), "0");
    EXPECT_EQ(p.txt_delayTime.text(), "2");
    EXPECT_EQ(p.cb_bandWidth.text(), "100M");
    EXPECT_EQ(p.cb_workType.text(), "半双工");
    EXPECT_EQ(p.txt_QAQ.text(), "F00F010203040506");
}

INSTANTIATE_TEST_SUITE_P(BothLinks, ControlPage, ::testing::Values(Over::Serial, Over::Network),
                         [](const auto& info) { return std::string(name(info.param)); });

TEST(ControlPage, ACodeWithoutAnEntryKeepsItsListAndABandwidthOf3StopsAfterTheDuplex) {
    PageRig r;
    Form_Ctrl& p = r.w.ctrl;
    r.dev.state().ctrl = deviceBlock();
    CtrlBlock d(r.dev.state());
    d.setModeWord(0x0004);  // 10M, full duplex
    ASSERT_TRUE(r.f.bt_Ctrl.press());
    ASSERT_TRUE(r.settled());
    ASSERT_EQ(p.cb_workType.text(), "全双工");

    d.setChoice(CtrlBlock::RunFlag, 2);
    d.setChoice(CtrlBlock::EthernetWrite, 3);
    d.setChoice(CtrlBlock::Held, 7);
    d.setInstructionCount(5);
    d.setModeWord(0x0003);
    d.setWord(CtrlBlock::EthernetErrorTime, 99);
    ASSERT_TRUE(p.bt_readCtrl.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.cb_Run.text(), "运行");
    EXPECT_EQ(p.cb_writeFBD.text(), "写入前判断相同");
    EXPECT_EQ(p.heldByte2(), 1);
    EXPECT_EQ(p.txt_fbdCount.text(), "5");
    EXPECT_EQ(p.cb_workType.text(), "半双工");
    EXPECT_EQ(p.cb_bandWidth.text(), "10M");
    EXPECT_EQ(p.txt_netWrongTime.text(), "-1004");
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"OnReadCtrl(Form_Ctrl)"}));

    // The next write sends what the lists show, not the device's codes.
    ASSERT_TRUE(p.bt_writeCtrl.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(d.choice(CtrlBlock::RunFlag), 1);
    EXPECT_EQ(d.choice(CtrlBlock::EthernetWrite), 2);
    EXPECT_EQ(d.choice(CtrlBlock::Held), 1);
    EXPECT_EQ(d.modeWord(), 0x0000);
    EXPECT_EQ(d.word(CtrlBlock::EthernetErrorTime), -1004);
}

TEST(ControlPage, ABoxThatDoesNotFitItsFieldStopsTheWrite) {
    struct Case {
        std::function<ui::TextBox&(Form_Ctrl&)> box;
        const char* text;
    };
    const Case cases[] = {
        {[](Form_Ctrl& p) -> ui::TextBox& { return p.txt_delayTime; }, "40000"},
        {[](Form_Ctrl& p) -> ui::TextBox& { return p.txt_freeze[3]; }, "-32769"},
        {[](Form_Ctrl& p) -> ui::TextBox& { return p.txt_resendFreshTime; }, "256"},
        {[](Form_Ctrl& p) -> ui::TextBox& { return p.txt_resendFreshTime; }, "-1"},
        {[](Form_Ctrl& p) -> ui::TextBox& { return p.txt_fbdCount; }, "2147483648"},
        {[](Form_Ctrl& p) -> ui::TextBox& { return p.txt_rySlave; }, "2.5"},
        {[](Form_Ctrl& p) -> ui::TextBox& { return p.txt_rySlave; }, "2x"},
        {[](Form_Ctrl& p) -> ui::TextBox& { return p.txt_rySlave; }, "1e5"},
        {[](Form_Ctrl& p) -> ui::TextBox& { return p.txt_netWrongTime; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PageRig r;
        r.dev.state().ctrl = deviceBlock();
        ASSERT_TRUE(r.f.bt_Ctrl.press());
        ASSERT_TRUE(r.settled());
        c.box(r.w.ctrl).setText(c.text);
        ASSERT_TRUE(r.w.ctrl.bt_writeCtrl.press());
        // Refused at the press: the box named and focused, nothing queued.
        EXPECT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_TRUE(c.box(r.w.ctrl).hasFocus());
        EXPECT_FALSE(r.dispatched());
        r.run(10000);
        EXPECT_NE(r.f.Text2.text(), "通讯超时");
        EXPECT_TRUE(r.serialRequests(76).empty());
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"WriteCtrl(Form_Ctrl)"}));
    }
}

TEST(ControlPage, AWriteBeforeAnyReadSendsAZeroCheckCodeAndMask) {
    PageRig r;
    Form_Ctrl& p = r.w.ctrl;
    p.show();
    for (ui::Control* c : p.controls())
        if (auto* box = dynamic_cast<ui::TextBox*>(c); box && box->enabled()) box->setText("1");
    ASSERT_TRUE(p.bt_writeCtrl.press());
    ASSERT_TRUE(r.settled());
    ASSERT_EQ(r.serialRequests(76).size(), 1u);
    CtrlBlock d(r.dev.state());
    EXPECT_EQ(d.checkCode(), (std::array<std::uint8_t, 10>{}));
    EXPECT_EQ(d.qMask(), (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(d.choice(CtrlBlock::MaskEnable), 1);  // the load's defaults
    EXPECT_EQ(d.choice(CtrlBlock::AqOutScale), 1);
    EXPECT_EQ(d.instructionCount(), 1);
    EXPECT_EQ(d.vAreaAddress(0), 0);
}

TEST(ControlPage, AReplyCutInsideAFieldShowsTheFieldsBeforeItOnly) {
    PageRig r(Over::Network);
    Form_Ctrl& p = r.w.ctrl;
    r.dev.state().ctrl = deviceBlock();
    ASSERT_TRUE(r.f.bt_Ctrl.press());
    ASSERT_TRUE(r.settled());

    // The next reply ends inside the forwarding keep time at 180: the
    // datagram holds the 12 header bytes and block bytes 0 to 180.
    CtrlBlock d(r.dev.state());
    d.setSlaveScan(15, 42);
    d.setWord(CtrlBlock::ResendKeepTime, 7);
    d.setResendRefresh(9);
    r.dev.faults().setUdp(11008, 0, sim::Fault::shortReply(12 + 242 - (12 + 181)).once());
    ASSERT_TRUE(p.bt_readCtrl.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.txt_SlaveADQ[15].text(), "42");
    EXPECT_EQ(p.txt_resendKeepTime.text(), "-1003");
    EXPECT_EQ(p.txt_resendFreshTime.text(), "200");
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"OnReadCtrl(Form_Ctrl)"}));
}

TEST(ControlPage, OnTheSerialLineTheChecksumIsNotPartOfTheBlock) {
    // A frame whose block ends one byte into the field at 180: the checksum
    // that follows must not complete the field.
    link::testing::RawRig r;
    Form_Ctrl& p = r.pages().windows.ctrl;
    p.load();
    p.txt_resendKeepTime.setText("old");
    Bytes block = deviceBlock();
    block.resize(181);
    r.reply(75, block);
    EXPECT_EQ(r.f.Text2.text(), "读取控制参数成功");
    EXPECT_EQ(p.txt_SlaveADQ[15].text(), "-70015");
    EXPECT_EQ(p.txt_resendKeepTime.text(), "old");
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"OnReadCtrl(Form_Ctrl)"}));
}

}  // namespace
}  // namespace qmx::pages::testing
