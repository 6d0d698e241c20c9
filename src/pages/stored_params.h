#pragma once
// The device's stored parameters: store ("保存参数"), restore ("恢复参数",
// then the system parameters read back), restore of the checked groups
// ("恢复选中参数") and defaults ("恢复默认参数", also a step of the
// firmware upgrade chain). Each button only queues its job; no parameter
// values travel.
#include <cstdint>

#include "common/error_log.h"
#include "images/upgrade_state_port.h"
#include "link/engine.h"
#include "link/request.h"
#include "mainwin/sysparam_port.h"
#include "pages/defaults_port.h"
#include "pages/pages_panel.h"

namespace qmx::pages {

class StoredParams {
public:
    // `upgrade` is the firmware upgrade chain that asks for the defaults;
    // `sysParams` the main window's system parameters, read back after a
    // restore.
    StoredParams(link::Engine& engine, PagesPanel& panel, images::UpgradeStatePort& upgrade,
                 mainwin::SysParamPort& sysParams, common::ErrorLog& log);
    StoredParams(const StoredParams&) = delete;
    StoredParams& operator=(const StoredParams&) = delete;

    void Command_Store_Click();
    void Command_Resume_Click();
    void Cmd_ResumeParam_Click();
    void Cmd_SetDefault_Click();

    // The groups of the restore as the boxes stand now, bit i for box i.
    std::uint8_t checkedGroups();
    // The request of the restore of groups `mask`, on either link; false
    // when it could not be built (nothing is sent).
    bool ResumeParam_E(link::Request& out, std::uint8_t mask);

    PagesPanel& panel() { return f_; }
    // The upgrade chain, whose wish for the defaults the restore answers.
    images::UpgradeStatePort& upgrade() { return upgrade_; }
    // What became of the restore of the defaults, for the upgrade chain.
    DefaultsEvents& defaults() { return defaults_; }

private:
    bool ask(const char* question);

    link::Engine& e_;
    PagesPanel& f_;
    images::UpgradeStatePort& upgrade_;
    mainwin::SysParamPort& sysParams_;
    common::ErrorLog& log_;
    DefaultsEvents defaults_;
};

void registerStoredParams(link::Engine& engine, StoredParams& params);

}  // namespace qmx::pages
