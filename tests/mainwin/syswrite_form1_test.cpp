// The whole main window against the simulated device: start, read, edit,
// the write button, and the device holds the edits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "program_rig.h"
#include "syswrite_rig.h"

namespace qmx::mainwin {
namespace {

using ::testing::ElementsAre;

TEST(SysWriteWindow, WriteButtonAfterAReadStoresTheEditsInTheDevice) {
    testsupport::ProgramRig r;
    auto& loop = r.loop;
    auto& st = r.st;
    auto& dev = r.dev;
    auto& dialogs = r.dialogs;
    dev.state().sys.portCfg[1] = {0x6C, 0x02};
    dev.state().sys.coldFlags = 0x04;
    dev.state().sys.comm2Wait = 0xFFFF;

    app::Form1& w = r.build();
    w.Show();
    auto& f = w.controls;
    ASSERT_TRUE(f.StartRun.press());
    // Waits, up to 120000 on the loop's clock, until the job stack is empty and both the timer and
    // the write button are enabled, so the read sequence has finished.
    loop.runUntil([&] { return st.MainChannel.JobTop == 0 && f.Timer1.enabled() && f.cmdSetPara.enabled(); },
                  120000);
    loop.advance(3000);
    ASSERT_TRUE(f.cmdSetPara.enabled());
    // What the channel services would show.
    for (int i = 0; i < 8; ++i) {
        // Every channel gets a type and limits that convert, so none of them can stop the write.
        f.ComboType2[i].setListIndex(0);
        f.txt_AIUp[i].setText("1000");
        f.txt_AIDown[i].setText("0");
    }

    ASSERT_TRUE(f.txtModuleAddr.typeText("42"));
    ASSERT_TRUE(f.Combo9[0].pickItem(0));
    ASSERT_TRUE(f.cmdSetPara.press());
    // Checked before the loop runs, so the press itself sets this text.
    EXPECT_EQ(f.Text2.text(), kWritingSysInfoText);
    ASSERT_TRUE(loop.runUntil([&] { return f.Text2.text() == "设置配置信息成功"; }, 30000));
    EXPECT_EQ(dev.state().sys.moduleAddr, 42);
    // The pick of item 0 in Combo9[0] lands in the low four bits of the first byte.
    EXPECT_EQ(dev.state().sys.portCfg[0][0] & 0x0F, 0);
    EXPECT_THAT(dev.state().sys.portCfg[1], ElementsAre(0x6C, 0x02));
    EXPECT_EQ(dev.state().sys.coldFlags, 0x04);
    EXPECT_EQ(dev.state().sys.comm2Wait, 0xFFFF);
    EXPECT_THAT(dialogs.messages(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace qmx::mainwin
