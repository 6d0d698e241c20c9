#pragma once
// The link's controls on the main window: the link choice, the port and
// device lists, start, stop, pause and exit, the status line, the two
// counters and the link's timers. The main window composes this panel with
// the other subsystems' panels; the link sees only these.
//
// A panel is built inside its window's constructor (the window passes
// itself), before the window ends its design; its constructor sets the
// design values of its controls.
#include "platform/event_loop.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer_control.h"

namespace qmx::link {

struct LinkPanel {
    LinkPanel(ui::Form& form, platform::EventLoop& loop) : form_(form), loop_(loop) {
        fraComm.setCaption("通信方式");
        optComm[0].setCaption("串行通信");
        optComm[1].setCaption("网络通信");
        ComPort.setVisible(false);
        ComPort.setEnabled(false);
        cmbDevice.setVisible(false);  // shown by the first device announcement
        StartRun.setCaption("通讯开始");
        cmdStop.setCaption("停止通讯");
        cmdStop.setEnabled(false);
        cmdPause.setCaption("暂停");
        cmdPause.setEnabled(false);
        cmdESC.setCaption("退出(ESC)");
        Text3.setText("0");
        Text4.setText("0");
        // "No interval" is 0, which never ticks.
        Timer1.setInterval(0);
        Timer1.setEnabled(false);
        Timer2.setInterval(20000);
        Timer2.setEnabled(false);
        timMscon.setInterval(0);
        timMscon.setEnabled(false);
        timCheckDevice.setInterval(10000);
        timCheckDevice.setEnabled(false);
        Sleep_Timer.setInterval(1000);
        Sleep_Timer.setEnabled(false);
    }
    LinkPanel(const LinkPanel&) = delete;
    LinkPanel& operator=(const LinkPanel&) = delete;

    ui::Form& window() { return form_; }

private:
    ui::Form& form_;
    platform::EventLoop& loop_;

public:
    ui::Frame fraComm{form_, "fraComm"};
    ui::ControlArray<ui::OptionButton> optComm{fraComm, "optComm", 2};
    ui::ComboBox ComPort{form_, "ComPort"};
    ui::ComboBox cmbDevice{form_, "cmbDevice"};
    ui::CommandButton StartRun{form_, "StartRun"};
    ui::CommandButton cmdStop{form_, "cmdStop"};
    ui::CommandButton cmdPause{form_, "cmdPause"};
    ui::CommandButton cmdESC{form_, "cmdESC"};
    ui::TextBox Text2{form_, "Text2"};  // status line
    ui::TextBox Text3{form_, "Text3"};  // receive-watchdog expiries
    ui::TextBox Text4{form_, "Text4"};  // replies received

    ui::Timer Timer1{form_, "Timer1", loop_};                  // job pump
    ui::Timer Timer2{form_, "Timer2", loop_};                  // reply time-out
    ui::Timer timMscon{form_, "timMscon", loop_};              // receive watchdog
    ui::Timer timCheckDevice{form_, "timCheckDevice", loop_};  // device presence
    ui::Timer Sleep_Timer{form_, "Sleep_Timer", loop_};        // timed pause (Sleeping)
};

}  // namespace qmx::link
