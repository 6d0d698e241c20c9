// The station's zero and full boxes refused before a run that writes them
// starts: "写零满", the automatic calibration and the manual adjustment
// convert the boxes their blocks will take when pressed; a box that does
// not convert is named with its range and focused, and nothing is queued
// or sent.
#include <gtest/gtest.h>

#include <functional>

#include "station_rig.h"

namespace qmx::aqstation::testing {
namespace {

// One refused press: the button pressed, whether manual mode is chosen first, the output type set
// on the station state, the box given the bad input and the exact message expected.
struct Refusal {
    const char* what;
    std::function<ui::CommandButton&(FormAQ&)> button;
    bool manual;
    std::int16_t outType;
    std::function<ui::TextBox&(FormAQ&)> box;
    const char* input;
    const char* message;
};

// The inputs cover text that is not a number, one step past each end of the range, an empty box
// and a comma decimal; each message names the box's own unit, zero or full and channel, not the
// button's (the 自动校准 voltage case names a current box).
const Refusal kRefusals[] = {
    {"写零满, current", [](FormAQ& q) -> ui::CommandButton& { return q.WriteTFM; }, true, 1,
     [](FormAQ& q) -> ui::TextBox& { return q.AQZ_M[3]; }, "abc",
     "AQ电流(mA) 零 通道3应为-32.768到32.767之间的数，参数未写入！请核查后再操作"},
    {"写零满, voltage", [](FormAQ& q) -> ui::CommandButton& { return q.WriteTFV; }, true, 2,
     [](FormAQ& q) -> ui::TextBox& { return q.AQF_V[7]; }, "32.768",
     "AQ电压(V) 满 通道7应为-32.768到32.767之间的数，参数未写入！请核查后再操作"},
    {"自动校准, current", [](FormAQ& q) -> ui::CommandButton& { return q.AutoAdjustM; }, false, 1,
     [](FormAQ& q) -> ui::TextBox& { return q.AQF_M[0]; }, "",
     "AQ电流(mA) 满 通道0应为-32.768到32.767之间的数，参数未写入！请核查后再操作"},
    {"自动校准, voltage", [](FormAQ& q) -> ui::CommandButton& { return q.AutoAdjustV; }, false, 2,
     [](FormAQ& q) -> ui::TextBox& { return q.AQZ_M[5]; }, "1,5",
     "AQ电流(mA) 零 通道5应为-32.768到32.767之间的数，参数未写入！请核查后再操作"},
    {"校准满度, current", [](FormAQ& q) -> ui::CommandButton& { return q.ManualAdjustMF; }, true, 1,
     [](FormAQ& q) -> ui::TextBox& { return q.AQF_V[1]; }, "-40",
     "AQ电压(V) 满 通道1应为-32.768到32.767之间的数，参数未写入！请核查后再操作"},
};

TEST(StationRefusedWrite, NamesTheBoxAndItsRangeAndQueuesNothing) {
    for (bool serial : {true, false}) {
        for (const Refusal& c : kRefusals) {
            SCOPED_TRACE(std::string(serial ? "serial: " : "network: ") + c.what);
            StationRig r;
            r.start(serial);
            // The station is opened from the main window, and the test waits for the opening's
            // zero/full read so no job is pending when the button is pressed.
            r.f.bt_AQAuto.onClick();
            ASSERT_TRUE(r.runUntil([&] { return r.q.Text1.text() == "读AQ零点满度成功"; }, 5000));
            if (c.manual) r.q.AutoManual[1].setValue(true);
            r.st.AQOutType = c.outType;
            ui::TextBox& box = c.box(r.q);
            box.setText(c.input);
            // Cleared so the single message counted below can only come from the press.
            r.dialogs.clear();
            const std::string caption = c.button(r.q).caption();
            // Only device requests logged after this index count against the press.
            const std::size_t from = r.dev.log().size();

            ASSERT_TRUE(c.button(r.q).press());
            const auto boxes = r.dialogs.messages();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_TRUE(box.hasFocus());
            // The whole bad input is selected; for the empty input the selection length is 0.
            EXPECT_EQ(box.selStart(), 0);
            EXPECT_EQ(box.selLength(), static_cast<int>(std::string(c.input).size()));
            EXPECT_EQ(r.st.AQChannel.JobTop, 0);
            EXPECT_EQ(c.button(r.q).caption(), caption);
            EXPECT_EQ(r.st.AQCalRunning, 0);
            EXPECT_EQ(r.st.AQAdjRunning, 0);
            // 8 s outlasts the 5000 ms wait the pump tests show for a DQ write, so a queued job or
            // a request left unanswered would show up as a send or as 通讯超时.
            r.run(8000);
            EXPECT_TRUE(r.requestsSince(from).empty());
            EXPECT_TRUE(r.modules.atM.empty());
            EXPECT_NE(r.q.Text1.text(), "通讯超时");
            // The refusal leaves exactly one station log entry, under WriteOutAQ's tag.
            EXPECT_EQ(r.stationLogTags(), (std::vector<std::string>{"WriteOutAQ(Form_AQ)"}));
        }
    }
}

}  // namespace
}  // namespace qmx::aqstation::testing
