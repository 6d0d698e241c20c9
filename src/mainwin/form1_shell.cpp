/*
 * Runs the main window's start-up, closing, key map, display options, clock, progress timer and
 * list-driven defaults. Form_Load sets every part's start-up state through the ports and fills the
 * fixed lists, and a non-blank command line arms a one-shot timer that clicks Start. Closing
 * unloads the secondary windows and, when the main window is really gone, calls `endProgram`. The
 * hooks take effect only after `wire()` connects them to the window's and panels' events.
 */
#include "mainwin/form1_shell.h"

#include <arpa/inet.h>

#include <cstdio>
#include <string>

#include "common/text.h"
#include "ui/keys.h"

namespace qmx::mainwin {

namespace {

void fill(ui::ComboBox& list, std::initializer_list<const char*> items) {
    for (const char* item : items) list.addItem(item);
}

// The station's sockets take the reference modules' addresses as they are:
// one that is not a dotted IPv4 address is logged and the default kept.
std::string checkedRefHost(common::ErrorLog& log, const std::string& value, const std::string& fallback) {
    // inet_pton returns 1 only for a full dotted-decimal IPv4 text; a host name, a blank text or a
    // part above 255 returns otherwise and takes the fallback.
    in_addr a{};
    if (::inet_pton(AF_INET, value.c_str(), &a) == 1) return value;
    log.append(common::LogFile::Main, "Form_Load(Form1)", "参考模块地址不是 IPv4 地址: " + value);
    return fallback;
}

}  // namespace

std::string MainCaption() {
    return "KVR5ADQ,KVR5AAQ,KVR5000,KVR4000,ZNB5000,HWT50DQ,ZNB4000设置软件 V" + std::to_string(kVersionMajor) +
           "." + std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision) + " (用户版)";
}

// A variable that is unset or set to an empty text leaves the default in place.
Form1Settings Form1Settings::fromEnvironment(const Environment& env) {
    Form1Settings s;
    if (const char* m = env("QMXSETW_REFHOSTM"); m && *m) s.RefHostM = m;
    if (const char* v = env("QMXSETW_REFHOSTV"); v && *v) s.RefHostV = v;
    return s;
}

// Starts at 1 to leave out the program's own name; no quoting is added, so arguments {"prog", "a",
// "b c"} give "a b c".
std::string JoinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

Form1Shell::Form1Shell(link::LinkState& linkState, link::LinkPanel& linkPanel, MainState& state, ShellPanel& panel,
                       SysInfoPanel& sysinfo, common::ErrorLog& log, ShellPorts ports, Form1Settings settings,
                       std::string commandLine, Clock localNow)
    : ls_(linkState),
      lp_(linkPanel),
      st_(state),
      f_(panel),
      sys_(sysinfo),
      form_(panel.mainWindow()),
      log_(log),
      ports_(ports),
      settings_(std::move(settings)),
      commandLine_(std::move(commandLine)),
      localNow_(std::move(localNow)) {}

void Form1Shell::wire() {
    // Must run before the window loads, or Form_Load never runs.
    form_.onLoad = [this] { Form_Load(); };
    form_.onUnload = [this](int& cancel) { Form_Unload(cancel); };
    form_.onKeyUp = [this](int keyCode, int shift) { Form_KeyUp(keyCode, shift); };
    // The channel table's enter button goes through the same key path as the Return key, so both
    // change the zero/full entry.
    ports_.channels.onEnterButton([this] { Form_KeyUp(ui::KeyReturn, 0); });
    lp_.optComm.wire(&ui::OptionButton::onClick, [this](int i) { ports_.link.optComm_Click(i); });
    f_.Option1.onClick = [this] { Option1_Click(); };
    f_.Option2.onClick = [this] { Option2_Click(); };
    f_.Option3.onClick = [this] { Option3_Click(); };
    f_.DisTimer.onTimer = [this] { DisTimer_Timer(); };
    f_.ProgressTimer.onTimer = [this] { ProgressTimer_Timer(); };
    sys_.Combo9.wire(&ui::ComboBox::onClick, [this](int i) { Combo9_Click(i); });
    sys_.ComboADFilter.onClick = [this] { ComboADFilter_Click(); };
    f_.Time2Start.onTimer = [this] { Time2Start_Timer(); };
}

// ---------------------------------------------------------------- start-up

void Form1Shell::Form_Load() {
    common::guarded(log_, "Form_Load(Form1)", [&] {
        ports_.station.stationClosed();
        form_.setCaption(MainCaption());

        // this edition: no AQ station, no production service
        ports_.station.hideStationButton();
        ports_.order.hideProductionButtons();

        // A default-built Form1Settings gives each module's built-in address, so a bad value falls
        // back to its own default, not the other module's.
        const std::string hostM = checkedRefHost(log_, settings_.RefHostM, Form1Settings{}.RefHostM);
        const std::string hostV = checkedRefHost(log_, settings_.RefHostV, Form1Settings{}.RefHostV);
        ports_.station.setReferenceHosts(hostM, hostV);
        ls_.PollInterval = 300;
        ports_.station.setReadRepeat(4);
        ports_.order.resetOrder();

        // Only the clock timer runs at start-up; the link's timers stay off.
        lp_.timMscon.setEnabled(false);
        lp_.Timer1.setEnabled(false);
        f_.DisTimer.setEnabled(true);
        lp_.Timer2.setEnabled(false);

        f_.Option1.setEnabled(false);
        f_.Option2.setEnabled(false);
        f_.Option3.setEnabled(false);
        ports_.channels.lockCalibration();

        // The port index is reset before InitialComboBox, which selects the first port found.
        ls_.ComPortIndex = 0;
        InitialComboBox();

        // raises the link choice (serial)
        lp_.optComm[0].setValue(true);

        sys_.ComboADRate.setEnabled(false);
        sys_.ComboADRate.setVisible(false);
        sys_.ComboADRate1.setEnabled(false);
        sys_.ComboADRate1.setVisible(false);

        // Option1 checked with MeasMode 0 matches what Option1_Click sets.
        f_.Option1.setValue(true);
        f_.Option2.setValue(false);
        f_.Option3.setValue(false);
        st_.MeasMode = 0;
        ports_.channels.startUpReset();

        sys_.ComboCold.setEnabled(false);

        lp_.Text2.setFontBold(true);
        lp_.Text2.setText(kStartPrompt);

        sys_.Text_ErrorTimeComm2.setText("10");
        sys_.Text_InterTimeComm2.setText("100");
        sys_.Text_WaitTimeComm2.setText("1000");

        ports_.order.setOrderText(commandLine_);
        // A command line of blanks only runs neither the order parser nor the delayed start.
        if (!common::trimBlanks(commandLine_).empty()) {
            ports_.order.analyseOrderText();
            // Time2Start fires once and clicks Start as a user would.
            f_.Time2Start.setEnabled(true);
        }
    });
}

void Form1Shell::InitialComboBox() {
    common::guarded(log_, "InitialComboBox(Form1)", [&] {
        // Probes COM1 to COM16 and lists only the ports TestCom accepts; the first is selected
        // only when any answered.
        for (std::int16_t n = 1; n <= 16; ++n) {
            if (ports_.link.TestCom(n)) lp_.ComPort.addItem("COM" + std::to_string(n));
        }
        if (lp_.ComPort.listCount() > 0) lp_.ComPort.setListIndex(0);

        fill(sys_.ComboCold, {"NO", "YES"});
        // The item index is the sensor-type code the device stores.
        static constexpr const char* kSensors[26] = {
            "A/D", "V",  "I",  "PT01",  "J",    "E",      "N",      "T",     "W",   "R",    "S",   "B",   "K",
            "PT100", "Cu50", "Cu100", "0~50mv", "Ni120", "R470K", "BA1", "EA", "空", "PT1000", "NTC", "0~5V", "0~20mA"};
        ports_.channels.fillSensorLists(kSensors);
        fill(sys_.ComboADRate, {"101.1Hz 90/105ms", "84.5Hz 106/125ms", "61.6Hz 140/170ms", "30Hz 300/350ms",
                              "15Hz 600/700ms", "7.75Hz 1.2/1.4s", "3.76Hz 2.4/2.8s", "1.88Hz 4.8/5.6s"});
        fill(sys_.ComboADRate1, {"101.1Hz 360/420ms", "84.5Hz 426/498ms", "61.6Hz 584/682ms", "30Hz 1.2/1.4s",
                               "15Hz 2.4/2.8s", "7.75Hz 4.8/5.6s", "3.76Hz 9.6/11.2s", "1.88Hz 19.2/22.4s"});

        static constexpr const char* kWeekDays[7] = {"一", "二", "三", "四", "五", "六", "日"};
        ports_.channels.fillWeekDays(kWeekDays);
        fill(sys_.ComboADFilter, {"不滤波", "滤波"});
        for (int p = 0; p < 2; ++p) {
            // The master/slave lists are emptied before filling; the other lists are filled as
            // they stand.
            sys_.ComboMS[p].clear();
            fill(sys_.ComboMS[p], {"从", "主"});
        }

        for (int p = 0; p < 2; ++p) {
            fill(sys_.Combo6[p], {"无校验", "奇校验", "偶校验", "Space校验", "Mark校验"});
            fill(sys_.Combo7[p], {"8位", "7位"});
            fill(sys_.Combo8[p], {"1位", "2位"});
            fill(sys_.Combo9[p], {"1200bps", "2400bps", "4800bps", "9600bps", "19200bps", "38400bps", "57600bps",
                                "115200bps", "500K bps", "1M bps"});
            // The image import matches these texts as they stand.
            fill(sys_.Combo10[p], {"Debug", "ModbusRTU", "ModbusASII", "Adam", "Panasoic", "S7-200", "OMRON"});
        }
    });
}

void Form1Shell::Form_Unload(int& /*cancel*/) {
    // Null entries and windows not loaded are skipped; `cancel` is never set, so closing is not
    // refused here.
    for (ui::Form* w : windows.inUnloadOrder()) {
        if (w && w->loaded()) w->unload();
    }
}

void Form1Shell::CloseMainWindow() {
    // The program ends only when the unload succeeded and the window is no longer loaded; a
    // refused unload leaves it running.
    if (form_.unload() && !form_.loaded()) call(endProgram);
}

// The guard's destructor turns the timer off on every way out, including a throwing Start handler.
void Form1Shell::Time2Start_Timer() {
    // Once only, even when the start fails.
    struct StopAfter {
        ui::Timer& t;
        ~StopAfter() { t.setEnabled(false); }
    } stop{f_.Time2Start};
    // as the link's start button
    call(lp_.StartRun.onClick);
}

// ------------------------------------------------------------------ shell

void Form1Shell::Form_KeyUp(int keyCode, int /*shift*/) {
    common::guarded(log_, "Form_KeyUp(Form1)", [&] {
        channels::ShellPort& zf = ports_.channels;
        switch (keyCode) {
        case ui::KeyReturn: zf.ZFChange(); break;
        case ui::KeyLeft: zf.cmdLeft_Click(); break;
        case ui::KeyRight: zf.cmdRight_Click(); break;
        case ui::KeyF2:
            // F2 saves only in zero/full modes 1 and 2.
            if (zf.zeroFullMode() == 1 || zf.zeroFullMode() == 2) zf.cmdZFSave_Click();
            break;
        case ui::KeyF4: Option1_Click(); break;
        case ui::KeyF5: Option2_Click(); break;
        case ui::KeyF6: Option3_Click(); break;
        // the system-parameter write, as its button
        case ui::KeyF7: call(sys_.cmdSetPara.onClick); break;
        case ui::KeyF8: zf.cmdSetZero_Click(); break;
        case ui::KeyF9: zf.cmdSetFull_Click(); break;
        case ui::KeyEscape:
            // Escape first leaves a zero/full edit; only with mode 0 does it close the window.
            if (zf.zeroFullMode() != 0)
                zf.cmdZFCancel_Click();
            else
                CloseMainWindow();
            break;
        default: break;
        }
    });
}

// Each option sets its own check and MeasMode: Option1 gives 0, Option2 gives 1, Option3 gives 2.
void Form1Shell::Option1_Click() {
    f_.Option1.setValue(true);
    st_.MeasMode = 0;
}

void Form1Shell::Option2_Click() {
    f_.Option2.setValue(true);
    st_.MeasMode = 1;
}

void Form1Shell::Option3_Click() {
    f_.Option3.setValue(true);
    st_.MeasMode = 2;
}

std::string Form1Shell::ClockText(const std::tm& t) {
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1; a tm_mon of 0 shows as
    // "01".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d年%02d月%02d日    %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

void Form1Shell::DisTimer_Timer() { f_.NowDis.setCaption(ClockText(localNow_())); }

void Form1Shell::ProgressTimer_Timer() {
    // Steps the bar by one while below its maximum; at or past it (max 10, value 10) the value is
    // clamped, bar and label hidden and the timer stopped.
    if (f_.ProgressBar.max() > f_.ProgressBar.value()) {
        ProgressStep(f_, 1);
    } else {
        f_.ProgressBar.setValue(f_.ProgressBar.max());
        f_.ProgressBar.setVisible(false);
        f_.lb_ProgProc.setVisible(false);
        f_.ProgressTimer.setEnabled(false);
    }
}

void Form1Shell::Combo9_Click(int index) {
    // Slower lines need a longer gap between packets.
    const char* gap = "2";
    // List indices 0 to 3 are 1200 to 9600 bps and get 32, 16, 8 and 4; the gap halves as the rate
    // doubles, so choosing 4800 bps (index 2) writes "8". Faster rates and no selection keep "2".
    switch (sys_.Combo9[index].listIndex()) {
    case 0: gap = "32"; break;
    case 1: gap = "16"; break;
    case 2: gap = "8"; break;
    case 3: gap = "4"; break;
    default: break;
    }
    sys_.txt_RSDataTime[index].setText(gap);
}

void Form1Shell::ComboADFilter_Click() {
    common::guarded(log_, "ComboADFilter_Click(Form1)", [&] {
        // Index 0 (no filter) shows ComboADRate, index 1 (filter) shows ComboADRate1; no selection
        // leaves both as they are.
        switch (sys_.ComboADFilter.listIndex()) {
        case 0:
            sys_.ComboADRate.setEnabled(true);
            sys_.ComboADRate.setVisible(true);
            sys_.ComboADRate1.setEnabled(false);
            sys_.ComboADRate1.setVisible(false);
            break;
        case 1:
            sys_.ComboADRate1.setEnabled(true);
            sys_.ComboADRate1.setVisible(true);
            sys_.ComboADRate.setEnabled(false);
            sys_.ComboADRate.setVisible(false);
            break;
        default: break;
        }
    });
}

}  // namespace qmx::mainwin
