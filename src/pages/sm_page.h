#pragma once
// The SM area page, window "SM区信息": the device's retained area as 128
// signed 32-bit values, box i labelled SMD(256 + 2i).
#include "common/bytes.h"
#include "link/engine.h"
#include "link/request.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace qmx::pages {

inline constexpr int kSmValues = 128;

class Form_SM : public ui::Form {
public:
    explicit Form_SM(link::Engine& engine);

    void bt_readSM_Click();
    void bt_writeSM_Click();
    // Every box "0"; nothing is sent.
    void bt_Clear_Click();
    void OnReadSM(common::ByteView block);
    bool WriteSM(link::Request& out);
    // The block the page would send now (fails at the first box that does
    // not convert).
    common::Bytes encode();

    ui::ControlArray<ui::Label> lb_sm{*this, "lb_sm", kSmValues};
    ui::ControlArray<ui::TextBox> txt_sm{*this, "txt_sm", kSmValues};
    ui::CommandButton bt_readSM{*this, "bt_readSM"};
    ui::CommandButton bt_writeSM{*this, "bt_writeSM"};
    ui::CommandButton bt_Clear{*this, "bt_Clear"};

private:
    void Form_Load();

    link::Engine& e_;
};

}  // namespace qmx::pages
