#include "app/setw_program.h"

#include <QMetaObject>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gui/form1_layout.h"
#include "gui/page_windows_layout.h"
#include "gui/slave_info_layout.h"
#include "gui/station_window_layout.h"

namespace qmx::app {
namespace {

// The read/write socket takes the device's own port number on this side
// too, so a simulated device on the same machine (127.0.0.2) clashes with a
// socket bound to every address; QMXSETW_NET_ADDRESS names the one local
// address to bind instead (127.0.0.1 for the simulated device).
link::NetLinkConfig netConfigFromEnvironment() {
    link::NetLinkConfig c;
    if (const char* a = std::getenv("QMXSETW_NET_ADDRESS"); a && *a) c.serviceAddress = a;
    return c;
}

}  // namespace

SetwProgram::SetwProgram(std::string commandLine, platform::ComPortCatalogue catalogue,
                         const DialogsFactory& makeDialogs, std::optional<link::NetLinkConfig> netConfig)
    : dialogs_(makeDialogs ? makeDialogs(loop_) : std::make_unique<gui::QtDialogs>(loop_)),
      catalogue_(std::move(catalogue)),
      form1_(Host{loop_, *dialogs_, log_, state_, comm1_},
             Options{.comPath = [this](int n) { return catalogue_.pathFor(n); },
                     .settings = mainwin::Form1Settings::fromEnvironment(
                         [](const char* name) { return std::getenv(name); }),
                     .commandLine = std::move(commandLine),
                     .netConfig = netConfig ? *std::move(netConfig) : netConfigFromEnvironment()}) {
    form1_.endProgram = [this] { endSoon(); };
    loop_.setErrorHandler([this](const std::string& what) { reportFailure(what); });
    gui::setErrorReporter([this](const std::string& what) { reportFailure(what); });

    const auto layout = gui::form1Layout([this](int n) { return catalogue_.pathFor(n); });
    mainView_ = std::make_unique<gui::FormView>(form1_.controls, &layout);
    QObject::connect(mainView_.get(), &gui::FormView::unloaded, &life_, [this] { endSoon(); });
    form1_.controls.bringIntoView = [this](const ui::Control& c) { mainView_->bringIntoView(c); };
    // Every other window the main window knows, by its own layout or, for
    // a window without one, by its frames.
    const auto stationLayout = gui::stationWindowLayout();
    const auto slaveInfo = gui::slaveInfoLayout();
    const auto& w = form1_.shell.windows;
    for (ui::Form* f : w.inUnloadOrder()) {
        if (!f) continue;
        if (f->name() == "Form_AQ" || f == w.SlaveInfoForm) {
            const gui::layout::WindowLayout* own = f == w.SlaveInfoForm ? &slaveInfo : &stationLayout;
            otherViews_.push_back(std::make_unique<gui::FormView>(*f, own));
            continue;
        }
        const auto own = gui::pageWindowLayout(f->name());
        otherViews_.push_back(std::make_unique<gui::FormView>(*f, own ? &*own : nullptr));
    }
    // Each window is the dialog of the one that opens it; the main window's
    // status line, where the pages report, stays in sight where there is room.
    QWidget* statusLine = mainView_->widgetFor("Text2");
    for (auto& v : otherViews_) {
        const std::string& name = v->form().name();
        if (name == "Form_Resend_Slave")
            v->setOpener(viewOf("Form_Resend"));
        else if (name == "ZigbeeAdvanceParam")
            v->setOpener(viewOf("ZigBee"));
        else
            v->setOpener(mainView_.get(), statusLine);
    }
    // The forwarding table's entries stand on two tabs: a box its write
    // refuses turns its tab to the front.
    if (gui::FormView* v = viewOf(form1_.pages.windows.resend.name()))
        form1_.pages.windows.resend.bringIntoView = [v](const ui::Control& c) { v->bringIntoView(c); };
    // The ZigBee page's dialog runs modal in its window.
    form1_.pages.windows.zigbee.runModal = [this](ui::Form& dialog) {
        if (gui::FormView* v = viewOf(dialog.name())) v->execModal();
    };
}

gui::FormView* SetwProgram::viewOf(const std::string& window) {
    if (window.empty() || window == mainView_->form().name()) return mainView_.get();
    for (auto& v : otherViews_)
        if (v->form().name() == window) return v.get();
    return nullptr;
}

SetwProgram::~SetwProgram() {
    form1_.pages.windows.zigbee.runModal = nullptr;
    form1_.pages.windows.resend.bringIntoView = nullptr;
    otherViews_.clear();
    form1_.controls.bringIntoView = nullptr;
    mainView_.reset();
    gui::setErrorReporter(nullptr);
}

void SetwProgram::show() { form1_.Show(); }

void SetwProgram::endSoon() {
    // Once, though both the window's unload and its end procedure say so.
    if (ending_) return;
    ending_ = true;
    // Queued: the handler that ends the program finishes first.
    QMetaObject::invokeMethod(
        &life_,
        [this] {
            if (onEnd) onEnd();
        },
        Qt::QueuedConnection);
}

void SetwProgram::reportFailure(const std::string& text) {
    std::fprintf(stderr, "qmxsetw: %s\n", text.c_str());
    // Said once on screen; a failure that repeats every tick is not
    // allowed to bury the window under boxes.
    if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
    reported_.push_back(text);
    dialogs_->message({"程序内部错误: " + text, "", platform::MessageButtons::Ok, platform::MessageIcon::Critical});
}

}  // namespace qmx::app
