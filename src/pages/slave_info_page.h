#pragma once
// The slave-device table page "从设备基本信息": sixteen rows of a slave's
// address, type, Modbus format, scan period and scan function number. The
// main window's "查看从设备" fills it row by row from the device; an edit
// marks its row (green caption) and "写入" has the marked rows written.
//
// The row controls tell a fill from an edit by their enabled state: a
// change of a disabled control is the reply filling it (the control is
// enabled, the row is not marked); a change of an enabled one is the
// user's (the row is marked).
#include <array>
#include <cstdint>
#include <optional>

#include "common/error_log.h"
#include "link/engine.h"
#include "pages/pages_state.h"
#include "ui/color.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer_control.h"

namespace qmx::pages {

inline constexpr int kSlaveRows = 16;
// Row captions: unchanged (as read or written), and changed not written.
inline constexpr ui::Color kRowUnchanged = ui::colors::LightGrey;
inline constexpr ui::Color kRowChanged = ui::colors::Green;
inline constexpr platform::Millis kSlaveReadTimeoutMs = 5000;

class SlaveInfoForm : public ui::Form {
public:
    SlaveInfoForm(link::Engine& engine, PagesState& state, common::ErrorLog& log);

    // ---- handlers
    void Form_Load();
    void Form_Unload(int& cancel);
    void CheckTimer_Timer();
    void Command1_Click();  // "写入"
    void Command2_Click();  // "退出"
    void MarkChanged(int row);

    // A row is empty while its address box is.
    bool rowEmpty(int row) { return txtAddr[row].text().empty(); }
    // Starts and stops the read time-out.
    void startCheckTimer();
    void stopCheckTimer();

    // The row being written, or the row written last; -1 after a load.
    std::int16_t iHandle = -1;
    // The type code a row was read with when the type list has no entry
    // for it (its box shows "错误！"): a write of the row sends it back.
    std::array<std::optional<std::uint16_t>, kSlaveRows> unlistedType{};

private:
    // A change of row control `c` of `row`: a fill enables it, an edit
    // marks the row; emptying the rows is neither.
    void rowChanged(int row, ui::Widget& c);
    // Every row empty, disabled and grey; marks are kept.
    void emptyRows();
    void showMainWindow();

    link::Engine& e_;
    PagesState& st_;
    common::ErrorLog& log_;
    bool emptying_ = false;

public:
    ui::ControlArray<ui::Label> Label6{*this, "Label6", kSlaveRows};
    ui::ControlArray<ui::TextBox> txtAddr{*this, "txtAddr", kSlaveRows};
    ui::ControlArray<ui::ComboBox> ComboSlave{*this, "ComboSlave", kSlaveRows};
    ui::ControlArray<ui::ComboBox> ComboCommType{*this, "ComboCommType", kSlaveRows};
    ui::ControlArray<ui::TextBox> txtScanTime{*this, "txtScanTime", kSlaveRows};
    ui::ControlArray<ui::TextBox> txtScanNo{*this, "txtScanNo", kSlaveRows};
    ui::CommandButton Command1{*this, "Command1"};
    ui::CommandButton Command2{*this, "Command2"};
    ui::Timer CheckTimer{*this, "CheckTimer", e_.loop()};
};

}  // namespace qmx::pages
