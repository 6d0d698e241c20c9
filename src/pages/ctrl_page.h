#pragma once
// The control parameter page, window "控制信息": the device's 242-byte
// control block shown and edited. The check code and the Q/AQ mask are
// written back as last read (they live in the pages' state for the whole
// run); the page only shows them.
#include <cstdint>

#include "common/bytes.h"
#include "link/engine.h"
#include "link/request.h"
#include "pages/pages_state.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace qmx::pages {

inline constexpr std::size_t kCtrlBlockLen = 242;

// The retained V-area segments are shown but never written: this edition
// sends zeros in their place (bytes 76..115), and their boxes stay
// disabled. Switching the feature on would mean encoding the twenty boxes.
inline constexpr bool kVAreaWritable = false;

class Form_Ctrl : public ui::Form {
public:
    Form_Ctrl(link::Engine& engine, PagesState& state);

    // ---- the page cycle
    void bt_readCtrl_Click();
    void bt_writeCtrl_Click();
    // Decodes a reply's payload (the block) into the page.
    void OnReadCtrl(common::ByteView block);
    // Encodes the page as the request's payload; false when a box does not
    // convert (nothing is sent).
    bool WriteCtrl(link::Request& out);

    // The block the page would send now (fails at the first box that does
    // not convert).
    common::Bytes encode();
    // The value of block byte 2 that a read brought and a write sends back.
    std::uint8_t heldByte2() const { return held_; }

    // ---- controls
    ui::Frame fraChoice{*this, "fraChoice"};
    ui::ComboBox cb_Run{fraChoice, "cb_Run"};
    ui::ComboBox cb_sm{fraChoice, "cb_sm"};
    ui::ComboBox cb_runType{fraChoice, "cb_runType"};
    ui::ComboBox cb_DQAQ{fraChoice, "cb_DQAQ"};
    ui::ComboBox cb_resendEnabled{fraChoice, "cb_resendEnabled"};
    ui::ComboBox cb_AQOut{fraChoice, "cb_AQOut"};
    ui::ComboBox cb_writeFBD{fraChoice, "cb_writeFBD"};
    ui::ComboBox cb_bandWidth{fraChoice, "cb_bandWidth"};
    ui::ComboBox cb_workType{fraChoice, "cb_workType"};
    ui::ControlArray<ui::CheckBox> ck_zigbee{fraChoice, "ck_zigbee", 5};

    ui::Frame fraInfo{*this, "fraInfo"};
    ui::TextBox txt_fbdCount{fraInfo, "txt_fbdCount"};
    ui::TextBox txt_QAQ{fraInfo, "txt_QAQ"};
    ui::TextBox txt_delayTime{fraInfo, "txt_delayTime"};
    ui::TextBox txt_WPC{fraInfo, "txt_WPC"};
    ui::TextBox txt_PS{fraInfo, "txt_PS"};
    ui::TextBox txt_resendKeepTime{fraInfo, "txt_resendKeepTime"};
    ui::TextBox txt_resendFreshTime{fraInfo, "txt_resendFreshTime"};
    ui::TextBox txt_netWrongTime{fraInfo, "txt_netWrongTime"};
    ui::TextBox txt_netOverTime{fraInfo, "txt_netOverTime"};
    ui::TextBox txt_netRMinTime{fraInfo, "txt_netRMinTime"};
    ui::TextBox txt_netWMinTime{fraInfo, "txt_netWMinTime"};
    ui::TextBox txt_outFre{fraInfo, "txt_outFre"};
    ui::TextBox txt_ryMaxError{fraInfo, "txt_ryMaxError"};
    ui::TextBox txt_clockSync{fraInfo, "txt_clockSync"};
    ui::TextBox txt_ryDataSync{fraInfo, "txt_ryDataSync"};
    ui::TextBox txt_ryDataSend{fraInfo, "txt_ryDataSend"};
    ui::TextBox txt_errorCheck{fraInfo, "txt_errorCheck"};
    ui::TextBox txt_rySlave{fraInfo, "txt_rySlave"};

    ui::Frame fraFreeze{*this, "fraFreeze"};
    ui::ControlArray<ui::TextBox> txt_freeze{fraFreeze, "txt_freeze", 10};

    ui::Frame fraCheck{*this, "fraCheck"};
    ui::TextBox txt_fbdCheck{fraCheck, "txt_fbdCheck"};

    ui::Frame fraSlave{*this, "fraSlave"};
    ui::ControlArray<ui::TextBox> txt_SlaveADQ{fraSlave, "txt_SlaveADQ", 16};
    ui::ControlArray<ui::CheckBox> ck_ai{fraSlave, "ck_ai", 16};
    ui::ControlArray<ui::CheckBox> ck_aq{fraSlave, "ck_aq", 16};
    ui::ControlArray<ui::CheckBox> ck_di{fraSlave, "ck_di", 16};
    ui::ControlArray<ui::CheckBox> ck_dq{fraSlave, "ck_dq", 16};

    ui::Frame fraVKeep{*this, "fraVKeep"};
    ui::ControlArray<ui::TextBox> txt_VKeepAddr{fraVKeep, "txt_VKeepAddr", 10};
    ui::ControlArray<ui::TextBox> txt_VKeepLen{fraVKeep, "txt_VKeepLen", 10};

    ui::CommandButton bt_readCtrl{*this, "bt_readCtrl"};
    ui::CommandButton bt_writeCtrl{*this, "bt_writeCtrl"};

private:
    void Form_Load();
    void decode(common::ByteView block);

    link::Engine& e_;
    PagesState& st_;
    std::uint8_t held_ = 0;
};

}  // namespace qmx::pages
