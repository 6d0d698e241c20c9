#pragma once
// The main window's part of the link: the rows of the system information,
// DeviceID and PD_Tag, MAC address and gateway on both links, their reply
// rows, and the window's own resets and follow-ups on the link's events.
// The program calls it first of all the registrations.
#include "link/engine.h"
#include "mainwin/form1_controls.h"
#include "mainwin/state.h"
#include "mainwin/sysinfo_view.h"
#include "mainwin/syswrite.h"

namespace qmx::mainwin {

struct MainWindowPieces {
    State& state;
    Form1Controls& controls;
    Form1SysInfo& sysinfo;
    Form1SysWrite& syswrite;
    common::ErrorLog& log;
};

void registerMainWindow(link::Engine& engine, const MainWindowPieces& parts);

}  // namespace qmx::mainwin
