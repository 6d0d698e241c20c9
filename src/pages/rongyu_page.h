#pragma once
// The redundancy page, window "冗余信息": whether redundancy runs, its
// kind, the device's role and fault-tolerance level, the memory areas the
// backup holds (a checked box is a clear bit of its mask), and for each of
// the 16 slave devices its start switches, fault count, switch time and
// redundancy address.
#include "common/bytes.h"
#include "link/engine.h"
#include "link/request.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace qmx::pages {

inline constexpr int kRongyuSlaves = 16;
inline constexpr int kKeepAreas0 = 23, kKeepAreas1 = 15;

class Form_Rongyu : public ui::Form {
public:
    explicit Form_Rongyu(link::Engine& engine);

    void bt_readRongyu_Click();
    void bt_writeRongyu_Click();
    // Every area box checked, respectively unchecked; nothing is sent.
    void by_selAll_Click();
    void bt_selNone_Click();
    void OnReadRongyu(common::ByteView block);
    bool WriteRongyu(link::Request& out);
    // The block the page would send now (fails at the first box that does
    // not convert).
    common::Bytes encode();

    ui::Frame fraBasic{*this, "fraBasic"};
    ui::CheckBox ck_rongyu{fraBasic, "ck_rongyu"};
    ui::ComboBox cb_rongyuType{fraBasic, "cb_rongyuType"};
    ui::ComboBox cb_rongyuRole{fraBasic, "cb_rongyuRole"};
    ui::ComboBox cb_rongyuLevel{fraBasic, "cb_rongyuLevel"};

    ui::Frame fraKeep{*this, "fraKeep"};
    ui::ControlArray<ui::CheckBox> ch_keepArea0{fraKeep, "ch_keepArea0", kKeepAreas0};
    ui::ControlArray<ui::CheckBox> ch_keepArea1{fraKeep, "ch_keepArea1", kKeepAreas1};
    ui::CommandButton by_selAll{fraKeep, "by_selAll"};
    ui::CommandButton bt_selNone{fraKeep, "bt_selNone"};

    ui::ControlArray<ui::ComboBox> cb_enabled{*this, "cb_enabled", kRongyuSlaves};
    ui::ControlArray<ui::ComboBox> cb_aliveS{*this, "cb_aliveS", kRongyuSlaves};
    ui::ControlArray<ui::ComboBox> cb_aliveZ{*this, "cb_aliveZ", kRongyuSlaves};
    ui::ControlArray<ui::ComboBox> cb_deadS{*this, "cb_deadS", kRongyuSlaves};
    ui::ControlArray<ui::ComboBox> cb_deadZ{*this, "cb_deadZ", kRongyuSlaves};
    ui::ControlArray<ui::TextBox> txt_maxError{*this, "txt_maxError", kRongyuSlaves};
    ui::ControlArray<ui::TextBox> txt_switchTime{*this, "txt_switchTime", kRongyuSlaves};
    ui::ControlArray<ui::TextBox> txt_rongyuAddr{*this, "txt_rongyuAddr", kRongyuSlaves};

    ui::CommandButton bt_readRongyu{*this, "bt_readRongyu"};
    ui::CommandButton bt_writeRongyu{*this, "bt_writeRongyu"};

private:
    void Form_Load();
    void setAreas(int value);

    link::Engine& e_;
};

}  // namespace qmx::pages
