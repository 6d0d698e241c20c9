#pragma once
// The desktop tool put together: the Qt event loop and dialogs, the main
// window with its link, and a Qt window for the main window and for every
// other window the main window knows. qmxsetw runs it; the window tests
// drive the same composition.
#include <functional>
#include <QObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/error_log.h"
#include "gui/form_view.h"
#include "gui/qt_dialogs.h"
#include "gui/qt_loop.h"
#include "app/form1.h"
#include "app/state.h"
#include "platform/com_ports.h"
#include "platform/serial_port.h"

namespace qmx::app {

class SetwProgram {
public:
    using DialogsFactory = std::function<std::unique_ptr<platform::Dialogs>(platform::EventLoop&)>;
    // `commandLine` is order data (empty for none). The dialogs are Qt's
    // own unless a test brings scripted ones. The network link's addresses
    // come from the environment unless a test gives its own (free loopback
    // ports).
    explicit SetwProgram(std::string commandLine, platform::ComPortCatalogue catalogue = platform::ComPortCatalogue(),
                         const DialogsFactory& makeDialogs = nullptr,
                         std::optional<link::NetLinkConfig> netConfig = std::nullopt);
    ~SetwProgram();
    SetwProgram(const SetwProgram&) = delete;
    SetwProgram& operator=(const SetwProgram&) = delete;

    // Opens the main window (its start-up runs first).
    void show();

    // Runs, on a later turn of Qt's loop, once the program has ended (its
    // main window unloaded); qmxsetw leaves its event loop there.
    std::function<void()> onEnd;

    gui::QtLoop& loop() { return loop_; }
    Form1& form1() { return form1_; }
    gui::FormView& mainView() { return *mainView_; }
    // The view of a window by its name ("" or the main window's name: the
    // main window); nullptr for a window the program does not show.
    gui::FormView* viewOf(const std::string& window);

private:
    void reportFailure(const std::string& text);
    void endSoon();

    gui::QtLoop loop_;
    std::unique_ptr<platform::Dialogs> dialogs_;
    common::ErrorLog log_;
    app::State state_;
    platform::SerialPort comm1_{loop_};
    platform::ComPortCatalogue catalogue_;
    Form1 form1_;
    std::unique_ptr<gui::FormView> mainView_;
    std::vector<std::unique_ptr<gui::FormView>> otherViews_;
    std::vector<std::string> reported_;
    bool ending_ = false;
    // Owns the queued end: it is dropped if the program goes first.
    QObject life_;
};

}  // namespace qmx::app
