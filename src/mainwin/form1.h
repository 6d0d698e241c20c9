#pragma once
// The main window: its controls, and the parts that work on them (the
// serial link, the shell of start-up, keys, clock and progress, the system
// information and its write-back), wired to the controls' events and to each other. Parts that are not built yet
// leave their hooks empty; see Form1Shell::Hooks.
#include <string>

#include "common/error_log.h"
#include "common/form1_controls.h"
#include "common/state.h"
#include "link/form1_link.h"
#include "link/net_link.h"
#include "link/services.h"
#include "mainwin/form1_shell.h"
#include "mainwin/sysinfo_view.h"
#include "mainwin/syswrite.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/serial_port.h"
#include "platform/udp_socket.h"

namespace qmx::mainwin {

class Form1 {
public:
    // `comPath` maps COM port n to a device path ("" when none): the COM
    // port catalogue in the program, a fixed table in tests.
    Form1(platform::EventLoop& loop, platform::Dialogs& dialogs, common::ErrorLog& log, common::State& state,
          platform::SerialPort& comm1, link::LinkServices& services, link::ComPathFn comPath,
          Form1Settings settings, std::string commandLine,
          Form1Shell::Clock localNow = &common::ErrorLog::localNow, link::NetLinkConfig netConfig = {});
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    common::Form1Controls controls;
    link::Form1Link link;
    Form1Shell shell;
    Form1SysInfo sysinfo;
    Form1SysWrite syswrite;
    // The network link: the discovery socket, the read/write socket and
    // what works on them.
    platform::UdpSocket wsckDeviceQuery;
    platform::UdpSocket wsckR_W;
    link::NetLink net;

    // Opens the window: its start-up runs first.
    void Show() { controls.show(); }
};

}  // namespace qmx::mainwin
