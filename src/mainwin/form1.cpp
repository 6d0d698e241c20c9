/*
 * Builds the main window: its controls first, then each part over them, in member order, since
 * each part takes the controls and some take parts built before them (syswrite takes the link, net
 * takes the link and both sockets). The constructor body then wires each part to the controls and
 * to the others, and fills the shell's hooks before the shell is wired last.
 */
#include "mainwin/form1.h"

#include <utility>

namespace qmx::mainwin {

Form1::Form1(platform::EventLoop& loop, platform::Dialogs& dialogs, common::ErrorLog& log, common::State& state,
             platform::SerialPort& comm1, link::LinkServices& services, link::ComPathFn comPath,
             Form1Settings settings, std::string commandLine, Form1Shell::Clock localNow,
             link::NetLinkConfig netConfig)
    : controls(loop),
      link(state, controls, dialogs, log, comm1, services, std::move(comPath)),
      shell(state, controls, log, std::move(settings), std::move(commandLine), std::move(localNow)),
      sysinfo(state, controls, dialogs, log),
      syswrite(state, controls, dialogs, log, link),
      wsckDeviceQuery(loop),
      wsckR_W(loop),
      net(loop, state, controls, dialogs, log, link, services, wsckDeviceQuery, wsckR_W, std::move(netConfig)) {
    link.wire();
    net.wire();
    sysinfo.wire(services, link);
    syswrite.wire(services);
    // Set only after both net and sysinfo are wired, so a system-parameter distribution from the
    // network runs the system-information view's own procedure.
    net.hooks.DistributeSysParam = [this] { sysinfo.DistributeSysParam(); };
    syswrite.wireNetwork(net);

    auto& h = shell.hooks;
    h.TestCom = [this](std::int16_t port) { return link.TestCom(port); };
    h.optComm_Click = [this](int index) { link.optComm_Click(index); };
    // The start-up delay starts the link as the button does, with
    // everything the parts hang on the button.
    h.StartRun_Click = [this] {
        if (controls.StartRun.onClick) controls.StartRun.onClick();
    };
    h.cmdSetPara_Click = [this] { syswrite.cmdSetPara_Click(); };
    // `services` is a reference parameter, so the hook reaches the caller's object; that object
    // must outlive the window.
    h.EndProgram = [&services] {
        if (services.EndProgram) services.EndProgram();
    };
    shell.wire();
}

}  // namespace qmx::mainwin
