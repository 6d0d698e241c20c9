#pragma once
// The main window put together: its controls (one panel per subsystem),
// the link engine, and every subsystem registered with the link in a fixed
// order. This is the program's wiring; qmxsetw runs it under Qt, the tests
// drive it directly.
//
// A subsystem plugs in here: its object is a member, built from the
// members before it; the ports it offers are handed to the later members
// that use them at construction; its registration function is called in
// registerSubsystems() in its place, where it also subscribes to the
// events the others offer.
#include <functional>
#include <string>

#include "app/form1_controls.h"
#include "app/shell_link.h"
#include "app/state.h"
#include "aqstation/station.h"
#include "channels/channels.h"
#include "common/error_log.h"
#include "images/image_import.h"
#include "images/image_item_table.h"
#include "images/image_save.h"
#include "images/images.h"
#include "images/item_dispatcher.h"
#include "images/production.h"
#include "link/engine.h"
#include "mainwin/form1_shell.h"
#include "mainwin/meas_mode.h"
#include "mainwin/progress_bar.h"
#include "mainwin/sysinfo_view.h"
#include "mainwin/syswrite.h"
#include "pages/pages.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/serial_port.h"

namespace qmx::app {

// What the host gives the program: the loop it runs on, the dialogs, the
// error log, the state of this run and the serial port COM1.
struct Host {
    platform::EventLoop& loop;
    platform::Dialogs& dialogs;
    common::ErrorLog& log;
    app::State& state;
    platform::SerialPort& comm1;
};

// How one run is put together.
struct Options {
    // COM port n -> a device path ("" when none): the COM port catalogue in
    // the program, a fixed table in tests.
    link::ComPathFn comPath{};
    mainwin::Form1Settings settings{};
    // Order data; a non-blank line starts the link after the start-up.
    std::string commandLine{};
    mainwin::Form1Shell::Clock localNow = &common::ErrorLog::localNow;
    link::NetLinkConfig netConfig{};
    // Off, the window's load runs nothing: the window stays as designed, for
    // a host that drives one step at a time (unit rigs, the fuzz targets).
    bool startUp = true;
};

class Form1 {
public:
    Form1(const Host& host, Options options);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // The members are built in the order they are declared, each from the
    // ones above it: a member handed to another's constructor (or a port
    // it implements, or a member of it) must be declared above that one.
    // Where two subsystems answer each other, the later one is handed the
    // earlier one's port and the earlier one learns of the later one's
    // moments by subscribing to its events in registerSubsystems().
    app::Form1Controls controls;
    link::Engine link;
    // The link's procedures the shell starts.
    ShellLinkPort shellLink;
    // The main window's display mode and progress bar, which the channel
    // services and the firmware download drive.
    mainwin::MeasMode measMode;
    mainwin::ProgressBar progressBar;
    // The system information: its read, its display and its events.
    mainwin::Form1SysInfo sysinfo;
    channels::Channels channels;
    // The system information's write, with the channel boxes and writes.
    mainwin::Form1SysWrite syswrite;
    // The items of the image files and the device record, registered by
    // the subsystems that own them.
    images::ImageItemTable imageItems;
    // The image files and the order data of the command line.
    images::ItemDispatcher itemDispatcher;
    images::ImageImport imageImport;
    images::ImageSave imageSave;
    // The firmware download and the upgrade chain.
    images::Images images;
    images::Production production;
    pages::Pages pages;
    aqstation::Station station;
    // The window's start-up and closing, its key map and lists.
    mainwin::Form1Shell shell;

    // The end of the program (the exit button, the closing of the window);
    // the program hands it over.
    std::function<void()> endProgram;

    // Opens the window: its start-up runs first.
    void Show() { controls.show(); }

    // Back to the state of a new program before its start-up: every window
    // unloaded (its controls and timers as designed; the secondary windows'
    // own unload steps run, the main window's do not), the link and every
    // subsystem with nothing sent, held or awaited. The state, the serial
    // port and the log are the caller's to renew. For a host that runs one
    // window many times over (the fuzz targets), where building it anew
    // would cost more than the run.
    void resetForNewRun();

private:
    void registerSubsystems(app::State& state, common::ErrorLog& log);
    void registerImageItems(app::State& state);
};

// Enters the parameter pages' windows in the main window's list of windows.
void registerPageWindows(mainwin::SecondaryWindows& windows, pages::PageWindows& pages);

// The read-back of a whole device that the serial start and the device
// choice put on the stack, the idle poll at the bottom.
link::SeedList serialSeed();
link::SeedList netSeed();

}  // namespace qmx::app
