#pragma once
// The ZigBee page, window "ZigBee参数配置", and its modal dialog of timing
// words, "Zigbee高级参数配置". The record lives in the pages' shared
// variables: a read reply is decoded into them and shown by
// ShowZigbeeParam; the write button takes the page back into them, checks
// it and queues the write, whose builder WriteZigbeeParam builds the record
// from the variables. The page is inert (all but the link address
// disabled) until its first display.
#include <functional>
#include <string>

#include "common/bytes.h"
#include "link/engine.h"
#include "link/request.h"
#include "pages/pages_state.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace qmx::pages {

inline constexpr std::size_t kZigbeeRecordLen = 34;
inline constexpr std::size_t kZigbeeNetPayloadLen = 42;  // the record and eight zero bytes

class ZigbeeAdvanceParam : public ui::Form {
public:
    explicit ZigbeeAdvanceParam(link::Engine& engine);

    void Cmd_Ok_Click();
    void Cmd_Cancel_Click();
    // The edit handlers keep each box a number from 0 to 65535.
    void Text1_Change();
    void Text2_Change();
    void Text3_Change();
    void Text4_Change();

    ui::Frame Frame1{*this, "Frame1"};
    ui::TextBox Text1{Frame1, "Text1"};
    ui::TextBox Text2{Frame1, "Text2"};
    ui::TextBox Text3{Frame1, "Text3"};
    ui::TextBox Text4{Frame1, "Text4"};
    ui::CommandButton Cmd_Ok{*this, "Cmd_Ok"};
    ui::CommandButton Cmd_Cancel{*this, "Cmd_Cancel"};
    // The dialog's answer to its caller: "1" after an accepted 确定.
    ui::TextBox Text5{*this, "Text5"};

private:
    // A box that is not a number from 0 to 65535 gets `message` and
    // `fallback`.
    void keepInRange(ui::TextBox& box, const char* message, const char* fallback);

    link::Engine& e_;
};

class ZigBee : public ui::Form {
public:
    ZigBee(link::Engine& engine, PagesState& state, ZigbeeAdvanceParam& advance);

    // ---- the page's buttons and edit handlers
    void Cmd_ReadzParam_Click();
    void Cmd_WritezParam_Click();
    void Cmd_Advance_Click();
    void Cmd_TestZigbee_Click();
    void txt_AC_Change(int i);
    void txt_EXPAN_Change(int i);
    void Text_DNO_Change();
    void Text_ChainAddr_Change();

    // ---- the main window's procedures of the record
    // Shows the shared variables on the page and makes it live.
    void ShowZigbeeParam();
    // The record from the shared variables as the request's payload;
    // false when it could not be built (nothing is sent).
    bool WriteZigbeeParam(link::Request& out);
    // The link reset: the page inert again, the link address excepted.
    void DisableZigbeePage();
    // The test button is there on the serial link only.
    void ShowZigbeeTest(bool on);

    // Runs a dialog modally: shows it and returns once it is hidden. The
    // front end runs it in a nested loop of its own, tests answer it; with
    // none, the dialog is cancelled at once.
    std::function<void(ui::Form&)> runModal;

    ui::Frame Frame1{*this, "Frame1"};
    ui::ComboBox Combo_zlogic{Frame1, "Combo_zlogic"};
    ui::ComboBox Combo_Nettype{Frame1, "Combo_Nettype"};
    ui::TextBox Text_DNO{Frame1, "Text_DNO"};
    ui::ControlArray<ui::TextBox> txt_AC{Frame1, "txt_AC", 8};
    ui::ControlArray<ui::TextBox> txt_EXPAN{Frame1, "txt_EXPAN", 8};
    ui::CheckBox Zigbee_Enable{Frame1, "Zigbee_Enable"};
    ui::ControlArray<ui::CheckBox> Check1{Frame1, "Check1", 16};
    ui::TextBox Text_ChainAddr{Frame1, "Text_ChainAddr"};
    ui::CommandButton Cmd_ReadzParam{*this, "Cmd_ReadzParam"};
    ui::CommandButton Cmd_WritezParam{*this, "Cmd_WritezParam"};
    ui::CommandButton Cmd_Advance{*this, "Cmd_Advance"};
    ui::CommandButton Cmd_TestZigbee{*this, "Cmd_TestZigbee"};

private:
    void Form_Load();
    void setLive(bool on);
    // The write button's checks and queueing, without its trap.
    void takeAndQueue();
    void hexChanged(ui::ControlArray<ui::TextBox>& boxes, int i);
    // Box i of `boxes` holding other than hexadecimal digits: the focus on
    // it, its text selected, `message` shown; false then.
    bool hexSyntax(ui::ControlArray<ui::TextBox>& boxes, const std::string& prefix, const char* suffix);

    link::Engine& e_;
    PagesState& st_;
    ZigbeeAdvanceParam& advance_;
};

}  // namespace qmx::pages
