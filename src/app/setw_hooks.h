#pragma once
// Scripted runs of qmxsetw, for pictures of its windows and for reaching
// what the window keeps disabled or hidden: steps run at given times, and
// a picture taken once the window has settled. Read from the environment,
// since the command line belongs to the order data.
//
// QMXSETW_SCREENSHOT_STEPS runs steps, each at its time in ms after the
// start, separated by ";", with or without a picture: "ms:Window.control"
// runs the control's procedure as the program's code would call it, even
// for a hidden or disabled control (a button's click, an option selected,
// a check box toggled, a list's first item chosen; "AutoManual(1)" names
// an element); "ms:yes" and "ms:no" answer the message box that is open;
// "ms:import=<file>" loads an image file into the window as "导入参数"
// does. Without a picture the program runs on as usual after the steps.
//
// QMXSETW_SCREENSHOT=file.png saves a picture of the main window once it
// has settled (QMXSETW_SCREENSHOT_DELAY ms, default 2000) and ends the
// program; these belong to the picture and act only with it:
// QMXSETW_SCREENSHOT_PRESS names buttons to press first, separated by
// blanks or commas, the first after 300 ms and each further one of the
// main window 2.5 s later so that what the one before started has
// answered, an element of a control array as name(index) ("optComm(1)
// StartRun": the network link started; "StartRun bt_CheckRAM"); a button
// of another window as Window.name ("Form_Resend.bt_resendSlave", the
// window opened first when it is not), pressed 1.5 s after the one before
// so that the window's read has come back.
// QMXSETW_SCREENSHOT_DEVICE=address picks that device from the device list
// once it is announced.
// QMXSETW_SCREENSHOT_WINDOW=Form_Ctrl pictures that window instead of the
// main window. QMXSETW_SCREENSHOT_TAB picks the page: unset, the page in
// view as the window left it; a page's title or number (1 for the first),
// that page; "all", the page in view as file.png and then every page as
// file-1.png, file-2.png, ...
// QMXSETW_SCREENSHOT_PROGRESS=n/max shows the progress bar at step n of
// max before the picture (the firmware download's bar, say).
// QMXSETW_SCREENSHOT_KEYS="119,39" releases those keys (codes, comma
// separated) on the main window one after the other, starting
// QMXSETW_SCREENSHOT_KEYS_AT ms after the start (default 4000).
// QMXSETW_SCREENSHOT_TYPE="box(i)=text;..." types into the boxes of the
// window pictured (or picks from its lists) as the user would, just before
// the picture.
#include <functional>
#include <string>

namespace qmx::app {

class SetwProgram;

struct SetwHooks {
    std::string steps;
    // The picture; the rest of the fields act only with it.
    std::string picture;
    int delayMs = 2000;
    std::string presses;
    std::string device;
    std::string keys;
    int keysAtMs = 4000;
    std::string tab;
    std::string progress;
    std::string window;
    std::string typed;

    using Environment = std::function<const char*(const char*)>;
    static SetwHooks fromEnvironment(const Environment& env);
};

// Schedules the hooks on Qt's loop. `done` gets the exit code once the
// picture is taken (0: every file saved); without a picture it is never
// called.
void scheduleHooks(SetwProgram& program, const SetwHooks& hooks, std::function<void(int)> done);

}  // namespace qmx::app
