/*
 * Holds the main window's system-information controls as members built on the form, and gives each
 * its caption, starting enablement and visibility before any device is read. Form1SysInfo fills
 * these controls from the decoded record and re-enables them in InitControlState. Form1SysWrite
 * reads them back into the record and the write block. Both work on the same instances, so the
 * panel is shared state between the read side and the write side. Copying is deleted because every
 * control is bound to this one form.
 */
#pragma once
// The system information on the main window: the read and write buttons,
// the device's identity, versions and addresses, DeviceID and PD_Tag, the
// network boxes with MAC address and gateway, the production date, the A/D
// settings, the two device serial ports and the flash parameter lamps.
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/date_picker.h"
#include "ui/form.h"

namespace qmx::mainwin {

struct SysInfoPanel {
    // Controls the display later unlocks start disabled; InitControlState re-enables the write
    // button, bt_NetGate, ComboADFilter, ComboADRate1 and both rows of port lists once a record is
    // shown.
    explicit SysInfoPanel(ui::Form& form) : form_(form) {
        cmdGetSys.setCaption("取参数");
        cmdGetSys.setEnabled(false);
        cmdSetPara.setCaption("置参数(F7)");
        cmdSetPara.setEnabled(false);
        txtDevID.setEnabled(false);
        txtPD_Tag.setEnabled(false);
        bt_NetGate.setCaption("下载网关信息");
        txt_MAC.forEach([](ui::TextBox& t) { t.setEnabled(false); });
        fraMAC.setCaption("MAC");
        ophandornot[0].setCaption("手动MAC");
        ophandornot[1].setCaption("自动MAC");
        ophandornot[0].setValue(true);
        ophandornot.forEach([](ui::OptionButton& o) { o.setEnabled(false); });
        bt_MAC.setCaption("修改MAC");
        bt_MAC.setEnabled(false);
        // Both pickers start on the same fixed date at midnight; showProductionDate later sets the
        // date from one picker and the time from the other.
        datePicker.setDate(1976, 4, 5);
        datePicker.setTime(0, 0, 0);
        datePicker.setEnabled(false);
        timePicker.setDate(1976, 4, 5);
        timePicker.setTime(0, 0, 0);
        timePicker.setEnabled(false);
        ComboADFilter.setEnabled(false);
        ComboADRate.setEnabled(false);
        ComboADRate1.setEnabled(false);
        for (auto* ports : {&ComboMS, &Combo6, &Combo7, &Combo8, &Combo9, &Combo10})
            ports->forEach([](ui::ComboBox& c) { c.setEnabled(false); });
        // Nine lamps stand beside a caption or a page button; the rest are
        // drawn but never shown.
        for (int i = 0; i < 16; ++i) {
            shpFlash[i].setBackColor(ui::colors::White);
            shpFlash[i].setFillColor(ui::colors::White);
            // showFlashFlags colours all sixteen lamps by their bit, so the hidden ones still
            // follow their flags.
            shpFlash[i].setVisible(i <= 7 || i == 14);
        }
    }
    SysInfoPanel(const SysInfoPanel&) = delete;
    SysInfoPanel& operator=(const SysInfoPanel&) = delete;

private:
    // Must stay declared above the public controls: members are initialized in declaration order,
    // and every control's initializer reads form_.
    ui::Form& form_;

public:
    ui::CommandButton cmdGetSys{form_, "cmdGetSys"};
    ui::CommandButton cmdSetPara{form_, "cmdSetPara"};

    ui::TextBox lblNUM{form_, "lblNUM"};  // serial number (a text box, despite its name)
    ui::TextBox txtDeviceType{form_, "txtDeviceType"};
    ui::TextBox txthardwarenum{form_, "txthardwarenum"};
    ui::TextBox txtSeries{form_, "txtSeries"};
    ui::TextBox txtModuleAddr{form_, "txtModuleAddr"};
    ui::TextBox txt_HardAddr{form_, "txt_HardAddr"};
    ui::TextBox txtInnerVersion{form_, "txtInnerVersion"};
    ui::Label lblVersion{form_, "lblVersion"};
    ui::Label lb_BookNo{form_, "lb_BookNo"};
    ui::TextBox txtDevID{form_, "txtDevID"};
    ui::TextBox txtPD_Tag{form_, "txtPD_Tag"};
    // One box per address byte; ShowSysInfo fills box i from IpAddr[i], and the write reads them
    // back in the same order.
    ui::ControlArray<ui::TextBox> txtIp{form_, "txtIp", 4};
    ui::ControlArray<ui::TextBox> txtSubNet{form_, "txtSubNet", 4};
    ui::ControlArray<ui::TextBox> txtGate{form_, "txtGate", 4};
    ui::CommandButton bt_NetGate{form_, "bt_NetGate"};
    // Each box holds one MAC byte as hexadecimal text; the long write block packs box i at byte 54
    // + i.
    ui::ControlArray<ui::TextBox> txt_MAC{form_, "txt_MAC", 6};
    ui::Frame fraMAC{form_, "fraMAC"};
    // Index 0 is the manual MAC option and index 1 the automatic one; ShowSysInfo selects the
    // automatic one, after InitControlState has hidden both.
    ui::ControlArray<ui::OptionButton> ophandornot{fraMAC, "ophandornot", 2};
    ui::CommandButton bt_MAC{form_, "bt_MAC"};
    ui::DTPicker datePicker{form_, "datePicker"};
    ui::DTPicker timePicker{form_, "timePicker"};
    ui::TextBox txtDIPrevent{form_, "txtDIPrevent"};
    ui::TextBox txtTempComp{form_, "txtTempComp"};
    ui::ComboBox ComboCold{form_, "ComboCold"};
    ui::ComboBox ComboADFilter{form_, "ComboADFilter"};
    // Only one of the two rate lists is visible at a time: ShowSysInfo shows ComboADRate1 when the
    // filter index is 1, and ComboADRate otherwise.
    ui::ComboBox ComboADRate{form_, "ComboADRate"};
    ui::ComboBox ComboADRate1{form_, "ComboADRate1"};
    ui::TextBox ScanCtrl{form_, "ScanCtrl"};
    ui::TextBox ScanInterval{form_, "ScanInterval"};
    ui::TextBox uPortTxt{form_, "uPortTxt"};
    ui::TextBox cpuTxt{form_, "cpuTxt"};
    ui::TextBox txtCellPressure{form_, "txtCellPressure"};
    ui::TextBox txtPallTime{form_, "txtPallTime"};
    // device serial ports 1 (index 0) and 2 (index 1)
    ui::ControlArray<ui::ComboBox> ComboMS{form_, "ComboMS", 2};
    // Per port, Combo6 to Combo10 hold parity, data bits, stop bits, baud and protocol, as
    // ShowSysInfo picks them from DecodePort.
    ui::ControlArray<ui::ComboBox> Combo6{form_, "Combo6", 2};
    ui::ControlArray<ui::ComboBox> Combo7{form_, "Combo7", 2};
    ui::ControlArray<ui::ComboBox> Combo8{form_, "Combo8", 2};
    ui::ControlArray<ui::ComboBox> Combo9{form_, "Combo9", 2};
    ui::ControlArray<ui::ComboBox> Combo10{form_, "Combo10", 2};
    ui::ControlArray<ui::TextBox> txt_RSDataTime{form_, "txt_RSDataTime", 2};
    ui::TextBox txtSubErr{form_, "txtSubErr"};
    ui::TextBox txtSubcommIntv{form_, "txtSubcommIntv"};
    ui::TextBox txtSubWaitTime{form_, "txtSubWaitTime"};
    ui::TextBox Text_ErrorTimeComm2{form_, "Text_ErrorTimeComm2"};
    ui::TextBox Text_InterTimeComm2{form_, "Text_InterTimeComm2"};
    ui::TextBox Text_WaitTimeComm2{form_, "Text_WaitTimeComm2"};
    // flash parameter lamps
    ui::ControlArray<ui::Shape> shpFlash{form_, "shpFlash", 16};
};

}  // namespace qmx::mainwin
