// The hooks of scripted runs on the program as qmxsetw puts it together:
// steps run with or without a picture, a picture ends the run with its
// outcome, and a run without one goes on.
#include <QImage>
#include <QPushButton>

#include <filesystem>
#include <optional>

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

}  // namespace
}  // namespace qmx::app
