// The page cycle of the control, SM and slave-map pages on both links:
// what each read and write job shows, sends and waits for, the order of a
// write pressed after a read, the openers, and a write whose boxes do not
// convert. The expected bytes are written out by hand.
#include <gtest/gtest.h>

#include "page_rig.h"
#include "pages/jobs_port.h"

namespace qmx::pages::testing {
namespace {

struct PageJob {
    const char* what;
    std::function<void(PageRig&)> press;  // presses the page's button
    const char* dispatchSerial;
    const char* dispatchNet;
    const char* replySerial;
    const char* replyNet;  // nullptr: the dispatch text stays
    int command;           // serial request
    std::size_t sendLen;
    int object, subindex, offset;  // network request
    bool write;
    int waitMs;
};

// Fills every box of the three pages with a number, so that each write has
// something to send.
void fillBoxes(PageRig& r) {
    r.f.bt_Ctrl.press();
    ASSERT_TRUE(r.settled());
    r.w.sm.bt_Clear_Click();
    for (int i = 0; i < kMapSlaves; ++i) {
        r.w.resendSlave.txt_start[i].setText("0");
        r.w.resendSlave.txt_end[i].setText("0");
    }
}

const PageJob kJobs[] = {
    {"control read", [](PageRig& r) { r.w.ctrl.bt_readCtrl.press(); }, "正在读取控制参数", "正在读取控制参数",
     "读取控制参数成功", "读取控制参数成功", 75, 7, 11008, 0, 0, false, 10000},
    {"control write", [](PageRig& r) { r.w.ctrl.bt_writeCtrl.press(); }, "正在写入控制参数", "正在写入控制参数",
     "写入控制参数成功", "写入控制参数成功", 76, 249, 11008, 0, 0, true, 10000},
    {"SM read", [](PageRig& r) { r.w.sm.bt_readSM.press(); }, "正在读取SM区数据", "正在读取SM区信息", "读取SM区数据成功",
     nullptr, 73, 7, 107, 0, 256, false, 10000},
    {"SM write", [](PageRig& r) { r.w.sm.bt_writeSM.press(); }, "正在写入SM区数据", "正在写入SM区信息",
     "写入SM区数据成功", "写SM区信息成功", 74, 519, 107, 257, 0, true, 10000},
    {"map read", [](PageRig& r) { r.w.resendSlave.bt_readSlave.press(); }, "正在读取从设备转发信息",
     "正在读取从设备转发信息", "读取从设备转发参数成功", "读取从设备转发信息成功", 66, 7, 14000, 3, 0, false, 3000},
    {"map write", [](PageRig& r) { r.w.resendSlave.bt_writeSlave.press(); }, "正在写入从设备转发信息",
     "正在写入从设备转发信息", "写从设备转发参数成功", "写入从设备转发信息成功", 67, 71, 14000, 5, 0, true, 3000},
};

class PageJobs : public ::testing::TestWithParam<Over> {};

TEST_P(PageJobs, EachJobShowsSendsAndWaitsAsItsRowSays) {
    for (const PageJob& j : kJobs) {
        SCOPED_TRACE(std::string(j.what) + " over " + name(GetParam()));
        PageRig r(GetParam());
        fillBoxes(r);
        for (auto* page : std::initializer_list<ui::Form*>{&r.w.ctrl, &r.w.sm, &r.w.resendSlave}) page->show();
        const bool serial = GetParam() == Over::Serial;
        const std::size_t before = r.sent(j.command, j.object, j.subindex, j.write);

        // Dispatched by hand, so that the status line is read before the
        // reply arrives.
        r.f.Timer1.setEnabled(false);
        j.press(r);
        ASSERT_EQ(r.st.MainChannel.JobTop, 1);
        r.link.Timer1_Timer();
        EXPECT_EQ(r.f.Text2.text(), serial ? j.dispatchSerial : j.dispatchNet);
        EXPECT_TRUE(r.f.Timer2.enabled());
        EXPECT_EQ(r.f.Timer2.interval(), j.waitMs);
        EXPECT_FALSE(r.f.Timer1.enabled());

        const char* replyText = serial ? j.replySerial : (j.replyNet ? j.replyNet : j.dispatchNet);
        ASSERT_TRUE(r.waitFor([&] { return !r.f.Timer2.enabled(); }, j.waitMs - 1));
        EXPECT_EQ(r.f.Text2.text(), replyText);
        ASSERT_EQ(r.sent(j.command, j.object, j.subindex, j.write), before + 1);
        if (serial) {
            const Bytes req = r.serialRequests(j.command).back();
            EXPECT_EQ(req.size(), j.sendLen);
        } else {
            const auto& e = r.dev.log().back();
            EXPECT_EQ(e.offset, j.offset);
        }
        EXPECT_TRUE(r.logTags().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(BothLinks, PageJobs, ::testing::Values(Over::Serial, Over::Network),
                         [](const auto& info) { return std::string(name(info.param)); });

TEST(PageJobs, ReadRequestsOnTheSerialLineAreBareFrames) {
    // Command, frame length, expected reply length: 75 > 249, 73 > 519,
    // 66 > 71; the checksums worked out by hand.
    struct Case {
        std::function<void(PageRig&)> press;
        Bytes frame;
        int replyLen;
    };
    const Case cases[] = {
        {[](PageRig& r) { r.w.ctrl.bt_readCtrl.press(); }, {0x55, 0x55, 0x4B, 0xFF, 0x77, 0xAA, 0xAA}, 249},
        {[](PageRig& r) { r.w.sm.bt_readSM.press(); }, {0x55, 0x55, 0x49, 0x7E, 0xB6, 0xAA, 0xAA}, 519},
        {[](PageRig& r) { r.w.resendSlave.bt_readSlave.press(); }, {0x55, 0x55, 0x42, 0x3F, 0x71, 0xAA, 0xAA}, 71},
    };
    for (const Case& c : cases) {
        PageRig r;
        for (auto* page : std::initializer_list<ui::Form*>{&r.w.ctrl, &r.w.sm, &r.w.resendSlave}) page->show();
        r.f.Timer1.setEnabled(false);
        c.press(r);
        r.link.Timer1_Timer();
        EXPECT_EQ(r.comm1.rThreshold(), c.replyLen);
        // The frame as the device received it.
        const int command = c.frame[2];
        ASSERT_TRUE(r.waitFor([&] { return !r.serialRequests(command).empty(); }, 1000));
        EXPECT_EQ(r.serialRequests(command), std::vector<Bytes>{c.frame});
    }
}

TEST(PageJobs, AWritePressedAfterAReadRunsFirst) {
    PageRig r;
    r.w.ctrl.show();
    // What the page shows before the read is what the write sends.
    for (ui::Control* c : r.w.ctrl.controls())
        if (auto* box = dynamic_cast<ui::TextBox*>(c); box && box->enabled()) box->setText("7");
    r.f.Timer1.setEnabled(false);
    r.w.ctrl.bt_readCtrl.press();
    r.w.ctrl.bt_writeCtrl.press();
    ASSERT_EQ(r.st.MainChannel.JobTop, 2);
    r.link.Timer1_Timer();
    EXPECT_EQ(r.f.Text2.text(), "正在写入控制参数");
    ASSERT_TRUE(r.waitFor([&] { return r.f.Text2.text() == "读取控制参数成功"; }, 2000));
    std::vector<int> order;
    for (const auto& e : r.dev.log())
        if (e.command == 75 || e.command == 76) order.push_back(e.command);
    EXPECT_EQ(order, (std::vector<int>{76, 75}));
    EXPECT_EQ(r.serialRequests(76).at(0).at(3 + 30), 7);  // the run delay as the page showed it
}

TEST(PageOpeners, ShowTheirPageWithOrWithoutALinkAndAfterARefusedPush) {
    PageRig r;
    r.f.Timer1.setEnabled(false);
    ASSERT_TRUE(r.f.bt_Ctrl.enabled());
    ASSERT_TRUE(r.f.bt_SM.enabled());
    EXPECT_EQ(r.f.bt_Ctrl.caption(), "控制");
    EXPECT_EQ(r.f.bt_SM.caption(), "SM");

    // No link option chosen: nothing is queued, the page shows its load
    // defaults.
    r.f.optComm[0].setValue(false);
    ASSERT_TRUE(r.f.bt_Ctrl.press());
    EXPECT_TRUE(r.w.ctrl.visible());
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    EXPECT_EQ(r.w.ctrl.cb_DQAQ.text(), "使能");
    EXPECT_EQ(r.w.ctrl.cb_bandWidth.text(), "10M");

    // A full stack refuses the push: one log line under the read click's
    // own tag, the stack as it was, and the page still comes up.
    r.f.optComm[0].setValue(true);
    r.st.MainChannel.JobTop = link::kJobStackLast;
    r.st.MainChannel.JobStack[link::kJobStackLast] = 8;
    ASSERT_TRUE(r.f.bt_SM.press());
    EXPECT_TRUE(r.w.sm.visible());
    EXPECT_EQ(r.st.MainChannel.JobTop, link::kJobStackLast);
    EXPECT_EQ(r.st.MainChannel.JobStack[link::kJobStackLast], 8);
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"bt_readSM_Click(Form_SM)"}));
    EXPECT_EQ(r.w.sm.lb_sm[0].caption(), "SMD256");
    EXPECT_EQ(r.w.sm.lb_sm[127].caption(), "SMD510");
    EXPECT_EQ(r.w.sm.txt_sm[0].text(), "");
}

// A write whose boxes are still empty is refused at the first box: nothing
// is queued or sent, no wait runs out, and the builder's tag logs one line.
TEST_P(PageJobs, AWriteOfEmptyBoxesIsRefusedAndSendsNothing) {
    struct Case {
        std::function<void(PageRig&)> press;
        const char* tag;
        const char* message;
        int command, object, subindex;
        int waitMs;
    };
    const Case cases[] = {
        {[](PageRig& r) { r.w.ctrl.bt_writeCtrl.press(); }, "WriteCtrl(Form_Ctrl)",
         "指令个数应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作", 76, 11008, 0, 10000},
        {[](PageRig& r) { r.w.sm.bt_writeSM.press(); }, "WriteSM(Form_SM)",
         "SMD256应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作", 74, 107, 257, 10000},
        {[](PageRig& r) { r.w.resendSlave.bt_writeSlave.press(); }, "WriteSlave(Form_Resend_Slave)",
         "从设备0 起始地址应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作", 67, 14000, 5, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        PageRig r(GetParam());
        r.w.ctrl.show();
        r.w.sm.show();
        r.w.resendSlave.show();
        r.f.Timer1.setEnabled(false);
        c.press(r);
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
        ASSERT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_EQ(r.dialogs.messages()[0].text, c.message);
        r.link.Timer1_Timer();
        r.run(c.waitMs);
        EXPECT_NE(r.f.Text2.text(), "通讯超时");
        EXPECT_EQ(r.sent(c.command, c.object, c.subindex, true), 0u);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{c.tag}));
    }
}

}  // namespace
}  // namespace qmx::pages::testing
