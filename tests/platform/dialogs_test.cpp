/*
 * Checks the scripted dialogs used in place of real message and file boxes. Answers and paths are
 * queued ahead and used in the order they were pushed. Each box shown is recorded in `shown()`,
 * with the box or file request and whether a scripted answer met it. If the queue is empty, a
 * message box returns its first button and a file box returns an empty path, which counts as a
 * cancel. The last test shows that a box holds back loop events until it closes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/dialogs.h"
#include "platform/timer.h"
#include "platform/virtual_loop.h"

namespace qmx::platform {
namespace {

TEST(ScriptedDialogs, RecordsEveryBoxAndReturnsScriptedAnswers) {
    VirtualLoop loop;
    ScriptedDialogs dialogs(loop);
    // The two queued answers meet the first two boxes in order: No, then Cancel.
    dialogs.pushAnswer(Answer::No);
    dialogs.pushAnswer(Answer::Cancel);

    EXPECT_EQ(dialogs.message({"确定写入吗?", "QmxSetW", MessageButtons::YesNo, MessageIcon::Question}),
              Answer::No);
    EXPECT_EQ(dialogs.message({"继续?", "QmxSetW", MessageButtons::OkCancel, MessageIcon::None}),
              Answer::Cancel);
    // Queue empty: the first button, marked as not scripted.
    EXPECT_EQ(dialogs.message({"通讯超时，系统升级失败！", "QmxSetW", MessageButtons::Ok,
                               MessageIcon::Exclamation}),
              Answer::Ok);
    // Yes is the first button of YesNo, so an unscripted YesNo box returns Yes.
    EXPECT_EQ(dialogs.message({"?", "t", MessageButtons::YesNo, MessageIcon::None}), Answer::Yes);

    ASSERT_EQ(dialogs.shown().size(), 4u);
    const auto& first = dialogs.shown()[0];
    EXPECT_EQ(first.box.text, "确定写入吗?");
    EXPECT_EQ(first.box.title, "QmxSetW");
    EXPECT_EQ(first.box.buttons, MessageButtons::YesNo);
    EXPECT_EQ(first.box.icon, MessageIcon::Question);
    EXPECT_TRUE(first.scripted);
    EXPECT_EQ(dialogs.shown()[2].box.icon, MessageIcon::Exclamation);
    EXPECT_FALSE(dialogs.shown()[2].scripted);
    // `messages()` lists only the boxes, and it keeps the same indexes as `shown()`.
    EXPECT_EQ(dialogs.messages()[2].text, "通讯超时，系统升级失败！");
}

TEST(ScriptedDialogs, FileDialogsReturnScriptedPathsOrCancel) {
    VirtualLoop loop;
    ScriptedDialogs dialogs(loop);
    dialogs.pushPath("/tmp/dev.txt");
    // An empty path pushed on purpose is still a scripted answer, so `shown()[1].scripted` is
    // true.
    dialogs.pushPath("");
    FileDialog d{"保存镜像", "镜像文件 (*.txt)|*.txt", "", ""};
    EXPECT_EQ(dialogs.saveFile(d), "/tmp/dev.txt");
    EXPECT_EQ(dialogs.openFile(d), "");
    EXPECT_EQ(dialogs.openFile(d), "");  // nothing scripted: cancelled
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Shown::Kind::SaveFile);
    EXPECT_EQ(dialogs.shown()[0].file.filter, "镜像文件 (*.txt)|*.txt");
    EXPECT_EQ(dialogs.shown()[1].kind, ScriptedDialogs::Shown::Kind::OpenFile);
    EXPECT_TRUE(dialogs.shown()[1].scripted);
    EXPECT_FALSE(dialogs.shown()[2].scripted);
}

// A box opened by one handler holds back a tick that comes due while it is
// open; the tick runs after the box closes and its handler has returned,
// never inside it.
TEST(ScriptedDialogs, OpenBoxHoldsADueTimerTick) {
    VirtualLoop loop;
    ScriptedDialogs dialogs(loop);
    std::vector<std::string> events;

    // The 300 ms pump falls due at 300, 600 and 900 while the box is open.
    Timer pump(loop, 300, true);
    pump.setOnTick([&] { events.push_back("pump@" + std::to_string(loop.now())); });

    // An answer can be a function that runs while the box is open. The clock it moves stands for
    // the user's time.
    dialogs.pushAnswer([&](const MessageBox&) {
        events.push_back("box open@" + std::to_string(loop.now()));
        loop.advance(1000);  // the user takes a second to answer
        events.push_back("box closes@" + std::to_string(loop.now()));
        return Answer::Ok;
    });
    loop.callAt(100, [&] {
        events.push_back("handler starts");
        dialogs.message({"参数设置成功", "QmxSetW", MessageButtons::Ok, MessageIcon::Information});
        events.push_back("handler ends");
    });

    loop.advance(1500);
    // The three pump ticks held by the box come out as a single tick at 1100, after the handler
    // has ended. The next tick follows one whole interval later, at 1400.
    EXPECT_EQ(events, (std::vector<std::string>{"handler starts", "box open@100", "box closes@1100",
                                                "handler ends", "pump@1100", "pump@1400"}));
}

}  // namespace
}  // namespace qmx::platform
