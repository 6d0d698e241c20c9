// The production chain against the simulated device: which downloads run
// for which versions, in which order, with the boxes scripted; what stops
// it (missing files, boot versions that name no file of the program's
// folder, a service with nothing, the network link).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "download_rig.h"
#include "fake_production_service.h"
#include "images/upgrade_chain.h"
#include "mainwin/jobs_port.h"

namespace qmx::images {
namespace {

namespace fs = std::filesystem;
using common::Bytes;
using testing::FakeProductionService;
using testing::padded;
using testing::pattern;

void writeFile(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::string firmwareLog() {
    std::ifstream in(common::kFirmwareLogName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ChainRig : testing::DownloadRig {
    // The program's folder inside the test's scratch folder; the device
    // carries firmware 2604 and boot loader 2.1.
    fs::path app = fs::current_path() / "app";
    Bytes iap = pattern(700), boot = pattern(1300), program = pattern(1600);
    // The production data service: it has the order's main program, and
    // no final-test parameters.
    FakeProductionService fake;

    ChainRig() {
        fs::create_directory(app);
        images().appFolder = app.string();
        fake.serve(window.w.images);
        fake.programs["main.bin"] = program;
        st.OrderBinFile = "main.bin";
        dev.state().setFirmwareVersion(0x2604);
        dev.state().setBootVersion(0x21);
    }
    // The serial link started and the device's versions read as the window
    // reads them.
    void startWithVersions() {
        startSerial();
        st.MainChannel.push(mainwin::JOB_READ_SYSINFO);
        ASSERT_TRUE(runUntil([&] { return !st.SysInfo.BinVer.empty(); }, 5000));
        ASSERT_EQ(st.SysInfo.BinVer, "2604");
        ASSERT_EQ(st.SysInfo.BootVer, "2.1");
        run(200);
        dev.clearLog();
    }
    void files() {
        writeFile(app / "IAP.bin", iap);
        writeFile(app / "1.8.bin", boot);
    }
    std::vector<Bytes> downloaded() {
        std::vector<Bytes> out;
        for (const auto& d : dev.state().downloads) out.push_back(d.bytes);
        return out;
    }
};

// Which versions ask for the main program: exact, case-sensitive, with an
// optional "V"/"v" before the device's digits. The service refuses, so a
// download that was asked for ends at the fetch.
TEST(UpgradeChain, OrderedVersionAgainstTheDevice) {
    struct Case {
        const char* order;
        const char* device;
        bool upToDate;
    };
    const Case cases[] = {
        {"", "2604", true},      {"2604", "2604", true},  {"V2604", "2604", true}, {"v2604", "2604", true},
        {"26ab", "26AB", false}, {"2605", "2604", false}, {"VV2604", "2604", false}, {"2604 ", "2604", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " / " + c.device);
        ChainRig r;
        r.startSerial();
        r.st.SysInfo.BinVer = c.device;
        r.st.OrderBinVersion = c.order;
        r.st.OrderBinFile = "missing.bin";
        // Boot versions differ, but count only when a download is needed.
        r.st.OrderBootVersion = c.upToDate ? "9.9" : "";
        EXPECT_EQ(CheckAndDownBin(r.images()), c.upToDate);
        if (c.upToDate) {
            EXPECT_TRUE(r.fake.binContentCalls.empty());
            EXPECT_TRUE(r.boxes().empty());
            EXPECT_EQ(r.st.UpgradeState, UPGRADE_USER);
        } else {
            EXPECT_EQ(r.fake.binContentCalls, std::vector<std::string>{"missing.bin"});
            EXPECT_EQ(r.boxes(), std::vector<std::string>{"获取下位机升级文件失败：missing.bin"});
            EXPECT_EQ(r.st.UpgradeState, UPGRADE_FAILED);
        }
        r.run(2000);
        EXPECT_TRUE(r.firmwareRequests().empty());
    }
}

// IAP loader, boot loader, the power cycle inside its box, the main
// program, the wait for the device, the defaults, the order.
TEST(UpgradeChain, SerialChainRunsIapBootMainThenDefaultsAndOrder) {
    ChainRig r;
    r.files();
    r.startWithVersions();
    r.st.OrderBinVersion = "V2605";
    r.st.OrderBootVersion = "1.8";
    std::vector<std::string> seen;
    r.dialogs.pushAnswer([&](const platform::MessageBox& m) {
        seen.push_back(m.text + " @" + std::to_string(r.dev.state().downloads.size()));
        r.dev.powerCycle();
        return platform::Answer::Ok;
    });
    r.dialogs.pushAnswer([&](const platform::MessageBox& m) {
        seen.push_back(m.text + " @" + std::to_string(r.dev.state().downloads.size()));
        return platform::Answer::Ok;
    });

    EXPECT_FALSE(CheckAndDownBin(r.images()));
    EXPECT_EQ(r.st.UpgradeState, UPGRADE_IAP);
    EXPECT_EQ(r.f.Text2.text(), "准备升级IAP");
    ASSERT_TRUE(r.runUntil([&] { return !r.fake.deviceParameterCalls.empty(); }, 60000));

    EXPECT_EQ(seen, (std::vector<std::string>{"请为设备重新上电，重新上完电后再点我！ @2", "等待下位机初始化结束 @3"}));
    const auto& d = r.dev.state().downloads;
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(r.downloaded(), (std::vector<Bytes>{padded(r.iap), padded(r.boot), padded(r.program)}));
    EXPECT_EQ(d[0].count, 2);
    EXPECT_EQ(d[1].count, 3);
    EXPECT_EQ(d[2].count, 4);
    EXPECT_EQ(d[1].powerCyclesBefore, 0);
    EXPECT_EQ(d[2].powerCyclesBefore, 1);
    EXPECT_EQ(r.fake.binContentCalls, std::vector<std::string>{"main.bin"});
    EXPECT_EQ(r.st.UpgradeState, UPGRADE_PARAMS);
    EXPECT_EQ(r.fake.deviceParameterCalls.size(), 1u);
    // The restore of the defaults follows the last block of the main
    // program, at the normal speed.
    std::vector<std::string> after;
    bool last = false;
    int blocks = 0;
    for (const auto& e : r.dev.log()) {
        if (e.link != sim::Link::Serial) continue;
        if (e.command == 47 && ++blocks == 2 + 3 + 4) last = true;
        else if (last && e.command != 9 && e.command != 13)
            after.push_back(std::to_string(e.command) + "@" + std::to_string(e.baud));
    }
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "52@9600");
    EXPECT_EQ(r.comm1.settings(), "9600,N,8,1");
}

// The restore of the defaults unanswered: the chain stops there, and a
// restore the engineer asks for later applies no order.
TEST(UpgradeChain, DefaultsWithoutAnswerStopTheChain) {
    ChainRig r;
    r.startWithVersions();
    r.st.OrderBinVersion = "2605";
    r.dev.faults().setSerial(52, sim::Fault::drop().once());
    r.dialogs.pushAnswer(platform::Answer::Ok);
    EXPECT_FALSE(CheckAndDownBin(r.images()));
    ASSERT_TRUE(r.runUntil([&] { return r.countOf(52) == 1; }, 30000));
    EXPECT_EQ(r.st.UpgradeState, UPGRADE_DEFAULTS);
    ASSERT_TRUE(r.runUntil([&] { return r.st.UpgradeState == UPGRADE_FAILED; }, 15000));
    r.dialogs.pushAnswer(platform::Answer::Ok);
    r.window.w.pages.stored.Cmd_SetDefault_Click();
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "恢复默认参数成功"; }, 15000));
    r.run(500);
    EXPECT_EQ(r.countOf(52), 2);
    EXPECT_TRUE(r.fake.deviceParameterCalls.empty());
    EXPECT_EQ(r.st.UpgradeState, UPGRADE_FAILED);
}

// Versions differ, boot loader as ordered (or not named): the main program
// alone.
TEST(UpgradeChain, BootLoaderAsOrderedDownloadsTheMainProgramAlone) {
    for (const char* boot : {"", "2.1"}) {
        SCOPED_TRACE(boot);
        ChainRig r;
        r.files();
        r.startWithVersions();
        r.st.OrderBinVersion = "2605";
        r.st.OrderBootVersion = boot;
        r.dialogs.pushAnswer(platform::Answer::Ok);
        EXPECT_FALSE(CheckAndDownBin(r.images()));
        EXPECT_EQ(r.st.UpgradeState, UPGRADE_MAIN);
        ASSERT_TRUE(r.runUntil([&] { return !r.fake.deviceParameterCalls.empty(); }, 30000));
        EXPECT_EQ(r.downloaded(), std::vector<Bytes>{padded(r.program)});
    }
}

// "IAP.bin" missing: two boxes, state 255, nothing sent; the boot file
// missing after the IAP download: the chain stops at 255 there.
TEST(UpgradeChain, MissingLoaderFilesStopTheChain) {
    {
        ChainRig r;
        r.startWithVersions();
        r.st.OrderBinVersion = "2605";
        r.st.OrderBootVersion = "1.8";
        r.st.MainChannel.push(13);
        const int top = r.st.MainChannel.JobTop;
        EXPECT_FALSE(CheckAndDownBin(r.images()));
        const std::string path = (r.app / "IAP.bin").string();
        EXPECT_EQ(r.boxes(), (std::vector<std::string>{"文件已损坏，读取失败: " + path, "打开IAP文件失败:" + path}));
        EXPECT_EQ(r.f.Text2.text(), "打开IAP文件失败");
        EXPECT_EQ(r.st.UpgradeState, UPGRADE_FAILED);
        EXPECT_EQ(r.st.MainChannel.JobTop, top);
        EXPECT_TRUE(r.fake.binContentCalls.empty());
        r.run(3000);
        EXPECT_TRUE(r.firmwareRequests().empty());
    }
    {
        ChainRig r;
        writeFile(r.app / "IAP.bin", r.iap);
        r.startWithVersions();
        r.st.OrderBinVersion = "2605";
        r.st.OrderBootVersion = "1.8";
        EXPECT_FALSE(CheckAndDownBin(r.images()));
        ASSERT_TRUE(r.runUntil([&] { return r.st.UpgradeState == UPGRADE_FAILED; }, 30000));
        const std::string path = (r.app / "1.8.bin").string();
        EXPECT_EQ(r.boxes(), (std::vector<std::string>{"文件已损坏，读取失败: " + path, "打开Boot文件失败:" + path}));
        EXPECT_EQ(r.f.Text2.text(), "打开Boot文件失败：1.8");
        r.run(3000);
        EXPECT_EQ(r.downloaded(), std::vector<Bytes>{padded(r.iap)});
        EXPECT_TRUE(r.fake.binContentCalls.empty());
    }
}

// A boot version names a file of the program's folder and nothing else,
// even when the file it would reach exists.
TEST(UpgradeChain, BootVersionsThatLeaveTheFolderAreRefused) {
    const char* versions[] = {"../x", "/x", "a b", "lnk", "1.8/..", ""};
    for (const char* v : versions) {
        SCOPED_TRACE(v);
        ChainRig r;
        writeFile(r.app.parent_path() / "x.bin", r.boot);
        writeFile(r.app / "x.bin", r.boot);
        writeFile(r.app / "a b.bin", r.boot);
        fs::create_symlink(r.app.parent_path() / "x.bin", r.app / "lnk.bin");
        r.startSerial();
        r.st.OrderBootVersion = v;
        r.st.UpgradeBlockCount = 0;
        DownBoot(r.images());
        EXPECT_EQ(r.boxes(), std::vector<std::string>{"打开Boot文件失败:" + r.app.string() + "/" + v + ".bin"});
        EXPECT_EQ(r.f.Text2.text(), "打开Boot文件失败：" + std::string(v));
        EXPECT_EQ(r.st.UpgradeState, UPGRADE_FAILED);
        EXPECT_EQ(r.st.UpgradeBlockCount, 0);
        r.run(2000);
        EXPECT_TRUE(r.firmwareRequests().empty());
    }
    EXPECT_TRUE(bootVersionUsable("1.8_rc-2"));
}

// The service's program that cannot be cut, or no service at all: no
// download, and the package cut before stays unsent.
TEST(UpgradeChain, MainProgramThatCannotBeFetchedOrCut) {
    {
        ChainRig r;
        r.startSerial();
        r.st.OrderBinFile = "main.bin";
        r.fake.programs["main.bin"].clear();
        r.st.UpgradeBlocks.assign(3, Bytes(512, 0x11));
        r.st.UpgradeBlockCount = 3;
        DownBin(r.images());
        EXPECT_EQ(r.boxes(), std::vector<std::string>{"获取下位机升级文件失败：main.bin"});
        EXPECT_EQ(r.st.UpgradeState, UPGRADE_FAILED);
        EXPECT_EQ(r.st.UpgradeBlockCount, 3);
        r.run(2000);
        EXPECT_TRUE(r.firmwareRequests().empty());
    }
    {
        ChainRig r;
        r.startSerial();
        r.fake.creationFails = true;
        DownBin(r.images());
        EXPECT_EQ(r.boxes(), std::vector<std::string>{"DownBin异常3"});
        EXPECT_NE(firmwareLog().find("DownBin(Form1)"), std::string::npos);
        r.run(2000);
        EXPECT_TRUE(r.firmwareRequests().empty());
    }
}

// On the network link a needed download is refused: nothing is read,
// fetched or sent, and the state stays.
TEST(UpgradeChain, NetworkLinkRefusesADownloadAndSendsNothing) {
    ChainRig r;
    r.files();
    r.startNetwork();
    r.st.SysInfo.BinVer = "2604";
    r.st.OrderBinVersion = "2605";
    r.st.OrderBootVersion = "1.8";
    EXPECT_FALSE(CheckAndDownBin(r.images()));
    EXPECT_EQ(r.boxes(), std::vector<std::string>{"订单升级需要串行通信"});
    EXPECT_EQ(r.st.UpgradeState, UPGRADE_USER);
    EXPECT_EQ(r.st.UpgradeBlockCount, 0);
    EXPECT_TRUE(r.fake.binContentCalls.empty());
    r.run(3000);
    EXPECT_TRUE(r.firmwareRequests().empty());
    // Nothing to download: the order is applied at once all the same.
    r.st.OrderBinVersion = "v2604";
    EXPECT_TRUE(CheckAndDownBin(r.images()));
}

}  // namespace
}  // namespace qmx::images
