// A write the window cannot convert is refused whole, on both links,
// against the simulated device: the message names the box's field and its
// range, the box has the focus and is brought into view, nothing is pushed
// or sent, and the record keeps what the device had.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "record_text.h"
#include "syswrite_rig.h"
#include "ui/keys.h"

namespace qmx::mainwin {
namespace {

using testing::recordText;
using testing::SysWriteRig;

// The window shown and linked to the simulated device on either link, the
// whole read-back done.
struct LinkedRig : SysWriteRig {
    const bool network;
    std::vector<const ui::Control*> broughtIntoView;

    explicit LinkedRig(bool net) : network(net) {
        f.bringIntoView = [this](const ui::Control& c) { broughtIntoView.push_back(&c); };
        f.show();
    }

    void connect() {
        if (network) startNetwork("127.0.0.4");
        else startSerial();
        ASSERT_TRUE(loop.runUntil(
            [&] { return st.MainChannel.JobTop == 0 && f.Timer1.enabled() && f.cmdSetPara.enabled(); }, 120000));
        loop.advance(2000);
        // What the channel services would show.
        for (int i = 0; i < 8; ++i) {
            f.ComboType2[i].setListIndex(0);
            f.txt_AIUp[i].setText("1000");
            f.txt_AIDown[i].setText("0");
        }
        learnPoll();
    }

    // What the device hears while the window only polls: learnt once the
    // read-back is done.
    std::set<std::string> pollRequests;
    static std::string key(const sim::LogEntry& e) {
        if (e.link == sim::Link::Serial) return "serial " + std::to_string(e.command);
        return std::string(e.write ? "write " : "read ") + std::to_string(e.object) + "/" + std::to_string(e.subindex);
    }
    void learnPoll() {
        const std::size_t from = dev.log().size();
        loop.advance(5000);
        for (std::size_t i = from; i < dev.log().size(); ++i) pollRequests.insert(key(dev.log()[i]));
    }
    // Whether request `e` of the device is anything but the poll.
    bool writes(const sim::LogEntry& e) const { return pollRequests.count(key(e)) == 0; }
    std::size_t writesSince(std::size_t from) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < dev.log().size(); ++i) n += writes(dev.log()[i]) ? 1 : 0;
        return n;
    }
};

enum class Trigger { Button, F7, ProductionVariant, Gateway };

struct Case {
    const char* name;
    std::function<ui::TextBox&(app::Form1Controls&)> box;
    const char* bad;
    const char* message;
    Trigger trigger;
};

void pull(LinkedRig& r, Trigger t) {
    switch (t) {
    case Trigger::Button: ASSERT_TRUE(r.f.cmdSetPara.press()); break;
    case Trigger::F7: ASSERT_TRUE(r.f.pressKey(ui::KeyF7)); break;
    case Trigger::ProductionVariant: r.sw.cmdSetPara_Vk(); break;
    case Trigger::Gateway: ASSERT_TRUE(r.f.bt_NetGate.press()); break;
    }
}

// The window and the device before a command that is to be refused.
struct Before {
    std::size_t shown, logged;
    std::vector<std::int16_t> stack;
    std::string record;
};
Before before(const LinkedRig& r) {
    return {r.dialogs.messages().size(), r.dev.log().size(), r.stack(), recordText(r.st.SysInfo)};
}

// What a refused command leaves: one message more, naming the box; the box
// with the focus, its text selected, brought into view; the stack and the
// record as they were; and for longer than any wait, nothing but the poll
// reaching the device and no "通讯超时".
void expectRefused(LinkedRig& r, const Before& b, ui::TextBox& box, const std::string& typed, const char* message) {
    auto& f = r.f;
    ASSERT_EQ(r.dialogs.messages().size(), b.shown + 1);
    EXPECT_EQ(r.dialogs.messages().back().text, message);
    EXPECT_EQ(r.dialogs.messages().back().title, "提示");
    EXPECT_EQ(f.activeControl(), &box);
    EXPECT_EQ(box.selLength(), static_cast<int>(typed.size()));
    EXPECT_EQ(r.broughtIntoView, std::vector<const ui::Control*>{&box});
    EXPECT_EQ(r.stack(), b.stack);
    EXPECT_EQ(recordText(r.st.SysInfo), b.record);
    EXPECT_NE(f.Text2.text(), kWritingSysInfoText);
    EXPECT_FALSE(r.loop.runUntil([&] { return f.Text2.text() == "通讯超时"; }, 12000));
    EXPECT_EQ(r.writesSince(b.logged), 0u);
    EXPECT_EQ(box.text(), typed);
}

TEST(RefusedWrite, ABoxThatDoesNotConvertStopsTheWholeWriteOnBothLinks) {
    const Case cases[] = {
        {"IP octet 256", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtIp[3]; }, "256",
         "IP地址(第4段)应为0到255之间的数，参数未写入！请核查后再操作", Trigger::Button},
        {"a letter in a number box", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtDIPrevent; }, "12a",
         "DI防抖(ms)应为0到65535之间的数，参数未写入！请核查后再操作", Trigger::F7},
        {"packet gap of port 2 out of range", [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_RSDataTime[1]; },
         "300", "串口2设置 数据包间隔(ms)应为0到255之间的数，参数未写入！请核查后再操作", Trigger::Button},
        {"negative module address", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtModuleAddr; }, "-5",
         "软地址应为0到255之间的数，参数未写入！请核查后再操作", Trigger::F7},
        {"port 2 interval the block reads when sent",
         [](app::Form1Controls& f) -> ui::TextBox& { return f.Text_InterTimeComm2; }, "x",
         "串口2设置 通信间隔 ms应为0到65535之间的数，参数未写入！请核查后再操作", Trigger::Button},
        {"production variant, IP octet 256", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtIp[0]; }, "256",
         "IP地址(第1段)应为0到255之间的数，参数未写入！请核查后再操作", Trigger::ProductionVariant},
    };
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "serial");
        LinkedRig r(network);
        r.connect();
        if (::testing::Test::HasFatalFailure()) return;
        auto& f = r.f;
        const std::string recordBefore = recordText(r.st.SysInfo);
        const auto stackBefore = r.stack();
        ASSERT_EQ(stackBefore.size(), 1u);

        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ui::TextBox& box = c.box(f);
            const std::string good = box.text();
            const std::string goodAddr = f.txtModuleAddr.text();
            r.broughtIntoView.clear();
            // An edit that converts comes before the one that does not.
            if (&box != &f.txtModuleAddr) {
                ASSERT_TRUE(f.txtModuleAddr.typeText("42"));
            }
            f.ChnlSensor[0].setListIndex(f.ChnlSensor[0].listIndex() == 3 ? 4 : 3);
            f.cmdSetPara.setFocus();
            ASSERT_TRUE(box.typeText(c.bad));
            f.cmdSetPara.setFocus();
            const Before b{r.dialogs.messages().size(), r.dev.log().size(), stackBefore, recordBefore};

            pull(r, c.trigger);

            expectRefused(r, b, box, c.bad, c.message);
            EXPECT_EQ(r.dev.state().sys.moduleAddr, 1);

            box.setText(good);
            f.txtModuleAddr.setText(goodAddr);
        }

        // Put right, the same window is written: the checks above could
        // have seen a write.
        const std::size_t from = r.dev.log().size();
        ASSERT_TRUE(f.txtModuleAddr.typeText("42"));
        ASSERT_TRUE(f.cmdSetPara.press());
        EXPECT_EQ(f.Text2.text(), kWritingSysInfoText);
        ASSERT_TRUE(r.loop.runUntil([&] { return r.dev.state().sys.moduleAddr == 42; }, 30000));
        EXPECT_GT(r.writesSince(from), 0u);
    }
}

// The writes the command queues with the block convert boxes of their own:
// the alarm write and the gateway write after a short block, the long
// block its alarm limits as 32-bit values. A box one of them would refuse
// stops the command before anything is queued, as a box of the block
// does; so does the gateway button for its own boxes. On both links, and
// no "通讯超时" follows.
TEST(RefusedWrite, BoxesOfTheWritesQueuedWithTheBlockAndOfTheGatewayStopTheirCommand) {
    struct Queued {
        const char* name;
        std::uint16_t version;  // 0x2100: a short block; 0x2604: the long one
        std::function<ui::TextBox&(app::Form1Controls&)> box;
        const char* bad;
        const char* message;
        Trigger trigger;
    };
    const Queued cases[] = {
        {"short block, alarm limit 40000", 0x2100, [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_AIUp[2]; },
         "40000", "上限报警 通道2应为-32768到32767之间的数，参数未写入！请核查后再操作", Trigger::F7},
        {"short block, gateway 256", 0x2100, [](app::Form1Controls& f) -> ui::TextBox& { return f.txtGate[1]; }, "256",
         "网关(第2段)应为0到255之间的数，参数未写入！请核查后再操作", Trigger::Button},
        {"short block, empty mask", 0x2100, [](app::Form1Controls& f) -> ui::TextBox& { return f.txtSubNet[3]; }, "",
         "子网掩码(第4段)应为0到255之间的数，参数未写入！请核查后再操作", Trigger::F7},
        {"long block, alarm limit beyond 32 bits", 0x2604,
         [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_AIDown[0]; }, "99999999999",
         "下限报警 通道0应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作", Trigger::Button},
        {"gateway button, a letter", 0x2604, [](app::Form1Controls& f) -> ui::TextBox& { return f.txtGate[0]; }, "1O",
         "网关(第1段)应为0到255之间的数，参数未写入！请核查后再操作", Trigger::Gateway},
        {"gateway button, mask 300", 0x2100, [](app::Form1Controls& f) -> ui::TextBox& { return f.txtSubNet[2]; },
         "300", "子网掩码(第3段)应为0到255之间的数，参数未写入！请核查后再操作", Trigger::Gateway},
    };
    for (const bool network : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(network ? "network: " : "serial: ") + c.name);
            LinkedRig r(network);
            r.dev.state().sys.innerVersion = c.version;
            r.connect();
            if (::testing::Test::HasFatalFailure()) return;
            auto& f = r.f;
            ui::TextBox& box = c.box(f);
            const Before b = before(r);
            ASSERT_TRUE(f.txtModuleAddr.typeText("42"));
            ASSERT_TRUE(box.typeText(c.bad));

            pull(r, c.trigger);

            expectRefused(r, b, box, c.bad, c.message);
            EXPECT_EQ(r.dev.state().sys.moduleAddr, 1);
            EXPECT_EQ(f.txtModuleAddr.text(), "42");

            // Put right, the same command goes out.
            ASSERT_TRUE(box.typeText("3"));
            pull(r, c.trigger);
            EXPECT_EQ(r.dialogs.messages().size(), b.shown + 1);
            ASSERT_TRUE(r.loop.runUntil([&] { return r.writesSince(b.logged) > 0; }, 30000));
        }
    }
}

}  // namespace
}  // namespace qmx::mainwin
