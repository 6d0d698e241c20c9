/*
 * Puts the main window together and wires it for one run. The constructor builds the members in
 * their declaration order, each from the host's loop, state, dialogs, log and COM1 port and from
 * the members built before it. Its body then wires the link, registers the image items and the
 * subsystems, gives the link its serial and network read-back lists, and wires the remaining
 * subsystems, ending with the shell. resetForNewRun returns every window and subsystem to its
 * state before start-up, so that one Form1 can serve many runs.
 */
#include "app/form1.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "aqstation/image_items.h"
#include "channels/jobs_port.h"
#include "channels/image_items.h"
#include "mainwin/image_items.h"
#include "mainwin/register_main_window.h"
#include "mainwin/jobs_port.h"
#include "pages/jobs_port.h"

namespace qmx::app {

namespace {

// The folder of the running executable ("" when the system does not say).
std::string programFolder() {
    std::error_code ec;
    // The link at /proc/self/exe names the running executable, and its parent is the folder. This
    // is the error_code overload, so a failure returns the empty string and does not throw.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

// C++ initialises members in declaration order, not in the order of this list, so each object
// handed to a constructor here must be declared above its user in the header. o.comPath is passed
// to link and later moved into images; link is declared first, so it still sees the function
// intact. imageItems is default-built before itemDispatcher and imageImport receive it.
Form1::Form1(const Host& host, Options o)
    : controls(host.loop),
      link(host.loop, host.state, controls, host.dialogs, host.log, host.comm1, o.comPath, std::move(o.netConfig)),
      shellLink(link),
      measMode(host.state, controls),
      progressBar(controls),
      sysinfo(link, host.state, controls, controls, host.dialogs, host.log),
      channels(link, controls, host.state, host.state.SysInfo, host.log,
               channels::ChannelPorts{measMode, sysinfo, progressBar, o.localNow}),
      syswrite(link, host.state, controls, controls, host.dialogs, host.log, channels, channels.aq()),
      itemDispatcher(link, imageItems, host.log),
      imageImport(link, controls, host.log, itemDispatcher, imageItems, host.state.SysInfo, syswrite, channels,
                  channels.aq()),
      imageSave(link, controls, imageItems, host.log),
      images(link, controls, host.state, progressBar, host.log, host.state.SysInfo, std::move(o.comPath),
             programFolder()),
      production(link, controls, host.state, host.log, imageImport, images, imageItems, host.state.SysInfo,
                 o.localNow),
      pages(link, controls, host.state, images, sysinfo, host.log),
      station(link, controls, host.state, channels.outputRecords()),
      shell(host.state, controls, host.state, controls, controls, host.log, {shellLink, channels, production, station},
            std::move(o.settings), std::move(o.commandLine), o.localNow) {
    auto& state = host.state;
    auto& log = host.log;
    link.wire();
    registerImageItems(state);
    registerSubsystems(state, log);
    link.setSerialSeed(serialSeed());
    link.setNetSeed(netSeed());
    // The lambda reads endProgram when it is called, so the host can set endProgram after
    // construction. A call made while endProgram is still empty throws the link's notBuiltFailure
    // for EndProgram.
    link.endProgram = [this] {
        if (!endProgram) throw link::notBuiltFailure("EndProgram");
        endProgram();
    };

    sysinfo.wire();
    syswrite.wire();
    // The slave page, the parameter pages' windows and the AQ station's form all enter the shell's
    // window list before shell.wire(), the last step.
    shell.windows.SlaveInfoForm = &pages.slaves.page();
    station.followSerialNumber(sysinfo);
    registerPageWindows(shell.windows, pages.windows);
    // Unlike the link's hook, the shell's hook does nothing while no endProgram is set.
    shell.endProgram = [this] {
        if (endProgram) endProgram();
    };
    shell.windows.Form_AQ = &station.form();
    shell.wire();
    // With startUp off, clearing onLoad leaves Show() with no start-up to run, so the controls
    // stay as designed.
    if (!o.startUp) controls.onLoad = nullptr;
}

void Form1::resetForNewRun() {
    // Null entries are window slots that were never filled, and they are skipped.
    for (ui::Form* w : shell.windows.inUnloadOrder())
        if (w) w->unload();
    link.resetForNewRun();
    channels.resetForNewRun();
    syswrite.resetForNewRun();
    pages.slaves.resetForNewRun();
    station.resetForNewRun();
    // onUnload is detached while the controls unload, so the main window's own unload steps do not
    // run. It is then put back for the next run.
    auto onUnload = std::exchange(controls.onUnload, nullptr);
    controls.unload();
    controls.onUnload = std::move(onUnload);
}

// The order of the registrations is the order in which each event's
// subscribers run: the main window first, then the channel services, the
// parameter pages, the images and firmware, the AQ station. Each subsystem
// subscribes here to the events of the others it follows.
void Form1::registerSubsystems(app::State& state, common::ErrorLog& log) {
    mainwin::registerMainWindow(link, {state, controls, controls, sysinfo, syswrite, log});
    channels::registerChannels(link, channels, sysinfo.events());
    pages::registerPages(link, pages, sysinfo.events());
    images::registerImages(link, images, pages.stored.defaults(), sysinfo.events());
    images::registerProduction(link, production, images);
    aqstation::registerStation(link, station, sysinfo.events());
}

// Each subsystem registers the items of its own controls and variables;
// the places they give fix the order of the files.
void Form1::registerImageItems(app::State& state) {
    mainwin::registerMainWindowImageItems(imageItems, controls);
    channels::registerChannelsImageItems(imageItems, controls, state, state.SysInfo);
    aqstation::registerStationImageItems(imageItems, state);
}

// The parameter pages join the windows that the main window unloads when
// it closes and that the front end draws.
void registerPageWindows(mainwin::SecondaryWindows& w, pages::PageWindows& p) {
    w.Form_Ctrl = &p.ctrl;
    w.Form_SM = &p.sm;
    w.Form_Resend = &p.resend;
    w.Form_Resend_Slave = &p.resendSlave;
    w.Form_Rongyu = &p.rongyu;
    w.ZigBee = &p.zigbee;
    w.ZigbeeAdvanceParam = &p.zigbeeAdvance;
}

link::SeedList serialSeed() {
    using namespace channels;
    // The first entry is the circular read. The list after it holds the one-off reads, drawn from
    // the parameter pages, the channel services and the main window.
    return {JOB_CIRCULAR_READ,
            {pages::JOB_READ_PROFIBUS, JOB_READ_AI_WARNING, JOB_READ_AQ_TYPE, mainwin::JOB_READ_MAC,
             mainwin::JOB_READ_NETGATE, JOB_READ_PRJVAL, JOB_READ_FULL, JOB_READ_ZERO, JOB_READ_LIGHT_STATE,
             JOB_READ_CLOCK, mainwin::JOB_READ_SYSINFO, mainwin::JOB_READ_PDTAG, JOB_READ_LEI_CHECK,
             pages::JOB_READ_ZIGBEE}};
}

link::SeedList netSeed() {
    using namespace channels;
    // This is the network counterpart of serialSeed, using the NET_ job ids. It has a weekday
    // read, has no Profibus read, and orders its reads differently.
    return {NET_JOB_CIRCULAR_READ,
            {NET_JOB_READ_AI_WARNING, NET_JOB_READ_PRJVAL, NET_JOB_READ_AQ_TYPE, mainwin::NET_JOB_READ_MAC,
             mainwin::NET_JOB_READ_NETGATE, NET_JOB_READ_FULL, NET_JOB_READ_LIGHT_STATE, NET_JOB_READ_CLOCK,
             NET_JOB_READ_WEEKDAY, NET_JOB_READ_ZERO, mainwin::NET_JOB_READ_SYSINFO, mainwin::NET_JOB_READ_PDTAG,
             NET_JOB_READ_LEI_CHECK, pages::NET_JOB_READ_ZIGBEE}};
}

}  // namespace qmx::app
