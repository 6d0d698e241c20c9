// A write of the channel table refused for one of its boxes, on both links
// against the simulated device: the button converts the boxes as the
// write will, and a box the write would refuse stops it there. The
// engineer is told which box and why, the box has the focus with its text
// selected, nothing is queued or sent, no wait runs out into "通讯超时",
// no read-back puts the device's values over the edits, and the log keeps
// the line the write's builder leaves for such a box.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calibration_rig.h"
#include "dual_link_rig.h"
#include "ui/keys.h"

namespace qmx::channels::testing {
namespace {

// Every box a write takes, with the text the engineer typed into it.
using Typed = std::vector<std::pair<ui::TextBox*, std::string>>;

std::vector<ui::TextBox*> limitBoxes(app::Form1Controls& f) {
    std::vector<ui::TextBox*> out;
    for (int i = 0; i < 8; ++i) {
        out.push_back(&f.txt_AIUp[i]);
        out.push_back(&f.txt_AIDown[i]);
    }
    return out;
}

std::vector<ui::TextBox*> prjvalBoxes(app::Form1Controls& f) {
    std::vector<ui::TextBox*> out;
    for (int i = 0; i < 11; ++i) out.push_back(&f.prjTxt[i]);
    return out;
}

struct Refusal {
    const char* name;
    std::function<std::vector<ui::TextBox*>(app::Form1Controls&)> boxes;
    std::function<ui::TextBox&(app::Form1Controls&)> box;
    const char* typed;
    const char* message;
    std::function<ui::CommandButton&(app::Form1Controls&)> button;
    // The write's builder, whose log line a refused box leaves (by link:
    // serial, network); nullptr for a check that only shows its message.
    const char* serialTag;
    const char* networkTag;
    // The write's request on each link, as CalibrationRig::requests names it.
    const char* serialWrite;
    const char* networkWrite;
};

ui::CommandButton& writeLimits(app::Form1Controls& f) { return f.cmd_WriteAIWarning; }
ui::CommandButton& writePrjvals(app::Form1Controls& f) { return f.cmdWriteprj; }

const Refusal kRefusals[] = {
    {"alarm limit below 16 bits", limitBoxes, [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_AIDown[7]; },
     "-32769", "下限报警 通道7应为-32768到32767之间的数，参数未写入！请核查后再操作", writeLimits, "WriteAIWarning(Form1)",
     "WriteAIWarning(Form1)", "S51", "W26"},
    {"alarm limit with a fraction", limitBoxes, [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_AIUp[0]; },
     "32767.5", "上限报警 通道0应为-32768到32767之间的整数，参数未写入！请核查后再操作", writeLimits,
     "WriteAIWarning(Form1)", "WriteAIWarning(Form1)", "S51", "W26"},
    // Each of these starts with a number inside the field: read by it, or
    // rounded, a typo would become a limit.
    {"alarm limit 2.7", limitBoxes, [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_AIDown[1]; }, "2.7",
     "下限报警 通道1应为-32768到32767之间的整数，参数未写入！请核查后再操作", writeLimits, "WriteAIWarning(Form1)",
     "WriteAIWarning(Form1)", "S51", "W26"},
    {"alarm limit 1OO, letters for zeros", limitBoxes,
     [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_AIUp[2]; }, "1OO",
     "上限报警 通道2应为-32768到32767之间的数，参数未写入！请核查后再操作", writeLimits, "WriteAIWarning(Form1)",
     "WriteAIWarning(Form1)", "S51", "W26"},
    {"alarm limit 7abc", limitBoxes, [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_AIUp[6]; }, "7abc",
     "上限报警 通道6应为-32768到32767之间的数，参数未写入！请核查后再操作", writeLimits, "WriteAIWarning(Form1)",
     "WriteAIWarning(Form1)", "S51", "W26"},
    {"alarm limit of a sign alone", limitBoxes, [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_AIDown[3]; },
     "-", "下限报警 通道3应为-32768到32767之间的数，参数未写入！请核查后再操作", writeLimits, "WriteAIWarning(Form1)",
     "WriteAIWarning(Form1)", "S51", "W26"},
    {"alarm limit as an exponent", limitBoxes, [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_AIDown[4]; },
     "1e9 mV", "下限报警 通道4应为-32768到32767之间的数，参数未写入！请核查后再操作", writeLimits, "WriteAIWarning(Form1)",
     "WriteAIWarning(Form1)", "S51", "W26"},
    {"engineering value of letters", prjvalBoxes, [](app::Form1Controls& f) -> ui::TextBox& { return f.prjTxt[3]; },
     "abc", "工程校准值错误!", writePrjvals, nullptr, nullptr, "S17", "W8"},
    {"empty engineering value", prjvalBoxes, [](app::Form1Controls& f) -> ui::TextBox& { return f.prjTxt[10]; }, "",
     "工程校准值错误!", writePrjvals, nullptr, nullptr, "S17", "W8"},
    {"engineering value 2x", prjvalBoxes, [](app::Form1Controls& f) -> ui::TextBox& { return f.prjTxt[5]; }, "2x",
     "工程校准值错误!", writePrjvals, nullptr, nullptr, "S17", "W8"},
    {"engineering value 2.7", prjvalBoxes, [](app::Form1Controls& f) -> ui::TextBox& { return f.prjTxt[6]; }, "2.7",
     "工程校准值错误!", writePrjvals, nullptr, nullptr, "S17", "W8"},
    {"engineering value 32768", prjvalBoxes, [](app::Form1Controls& f) -> ui::TextBox& { return f.prjTxt[2]; },
     "32768", "工程校准值超出范围!", writePrjvals, nullptr, nullptr, "S17", "W8"},
    // Beyond 32 bits the builder's conversion fails: out of range all the
    // same, with the builder's log line.
    {"engineering value beyond 32 bits", prjvalBoxes,
     [](app::Form1Controls& f) -> ui::TextBox& { return f.prjTxt[4]; }, "1e12", "工程校准值超出范围!", writePrjvals,
     "SetPrjval(Form1)", "StorPrj(Form1)", "S17", "W8"},
};

// The window after the read-back, the engineer typing into every box of the
// write (a value of its own in each, one of them the refused text), then
// pressing its button.
TEST(RefusedChannelWrite, TheButtonNamesTheBoxAndQueuesNothingOnBothLinks) {
    for (const bool network : {false, true}) {
        for (const Refusal& c : kRefusals) {
            SCOPED_TRACE(std::string(network ? "network: " : "serial: ") + c.name);
            CalibrationRig r;
            r.start(network);
            const auto device = r.dev.state();
            ui::TextBox& refused = c.box(r.f);
            Typed typed;
            int n = 0;
            for (ui::TextBox* b : c.boxes(r.f)) {
                const std::string text = b == &refused ? c.typed : std::to_string(-100 - n++);
                ASSERT_TRUE(b->typeText(text));
                typed.push_back({b, text});
            }
            ui::CommandButton& button = c.button(r.f);
            button.setEnabled(true);  // the engineering button waits for a read of its own
            ASSERT_TRUE(button.press());

            ASSERT_EQ(r.dialogs.messages().size(), 1u);
            expectRefusalBox(r.dialogs.messages()[0], c.message);
            EXPECT_EQ(r.f.activeControl(), &refused);
            EXPECT_EQ(refused.selStart(), 0);
            EXPECT_EQ(refused.selLength(), static_cast<int>(std::string(c.typed).size()));
            EXPECT_EQ(r.st.MainChannel.JobTop, 0);

            // Longer than any write's wait: nothing goes out, and nothing
            // times out.
            EXPECT_FALSE(r.runUntil([&] { return r.f.Text2.text() == "通讯超时"; }, 6000));
            EXPECT_TRUE(r.requests().empty());
            for (const auto& [b, text] : typed) EXPECT_EQ(b->text(), text) << b->name() << b->index();
            EXPECT_EQ(r.dev.state().aiUp, device.aiUp);
            EXPECT_EQ(r.dev.state().prjval, device.prjval);
            const char* tag = network ? c.networkTag : c.serialTag;
            EXPECT_EQ(r.logTags(), tag ? std::vector<std::string>{tag} : std::vector<std::string>{});
            EXPECT_EQ(r.dialogs.messages().size(), 1u);

            // Put right, the same press writes and reads back: the checks
            // above could have seen a request.
            ASSERT_TRUE(refused.typeText("7"));
            ASSERT_TRUE(button.press());
            ASSERT_TRUE(r.settleJobs());
            r.run(300);
            const auto sent = r.requests();
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.front(), network ? c.networkWrite : c.serialWrite);
            EXPECT_EQ(r.dialogs.messages().size(), 1u);
        }
    }
}

// The edit mode's save with a cell of the row that is no number: after the
// question, the message names the cell, the cursor goes to it, and nothing
// of the row is taken or pushed; the mode stays on. Put right, the same
// save writes the row.
TEST(RefusedChannelWrite, TheEditModeSaveNamesTheCellAndTakesNothingOfTheRow) {
    struct Case {
        int key;
        int row;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {ui::KeyF8, 11, "abc", "零点数据 通道5应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作"},
        {ui::KeyF9, 22, "2147483648", "满度数据 通道5应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作"},
        {ui::KeyF8, 11, "", "零点数据 通道5应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作"},
    };
    for (Via via : {Via::Serial, Via::Network}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name(via)) + " " + c.message + " [" + c.text + "]");
            DualLinkRig r(via);
            r.f.show();
            const bool full = c.key == ui::KeyF9;
            r.st.SysInfo.SensorCode[3] = 1;  // a voltage channel: its group store too
            auto& values = full ? r.st.FullPoint : r.st.ZeroPoint;
            auto& group = full ? r.st.VFull : r.st.VZero;
            values.fill(-9);
            group.fill(-9);
            r.window.w.shell.Form_KeyUp(c.key, 0);
            r.window.w.shell.Form_KeyUp(ui::KeyRight, 0);
            // The cells the row holds, one of them no number the save can take.
            for (int i = 0; i < 11; ++i) r.f.ChnlDis[c.row + i].setText(std::to_string(100 + i));
            r.f.ChnlDis[c.row + 5].setText(c.text);
            const std::size_t from = r.requests().size();
            r.dialogs.pushAnswer(platform::Answer::Yes);
            r.window.w.shell.Form_KeyUp(ui::KeyF2, 0);

            ASSERT_EQ(r.dialogs.messages().size(), 2u);
            expectRefusalBox(r.dialogs.messages()[1], c.message);
            EXPECT_EQ(r.st.ZFMode, full ? 2 : 1);
            EXPECT_EQ(r.st.ZFCursor, 5);
            EXPECT_EQ(r.f.ChnlDis[c.row + 5].backColor(), ui::Color::palette(9));
            EXPECT_EQ(r.f.ChnlDis[c.row + 1].backColor(), ui::Color::palette(15));
            EXPECT_EQ(r.f.ChnlDis[c.row + 5].selLength(), static_cast<int>(std::string(c.text).size()));
            EXPECT_TRUE(r.f.cmdZFSave.enabled());
            EXPECT_EQ(values, (std::array<std::int32_t, 11>{-9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9}));
            EXPECT_EQ(group[3], -9);
            EXPECT_EQ(r.st.MainChannel.JobTop, 0);
            EXPECT_FALSE(r.runUntil([&] { return r.f.Text2.text() == "通讯超时"; }, 6000));
            for (std::size_t k = from; k < r.requests().size(); ++k) {
                const int code = r.requests()[k].code;
                EXPECT_NE(code, full ? 7 : 6);
                EXPECT_NE(code, full ? 3 : 2);
            }
            EXPECT_EQ(r.f.ChnlDis[c.row + 5].text(), c.text);
            EXPECT_EQ(r.f.ChnlDis[c.row + 4].text(), "104");
            EXPECT_EQ(r.logTags(), (std::vector<std::string>{"cmdZFSave_Click(Form1)"}));

            r.f.ChnlDis[c.row + 5].setText("-5");
            r.dialogs.pushAnswer(platform::Answer::Yes);
            r.window.w.shell.Form_KeyUp(ui::KeyF2, 0);
            EXPECT_EQ(r.st.ZFMode, 0);
            ASSERT_TRUE(r.runUntil([&] { return (full ? r.dev.state().full : r.dev.state().zero)[5] == -5; }, 10000));
            EXPECT_EQ(group[3], 103);
            EXPECT_EQ(r.dialogs.messages().size(), 3u);
        }
    }
}

}  // namespace
}  // namespace qmx::channels::testing
