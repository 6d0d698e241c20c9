#pragma once
// The main window's shell: what happens when the window opens and closes,
// its fixed lists, the keyboard map of the whole window, the choice of the
// live reading, the clock, the progress timer, the default packet interval
// that follows a baud rate and the choice between the two A/D rate lists.
//
// The shell starts procedures of other parts of the window (the link
// choice, the edit mode of the channel table, the order data parser) and
// sets their start-up values through their ports, given at construction;
// the link's start and the system-parameter write it runs as their buttons'
// handlers, as a click would.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "aqstation/settings_port.h"
#include "channels/shell_port.h"
#include "common/error_log.h"
#include "images/order_port.h"
#include "link/link_panel.h"
#include "link/link_state.h"
#include "mainwin/main_state.h"
#include "mainwin/shell_panel.h"
#include "mainwin/sysinfo_panel.h"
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

// The link's procedures the shell starts: the probe of COM port n and the
// choice of the link. The program gives them over its link engine.
class ShellLink {
public:
    virtual ~ShellLink() = default;
    virtual bool TestCom(std::int16_t port) = 0;
    virtual void optComm_Click(int index) = 0;
};

// The other parts of the window the shell reaches.
struct ShellPorts {
    ShellLink& link;
    channels::ShellPort& channels;
    images::OrderPort& order;
    aqstation::SettingsPort& station;
};

class Form1Shell {
public:
    using Clock = common::ErrorLog::Clock;

    Form1Shell(link::LinkState& linkState, link::LinkPanel& linkPanel, MainState& state, ShellPanel& panel,
               SysInfoPanel& sysinfo, common::ErrorLog& log, ShellPorts ports, Form1Settings settings,
               std::string commandLine, Clock localNow = &common::ErrorLog::localNow);

    SecondaryWindows windows;
    // Runs once the main window is gone: the program ends. Set by the
    // program; empty, closing the window ends nothing more.
    std::function<void()> endProgram;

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
    static void call(const std::function<void()>& p) {
        if (p) p();
    }

    link::LinkState& ls_;
    link::LinkPanel& lp_;
    MainState& st_;
    ShellPanel& f_;
    SysInfoPanel& sys_;
    ui::Form& form_;
    common::ErrorLog& log_;
    ShellPorts ports_;
    Form1Settings settings_;
    std::string commandLine_;
    Clock localNow_;
};

}  // namespace qmx::mainwin
