#pragma once
// The desktop tool as qmxsetw puts it together, on the offscreen platform,
// with the simulated device behind COM1 on the same event loop, in a
// working directory of its own.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/setw_program.h"
#include "platform/dialogs.h"
#include "sim/sim_device.h"
#include "test_app.h"

namespace qmx::app {

// The width a line edit leaves for its text: inside the frame the style
// draws, less the text margins and the two pixels the line edit keeps on
// either side.
inline int textRoom(const QLineEdit* e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins tm = e->textMargins();
    return r.width() - tm.left() - tm.right() - 2 * 2;
}

// Shows each page of the main window in turn, lets `rounds` rounds of
// events settle it (nested layouts settle one level a round), and hands
// `fn` the page's tab widget entry and title; the page shown before is
// shown again at the end.
template <class Fn>
void eachPage(gui::FormView& view, int rounds, Fn fn) {
    QTabWidget* tabs = view.tabs();
    const int was = tabs->currentIndex();
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        for (int round = 0; round < rounds; ++round) QApplication::processEvents();
        fn(tabs->widget(page), tabs->tabText(page).toStdString());
    }
    tabs->setCurrentIndex(was);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        gui::test::app();
        old_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("qmx-gui-main-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "dev");  // no real serial devices
        std::filesystem::current_path(dir_);              // the error logs land here
        program = std::make_unique<SetwProgram>(
            "",
            platform::ComPortCatalogue((dir_ / "dev").string(),
                                       [this](const std::string& name) -> std::optional<std::string> {
                                           if (name == "QMXSETW_COM1" && !ptyPath.empty()) return ptyPath;
                                           return std::nullopt;
                                       }),
            [this](platform::EventLoop& loop) {
                auto d = std::make_unique<platform::ScriptedDialogs>(loop);
                dialogs = d.get();
                return d;
            },
            // Announcements on a port of the system's choosing, the device's
            // own port on 127.0.0.1: nothing else on the machine is in the way.
            link::NetLinkConfig{.discoveryAddress = "127.0.0.1", .discoveryPort = 0, .serviceAddress = "127.0.0.1"});
        sim = std::make_unique<sim::SimDevice>(program->loop());
        ptyPath = sim->openPty();
    }
    void TearDown() override {
        sim.reset();
        program.reset();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    template <class W>
    W* qt(const char* name, int index = -1) {
        return qobject_cast<W*>(program->mainView().widgetFor(name, index));
    }
    std::string qtText(const char* name, int index = -1) {
        auto* e = qt<QLineEdit>(name, index);
        return e ? e->text().toStdString() : std::string("<no box>");
    }
    // Presses the Qt button "通讯开始" as the user does and waits until
    // the simulated device's system information is shown.
    bool startSerialLink() {
        auto* start = qt<QPushButton>("StartRun");
        if (!start) return false;
        QTest::mouseClick(start, Qt::LeftButton);
        return program->loop().runUntil(
            [&] { return !qtText("txtDeviceType").empty() && !qtText("lblNUM").empty() && !qtText("txtSeries").empty(); },
            20000);
    }

    // Presses the Qt button "通讯开始" on the network link and lets the
    // simulated device, serving on 127.0.0.2, announce itself until the
    // device list holds it.
    bool startNetworkUntilListed() {
        auto* start = qt<QPushButton>("StartRun");
        if (!start) return false;
        QTest::mouseClick(start, Qt::LeftButton);
        sim->serveUdp({"127.0.0.2", 0});
        sim->startAnnouncements({"127.0.0.1", program->form1().link.discoverySocket().localPort()}, 1000);
        return program->loop().runUntil([&] { return program->form1().controls.cmbDevice.listCount() == 1; }, 5000);
    }

    // What the device was asked besides the idle poll.
    std::vector<std::string> requestsBesidesThePoll(std::size_t from) const {
        std::vector<std::string> out;
        const auto& log = sim->log();
        for (std::size_t i = from; i < log.size(); ++i) {
            const auto& e = log[i];
            if (e.link == sim::Link::Serial && e.command != 9 && e.command != 13)
                out.push_back("S" + std::to_string(e.command));
            if (e.link == sim::Link::Udp && !(!e.write && e.object == 10003 && (e.subindex == 9 || e.subindex == 13)))
                out.push_back(std::string(e.write ? "W" : "R") + std::to_string(e.subindex));
        }
        return out;
    }

    std::filesystem::path old_, dir_;
    std::string ptyPath;
    platform::ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<SetwProgram> program;
    std::unique_ptr<sim::SimDevice> sim;
};

}  // namespace qmx::app
