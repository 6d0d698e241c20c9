#pragma once
// The main window's shell: what happens when the window opens and closes,
// its fixed lists, the keyboard map of the whole window, the choice of the
// live reading, the clock, the progress timer, the default packet interval
// that follows a baud rate and the choice between the two A/D rate lists.
//
// The shell calls procedures of other parts of the window (the link start,
// the edit mode of the channel table, the system-parameter write, the order
// data parser). The window class plugs them in as hooks; a hook left empty
// does nothing, so the shell can be tested, and the window can run, before
// every part is there.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "common/error_log.h"
#include "mainwin/form1_controls.h"
#include "mainwin/state.h"
#include "ui/form.h"

namespace qmx::mainwin {

// The window caption: models, "settings software", version, edition.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 4;
inline constexpr int kVersionRevision = 1;
std::string MainCaption();

// The status line's invitation to start, shown at start-up and whenever the
// serial link is chosen.
inline constexpr const char* kStartPrompt = "确保接线无误后，选择通信方式，点击“开始”按钮";

// Installation settings that the start-up hands to the AQ station: the
// addresses of the two reference measuring modules. They come from the
// environment (QMXSETW_REFHOSTM, QMXSETW_REFHOSTV) when set there.
struct Form1Settings {
    std::string RefHostM = "192.168.1.201";
    std::string RefHostV = "192.168.1.202";

    using Environment = std::function<const char*(const char* name)>;
    static Form1Settings fromEnvironment(const Environment& env);
};

// The command line as the tool sees it: the program's arguments joined with
// single blanks, byte for byte (order data separates keys and values with
// the byte 0x80, which must survive untouched).
std::string JoinCommandLine(int argc, const char* const* argv);

// The other windows, in the order in which closing the main window unloads
// them; a window the program does not have is a null pointer.
struct SecondaryWindows {
    ui::Form* SlaveInfoForm = nullptr;
    ui::Form* Form_AQ = nullptr;
    ui::Form* Form_Ctrl = nullptr;
    ui::Form* Form_Resend = nullptr;
    ui::Form* Form_Resend_Slave = nullptr;
    ui::Form* Form_SM = nullptr;
    ui::Form* Form_Rongyu = nullptr;
    ui::Form* ZigBee = nullptr;
    ui::Form* ZigbeeAdvanceParam = nullptr;

    std::array<ui::Form*, 9> inUnloadOrder() const {
        return {SlaveInfoForm, Form_AQ,     Form_Ctrl, Form_Resend,       Form_Resend_Slave,
                Form_SM,       Form_Rongyu, ZigBee,    ZigbeeAdvanceParam};
    }
};

class Form1Shell {
public:
    using Proc = std::function<void()>;
    using Clock = common::ErrorLog::Clock;

    // Procedures of the other parts of the window.
    struct Hooks {
        // the link (probe of COM port n, link choice, link start)
        std::function<bool(std::int16_t port)> TestCom;
        std::function<void(int index)> optComm_Click;
        Proc StartRun_Click;
        // the order data of the command line
        std::function<void(const std::string& text)> AnalysisParam;
        // the zero/full edit mode of the channel table
        Proc ZFChange, cmdLeft_Click, cmdRight_Click, cmdZFSave_Click;
        Proc cmdSetZero_Click, cmdSetFull_Click, cmdZFCancel_Click;
        // the system-parameter write
        Proc cmdSetPara_Click;
        // runs once the main window is gone: the program ends
        Proc EndProgram;
    };

    Form1Shell(State& state, Form1Controls& f, common::ErrorLog& log, Form1Settings settings,
               std::string commandLine, Clock localNow = &common::ErrorLog::localNow);

    Hooks hooks;
    SecondaryWindows windows;

    // Connects the shell's own events: load and unload of the window, the
    // key map, the display options, the clock, the progress timer, the
    // baud-rate and filter lists and the start-up delay.
    void wire();

    // ---- start-up and closing
    void Form_Load();
    void InitialComboBox();
    void Form_Unload(int& cancel);
    // Closes the main window as its close box would; the program ends when
    // the window is gone.
    void CloseMainWindow();
    void Time2Start_Timer();

    // ---- key map, display mode, clock, progress, lists
    void Form_KeyUp(int keyCode, int shift);
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void DisTimer_Timer();
    void ProgressTimer_Timer();
    void Combo9_Click(int index);
    void ComboADFilter_Click();

    // The clock text: "yyyy年mm月dd日    hh:mm:ss".
    static std::string ClockText(const std::tm& t);

private:
    static void call(const Proc& p) {
        if (p) p();
    }

    State& st_;
    Form1Controls& f_;
    common::ErrorLog& log_;
    Form1Settings settings_;
    std::string commandLine_;
    Clock localNow_;
};

}  // namespace qmx::mainwin
