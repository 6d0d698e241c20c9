// The device tools' rows on an engine of their own, without the parameter
// pages that share object 107 with the clock's week day: the week day read
// and written over the network against the simulated device, as the clock
// buttons do it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/channels.h"
#include "channels/channels_panel.h"
#include "channels/channels_state.h"
#include "channels/device_tools.h"
#include "channels/jobs_port.h"
#include "common/device_constants.h"
#include "common/error_log.h"
#include "link/engine.h"
#include "log_lines.h"
#include "mainwin/progress_port.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"
#include "scratch_dir.h"
#include "sim/sim_device.h"
#include "ui/form.h"

namespace qmx::channels::testing {
namespace {

// A window of the link's panel and the channel panel, nothing else.
class ToolsWindow : public ui::Form, public link::LinkPanel, public ChannelsPanel {
public:
    explicit ToolsWindow(platform::EventLoop& loop)
        : ui::Form("Form1"), link::LinkPanel(static_cast<ui::Form&>(*this), loop),
          ChannelsPanel(static_cast<ui::Form&>(*this)) {
        endDesign();
    }
};

struct ToolsState : link::LinkState, ChannelsState {};

// The RAM test's bar is no concern of the clock.
struct NoProgress : mainwin::ProgressPort {
    void start(std::int16_t, bool) override {}
    void step(std::int16_t) override {}
};

struct ToolsAloneRig {
    testsupport::TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    common::ErrorLog log{testsupport::fixedTime};
    platform::SerialPort comm1{loop};
    sim::SimDevice dev{loop};
    ToolsState st;
    ToolsWindow f{loop};
    link::Engine engine{loop, st, f, dialogs, log, comm1, [](int) { return std::string(); },
                        link::NetLinkConfig{"127.0.0.1", 0, "127.0.0.1"}};
    NoProgress progress;
    DeviceTools tools{engine, f, st, log, testsupport::fixedTime};

    ToolsAloneRig() {
        registerDeviceTools(engine, tools, progress);
        // The lamps' read is the idle poll of this small program.
        engine.setNetSeed({NET_JOB_READ_LIGHT_STATE, {}});
        engine.wire();
        for (const char* d : {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"})
            f.Combo_WeekDay.addItem(d);
        f.show();
    }

    void startNetwork() {
        dev.serveUdp({"127.0.0.8", 0});
        f.optComm[1].setValue(true);
        ASSERT_TRUE(f.StartRun.press());
        dev.startAnnouncements({"127.0.0.1", engine.discoverySocket().localPort()}, 3000);
        ASSERT_TRUE(loop.runUntil([&] { return f.cmbDevice.listCount() == 1; }, 10000));
        f.cmbDevice.setListIndex(0);
        ASSERT_TRUE(idleSoon());
    }
    bool idleSoon() {
        return loop.runUntil([&] { return st.MainChannel.JobTop == 0 && f.Timer1.enabled() && !f.Timer2.enabled(); },
                             20000);
    }
};

TEST(DeviceToolsAlone, WeekDayReadAndWrittenOverTheNetworkWithoutThePages) {
    ToolsAloneRig r;
    r.startNetwork();

    // Thursday (code 4) on the device: its read shows it. (The jobs
    // themselves: the clock buttons also read the date, which sets the
    // list to the date's own day once it is shown.)
    r.dev.state().setWeekDay(4);
    r.engine.push(NET_JOB_READ_WEEKDAY);
    ASSERT_TRUE(r.idleSoon());
    EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), 3);

    // Saturday written, then read back as the clock's write does it: the
    // device keeps code 6 in the week day's own word and nothing beside it.
    r.dev.clearLog();
    r.dev.state().smArea[2 * (common::kWeekDayWord + 1)] = 0x33;
    r.f.Combo_WeekDay.setListIndex(5);
    r.engine.push(NET_JOB_READ_WEEKDAY);
    r.engine.push(NET_JOB_WRITE_WEEKDAY);
    ASSERT_TRUE(r.idleSoon());
    EXPECT_EQ(int{r.dev.state().weekDay()}, 6);
    EXPECT_EQ(int{r.dev.state().smArea[2 * (common::kWeekDayWord + 1)]}, 0x33);
    EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), 5);
    std::vector<std::string> requests;
    for (const auto& e : r.dev.log()) {
        if (e.object != common::OBJ_SM_AREA) continue;
        requests.push_back(std::string(e.write ? "write" : "read") + " " + std::to_string(e.request.size()));
        if (e.write) {
            EXPECT_EQ(e.subindex, 59);
        }
    }
    // A 16-byte header for object 107, then the two bytes of the day.
    EXPECT_EQ(requests, (std::vector<std::string>{"write 18", "read 16"}));
    EXPECT_TRUE(testsupport::logTags().empty());
}

}  // namespace
}  // namespace qmx::channels::testing
