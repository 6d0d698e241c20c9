#pragma once
// The main window's system information: the read button, the serial
// request, the decodings of the reply on both links, the display of the
// record and the change handler of the serial-number box.
//
// The window composes this part with the link and calls wire(), which
// connects the read button and the serial-number box; registerMainWindow
// adds the rows of the system-information read on both links.
#include <string_view>

#include "common/error_log.h"
#include "common/sysinfo.h"
#include "link/engine.h"
#include "mainwin/form1_controls.h"
#include "mainwin/state.h"
#include "platform/dialogs.h"

namespace qmx::mainwin {

// Messages of the decodings.
inline constexpr const char* kNoUserProgText = "无用户程序，请升级用户程序";
inline constexpr const char* kFlashParamErrorText = "设备参数错误，请恢复默认参数";

class Form1SysInfo {
public:
    Form1SysInfo(State& state, Form1Controls& f, platform::Dialogs& dialogs, common::ErrorLog& log,
                 link::Engine& engine);

    // Connects cmdGetSys and lblNUM.
    void wire();

    void cmdGetSys_Click();
    void GetSysInfo();
    // Steps of serial reply 1 between the status text and the follow-up
    // job: runs inside the serial reply handler's trap and leaves failures
    // to it.
    void DecodeSysInfoSerial();
    void DistributeSysParam();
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

    State& st_;
    Form1Controls& f_;
    platform::Dialogs& dialogs_;
    common::ErrorLog& log_;
    link::Engine& link_;
};

}  // namespace qmx::mainwin
