#pragma once
// The main window's system information: the read button, the serial
// request, the decodings of the reply on both links, the display of the
// record and the change handler of the serial-number box.
//
// The window composes this part with the link and calls wire(), which
// connects the read button and the serial-number box; registerMainWindow
// adds the rows of the system-information read on both links. What the
// read and the display decide for the controls of the other parts, they
// learn from its events (SysInfoEvents) and show on their own controls.
// It offers the others the serial number shown (SerialNumberPort), the
// boxes the channel services fill or read (DeviceBoxesPort) and its
// read-back (SysParamPort).
#include <string_view>
#include <vector>

#include "common/error_log.h"
#include "common/sysinfo.h"
#include "link/engine.h"
#include "mainwin/main_state.h"
#include "mainwin/device_boxes_port.h"
#include "mainwin/serial_number_port.h"
#include "mainwin/shell_panel.h"
#include "mainwin/sysinfo_panel.h"
#include "mainwin/sysinfo_events_port.h"
#include "mainwin/sysparam_port.h"
#include "platform/dialogs.h"

namespace qmx::mainwin {

// Messages of the decodings.
inline constexpr const char* kNoUserProgText = "无用户程序，请升级用户程序";
inline constexpr const char* kFlashParamErrorText = "设备参数错误，请恢复默认参数";
// The status line once a network reply of the system information is taken.
inline constexpr const char* kSysParamReadText = "读系统参数成功";

class Form1SysInfo final : public SerialNumberPort, public DeviceBoxesPort, public SysParamPort {
public:
    Form1SysInfo(link::Engine& engine, MainState& state, SysInfoPanel& panel, ShellPanel& shell,
                 platform::Dialogs& dialogs, common::ErrorLog& log);

    // The moments the other parts follow; they subscribe when the program
    // registers them.
    SysInfoEvents& events() { return events_; }

    // ---- SerialNumberPort
    std::string serialNumber() const override;
    void followSerialNumber(Listener listener) override;

    // ---- DeviceBoxesPort
    void showBattery(const std::string& text) override { f_.txtCellPressure.setText(text); }
    void showHardwareAddress(const std::string& text) override { f_.txt_HardAddr.setText(text); }
    std::string coldJunctionText() const override { return f_.txtTempComp.text(); }

    // Connects cmdGetSys and lblNUM.
    void wire();

    // ---- SysParamPort
    void cmdGetSys_Click() override;
    // Steps of serial reply 1 (its payload) between the status text and the
    // follow-up job: runs inside the serial reply handler's trap and leaves
    // failures to it.
    void DecodeSysInfoSerial(common::ByteView payload);
    // The network reply of 10003/1 (its payload), decoded and shown. A
    // payload shorter than common::kSysInfoNetReplyMinLen is refused before
    // any field of it is decoded. A refusal or a failure of the decoding is
    // logged under its own tag and nothing is shown; false then: the record
    // was not read.
    bool DistributeSysParam(common::ByteView payload);
    void ShowSysInfo();
    void InitControlState();
    void lblNUM_Change();

private:
    // The decoding steps shared by both links, on a copy of the reply.
    void decode(common::ByteView block, common::SysLink link);
    void applyDeviceType(common::SysLink link);
    void showFlashFlags(std::uint16_t flags);
    void message(const char* text);
    // Selects item `index`; a list that refuses it is left with no
    // selection and one line is logged, so the display goes on.
    void pick(ui::ComboBox& list, int index);
    void showProductionDate();

    link::LinkState& ls_;
    link::LinkPanel& lp_;
    MainState& st_;
    SysInfoPanel& f_;
    ShellPanel& shell_;
    platform::Dialogs& dialogs_;
    common::ErrorLog& log_;
    SysInfoEvents events_;
    std::vector<Listener> serialListeners_;
};

}  // namespace qmx::mainwin
