#pragma once
// The main window's system information: the read button, the serial
// request, the decodings of the reply on both links, the display of the
// record and the change handler of the serial-number box.
//
// The window composes this part with the link and calls wire(), which hands
// the link the request builder and the serial decoder and connects the read
// button and the serial-number box. The network reply handler calls
// DistributeSysParam() for the reply to object 10003 subindex 1.
#include <string_view>

#include "common/error_log.h"
#include "common/form1_controls.h"
#include "common/state.h"
#include "common/sysinfo.h"
#include "link/form1_link.h"
#include "link/services.h"
#include "platform/dialogs.h"

namespace qmx::mainwin {

// Messages of the decodings.
inline constexpr const char* kNoUserProgText = "无用户程序，请升级用户程序";
inline constexpr const char* kFlashParamErrorText = "设备参数错误，请恢复默认参数";

class Form1SysInfo {
public:
    Form1SysInfo(common::State& state, common::Form1Controls& f, platform::Dialogs& dialogs, common::ErrorLog& log);

    // Hands the link GetSysInfo, the serial decoder and ShowSysInfo, and
    // connects cmdGetSys and lblNUM.
    void wire(link::LinkServices& services, link::Form1Link& link);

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

    common::State& st_;
    common::Form1Controls& f_;
    platform::Dialogs& dialogs_;
    common::ErrorLog& log_;
    link::Form1Link* link_ = nullptr;
};

}  // namespace qmx::mainwin
