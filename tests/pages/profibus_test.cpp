// The Profibus state on the serial link against the simulated device: the
// read shows it and queues nothing, a user's click queues the write with
// the box's value at dispatch, and the network option disables the box.
#include "pages_rig.h"

namespace qmx::pages::testing {
namespace {

std::vector<Bytes> writes(const PagesRig& r) {
    std::vector<Bytes> out;
    for (const auto& e : r.dev.log())
        if (e.link == sim::Link::Serial && e.command == 80) out.push_back(e.request);
    return out;
}

struct ProfibusRig : PagesRig {
    ProfibusRig() {
        f.show();
        startSerial();
    }
    ui::CheckBox& box() { return f.ckProfibus; }
};

// The state reads the device received.
int reads(const PagesRig& r) {
    int n = 0;
    for (const auto& e : r.dev.log()) n += e.link == sim::Link::Serial && e.command == 79;
    return n;
}

TEST(Profibus, AReadShowsTheStateAndQueuesNoWrite) {
    ProfibusRig r;
    r.dev.state().profibus = 5;
    r.f.btReadProfibus.onClick();
    // The start's own read showed the same text: this read's answer is in
    // once nothing waits any more.
    ASSERT_TRUE(r.runUntil([&] { return reads(r) == 1 && r.st.MainChannel.JobTop == 0 && !r.f.Timer2.enabled(); },
                           3000));
    EXPECT_EQ(r.f.Text2.text(), "读Profibus状态成功");
    EXPECT_EQ(r.box().value(), 1);
    EXPECT_EQ(r.box().caption(), "开启");
    r.dev.state().profibus = 0;
    r.f.btReadProfibus.onClick();
    ASSERT_TRUE(r.runUntil([&] { return r.box().value() == 0; }, 3000));
    EXPECT_EQ(r.box().caption(), "关闭");
    r.run(2000);
    EXPECT_TRUE(writes(r).empty());
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
}

TEST(Profibus, AClickWritesTheStateTheBoxShows) {
    ProfibusRig r;
    ASSERT_TRUE(r.box().press());
    EXPECT_EQ(r.box().caption(), "开启");
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "写Profibus状态成功"; }, 3000));
    ASSERT_EQ(writes(r).size(), 1u);
    EXPECT_EQ(writes(r)[0], (Bytes{0x55, 0x55, 0x50, 0x01, 0xFC, 0x70, 0xAA, 0xAA}));
    EXPECT_EQ(r.dev.state().profibus, 1);

    ASSERT_TRUE(r.box().press());
    EXPECT_EQ(r.box().caption(), "关闭");
    ASSERT_TRUE(r.runUntil([&] { return writes(r).size() == 2; }, 3000));
    EXPECT_EQ(writes(r)[1], (Bytes{0x55, 0x55, 0x50, 0x00, 0x3D, 0xB0, 0xAA, 0xAA}));
    EXPECT_EQ(r.dev.state().profibus, 0);
}

// The value goes out as the box stands when the job runs: a read that
// set the box in between is what the device is told.
TEST(Profibus, TheWriteCarriesTheValueAtDispatch) {
    ProfibusRig r;
    r.f.Timer1.setEnabled(false);
    ASSERT_TRUE(r.box().press());
    r.box().setValue(0);
    EXPECT_EQ(r.st.MainChannel.JobTop, 1);  // the program's set queued nothing
    r.f.Timer1.setEnabled(true);
    ASSERT_TRUE(r.runUntil([&] { return writes(r).size() == 1; }, 3000));
    EXPECT_EQ(writes(r)[0].at(3), 0);
}

// The box follows the link choice, and the choice still reaches its end
// on either option: the port list, the prompt and the other subsystems'
// steps (the device tag boxes cleared for the network) are all there.
TEST(Profibus, TheBoxFollowsTheLinkChoiceOnBothLinks) {
    ProfibusRig r;
    r.link.cmdStop_Click();
    r.f.txtDevID.setText("DEV1");
    r.f.optComm[1].setValue(true);
    EXPECT_FALSE(r.box().enabled());
    EXPECT_FALSE(r.box().press());
    EXPECT_FALSE(r.f.ComPort.visible());
    EXPECT_EQ(r.f.Text2.text(), "点击“开始”后，请选择设备IP");
    EXPECT_EQ(r.f.txtDevID.text(), "");
    r.f.btReadProfibus.setEnabled(true);
    r.f.btReadProfibus.onClick();
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);

    // A toggle that still arrives is taken back, caption and all.
    r.box().setEnabled(true);
    ASSERT_TRUE(r.box().press());
    EXPECT_EQ(r.box().value(), 0);
    EXPECT_EQ(r.box().caption(), "关闭");
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);

    r.f.optComm[0].setValue(true);
    EXPECT_TRUE(r.box().enabled());
    EXPECT_TRUE(r.f.ComPort.visible());
    EXPECT_EQ(r.f.Text2.text(), "确保接线无误后，选择通信方式，点击“开始”按钮");
    EXPECT_TRUE(r.logLines().empty());
}

}  // namespace
}  // namespace qmx::pages::testing
