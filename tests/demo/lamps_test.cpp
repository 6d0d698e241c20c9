// The lamp panel plugged into the link engine from this folder, on a window
// of its own (the link's panel and the lamp panel, nothing of the main
// window), against the simulated device on both links.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/error_log.h"
#include "demo/lamps.h"
#include "demo/lamps_port.h"
#include "images/image_item_table.h"
#include "images/image_save.h"
#include "images/item_dispatcher.h"
#include "images/param_text.h"
#include "link/engine.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"
#include "scratch_dir.h"
#include "sim/sim_device.h"
#include "ui/form.h"

namespace qmx::demo {
namespace {

using link::testing::fixedTime;
using link::testing::TempCwd;

// The program of this test: a window made of the link's panel and the lamp
// panel, a state made of the link's state and the lamp state.
class LampWindow : public ui::Form, public link::LinkPanel, public LampsPanel {
public:
    explicit LampWindow(platform::EventLoop& loop)
        : ui::Form("FormLamps"), link::LinkPanel(static_cast<ui::Form&>(*this), loop), LampsPanel(static_cast<ui::Form&>(*this)) {
        endDesign();
    }
};

struct LampProgramState : link::LinkState, LampsState {};

struct LampRig {
    TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    common::ErrorLog log{fixedTime};
    platform::SerialPort comm1{loop};
    sim::SimDevice dev{loop};
    std::string path = dev.openPty();
    LampProgramState st;
    LampWindow f{loop};
    link::Engine engine{loop, st, f, dialogs, log, comm1, [this](int n) { return n == 1 ? path : std::string(); },
                        link::NetLinkConfig{"127.0.0.1", 0, "127.0.0.1"}};
    Lamps lamps{engine, f, st};

    LampRig() {
        // The program's wiring: the subsystem registers, the program says
        // which jobs seed each link (here the lamp read is the idle poll).
        registerLamps(engine, lamps);
        engine.setSerialSeed({JOB_READ_LAMPS, {}});
        engine.setNetSeed({NET_JOB_READ_LAMPS, {}});
        engine.wire();
        f.show();
    }

    void light(const std::string& lamp) {
        f.txtLampNo.setText(lamp);
        ASSERT_TRUE(f.cmdLight.press());
    }
    // Lamp bytes of every write the device received, in order.
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        for (const auto& e : dev.log()) {
            const bool serial = e.link == sim::Link::Serial && e.command == kCmdWriteLamps;
            const bool net = e.link == sim::Link::Udp && e.write && e.subindex == kSubWriteLamps;
            if (!serial && !net) continue;
            const std::size_t at = serial ? 3 : 18;
            std::string lampsOn;
            for (std::size_t i = 0; i < kLampCount; ++i) lampsOn += e.request.at(at + i) ? '1' : '0';
            out.push_back(lampsOn);
        }
        return out;
    }
};

std::string lampsOn(std::initializer_list<std::size_t> on) {
    std::string s(kLampCount, '0');
    for (auto i : on) s[i] = '1';
    return s;
}

TEST(LampPanel, SerialPollShowsTheLampsAndEachJobSendsItsOwnLamp) {
    LampRig r;
    r.dev.state().lamps[3] = 1;
    r.f.optComm[0].setValue(true);
    ASSERT_TRUE(r.f.StartRun.press());
    EXPECT_TRUE(r.f.cmdLight.enabled());
    ASSERT_TRUE(r.loop.runUntil([&] { return r.f.txtLamps.text() == lampsOn({3}); }, 5000));

    // Two lamps pushed before the pump runs: each entry carries its lamp,
    // the later one runs first.
    r.light("5");
    r.light("9");
    ASSERT_TRUE(r.loop.runUntil([&] { return r.writes().size() == 2; }, 10000));
    EXPECT_EQ(r.writes(), (std::vector<std::string>{lampsOn({3, 9}), lampsOn({3, 5, 9})}));
    ASSERT_TRUE(r.loop.runUntil([&] { return r.f.txtLamps.text() == lampsOn({3, 5, 9}); }, 5000));
    EXPECT_EQ(r.dev.state().lamps[5], 1);
    EXPECT_EQ(r.dev.state().lamps[9], 1);

    // The link stops: the panel is cleared with it.
    ASSERT_TRUE(r.f.cmdStop.press());
    EXPECT_EQ(r.f.txtLamps.text(), "");
    EXPECT_FALSE(r.f.cmdLight.enabled());
    EXPECT_EQ(r.st.RepliesDecoded, 0);
    EXPECT_FALSE(r.comm1.isOpen());
}

TEST(LampPanel, NetworkWriteWaitsForItsAcknowledgementAndASilentDeviceClearsThePanel) {
    LampRig r;
    r.dev.state().lamps[0] = 1;
    r.dev.serveUdp({"127.0.0.6", 0});
    r.f.optComm[1].setValue(true);
    ASSERT_TRUE(r.f.StartRun.press());
    r.dev.startAnnouncements({"127.0.0.1", r.engine.discoverySocket().localPort()}, 3000);
    ASSERT_TRUE(r.loop.runUntil([&] { return r.f.cmbDevice.listCount() == 1; }, 5000));
    r.f.cmbDevice.setListIndex(0);
    ASSERT_TRUE(r.loop.runUntil([&] { return r.f.txtLamps.text() == lampsOn({0}); }, 5000));

    // An unanswered write: the pump waits out its 2 s, then the link's own
    // time-out shows and the poll goes on.
    auto dropOnce = sim::Fault::drop();
    dropOnce.times = 1;
    r.dev.faults().setUdp(kObjUserBlock, kSubWriteLamps, dropOnce);
    r.light("7");
    ASSERT_TRUE(r.loop.runUntil([&] { return r.writes().size() == 1; }, 2000));
    EXPECT_EQ(r.f.Text2.text(), "正在点亮");
    EXPECT_FALSE(r.f.Timer1.enabled());
    r.loop.advance(kWriteWaitMs);
    EXPECT_EQ(r.f.Text2.text(), "通讯超时");

    // Answered: its acknowledgement resumes the pump at once.
    r.light("8");
    ASSERT_TRUE(r.loop.runUntil([&] { return r.f.Text2.text() == "点亮成功"; }, 1000));
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_EQ(r.writes().back(), lampsOn({0, 7, 8}));
    EXPECT_EQ(r.dev.state().lamps[8], 1);

    // The device falls silent: the lamps it showed go.
    r.dev.stopAnnouncements();
    ASSERT_TRUE(r.loop.runUntil([&] { return r.f.txtLamps.text().empty(); }, 30000));
    EXPECT_TRUE(r.dialogs.messages().empty());
}

// The write is one operation with a job on each link: with no link chosen
// the click has no job to push, and nothing waits on the stack to go out
// on whichever link is started later.
TEST(LampPanel, WithNoLinkChosenTheClickQueuesNothing) {
    LampRig r;
    ASSERT_FALSE(r.f.optComm[0].value());
    ASSERT_FALSE(r.f.optComm[1].value());
    r.f.txtLampNo.setText("4");
    r.lamps.cmdLight_Click();
    EXPECT_TRUE(r.st.MainChannel.empty());
}

// Another subsystem sees the lamps through the port only.
struct LampCounter {
    const LampsPort& lamps;
    int on() const {
        int n = 0;
        for (int i = -1; i <= static_cast<int>(kLampCount); ++i) n += lamps.lampOn(i) ? 1 : 0;
        return n;
    }
};

TEST(LampPanel, ThePortShowsTheLampsAsLastDecoded) {
    LampRig r;
    const LampCounter counter{r.lamps};
    EXPECT_EQ(counter.on(), 0);
    std::array<std::uint8_t, kLampCount> bytes{};
    bytes[0] = 1;
    bytes[17] = 1;
    r.lamps.decodeLamps(bytes);
    EXPECT_EQ(counter.on(), 2);
    EXPECT_TRUE(counter.lamps.lampOn(17));
    EXPECT_FALSE(counter.lamps.lampOn(18));
    EXPECT_EQ(counter.lamps.lampsLine(), lampsOn({0, 17}));
}

// The image file's text as the images write it, before the code page.
struct TextOf : images::TextStream {
    std::string text;
    void Write(std::string_view piece) override { text += piece; }
};

TEST(LampPanel, TheLampsLineIsSavedToAndImportedFromAnImage) {
    LampRig r;
    images::ImageItemTable items;
    registerLampsImageItems(items, r.lamps);
    images::ItemDispatcher dispatcher(r.engine, items, r.log);

    auto save = [&] {
        TextOf file;
        for (const auto& item : images::ImageItems(items, images::GroupCondition(items)))
            images::WriteImageItem(file, item.key, item.value);
        return file;
    };
    // No lamps shown: no line.
    EXPECT_EQ(save().text, "");
    r.f.txtLamps.setText(lampsOn({2, 4}));
    const TextOf file = save();
    EXPECT_EQ(file.text, "指示灯€001010000000000000|\r\n~\r\n");

    auto import = [&](const std::string& text) {
        images::SplitParamText(
            text, [&](const std::string& k, const std::string& v) { dispatcher.SetParamItem(k, v); },
            [](std::string_view) {});
    };
    r.f.txtLamps.setText("");
    import(file.text);
    EXPECT_EQ(r.f.txtLamps.text(), lampsOn({2, 4}));
    EXPECT_TRUE(r.lamps.lampOn(4));
    EXPECT_TRUE(r.dialogs.messages().empty());

    // A line that is not one digit per lamp is refused with the images'
    // message and changes nothing.
    import("指示灯€0101|\r\n");
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_EQ(r.dialogs.messages()[0].text, images::BadItemText("指示灯", "0101"));
    EXPECT_EQ(r.f.txtLamps.text(), lampsOn({2, 4}));
    EXPECT_EQ(r.lamps.lampsLine(), lampsOn({2, 4}));
}

}  // namespace
}  // namespace qmx::demo
