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

#include "common/text.h"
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
void expectRefused(LinkedRig& r, const Before& b, ui::Widget& box, const std::string& typed, const char* message) {
    auto& f = r.f;
    ASSERT_EQ(r.dialogs.messages().size(), b.shown + 1);
    EXPECT_EQ(r.dialogs.messages().back().text, message);
    EXPECT_EQ(r.dialogs.messages().back().title, "提示");
    // A box the program fills and keeps disabled cannot take the focus;
    // it is still brought into view.
    if (box.enabled()) {
        EXPECT_EQ(f.activeControl(), &box);
    }
    auto* text = dynamic_cast<ui::TextBox*>(&box);
    if (text) {
        EXPECT_EQ(text->selLength(), static_cast<int>(common::charCount(typed)));
    }
    EXPECT_EQ(r.broughtIntoView, std::vector<const ui::Control*>{&box});
    EXPECT_EQ(r.stack(), b.stack);
    EXPECT_EQ(recordText(r.st.SysInfo), b.record);
    EXPECT_NE(f.Text2.text(), kWritingSysInfoText);
    EXPECT_FALSE(r.loop.runUntil([&] { return f.Text2.text() == "通讯超时"; }, 12000));
    EXPECT_EQ(r.writesSince(b.logged), 0u);
    if (text) {
        EXPECT_EQ(text->text(), typed);
    }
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
// the alarm write and the gateway write after a short block; the long
// block carries the alarm limits itself, as the alarm write sends them. A box one of them would refuse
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
        {"long block, alarm limit 40000", 0x2604, [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_AIUp[2]; },
         "40000", "上限报警 通道2应为-32768到32767之间的数，参数未写入！请核查后再操作", Trigger::F7},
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


// ---- every box of the system write: as the window shows it, or refused

// The two devices the write knows: one takes the long block (every field
// in it), the other the short block with the alarm write queued beside it.
constexpr std::uint16_t kLongBlock = 0x2604, kShortBlock = 0x2100;

using BoxOf = std::function<ui::TextBox&(app::Form1Controls&)>;

// A box of the write with the two bounds of its field, as typed and as
// the window shows them again after the read-back. `typed`: the engineer
// types into it; otherwise the program fills it (it stays disabled), as
// an image or order does. `longOnly`: only the long block sends it.
struct Bounds {
    BoxOf box;
    const char *low, *high;
    bool typed = true;
    bool longOnly = false;
};

std::vector<Bounds> boundsTable() {
    std::vector<Bounds> t = {
        {[](auto& f) -> ui::TextBox& { return f.txtModuleAddr; }, "0", "255"},
        {[](auto& f) -> ui::TextBox& { return f.txtSeries; }, "0000", "9999", false},
        {[](auto& f) -> ui::TextBox& { return f.txtIp[3]; }, "0", "255"},
        {[](auto& f) -> ui::TextBox& { return f.txtDIPrevent; }, "0", "65535"},
        {[](auto& f) -> ui::TextBox& { return f.txtTempComp; }, "-32768", "32767", false},
        {[](auto& f) -> ui::TextBox& { return f.uPortTxt; }, "0", "65535"},
        {[](auto& f) -> ui::TextBox& { return f.cpuTxt; }, "0", "65535", false},
        {[](auto& f) -> ui::TextBox& { return f.txtSubErr; }, "0", "255"},
        {[](auto& f) -> ui::TextBox& { return f.txtSubcommIntv; }, "0", "65535"},
        {[](auto& f) -> ui::TextBox& { return f.txtSubWaitTime; }, "0", "65535"},
        {[](auto& f) -> ui::TextBox& { return f.ScanCtrl; }, "0", "65535"},
        {[](auto& f) -> ui::TextBox& { return f.ScanInterval; }, "0", "65535"},
        {[](auto& f) -> ui::TextBox& { return f.txt_RSDataTime[0]; }, "0", "255"},
        {[](auto& f) -> ui::TextBox& { return f.txt_RSDataTime[1]; }, "0", "255"},
        {[](auto& f) -> ui::TextBox& { return f.Text_ErrorTimeComm2; }, "0", "255"},
        {[](auto& f) -> ui::TextBox& { return f.Text_InterTimeComm2; }, "0", "65535"},
        {[](auto& f) -> ui::TextBox& { return f.Text_WaitTimeComm2; }, "0", "65535"},
    };
    for (int i = 0; i < 8; ++i) {
        t.push_back({[i](auto& f) -> ui::TextBox& { return f.txt_AQjust[i]; }, "-32768", "32767", true, true});
        t.push_back({[i](auto& f) -> ui::TextBox& { return f.txt_AIUp[i]; }, "-32768", "32767"});
        t.push_back({[i](auto& f) -> ui::TextBox& { return f.txt_AIDown[i]; }, "-32768", "32767"});
    }
    return t;
}

// What the device holds after the bounds were written, by hand from the
// block layout: the first bound (low) or the second (high) in every field.
void expectDeviceHolds(const sim::DeviceState& d, bool high, bool longBlock) {
    const auto& s = d.sys;
    EXPECT_EQ(s.moduleAddr, high ? 255 : 0);
    EXPECT_EQ(s.series, high ? 9999 : 0);
    EXPECT_EQ(s.ip[3], high ? 255 : 0);
    EXPECT_EQ(s.diPrevent[0], high ? 0xFF : 0);
    EXPECT_EQ(s.diPrevent[1], high ? 0xFF : 0);
    EXPECT_EQ(s.tempComp, high ? 32767 : -32768);
    EXPECT_EQ(s.udpPort, high ? 65535 : 0);
    EXPECT_EQ(s.cpuType, high ? 65535 : 0);
    EXPECT_EQ(s.subErr, high ? 255 : 0);
    EXPECT_EQ(s.subIntv, high ? 65535 : 0);
    EXPECT_EQ(s.subWait, high ? 65535 : 0);
    EXPECT_EQ(s.recoverCtrl, high ? 65535 : 0);
    EXPECT_EQ(s.recoverInterval, high ? 65535 : 0);
    EXPECT_EQ(s.packetGap[0], high ? 255 : 0);
    EXPECT_EQ(s.packetGap[1], high ? 255 : 0);
    EXPECT_EQ(s.comm2Err, high ? 255 : 0);
    EXPECT_EQ(s.comm2Intv, high ? 65535 : 0);
    EXPECT_EQ(s.comm2Wait, high ? 65535 : 0);
    const std::int16_t limit = high ? 32767 : -32768;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(d.aiUp[i], limit) << i;
        EXPECT_EQ(d.aiDown[i], limit) << i;
        if (longBlock) {
            EXPECT_EQ(s.aqPrjval[i], limit) << i;
        }
    }
}

// Both bounds of every box written with F7 and read back ("取参数", and
// "读取" for the alarm limits): the device holds each as typed and the
// window shows it again.
void boundsGoOutAndReadBack(bool network, std::uint16_t version) {
    const bool longBlock = version == kLongBlock;
    LinkedRig r(network);
    r.dev.state().sys.innerVersion = version;
    r.connect();
    if (::testing::Test::HasFatalFailure()) return;
    auto& f = r.f;
    const auto table = boundsTable();
    for (const bool high : {false, true}) {
        SCOPED_TRACE(high ? "high bounds" : "low bounds");
        for (const auto& b : table) {
            if (b.longOnly && !longBlock) continue;
            ui::TextBox& box = b.box(f);
            const char* text = high ? b.high : b.low;
            if (b.typed) ASSERT_TRUE(box.typeText(text)) << box.displayName();
            else box.setText(text);
        }
        const std::size_t shown = r.dialogs.messages().size();
        const std::size_t from = r.dev.log().size();
        ASSERT_TRUE(f.pressKey(ui::KeyF7));
        EXPECT_EQ(f.Text2.text(), kWritingSysInfoText);
        ASSERT_TRUE(r.loop.runUntil(
            [&] { return r.writesSince(from) > 0 && r.st.MainChannel.JobTop == 0 && !f.Timer2.enabled(); }, 30000));
        EXPECT_NE(f.Text2.text(), "通讯超时");
        EXPECT_EQ(r.dialogs.messages().size(), shown) << r.dialogs.messages().back().text;
        expectDeviceHolds(r.dev.state(), high, longBlock);

        // The read-back over what the window shows.
        for (const auto& b : table) b.box(f).setText("?");
        ASSERT_TRUE(f.cmdGetSys.press());
        ASSERT_TRUE(f.cmd_ReadAIWarning.press());
        ASSERT_TRUE(r.loop.runUntil(
            [&] { return f.txt_AIDown[7].text() != "?" && r.st.MainChannel.JobTop == 0 && !f.Timer2.enabled(); },
            30000));
        for (const auto& b : table) {
            ui::TextBox& box = b.box(f);
            // The short block does not carry the AQ values: the window
            // shows the device's own again.
            if (b.longOnly && !longBlock) continue;
            // The series shows four digits only while the serial number
            // composed from it changes: "0" and "0000" are the one value.
            if (&box == &f.txtSeries) {
                EXPECT_EQ(std::stoi(box.text()), std::stoi(high ? b.high : b.low));
                continue;
            }
            EXPECT_EQ(box.text(), high ? b.high : b.low) << box.displayName();
        }
    }
}

TEST(SystemWriteBounds, LongBlockOnTheSerialLink) { boundsGoOutAndReadBack(false, kLongBlock); }
TEST(SystemWriteBounds, LongBlockOnTheNetworkLink) { boundsGoOutAndReadBack(true, kLongBlock); }
TEST(SystemWriteBounds, ShortBlockOnTheSerialLink) { boundsGoOutAndReadBack(false, kShortBlock); }
TEST(SystemWriteBounds, ShortBlockOnTheNetworkLink) { boundsGoOutAndReadBack(true, kShortBlock); }

// A value the field cannot hold as it stands: before, the write cut it to
// the field's bits or kept the device's old value and reported success
// (or sent nothing and timed out). Now it is refused before anything is
// queued, the field and its range named.
struct Refusal {
    const char* name;
    std::function<ui::Widget&(app::Form1Controls&)> box;
    const char* bad;
    const char* message;
    bool typed = true;     // else the program fills it
    bool longOnly = false; // only the long block sends the field
    // What the window needs besides the value (and puts back).
    std::function<void(app::Form1Controls&, bool on)> setup = {};
};

std::vector<Refusal> refusalTable() {
    auto text = [](auto get) { return [get](app::Form1Controls& f) -> ui::Widget& { return get(f); }; };
    return {
        {"module address 300", text([](auto& f) -> ui::TextBox& { return f.txtModuleAddr; }), "300",
         "软地址应为0到255之间的数，参数未写入！请核查后再操作"},
        {"series 70000", text([](auto& f) -> ui::TextBox& { return f.txtSeries; }), "70000",
         "序列应为0到9999之间的数，参数未写入！请核查后再操作", false},
        {"DI debounce 70000", text([](auto& f) -> ui::TextBox& { return f.txtDIPrevent; }), "70000",
         "DI防抖(ms)应为0到65535之间的数，参数未写入！请核查后再操作"},
        {"DI debounce -1", text([](auto& f) -> ui::TextBox& { return f.txtDIPrevent; }), "-1",
         "DI防抖(ms)应为0到65535之间的数，参数未写入！请核查后再操作"},
        {"UDP port 70000", text([](auto& f) -> ui::TextBox& { return f.uPortTxt; }), "70000",
         "UDP端口应为0到65535之间的数，参数未写入！请核查后再操作"},
        {"CPU 70000", text([](auto& f) -> ui::TextBox& { return f.cpuTxt; }), "70000",
         "CPU应为0到65535之间的数，参数未写入！请核查后再操作", false},
        {"port 1 errors 256", text([](auto& f) -> ui::TextBox& { return f.txtSubErr; }), "256",
         "串口1设置 错误数应为0到255之间的数，参数未写入！请核查后再操作"},
        {"port 1 interval 65536", text([](auto& f) -> ui::TextBox& { return f.txtSubcommIntv; }), "65536",
         "串口1设置 通信间隔 ms应为0到65535之间的数，参数未写入！请核查后再操作"},
        {"port 1 wait not a number", text([](auto& f) -> ui::TextBox& { return f.txtSubWaitTime; }), "5s",
         "串口1设置 等待时间ms应为0到65535之间的数，参数未写入！请核查后再操作"},
        {"recovery control -1", text([](auto& f) -> ui::TextBox& { return f.ScanCtrl; }), "-1",
         "自恢复控制字应为0到65535之间的数，参数未写入！请核查后再操作"},
        {"recovery interval 70000", text([](auto& f) -> ui::TextBox& { return f.ScanInterval; }), "70000",
         "自恢复间隔应为0到65535之间的数，参数未写入！请核查后再操作"},
        {"port 2 interval -1", text([](auto& f) -> ui::TextBox& { return f.Text_InterTimeComm2; }), "-1",
         "串口2设置 通信间隔 ms应为0到65535之间的数，参数未写入！请核查后再操作"},
        {"port 2 wait -32768", text([](auto& f) -> ui::TextBox& { return f.Text_WaitTimeComm2; }), "-32768",
         "串口2设置 等待时间ms应为0到65535之间的数，参数未写入！请核查后再操作"},
        {"AQ engineering value 70000", text([](auto& f) -> ui::TextBox& { return f.txt_AQjust[3]; }), "70000",
         "AQ工程校准值 AQ3应为-32768到32767之间的数，参数未写入！请核查后再操作"},
        {"lower alarm limit -32769", text([](auto& f) -> ui::TextBox& { return f.txt_AIDown[5]; }), "-32769",
         "下限报警 通道5应为-32768到32767之间的数，参数未写入！请核查后再操作", true, true},
        {"MAC byte 100", text([](auto& f) -> ui::TextBox& { return f.txt_MAC[1]; }), "100",
         "MAC(第2段)应为0到FF之间的数，参数未写入！请核查后再操作", false, true,
         // The MAC as the boxes show it, not the automatic one.
         [](app::Form1Controls& f, bool on) { f.ophandornot[on ? 0 : 1].setValue(true); }},
        {"no AQ kind", [](app::Form1Controls& f) -> ui::Widget& { return f.ComboType2[6]; }, "",
         "通道类型 AQ6未选择，参数未写入！请核查后再操作", false, true,
         [](app::Form1Controls& f, bool on) { f.ComboType2[6].setListIndex(on ? -1 : 0); }},
        {"hardware number with a Chinese character", text([](auto& f) -> ui::TextBox& { return f.txthardwarenum; }),
         "0000000000000中", "硬件号应只含ASCII字符，参数未写入！请核查后再操作", true, true},
        {"PD_Tag of 17 Chinese characters", text([](auto& f) -> ui::TextBox& { return f.txtPD_Tag; }),
         "位号位号位号位号位号位号位号位号位", "PD_Tag应不超过32字节，参数未写入！请核查后再操作", false, true},
        {"PD_Tag of 33 characters", text([](auto& f) -> ui::TextBox& { return f.txtPD_Tag; }),
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "PD_Tag应不超过32字节，参数未写入！请核查后再操作", false, true},
    };
}

// Each refusal with F7, on one rig: the message, the box selected and in
// view, nothing queued or sent, no time-out, the value kept; the device
// holds what it held. Then, the box put right, the same window goes out.
void refusedBeforeAnythingIsQueued(bool network, std::uint16_t version) {
    const bool longBlock = version == kLongBlock;
    LinkedRig r(network);
    r.dev.state().sys.innerVersion = version;
    r.connect();
    if (::testing::Test::HasFatalFailure()) return;
    auto& f = r.f;
    const auto stackBefore = r.stack();
    ASSERT_EQ(stackBefore.size(), 1u);
    const sim::SysRecord deviceBefore = r.dev.state().sys;
    for (const auto& c : refusalTable()) {
        if (c.longOnly && !longBlock) continue;
        SCOPED_TRACE(c.name);
        ui::Widget& box = c.box(f);
        auto* text = dynamic_cast<ui::TextBox*>(&box);
        const std::string good = text ? text->text() : std::string();
        r.broughtIntoView.clear();
        if (c.setup) c.setup(f, true);
        if (text && c.typed) ASSERT_TRUE(text->typeText(c.bad));
        else if (text) text->setText(c.bad);
        f.cmdSetPara.setFocus();
        const Before b = before(r);

        ASSERT_TRUE(f.pressKey(ui::KeyF7));

        expectRefused(r, b, box, c.bad, c.message);
        EXPECT_EQ(r.dev.state().sys.moduleAddr, deviceBefore.moduleAddr);
        EXPECT_EQ(r.dev.state().sys.udpPort, deviceBefore.udpPort);

        if (text) text->setText(good);
        if (c.setup) c.setup(f, false);
    }

    // Put right, the same window is written.
    const std::size_t from = r.dev.log().size();
    ASSERT_TRUE(f.txtModuleAddr.typeText("42"));
    ASSERT_TRUE(f.pressKey(ui::KeyF7));
    EXPECT_EQ(f.Text2.text(), kWritingSysInfoText);
    ASSERT_TRUE(r.loop.runUntil([&] { return r.dev.state().sys.moduleAddr == 42; }, 30000));
    EXPECT_GT(r.writesSince(from), 0u);
}

TEST(SystemWriteRefusal, LongBlockOnTheSerialLink) { refusedBeforeAnythingIsQueued(false, kLongBlock); }
TEST(SystemWriteRefusal, LongBlockOnTheNetworkLink) { refusedBeforeAnythingIsQueued(true, kLongBlock); }
TEST(SystemWriteRefusal, ShortBlockOnTheSerialLink) { refusedBeforeAnythingIsQueued(false, kShortBlock); }
TEST(SystemWriteRefusal, ShortBlockOnTheNetworkLink) { refusedBeforeAnythingIsQueued(true, kShortBlock); }


// ---- a refused write changes nothing

// What F7 is refused for, with what the refusal names: a box (selected and
// brought into view) or none. Each cause is put right after its case.
struct Cause {
    const char* name;
    std::function<ui::TextBox&(app::Form1Controls&)> box;
    const char* bad;
    const char* message;
    const char* title;
    bool named;  // the box is named, selected and brought into view
};

std::vector<Cause> causeTable() {
    const char* tip = "提示";
    return {
        // Beyond 32 bits: before, the write ended in its trap and said
        // nothing.
        {"engineering value 1e10", [](auto& f) -> ui::TextBox& { return f.prjTxt[3]; }, "1e10", "工程校准值超出范围!",
         tip, true},
        {"engineering value 40000", [](auto& f) -> ui::TextBox& { return f.prjTxt[9]; }, "40000",
         "工程校准值超出范围!", tip, true},
        {"engineering value 2.7", [](auto& f) -> ui::TextBox& { return f.prjTxt[3]; }, "2.7", "工程校准值错误！", tip,
         true},
        {"an empty box", [](auto& f) -> ui::TextBox& { return f.ScanCtrl; }, "",
         "部分参数为空，不能写入！请核查后再操作", common::kAppTitle, false},
        {"hardware number of 13", [](auto& f) -> ui::TextBox& { return f.txthardwarenum; }, "ABCDEFGHIJKLM",
         "硬件版号位数不正确", common::kAppTitle, false},
        // Each of these starts with a number the field holds: before, the
        // device got 2, 3, 1 and 13 and the write said it was done.
        {"module address 2x", [](auto& f) -> ui::TextBox& { return f.txtModuleAddr; }, "2x",
         "软地址应为0到255之间的数，参数未写入！请核查后再操作", tip, true},
        {"module address 2.7", [](auto& f) -> ui::TextBox& { return f.txtModuleAddr; }, "2.7",
         "软地址应为0到255之间的整数，参数未写入！请核查后再操作", tip, true},
        {"alarm limit 1OO", [](auto& f) -> ui::TextBox& { return f.txt_AIUp[2]; }, "1OO",
         "上限报警 通道2应为-32768到32767之间的数，参数未写入！请核查后再操作", tip, true},
        {"AQ engineering value 12.6", [](auto& f) -> ui::TextBox& { return f.txt_AQjust[1]; }, "12.6",
         "AQ工程校准值 AQ1应为-32768到32767之间的整数，参数未写入！请核查后再操作", tip, true},
    };
}

// Before the press the engineer picks another sensor type and types a new
// AQ value, and the series box holds another series (as an image leaves
// it): what the write would copy into the record, and the serial number and
// DeviceID it would compose. After any refusal the record is as it was,
// whole, so is every box the write would have written, the edits stay, and
// nothing but the poll reaches the device. Before, a refusal of the
// engineering values or of an empty box left the sensor types and the AQ
// values in the record, and every refusal after the hardware number's a
// new serial number and DeviceID in the window.
void refusedF7ChangesNothing(bool network) {
    LinkedRig r(network);
    r.connect();
    if (::testing::Test::HasFatalFailure()) return;
    auto& f = r.f;
    for (const Cause& c : causeTable()) {
        SCOPED_TRACE(c.name);
        const std::string record = recordText(r.st.SysInfo);
        const std::string serial = f.lblNUM.text(), deviceId = f.txtDevID.text();
        const auto stack = r.stack();
        const int sensor = f.ChnlSensor[5].listIndex() == 3 ? 4 : 3;
        ASSERT_TRUE(f.ChnlSensor[5].pickItem(sensor));
        ASSERT_TRUE(f.txt_AQjust[0].typeText("13"));
        f.txtSeries.setText("42");
        ui::TextBox& box = c.box(f);
        const std::string good = box.text();
        box.setEnabled(true);
        ASSERT_TRUE(box.typeText(c.bad));
        f.cmdSetPara.setFocus();
        r.broughtIntoView.clear();
        const std::size_t shown = r.dialogs.messages().size(), logged = r.dev.log().size();

        ASSERT_TRUE(f.pressKey(ui::KeyF7));

        ASSERT_EQ(r.dialogs.messages().size(), shown + 1);
        EXPECT_EQ(r.dialogs.messages().back().text, c.message);
        EXPECT_EQ(r.dialogs.messages().back().title, c.title);
        if (c.named) {
            EXPECT_EQ(f.activeControl(), &box);
            EXPECT_EQ(box.selLength(), static_cast<int>(common::charCount(c.bad)));
            EXPECT_EQ(r.broughtIntoView, std::vector<const ui::Control*>{&box});
        } else {
            EXPECT_TRUE(r.broughtIntoView.empty());
        }
        EXPECT_EQ(recordText(r.st.SysInfo), record);
        EXPECT_EQ(f.lblNUM.text(), serial);
        EXPECT_EQ(f.txtDevID.text(), deviceId);
        EXPECT_EQ(f.txtSeries.text(), "42");
        EXPECT_EQ(f.ChnlSensor[5].listIndex(), sensor);
        EXPECT_EQ(f.txt_AQjust[0].text(), "13");
        EXPECT_EQ(box.text(), c.bad);
        EXPECT_EQ(r.stack(), stack);
        EXPECT_FALSE(r.loop.runUntil([&] { return f.Text2.text() == "通讯超时"; }, 12000));
        EXPECT_EQ(r.writesSince(logged), 0u);
        box.setText(good);
    }

    // Put right, the write sends what the window shows.
    const std::size_t from = r.dev.log().size();
    ASSERT_TRUE(f.pressKey(ui::KeyF7));
    EXPECT_EQ(f.Text2.text(), kWritingSysInfoText);
    ASSERT_TRUE(r.loop.runUntil([&] { return r.dev.state().sys.series == 42; }, 30000));
    EXPECT_EQ(r.dev.state().sys.aqPrjval[0], 13);
    EXPECT_EQ(f.lblNUM.text().substr(f.lblNUM.text().size() - 4), "0042");
    EXPECT_GT(r.writesSince(from), 0u);
}

TEST(RefusedSystemWrite, ChangesNothingOnTheSerialLink) { refusedF7ChangesNothing(false); }
TEST(RefusedSystemWrite, ChangesNothingOnTheNetworkLink) { refusedF7ChangesNothing(true); }

}  // namespace
}  // namespace qmx::mainwin
