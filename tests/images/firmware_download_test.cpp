// The firmware download end to end: the tool and the simulated device over
// a real pty and UDP loopback, on the virtual clock.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "download_rig.h"
#include "images/firmware_download.h"
#include "images/firmware_package.h"
#include "images/jobs_port.h"

namespace qmx::images {
namespace {

using common::Bytes;
using testing::DownloadRig;
using testing::padded;
using testing::pattern;

TEST(FirmwareDownload, SerialGoldenFramesOfAOneBytePackage) {
    DownloadRig r;
    r.startSerial();
    r.package({0x5A});
    r.download();
    // One block: the stack holds the idle poll, the block, the count and the
    // start; the bar counts to 4 from 1.
    EXPECT_EQ(r.st.MainChannel.JobTop, 3);
    EXPECT_EQ(std::vector<int>(r.st.MainChannel.JobStack.begin(), r.st.MainChannel.JobStack.begin() + 4),
              (std::vector<int>{8, 47, 46, 45}));
    EXPECT_EQ(r.f.ProgressBar.max(), 4);
    EXPECT_EQ(r.f.ProgressBar.value(), 1);
    EXPECT_EQ(r.f.lb_ProgProc.caption(), "0.0%");
    ASSERT_EQ(r.boxes(), std::vector<std::string>{"升级将冲掉原来的程序\r\n\r\n是否确认？"});

    ASSERT_TRUE(r.runUntil([&] { return r.dev.state().firmware.size() == 512; }, 20000));
    // The last block dispatched: the bar is full before its reply.
    EXPECT_EQ(r.f.lb_ProgProc.caption(), "100%");
    ASSERT_TRUE(r.runUntil([&] { return r.st.UpgradeBlockCount == 0; }, 5000));

    EXPECT_EQ(r.firstRequest([](const sim::LogEntry& e) { return e.command == 45; }),
              (Bytes{0x55, 0x55, 0x2D, 0x7F, 0x5D, 0xAA, 0xAA}));
    Bytes block{0x55, 0x55, 0x2F, 0x5A};
    block.insert(block.end(), 511, 0xFF);
    block.insert(block.end(), {0x63, 0xAB, 0xAA, 0xAA});
    EXPECT_EQ(r.firstRequest([](const sim::LogEntry& e) { return e.command == 47; }), block);
    // The port was reopened at the download speed before the block.
    EXPECT_EQ(r.baudsOf(45), std::vector<int>{9600});
    EXPECT_EQ(r.baudsOf(46), std::vector<int>{9600});
    EXPECT_EQ(r.baudsOf(47), std::vector<int>{115200});
}

// The whole download on either link: what the device reassembles is the
// file and its padding; the speeds, the reopening and the end differ.
TEST(FirmwareDownload, EndToEndOnBothLinks) {
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "serial");
        DownloadRig r;
        r.start(network);
        const Bytes pkg = pattern(300 * 512 - 100);  // 300 blocks
        r.package(pkg);
        r.download();
        ASSERT_TRUE(r.runUntil([&] { return r.st.UpgradeBlockCount == 0; }, 120000));
        r.run(50);
        EXPECT_TRUE(r.dev.state().firmware == padded(pkg));
        EXPECT_EQ(r.dev.state().firmwareBlockCount, 300);
        EXPECT_EQ(r.firmwareRequests(), DownloadRig::expected(network, 300));
        EXPECT_FALSE(r.f.ProgressBar.visible());
        EXPECT_FALSE(r.f.lb_ProgProc.visible());
        EXPECT_EQ(r.f.Timer1.interval(), r.st.PollInterval);
        if (network) {
            EXPECT_EQ(r.boxes().back(), "升级成功！");
            // No serial port was opened for it.
            EXPECT_FALSE(r.comm1.isOpen());
            const Bytes start = r.firstRequest([](const sim::LogEntry& e) { return e.write && e.subindex == 0; });
            ASSERT_EQ(start.size(), 19u);
            EXPECT_EQ(start, (Bytes{0x0D, 0, 0, 0, 0x13, 0, start[6], start[7], 0, 0, 0x13, 0x27, 0, 0, 0, 0, 0, 0, 0}));
            const Bytes count = r.firstRequest([](const sim::LogEntry& e) { return e.write && e.subindex == 1; });
            ASSERT_EQ(count.size(), 20u);
            EXPECT_EQ(count[4], 0x14);
            EXPECT_EQ(count[12], 0x01);
            EXPECT_EQ(Bytes(count.end() - 2, count.end()), (Bytes{0x2C, 0x01}));
        } else {
            EXPECT_EQ(r.firstRequest([](const sim::LogEntry& e) { return e.command == 46; }),
                      (Bytes{0x55, 0x55, 0x2E, 0x2C, 0x01, 0xCC, 0xC9, 0xAA, 0xAA}));
            // Only block 0 reopened the port: every block went at the
            // download speed, what came before at 9600. The last reply set
            // it back, and the link was started again (it reads the device
            // back at 9600).
            EXPECT_EQ(r.baudsOf(45), std::vector<int>{9600});
            EXPECT_EQ(r.baudsOf(47), std::vector<int>(300, 115200));
            EXPECT_EQ(r.comm1.settings(), "9600,N,8,1");
            // The restart reads the device back: the system information
            // follows the last block.
            r.run(3000);
            bool afterLast = false, readBack = false;
            for (const auto& e : r.dev.log()) {
                if (e.command == 47) afterLast = true;
                else if (afterLast && e.command == 1) readBack = true;
            }
            EXPECT_TRUE(readBack);
            EXPECT_FALSE(r.shown("升级成功！"));
        }
    }
}

// A step that gets no answer, or a refused network block, ends the
// download: the texts, the idle poll alone, count 0, 9600, failed state.
TEST(FirmwareDownload, TimeOutsAndRefusalsEndTheDownloadCleanly) {
    struct Case {
        const char* what;
        bool network;
        std::function<void(sim::FaultTable&)> fault;
        std::size_t requestsTaken;
    };
    const Case cases[] = {
        {"serial start", false, [](sim::FaultTable& t) { t.setSerial(45, sim::Fault::drop()); }, 1},
        {"serial count", false, [](sim::FaultTable& t) { t.setSerial(46, sim::Fault::drop()); }, 2},
        {"serial middle block", false, [](sim::FaultTable& t) { t.setSerial(47, sim::Fault::drop().onlyAt(2)); }, 4},
        {"network start", true, [](sim::FaultTable& t) { t.setUdp(10003, 0, sim::Fault::drop()); }, 1},
        {"network count", true, [](sim::FaultTable& t) { t.setUdp(10003, 1, sim::Fault::drop()); }, 2},
        {"network middle block", true, [](sim::FaultTable& t) { t.setUdp(10003, 2, sim::Fault::drop().onlyAt(2)); }, 4},
        {"network block refused", true, [](sim::FaultTable& t) { t.setUdp(10003, 2, sim::Fault::failService().onlyAt(2)); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadRig r;
        r.start(c.network);
        c.fault(r.dev.faults());
        r.package(pattern(3 * 512));
        r.download();
        ASSERT_TRUE(r.runUntil([&] { return r.shown("通讯超时，系统升级失败！"); }, 30000));
        EXPECT_EQ(r.f.Text2.text(), "系统升级超时");
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
        EXPECT_EQ(r.st.UpgradeBlockCount, 0);
        EXPECT_EQ(r.st.UpgradeBlockNo, 0);
        EXPECT_EQ(r.st.UpgradeState, UPGRADE_FAILED);
        EXPECT_EQ(r.comm1.settings(), "9600,N,8,1");
        EXPECT_FALSE(r.f.ProgressBar.visible());
        EXPECT_TRUE(r.f.Timer1.enabled());
        EXPECT_FALSE(r.f.Timer2.enabled());
        r.run(10000);
        EXPECT_FALSE(r.shown("升级成功！"));
        EXPECT_EQ(r.firmwareRequests().size(), c.requestsTaken);
    }
}

TEST(FirmwareDownload, RefusedBeforeAnythingIsSent) {
    DownloadRig r;
    r.startSerial();

    // No path.
    r.f.txt_UpdataAddr.setText("   ");
    bt_Updata_Click(r.images());
    EXPECT_EQ(r.boxes(), std::vector<std::string>{"升级文件地址不能为空"});

    // Too many blocks for one download: refused before the question.
    r.dialogs.clear();
    r.package(pattern(5118977), "big.bin");
    bt_Updata_Click(r.images());
    EXPECT_EQ(r.boxes(), std::vector<std::string>{"升级文件超过9998块，不能升级！"});
    EXPECT_EQ(r.st.UpgradeBlockCount, 9999);  // cut all the same

    // Answered No: the package stays cut, nothing is sent.
    r.dialogs.clear();
    r.package(pattern(1000));
    r.dialogs.pushAnswer(platform::Answer::No);
    bt_Updata_Click(r.images());
    EXPECT_EQ(r.st.UpgradeBlockCount, 2);
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    EXPECT_FALSE(r.f.ProgressBar.visible());

    // The chain's own start with an empty store.
    r.dialogs.clear();
    r.st.UpgradeBlockCount = 0;
    r.st.MainChannel.push(13);
    EXPECT_FALSE(SetUpdateCmd(r.images()));
    EXPECT_EQ(r.boxes(), std::vector<std::string>{"升级文件为空，不能升级！"});
    EXPECT_EQ(r.st.MainChannel.JobTop, 1);
    EXPECT_FALSE(r.f.ProgressBar.visible());

    r.run(3000);
    EXPECT_TRUE(r.firmwareRequests().empty());
}

// With neither link chosen the chain's start queues nothing: the bar and
// the block counter are set as for a download, the stack is left as it was
// and nothing reaches the device.
TEST(FirmwareDownload, WithNeitherLinkChosenNothingIsQueued) {
    DownloadRig r;
    r.startSerial();
    r.package(pattern(1000));
    r.dialogs.pushAnswer(platform::Answer::No);
    bt_Updata_Click(r.images());
    ASSERT_EQ(r.st.UpgradeBlockCount, 2);
    r.dev.clearLog();

    r.f.optComm[0].setValue(false);
    r.f.optComm[1].setValue(false);
    r.st.UpgradeBlockNo = 1;
    r.st.MainChannel.push(13);
    const auto top = r.st.MainChannel.JobTop;
    EXPECT_TRUE(SetUpdateCmd(r.images()));
    EXPECT_EQ(r.st.MainChannel.JobTop, top);
    EXPECT_EQ(r.st.MainChannel.JobStack[static_cast<std::size_t>(top)], 13);
    EXPECT_EQ(r.st.UpgradeBlockNo, 0);
    EXPECT_TRUE(r.f.ProgressBar.visible());
    EXPECT_EQ(r.f.ProgressBar.max(), 5);

    r.run(3000);
    EXPECT_TRUE(r.firmwareRequests().empty());
}

// An empty file chosen as the package: the unreadable-file message and
// nothing else; no log line in either log, nothing sent, the package cut
// before kept.
TEST(FirmwareDownload, AnEmptyPackageFileIsRefusedWithoutALogLine) {
    DownloadRig r;
    r.startSerial();
    r.package(pattern(1000), "old.bin");
    r.dialogs.pushAnswer(platform::Answer::No);
    bt_Updata_Click(r.images());
    ASSERT_EQ(r.st.UpgradeBlockCount, 2);

    { std::ofstream empty("empty.bin", std::ios::binary); }
    r.dialogs.clear();
    r.dialogs.pushPath("empty.bin");
    bt_FindUpdataFile_Click(r.images());
    ASSERT_EQ(r.f.txt_UpdataAddr.text(), "empty.bin");
    bt_Updata_Click(r.images());
    EXPECT_EQ(r.boxes(), std::vector<std::string>{"文件已损坏，读取失败: empty.bin"});
    EXPECT_EQ(r.st.UpgradeBlockCount, 2);
    EXPECT_TRUE(r.logLinesOf(common::kFirmwareLogName).empty());
    EXPECT_TRUE(r.logLines().empty());
    r.run(3000);
    EXPECT_TRUE(r.firmwareRequests().empty());
}

TEST(FirmwareDownload, APortThatWillNotReopenIsTriedAgainUntilItDoes) {
    DownloadRig r;
    r.startSerial();
    int refusals = 3;
    auto real = r.images().comPath;
    r.images().comPath = [&, real](int n) { return refusals-- > 0 ? std::string() : real(n); };
    const Bytes pkg = pattern(1500);
    r.package(pkg);
    r.download();
    ASSERT_TRUE(r.runUntil([&] { return r.dev.state().firmware.size() == 1536; }, 20000));
    EXPECT_TRUE(r.dev.state().firmware == padded(pkg));
    EXPECT_EQ(refusals, -1);  // asked four times: three refusals, then the port opened
    EXPECT_EQ(r.logTags(), std::vector<std::string>{"Timer1_Timer(Form1)"});
    EXPECT_FALSE(r.shown("通讯超时，系统升级失败！"));
    EXPECT_EQ(r.firmwareRequests(), DownloadRig::expected(false, 3));
}

}  // namespace
}  // namespace qmx::images
