#pragma once
// The slave forwarding map, window "从设备转发映射表": a start and an end
// address for each of the 16 slave devices. The window has no load routine:
// its boxes start empty.
#include "common/bytes.h"
#include "link/engine.h"
#include "link/request.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace qmx::pages {

inline constexpr int kMapSlaves = 16;

class Form_Resend_Slave : public ui::Form {
public:
    explicit Form_Resend_Slave(link::Engine& engine);

    void bt_readSlave_Click();
    void bt_writeSlave_Click();
    void OnReadSlave(common::ByteView block);
    bool WriteSlave(link::Request& out);
    // The block the page would send now (fails at the first box that does
    // not convert).
    common::Bytes encode();

    ui::ControlArray<ui::Label> Label3{*this, "Label3", kMapSlaves};
    ui::ControlArray<ui::TextBox> txt_start{*this, "txt_start", kMapSlaves};
    ui::ControlArray<ui::TextBox> txt_end{*this, "txt_end", kMapSlaves};
    ui::CommandButton bt_readSlave{*this, "bt_readSlave"};
    ui::CommandButton bt_writeSlave{*this, "bt_writeSlave"};

private:
    link::Engine& e_;
};

}  // namespace qmx::pages
