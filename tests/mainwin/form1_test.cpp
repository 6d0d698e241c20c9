// The main window put together with its serial link: the COM list comes
// from the port catalogue and a command line starts the link by itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "common/error_log.h"
#include "app/form1.h"
#include "channels/jobs_port.h"
#include "app/state.h"
#include "platform/com_ports.h"
#include "platform/dialogs.h"
#include "platform/pty.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"

namespace qmx::mainwin {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test runs in its own fresh temporary directory holding an empty dev folder, so the
// catalogue finds only ports the test maps through env, and checks for the main log file look in
// that directory.
class Form1Test : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        // The process id and the test name keep the directory separate for each test and each
        // concurrent run, and remove_all clears anything left from an earlier aborted run.
        dir_ = fs::temp_directory_path() / ("qmx-form1w-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "dev");  // no serial devices at all
        fs::current_path(dir_);
    }
    void TearDown() override {
        // The window is destroyed first because it was built holding the host members, comm1 among
        // them, which are closed or torn down after it.
        window.reset();
        comm1.close();
        // The old working directory is restored before remove_all, so the directory is not deleted
        // while it is still current.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }

    // The window with COM ports mapped through the catalogue from `env`.
    void build(std::string commandLine) {
        // The lookup lambda reads env only when the catalogue calls it, so entries a test adds to
        // env before build are the ones it sees.
        catalogue = std::make_unique<platform::ComPortCatalogue>(
            (dir_ / "dev").string(), [this](const std::string& name) -> std::optional<std::string> {
                auto it = env.find(name);
                if (it == env.end()) return std::nullopt;
                return it->second;
            });
        // comPath defers to the catalogue each time the window asks for port number n.
        window = std::make_unique<app::Form1>(
            app::Host{loop, dialogs, log, st, comm1},
            app::Options{.comPath = [this](int n) { return catalogue->pathFor(n); },
                         .commandLine = std::move(commandLine)});
        // The end of the program is the test's to see.
        window->endProgram = [this] { ++ended; };
    }

    fs::path old_, dir_;
    // loop is declared before dialogs and comm1 because both are constructed from it, and it is
    // destroyed after them.
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    common::ErrorLog log;
    app::State st;
    platform::SerialPort comm1{loop};
    platform::Pty pty;
    std::map<std::string, std::string> env;
    std::unique_ptr<platform::ComPortCatalogue> catalogue;
    std::unique_ptr<app::Form1> window;
    int ended = 0;
};

TEST_F(Form1Test, ComListShowsTheCataloguedPortsOnlyAndLeavesThemClosed) {
    env["QMXSETW_COM3"] = pty.slavePath();
    // COM17 is mapped too, yet the list below must hold only COM3.
    env["QMXSETW_COM17"] = pty.slavePath();  // beyond the probed range
    build("");
    window->Show();
    auto& f = window->controls;
    EXPECT_EQ(f.ComPort.listCount(), 1);
    EXPECT_EQ(f.ComPort.list(0), "COM3");
    EXPECT_EQ(f.ComPort.listIndex(), 0);
    EXPECT_EQ(f.ComPort.text(), "COM3");
    EXPECT_TRUE(f.ComPort.visible());  // the serial link choice shows it
    EXPECT_TRUE(f.ComPort.enabled());
    EXPECT_TRUE(f.optComm[0].value());
    EXPECT_EQ(f.Text2.text(), kStartPrompt);
    // Filling the list leaves the port closed, shows no dialog and writes no log file.
    EXPECT_FALSE(comm1.isOpen());
    EXPECT_THAT(dialogs.shown(), IsEmpty());
    EXPECT_FALSE(fs::exists(common::kMainLogName));
}

TEST_F(Form1Test, NoComPortPresentGivesAnEmptyListAndNoComplaint) {
    build("");
    window->Show();
    auto& f = window->controls;
    EXPECT_EQ(f.ComPort.listCount(), 0);
    // With an empty list the selection is -1.
    EXPECT_EQ(f.ComPort.listIndex(), -1);
    EXPECT_TRUE(f.loaded());
    EXPECT_THAT(dialogs.shown(), IsEmpty());
    EXPECT_FALSE(fs::exists(common::kMainLogName));
    // Without a command line, even 3000 ms later no timed start has opened the link.
    loop.advance(3000);
    EXPECT_FALSE(comm1.isOpen());
}

TEST_F(Form1Test, CommandLineStartsTheSerialLinkOnTheListedPort500msLater) {
    env["QMXSETW_COM3"] = pty.slavePath();
    build("员工编号\x80" "0815|");
    window->Show();
    auto& f = window->controls;
    // The command line is kept byte for byte in OrderText, including the non-ASCII bytes.
    EXPECT_EQ(st.OrderText, "员工编号\x80" "0815|");
    // At 499 ms the start has not fired; one more millisecond reaches 500 ms and opens the port.
    loop.advance(499);
    EXPECT_FALSE(comm1.isOpen());
    EXPECT_TRUE(f.StartRun.enabled());

    loop.advance(1);
    EXPECT_TRUE(comm1.isOpen());
    EXPECT_EQ(comm1.path(), pty.slavePath());
    EXPECT_EQ(st.ComPortIndex, 2);
    // Once the link runs, StartRun and Time2Start are disabled and cmdStop is enabled.
    EXPECT_FALSE(f.StartRun.enabled());
    EXPECT_TRUE(f.cmdStop.enabled());
    EXPECT_FALSE(f.Time2Start.enabled());
    EXPECT_THAT(dialogs.shown(), IsEmpty());
}

TEST_F(Form1Test, ReadButtonOfTheSystemInformationIsWiredOnceTheLinkRuns) {
    env["QMXSETW_COM1"] = pty.slavePath();
    build("go");
    window->Show();
    loop.advance(500);
    auto& f = window->controls;
    ASSERT_TRUE(f.cmdGetSys.enabled());
    // JobTop is noted before the press, which pushes 14 jobs with JOB_READ_AI_WARNING on top.
    const int before = st.MainChannel.JobTop;
    ASSERT_TRUE(f.cmdGetSys.press());
    EXPECT_EQ(st.MainChannel.JobTop, before + 14);
    EXPECT_EQ(st.MainChannel.JobStack[st.MainChannel.JobTop], channels::JOB_READ_AI_WARNING);
}

TEST_F(Form1Test, F7RunsTheWriteCommandWhileItsButtonIsDisabled) {
    build("");
    window->Show();
    auto& f = window->controls;
    // The write button is disabled, yet key code 118 (F7) still runs its command, which rejects
    // the 13-character hardware number with exactly one message box.
    ASSERT_FALSE(f.cmdSetPara.enabled());
    f.txthardwarenum.setText("1234567890123");  // 13 characters
    f.keyUp(118, 0);
    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "硬件版号位数不正确");
}

TEST_F(Form1Test, EscClosesTheWindowAndEndsTheProgram) {
    build("");
    window->Show();
    // Key code 27 (Esc) unloads the window and calls endProgram once.
    window->controls.keyUp(27, 0);
    EXPECT_FALSE(window->controls.loaded());
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace qmx::mainwin
