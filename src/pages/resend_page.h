#pragma once
// The forwarding table page, window "转发配置": up to 20 entries, each
// passing what a source endpoint receives on to a destination endpoint
// (protocol, interface, address, port). An Ethernet endpoint shows four
// address octets; a serial one a station address, its port box disabled
// but still sent.
#include <array>
#include <functional>

#include "common/bytes.h"
#include "link/engine.h"
#include "link/request.h"
#include "pages/resend_slave_page.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace qmx::pages {

inline constexpr int kResendEntries = 20;

class Form_Resend : public ui::Form {
public:
    // `slaveMap` is the slave forwarding map that bt_resendSlave opens.
    Form_Resend(link::Engine& engine, Form_Resend_Slave& slaveMap);

    void bt_readResend_Click();
    void bt_writeResend_Click();
    void OnReadResend(common::ByteView block);
    bool WriteResend(link::Request& out);
    // The block the page would send now (fails at the first box, or the
    // count, that does not convert).
    common::Bytes encode();
    // The interface rule of entry i, source and destination column.
    void cb_infS_Click(int i);
    void cb_infD_Click(int i);
    // Opens the slave forwarding map (its read, then its window).
    void bt_resendSlave_Click();

    // The four octet boxes of entry i: k = 0..3.
    ui::TextBox& ipS(int k, int i);
    ui::TextBox& ipD(int k, int i);

    ui::ComboBox cb_resendCount{*this, "cb_resendCount"};
    ui::ControlArray<ui::Frame> Frame{*this, "Frame", kResendEntries};
    ui::ControlArray<ui::ComboBox> cb_protocolS{*this, "cb_protocolS", 0};
    ui::ControlArray<ui::ComboBox> cb_infS{*this, "cb_infS", 0};
    ui::ControlArray<ui::TextBox> txt_ipS0{*this, "txt_ipS0", 0};
    ui::ControlArray<ui::TextBox> txt_ipS1{*this, "txt_ipS1", 0};
    ui::ControlArray<ui::TextBox> txt_ipS2{*this, "txt_ipS2", 0};
    ui::ControlArray<ui::TextBox> txt_ipS3{*this, "txt_ipS3", 0};
    ui::ControlArray<ui::TextBox> txt_serialS{*this, "txt_serialS", 0};
    ui::ControlArray<ui::TextBox> txt_portS{*this, "txt_portS", 0};
    ui::ControlArray<ui::ComboBox> cb_protocolD{*this, "cb_protocolD", 0};
    ui::ControlArray<ui::ComboBox> cb_infD{*this, "cb_infD", 0};
    ui::ControlArray<ui::TextBox> txt_ipD0{*this, "txt_ipD0", 0};
    ui::ControlArray<ui::TextBox> txt_ipD1{*this, "txt_ipD1", 0};
    ui::ControlArray<ui::TextBox> txt_ipD2{*this, "txt_ipD2", 0};
    ui::ControlArray<ui::TextBox> txt_ipD3{*this, "txt_ipD3", 0};
    ui::ControlArray<ui::TextBox> txt_serialD{*this, "txt_serialD", 0};
    ui::ControlArray<ui::TextBox> txt_portD{*this, "txt_portD", 0};
    ui::CommandButton bt_readResend{*this, "bt_readResend"};
    ui::CommandButton bt_writeResend{*this, "bt_writeResend"};
    ui::CommandButton bt_resendSlave{*this, "bt_resendSlave"};

    // Turns the window to the tab of a control; set by the front end, whose
    // window shows the entries on two tabs.
    std::function<void(const ui::Control&)> bringIntoView;

private:
    void Form_Load();
    void applyInterface(ui::ComboBox& inf, std::array<ui::TextBox*, 4> octets, ui::TextBox& station,
                        ui::TextBox& port);

    link::Engine& e_;
    Form_Resend_Slave& slaveMap_;
};

}  // namespace qmx::pages
