// Replies that move the firmware and production chain on: a block
// acknowledged (command 47) and the defaults restored (command 52); and the
// texts the link start shows for serial and socket failure numbers.
#include <gtest/gtest.h>

#include <fstream>

#include "fake_production_service.h"
#include "link/comm_errors.h"
#include "link_rig.h"

namespace qmx::link::testing {
namespace {

// The chain's next steps run as the program has them: the order's main
// program (600 bytes, two blocks) comes from the production data service,
// its boot loader "1.8" (700 bytes, two blocks) from the program's folder.
struct ChainRig : RawRig {
    images::testing::FakeProductionService fake;
    ChainRig() {
        fake.serve(window.w.images);
        fake.programs["main.bin"] = Bytes(600, 0x5A);
        st.OrderBinFile = "main.bin";
        st.OrderBootVersion = "1.8";
        st.OrderDeviceNo = "SN7";
        images().appFolder = cwd.dir();
        std::ofstream(cwd.dir() + "/1.8.bin", std::ios::binary) << std::string(700, '\x3C');
        // A download of three blocks, the block job waiting for its reply.
        st.UpgradeBlockCount = 3;
        mainwin::ProgressStart(f, 6, false);
        f.ProgressTimer.setEnabled(false);
        f.Timer1.setInterval(10);
        f.Timer1.setEnabled(false);
        f.Timer2.setInterval(5000);
        f.Timer2.setEnabled(true);
        comm1.setSettings("115200,N,8,1");
    }
    // The job on top of the stack, -1 when only the idle poll is there.
    int topJob() const { return st.MainChannel.JobTop > 0 ? st.MainChannel.JobStack[st.MainChannel.JobTop] : -1; }
};

TEST(BlockAcknowledged, BetweenBlocksTheChainGoesOnQuietly) {
    ChainRig r;
    r.st.UpgradeBlockNo = 1;  // block 0 was sent
    r.st.JobArg = 7;
    r.f.Text2.setText("正在发送主程序");
    r.reply(47, {});
    EXPECT_EQ(r.st.JobArg, 0);
    EXPECT_EQ(r.f.Text2.text(), "");
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.f.Timer2.enabled());
    EXPECT_EQ(r.f.Timer1.interval(), 10);
    EXPECT_EQ(r.comm1.settings(), "115200,N,8,1");
    EXPECT_TRUE(r.f.ProgressBar.visible());
    // No next step of the chain: nothing pushed, the service not asked.
    EXPECT_EQ(r.topJob(), -1);
    EXPECT_EQ(r.fake.created, 0);
    EXPECT_TRUE(r.dialogs.messages().empty());
}

TEST(BlockAcknowledged, TheLastBlockEndsTheDownloadByState) {
    // After the main program the defaults are restored (job 80); after the
    // boot loader the main program is fetched and its download queued;
    // after the IAP the boot loader is read and its download queued (start
    // job 45 on top, the bar started again at two blocks plus three).
    struct Case {
        std::int16_t state;
        const char* text;
        const char* box;  // nullptr: no box
        int topJob;       // -1: nothing pushed
        bool downloadQueued;
        std::int16_t stateAfter;
    };
    const Case cases[] = {
        {images::UPGRADE_MAIN, "升级下位机成功", "等待下位机初始化结束", 80, false, images::UPGRADE_DEFAULTS},
        {images::UPGRADE_BOOT, "开始升级下位机", "请为设备重新上电，重新上完电后再点我！", 45, true,
         images::UPGRADE_MAIN},
        {images::UPGRADE_IAP, "准备升级boot1.8", nullptr, 45, true, images::UPGRADE_BOOT},
        {images::UPGRADE_FAILED, "", nullptr, -1, false, images::UPGRADE_FAILED},
    };
    for (const auto& c : cases) {
        ChainRig r;
        r.st.UpgradeState = c.state;
        r.st.UpgradeBlockNo = 3;
        r.reply(47, {});
        EXPECT_EQ(r.f.Text2.text(), c.text) << c.state;
        std::vector<std::string> boxes;
        for (const auto& m : r.dialogs.messages()) boxes.push_back(m.text);
        EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_EQ(r.topJob(), c.topJob);
        EXPECT_EQ(r.st.UpgradeState, c.stateAfter);
        if (c.downloadQueued) {
            EXPECT_EQ(r.st.MainChannel.JobTop, 4);  // 45, 46 and a 47 per block
            EXPECT_EQ(r.st.UpgradeBlockCount, 2);
            EXPECT_EQ(r.st.UpgradeBlockNo, 0);
            EXPECT_TRUE(r.f.ProgressBar.visible());
            EXPECT_EQ(r.f.ProgressBar.max(), 5);
        } else {
            EXPECT_FALSE(r.f.ProgressBar.visible());
            EXPECT_FALSE(r.f.lb_ProgProc.visible());
            EXPECT_EQ(r.f.ProgressBar.value(), 0);
        }
        EXPECT_TRUE(testsupport::logTags(common::kFirmwareLogName).empty());
        EXPECT_EQ(r.f.Timer1.interval(), 300);
        EXPECT_EQ(r.comm1.settings(), "9600,N,8,1");
        EXPECT_TRUE(r.comm1.isOpen());
        EXPECT_TRUE(r.f.Timer1.enabled());
        EXPECT_FALSE(r.f.Timer2.enabled());
        EXPECT_TRUE(r.logTags().empty());
    }
}

TEST(BlockAcknowledged, TheBarDoesNotDecideWhichBlockWasLast) {
    // The bar at its maximum while blocks remain: the chain goes on.
    ChainRig r;
    r.st.UpgradeState = images::UPGRADE_MAIN;
    r.st.UpgradeBlockNo = 2;
    r.f.ProgressBar.setValue(6);
    r.reply(47, {});
    EXPECT_EQ(r.topJob(), -1);
    EXPECT_EQ(r.st.UpgradeState, images::UPGRADE_MAIN);
    EXPECT_EQ(r.comm1.settings(), "115200,N,8,1");
    // A stray acknowledgement with no download under way ends nothing.
    ChainRig idle;
    idle.st.UpgradeBlockCount = 0;
    idle.st.UpgradeBlockNo = 0;
    const std::int16_t stateBefore = idle.st.UpgradeState;
    idle.reply(47, {});
    EXPECT_EQ(idle.topJob(), -1);
    EXPECT_EQ(idle.st.UpgradeState, stateBefore);
    EXPECT_EQ(idle.fake.created, 0);
    EXPECT_TRUE(idle.dialogs.messages().empty());
}

TEST(BlockAcknowledged, NothingRunsWhileItsBoxIsOpen) {
    ChainRig r;
    r.st.UpgradeState = images::UPGRADE_MAIN;
    r.st.UpgradeBlockNo = 3;
    r.f.Timer1.setInterval(300);
    r.f.Timer1.setEnabled(true);  // a pump that would tick during the box
    r.st.MainChannel.seed(8, {55});
    int topWhileOpen = -1;
    r.dialogs.pushAnswer([&](const platform::MessageBox&) {
        r.loop.runFor(2000);
        topWhileOpen = r.st.MainChannel.JobTop;
        return platform::Answer::Ok;
    });
    r.reply(47, {});
    EXPECT_EQ(topWhileOpen, 1);  // no tick ran inside the box
    // Then the restore of the defaults went on top.
    EXPECT_EQ(r.st.MainChannel.JobTop, 2);
    EXPECT_EQ(r.topJob(), 80);
}

TEST(BlockAcknowledged, UserUpgradeStartsTheLinkAgain) {
    ChainRig r;
    r.f.ComPort.addItem("COM1");
    r.f.ComPort.setListIndex(0);
    r.st.UpgradeState = images::UPGRADE_USER;
    r.st.UpgradeBlockNo = 3;
    r.reply(47, {});
    EXPECT_EQ(r.f.Text2.text(), "运行开始................");
    EXPECT_EQ(r.st.MainChannel.JobTop, 14);
    EXPECT_TRUE(r.comm1.isOpen());
    EXPECT_EQ(r.comm1.settings(), "9600,N,8,1");
    EXPECT_TRUE(r.f.Timer1.enabled());
}

TEST(DefaultsRestored, ProductionChainGoesOnOnlyAfterAnUpgrade) {
    // After an upgrade the device's final-test parameters are asked for
    // under its number (the service has none for it: a box says so).
    for (auto [state, asked] : {std::pair<std::int16_t, std::vector<std::string>>{images::UPGRADE_DEFAULTS, {"SN7"}},
                                {images::UPGRADE_USER, {}}}) {
        ChainRig r;
        r.st.UpgradeState = state;
        r.reply(52, {});
        EXPECT_EQ(r.f.Text2.text(), "恢复默认参数成功");
        EXPECT_EQ(r.fake.deviceParameterCalls, asked);
        std::vector<std::string> boxes;
        for (const auto& m : r.dialogs.messages()) boxes.push_back(m.text);
        EXPECT_EQ(boxes, asked.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{
                                             "该设备终调参数未找到,请与研发联系或手动下载终调参数,设备编号:SN7"});
        EXPECT_EQ(r.st.UpgradeState, state == images::UPGRADE_DEFAULTS ? images::UPGRADE_PARAMS : state);
        EXPECT_TRUE(r.f.Timer1.enabled());
        EXPECT_FALSE(r.f.Timer2.enabled());
    }
}

TEST(AQPairWrite, ZeroWriteReplySwitchesTheNextWriteToFull) {
    ChainRig r;
    r.st.AQPairWrite = 1;
    r.st.JobArg = 2;
    r.reply(34, Bytes(33, 0));
    EXPECT_EQ(r.st.JobArg, 3);
    EXPECT_EQ(r.st.AQPairWrite, 0);
    EXPECT_EQ(r.f.Text2.text(), "写AQ零点满度成功");
    r.st.JobArg = 2;
    r.reply(34, Bytes(33, 0));
    EXPECT_EQ(r.st.JobArg, 2);
}

// While a window of its own holds the link (the AQ station), a well-framed
// reply goes to that window's endpoint, whatever its command.
TEST(AQStation, WellFramedRepliesGoToTheStation) {
    ChainRig r;
    Endpoint holder(Endpoint::Parts{.state = r.st,
                                    .pump = JobPump::Wiring{r.st.MainChannel, r.f.Timer1, r.f.Timer2, nullptr,
                                                            r.st.PollInterval, r.log, "holder"},
                                    .serial = &r.comm1},
                    r.link.endpoint());
    int held = 0;
    ReplyRow count;
    count.decode = [&](Reply&) { ++held; };
    holder.unknownSerialReply = count;
    r.link.routeReplies([&]() -> Endpoint* { return &holder; });
    r.f.Text2.setText("x");
    r.reply(9, Bytes(22, 0));
    EXPECT_EQ(held, 1);
    EXPECT_EQ(r.f.Text2.text(), "");
    EXPECT_EQ(r.f.ChnlDis[0].text(), "");  // the main window did not decode it
    EXPECT_FALSE(r.f.Timer1.enabled());    // nor touch its pump
}

TEST(ErrorTexts, SerialAndSocketNumbers) {
    EXPECT_EQ(CommErrText(8002, "x"), "无效的端口号,请选择存在的串口号");
    EXPECT_EQ(CommErrText(8005, "x"), "该端口已经被其他程序打开,请关闭相应的程序或选择其他串口");
    EXPECT_EQ(CommErrText(394, "x"), "属性为只读");
    EXPECT_EQ(CommErrText(8021, "x"), "为该端口检索设备控制块时的内部错误");
    EXPECT_EQ(CommErrText(8017, "platform text"), "platform text");
    EXPECT_EQ(CommErrText(70000, "big"), "big");
    EXPECT_EQ(WinsockErrText(10048, "x"), "指定的端口被其他程序占用");
    EXPECT_EQ(WinsockErrText(10060, "x"), "已关闭套接字");
    EXPECT_EQ(WinsockErrText(40017, "x"), "成功");
    EXPECT_EQ(WinsockErrText(10053, "platform text"), "platform text");
    EXPECT_EQ(WinsockErrText(7, "x"), "内存不足");
}

}  // namespace
}  // namespace qmx::link::testing
