// The hooks of scripted runs on the program as qmxsetw puts it together:
// steps run with or without a picture, a picture ends the run with its
// outcome, and a run without one goes on.
#include <QImage>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/setw_hooks.h"
#include "main_window_rig.h"

namespace qmx::app {
namespace {

class SetwHooksTest : public MainWindowTest {
protected:
    bool optionChosen(int index) {
        auto* o = dynamic_cast<ui::OptionButton*>(program->mainView().form().findControl("optComm", index));
        return o && o->value();
    }
    void schedule(const SetwHooks& hooks) {
        scheduleHooks(*program, hooks, [this](int code) {
            EXPECT_FALSE(code_.has_value()) << "the run ended twice";
            code_ = code;
        });
    }
    std::optional<int> code_;
};

TEST_F(SetwHooksTest, StepsRunWithoutAPictureAndTheProgramGoesOn) {
    bool ended = false;
    program->onEnd = [&] { ended = true; };
    program->show();
    SetwHooks hooks;
    hooks.steps = "0:Form1.optComm(0);100:Form1.StartRun";
    schedule(hooks);
    // The link was started by the step: the device's system information
    // arrives.
    ASSERT_TRUE(program->loop().runUntil([&] { return qtText("txtSeries") == "0012"; }, 20000))
        << "status line: " << qtText("Text2");
    EXPECT_TRUE(optionChosen(0));
    // Well past the picture's default time: the program runs on.
    program->loop().runFor(2500);
    EXPECT_FALSE(code_.has_value());
    EXPECT_FALSE(ended);
    EXPECT_TRUE(program->mainView().isVisible());
}

TEST_F(SetwHooksTest, APictureOfEveryPageIsTakenAfterTheStepsAndEndsTheRun) {
    program->show();
    const std::string file = (dir_ / "shot.png").string();
    SetwHooks hooks;
    hooks.steps = "0:Form1.optComm(1)";
    hooks.picture = file;
    hooks.delayMs = 300;
    hooks.tab = "all";
    bool chosenAtPicture = false;
    scheduleHooks(*program, hooks, [&](int code) {
        code_ = code;
        chosenAtPicture = optionChosen(1);
    });
    ASSERT_TRUE(program->loop().runUntil([&] { return code_.has_value(); }, 10000));
    EXPECT_EQ(*code_, 0);
    EXPECT_TRUE(chosenAtPicture);
    // The page in view, then each of the four pages (the window takes
    // each page's size, so only the last matches it now).
    for (const char* name : {"shot.png", "shot-1.png", "shot-2.png", "shot-3.png", "shot-4.png"}) {
        const QImage shot(QString::fromStdString((dir_ / name).string()));
        EXPECT_FALSE(shot.isNull()) << name;
        EXPECT_GE(shot.width(), 640) << name;
        EXPECT_GE(shot.height(), 480) << name;
    }
    EXPECT_EQ(QImage(QString::fromStdString((dir_ / "shot-4.png").string())).size(), program->mainView().size());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "shot-5.png"));
}

TEST_F(SetwHooksTest, APictureThatCannotBeTakenEndsTheRunWithAFailure) {
    struct Case {
        const char* window;
        const char* tab;
    };
    for (const Case c : {Case{"Form_Nowhere", ""}, Case{"", "no such page"}, Case{"", "9"}}) {
        SCOPED_TRACE(std::string(c.window) + " / " + c.tab);
        code_.reset();
        const auto file = dir_ / "failed.png";
        SetwHooks hooks;
        hooks.picture = file.string();
        hooks.delayMs = 0;
        hooks.window = c.window;
        hooks.tab = c.tab;
        schedule(hooks);
        ASSERT_TRUE(program->loop().runUntil([&] { return code_.has_value(); }, 10000));
        EXPECT_EQ(*code_, 1);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// A step and the picture run no earlier than their time after the start
// (the moment the program schedules them). Qt's default timer for a time
// of 2 s or more rounds its moment to a whole second within 5 %: with the
// start 50 ms past a second of the monotonic clock, it would run them
// 50 ms early.
TEST_F(SetwHooksTest, AStepAndThePictureRunNoEarlierThanTheirTimeAfterTheStart) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    program->show();
    // The step's button and the box typed into just before the picture
    // tell when each ran.
    std::optional<Clock::time_point> stepAt, pictureAt;
    auto& f = program->form1().controls;
    f.cmdGetSys.onClick = [&] { stepAt = Clock::now(); };
    f.txtPallTime.onChange = [&] {
        if (!pictureAt) pictureAt = Clock::now();
    };
    SetwHooks hooks;
    hooks.steps = "2000:Form1.cmdGetSys";
    hooks.picture = (dir_ / "shot.png").string();
    hooks.delayMs = 2000;
    hooks.typed = "txtPallTime=7";

    const auto second = std::chrono::floor<std::chrono::seconds>(Clock::now());
    std::this_thread::sleep_until(second + std::chrono::seconds(1) + milliseconds(50));
    const Clock::time_point start = Clock::now();
    schedule(hooks);
    ASSERT_TRUE(program->loop().runUntil([&] { return code_.has_value(); }, 10000));
    EXPECT_EQ(*code_, 0);
    ASSERT_TRUE(stepAt.has_value());
    ASSERT_TRUE(pictureAt.has_value());
    const auto ms = [&](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - start).count(); };
    EXPECT_GE(ms(*stepAt), 2000.0);
    EXPECT_GE(ms(*pictureAt), 2000.0);
    // Nor held back: on time within what a busy machine's loop may lag.
    EXPECT_LT(ms(*stepAt), 3000.0);
}

}  // namespace
}  // namespace qmx::app
