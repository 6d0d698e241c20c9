// The order button on a device whose firmware differs from the order, on
// the serial line against the simulated device: IAP loader, boot loader
// (power cycle in its box), main program from the production data service,
// the device's defaults, then the final-test text under the device's
// number, both texts applied and the whole write run by the pump.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "device_rig.h"
#include "fake_production_service.h"
#include "images/production.h"
#include "mainwin/syswrite_text.h"
#include "sim/faults.h"

namespace qmx::images::testing {
namespace {

const std::string kSep = "\xE2\x82\xAC";
std::string item(const std::string& k, const std::string& v) { return k + kSep + v + "|\r\n"; }

struct ChainRig : channels::testing::SerialDeviceRig {
    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (const auto& m : dialogs.messages()) out.push_back(m.text);
        return out;
    }
    FakeProductionService fake;
    std::string number;

    ChainRig() {
        fake.serve(window.w.images);
        dev.state().setFirmwareVersion(0x2604);
        dev.state().setBootVersion(0x21);
        // The loaders in the program's folder.
        images().appFolder = cwd.dir();
        std::ofstream(cwd.dir() + "/IAP.bin", std::ios::binary) << std::string(700, '\x5A');
        std::ofstream(cwd.dir() + "/2.2.bin", std::ios::binary) << std::string(300, '\x3C');
        fake.programs["main.bin"] = std::vector<std::uint8_t>(1100, 0xA7);
        // The first box of the chain asks for the power cycle, which the
        // engineer makes while it stands; every other box gets OK.
        dialogs.pushAnswer([this](const platform::MessageBox& box) {
            if (box.text == "请为设备重新上电，重新上完电后再点我！") dev.powerCycle();
            return platform::Answer::Ok;
        });

        startSerial();
        settle();
        number = mainwin::trimBlanks(f.lblNUM.text());
        st.OrderBinVersion = "2700";
        st.OrderBootVersion = "2.2";
        st.OrderBinFile = "main.bin";
        st.OrderText = item("模块地址", "31");
        fake.finalTests[number] = item("模块地址", "23") + item("0路AI上限报警值", "450");
    }
    // Runs until the chain has ended one way or the other and the pump is idle.
    void runChain() {
        ASSERT_TRUE(runUntil([&] { return (st.UpgradeState == UPGRADE_USER || st.UpgradeState == UPGRADE_FAILED) &&
                                          idle(); },
                             600000));
        run(1000);
    }
};

TEST(OrderChainEndToEnd, FirmwareThenDefaultsThenFinalTestAndOrder) {
    ChainRig r;
    ASSERT_FALSE(r.number.empty());
    r.f.cmd_DownOrderInfo.onClick();
    r.runChain();

    // IAP loader, boot loader, then the main program after the power cycle
    const auto& d = r.dev.state().downloads;
    ASSERT_EQ(d.size(), 3u);
    const std::vector<std::size_t> sizes{700, 300, 1100};
    const std::uint8_t fill[] = {0x5A, 0x3C, 0xA7};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_GE(d[i].bytes.size(), sizes[i]);
        EXPECT_EQ(std::vector<std::uint8_t>(d[i].bytes.begin(), d[i].bytes.begin() + static_cast<long>(sizes[i])),
                  std::vector<std::uint8_t>(sizes[i], fill[i]))
            << i;
    }
    EXPECT_EQ(d[1].powerCyclesBefore, 0);
    EXPECT_EQ(d[2].powerCyclesBefore, 1);
    EXPECT_EQ(r.boxes(), (std::vector<std::string>{"请为设备重新上电，重新上完电后再点我！", "等待下位机初始化结束"}));
    EXPECT_EQ(r.fake.binContentCalls, std::vector<std::string>{"main.bin"});
    EXPECT_EQ(r.fake.deviceParameterCalls, std::vector<std::string>{r.number});
    EXPECT_EQ(r.countOf(52), 1);
    EXPECT_EQ(r.st.UpgradeState, UPGRADE_USER);
    EXPECT_EQ(r.dev.state().sys.moduleAddr, 31);  // the order wins
    EXPECT_EQ(r.dev.state().aiUp[0], 450);        // the final-test value
}

// The restore of the defaults that never comes back in time: the chain
// ends failed, and the reply arriving late applies nothing.
TEST(OrderChainEndToEnd, DefaultsTimeOutEndsTheChainFailed) {
    ChainRig r;
    r.dev.faults().setSerial(52, sim::Fault::delay(13000));
    const auto before = r.dev.state().sys.moduleAddr;
    r.f.cmd_DownOrderInfo.onClick();
    r.runChain();
    r.run(20000);
    EXPECT_EQ(r.dev.state().downloads.size(), 3u);
    EXPECT_EQ(r.countOf(52), 1);
    EXPECT_EQ(r.st.UpgradeState, UPGRADE_FAILED);
    EXPECT_TRUE(r.fake.deviceParameterCalls.empty());
    EXPECT_EQ(r.dev.state().sys.moduleAddr, before);
}

}  // namespace
}  // namespace qmx::images::testing
