// A write refused in a parameter window: the window converts all its boxes
// when "写入" is pressed, and a box that does not convert stops the write
// there, on both links. The engineer is told the field and its range, the
// box has the focus with its text selected, nothing is queued or sent, no
// wait runs and no "通讯超时" follows; the builder's log line stays.
#include <gtest/gtest.h>

#include <functional>

#include "page_rig.h"

namespace qmx::pages::testing {
namespace {

struct Refusal {
    const char* window;
    // Opens the window with every box holding a value that converts.
    std::function<void(PageRig&)> open;
    std::function<ui::Widget&(PageWindows&)> box;
    const char* input;  // nullptr: the box is a list left without a choice
    const char* message;
    std::function<ui::CommandButton&(PageWindows&)> write;
    const char* builderTag;
    // The write request of the window: serial command, network object and
    // subindex.
    int command, object, subindex;
};

void openCtrl(PageRig& r) {
    ASSERT_TRUE(r.f.bt_Ctrl.press());
    ASSERT_TRUE(r.settled());
}
void openSM(PageRig& r) {
    ASSERT_TRUE(r.f.bt_SM.press());
    ASSERT_TRUE(r.settled());
}
// Two entries in use, the second one's source on a serial interface.
void openResend(PageRig& r) {
    ASSERT_TRUE(r.f.bt_Resend.press());
    ASSERT_TRUE(r.settled());
    r.w.resend.cb_resendCount.setListIndex(2);
    r.w.resend.cb_infS[1].setListIndex(1);
}
void openResendSlave(PageRig& r) {
    ASSERT_TRUE(r.f.bt_Resend.press());
    ASSERT_TRUE(r.settled());
    ASSERT_TRUE(r.w.resend.bt_resendSlave.press());
    ASSERT_TRUE(r.settled());
}
void openRongyu(PageRig& r) {
    ASSERT_TRUE(r.f.bt_Rongyu.press());
    ASSERT_TRUE(r.settled());
}

template <class T>
std::function<ui::Widget&(PageWindows&)> boxOf(T fn) {
    return [fn](PageWindows& w) -> ui::Widget& { return fn(w); };
}

const Refusal kRefusals[] = {
    {"控制信息", openCtrl, boxOf([](PageWindows& w) -> ui::TextBox& { return w.ctrl.txt_delayTime; }), "abc",
     "运行延迟时间 s应为-32768到32767之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.ctrl.bt_writeCtrl; }, "WriteCtrl(Form_Ctrl)", 76, 11008, 0},
    {"控制信息", openCtrl, boxOf([](PageWindows& w) -> ui::TextBox& { return w.ctrl.txt_resendFreshTime; }), "256",
     "转发命令刷新时间 s应为0到255之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.ctrl.bt_writeCtrl; }, "WriteCtrl(Form_Ctrl)", 76, 11008, 0},
    {"控制信息", openCtrl, boxOf([](PageWindows& w) -> ui::TextBox& { return w.ctrl.txt_SlaveADQ[15]; }),
     "2147483648", "15从设备 AQDQ扫描时间应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.ctrl.bt_writeCtrl; }, "WriteCtrl(Form_Ctrl)", 76, 11008, 0},
    {"控制信息", openCtrl, boxOf([](PageWindows& w) -> ui::TextBox& { return w.ctrl.txt_freeze[2]; }), "",
     "冻结值 AQ0应为-32768到32767之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.ctrl.bt_writeCtrl; }, "WriteCtrl(Form_Ctrl)", 76, 11008, 0},
    {"SM区信息", openSM, boxOf([](PageWindows& w) -> ui::TextBox& { return w.sm.txt_sm[127]; }), "",
     "SMD510应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.sm.bt_writeSM; }, "WriteSM(Form_SM)", 74, 107, 257},
    {"SM区信息", openSM, boxOf([](PageWindows& w) -> ui::TextBox& { return w.sm.txt_sm[0]; }), "-2147483649",
     "SMD256应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.sm.bt_writeSM; }, "WriteSM(Form_SM)", 74, 107, 257},
    {"转发配置", openResend, boxOf([](PageWindows& w) -> ui::TextBox& { return w.resend.txt_portD[1]; }), "65536",
     "转发配置2 目的端口应为0到65535之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.resend.bt_writeResend; }, "WriteResend(Form_Resend)", 69,
     14000, 6},
    {"转发配置", openResend, boxOf([](PageWindows& w) -> ui::TextBox& { return w.resend.ipS(2, 0); }), "",
     "转发配置1 源地址(第3段)应为0到255之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.resend.bt_writeResend; }, "WriteResend(Form_Resend)", 69,
     14000, 6},
    {"转发配置", openResend, boxOf([](PageWindows& w) -> ui::TextBox& { return w.resend.txt_serialS[1]; }), "x1",
     "转发配置2 源地址应为0到255之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.resend.bt_writeResend; }, "WriteResend(Form_Resend)", 69,
     14000, 6},
    {"转发配置", openResend, boxOf([](PageWindows& w) -> ui::ComboBox& { return w.resend.cb_resendCount; }), nullptr,
     "转发配置数应为0到20之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.resend.bt_writeResend; }, "WriteResend(Form_Resend)", 69,
     14000, 6},
    {"从设备转发映射表", openResendSlave,
     boxOf([](PageWindows& w) -> ui::TextBox& { return w.resendSlave.txt_end[7]; }), "abc",
     "从设备7 结束地址应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.resendSlave.bt_writeSlave; },
     "WriteSlave(Form_Resend_Slave)", 67, 14000, 5},
    {"冗余信息", openRongyu, boxOf([](PageWindows& w) -> ui::TextBox& { return w.rongyu.txt_switchTime[8]; }), "40000",
     "8号从设备 切换时间应为-32768到32767之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.rongyu.bt_writeRongyu; }, "WriteRongyu(Form_Rongyu)", 71,
     15000, 0},
    {"冗余信息", openRongyu, boxOf([](PageWindows& w) -> ui::TextBox& { return w.rongyu.txt_rongyuAddr[15]; }), " ",
     "15号从设备 冗余系统通讯地址应为-32768到32767之间的数，参数未写入！请核查后再操作",
     [](PageWindows& w) -> ui::CommandButton& { return w.rongyu.bt_writeRongyu; }, "WriteRongyu(Form_Rongyu)", 71,
     15000, 0},
};

class RefusedWrite : public ::testing::TestWithParam<Over> {};

TEST_P(RefusedWrite, NamesTheFieldAndItsRangeAndSendsNothing) {
    for (const Refusal& c : kRefusals) {
        SCOPED_TRACE(std::string(c.window) + ": " + c.message);
        PageRig r(GetParam());
        c.open(r);
        ui::Widget& box = c.box(r.w);
        if (c.input) {
            static_cast<ui::TextBox&>(box).setText(c.input);
        } else {
            static_cast<ui::ComboBox&>(box).setListIndex(-1);
        }
        r.dialogs.clear();
        r.dev.clearLog();
        ASSERT_TRUE(c.write(r.w).press());

        const auto boxes = r.dialogs.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].title, "提示");
        EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Exclamation);
        EXPECT_TRUE(box.hasFocus());
        if (c.input) {
            auto& text = static_cast<ui::TextBox&>(box);
            EXPECT_EQ(text.text(), c.input);
            EXPECT_EQ(text.selStart(), 0);
            EXPECT_EQ(text.selLength(), static_cast<int>(std::string(c.input).size()));
        }
        // Nothing queued, no wait armed: the main poll goes on at once.
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
        EXPECT_FALSE(r.f.Timer2.enabled());
        r.run(12000);
        EXPECT_NE(r.f.Text2.text(), "通讯超时");
        EXPECT_EQ(r.sent(c.command, c.object, c.subindex, true), 0u);
        EXPECT_FALSE(r.dev.log().empty());  // the poll went on
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{c.builderTag}));
    }
}

INSTANTIATE_TEST_SUITE_P(BothLinks, RefusedWrite, ::testing::Values(Over::Serial, Over::Network),
                         [](const auto& info) { return std::string(name(info.param)); });

// The box corrected, the same write goes out with the bytes it always had.
TEST(RefusedWrite, TheCorrectedBoxIsWrittenAsBefore) {
    PageRig r;
    openRongyu(r);
    Form_Rongyu& p = r.w.rongyu;
    p.txt_switchTime[8].setText("40000");
    ASSERT_TRUE(p.bt_writeRongyu.press());
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_EQ(r.serialRequests(71).size(), 0u);

    p.txt_switchTime[8].setText("-1");
    ASSERT_TRUE(p.bt_writeRongyu.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(r.dialogs.messages().size(), 1u);
    const auto sent = r.serialRequests(71);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 215u);
    // Slave device 8's switch time: block offset 16 + 12 * 8 + 4, frame byte 3 on.
    EXPECT_EQ(sent[0][3 + 16 + 96 + 4], 0xFF);
    EXPECT_EQ(sent[0][3 + 16 + 96 + 5], 0xFF);
    EXPECT_EQ(r.f.Text2.text(), "写入冗余信息成功");
}

}  // namespace
}  // namespace qmx::pages::testing
