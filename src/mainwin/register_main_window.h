#pragma once
// The main window's part of the link: the rows of the system information,
// DeviceID and PD_Tag, MAC address and gateway on both links, their reply
// rows, and the window's own resets and follow-ups on the link's events.
// The program calls it first of all the registrations.
#include "link/engine.h"
#include "mainwin/main_state.h"
#include "mainwin/shell_panel.h"
#include "mainwin/sysinfo_panel.h"
#include "mainwin/sysinfo_view.h"
#include "mainwin/syswrite.h"

namespace qmx::mainwin {

// The main window's own parts.
struct MainWindowParts {
    MainState& state;
    ShellPanel& shellPanel;
    SysInfoPanel& sysinfoPanel;
    Form1SysInfo& sysinfo;
    Form1SysWrite& syswrite;
    common::ErrorLog& log;
};

void registerMainWindow(link::Engine& engine, const MainWindowParts& parts);

}  // namespace qmx::mainwin
