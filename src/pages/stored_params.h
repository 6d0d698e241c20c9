#pragma once
// The device's stored parameters: store ("保存参数"), restore ("恢复参数",
// then the system parameters read back), restore of the checked groups
// ("恢复选中参数") and defaults ("恢复默认参数", also a step of the
// firmware upgrade chain). Each button only queues its job; no parameter
// values travel.
#include <cstdint>
#include <functional>

#include "common/error_log.h"
#include "images/images_state.h"
#include "link/engine.h"
#include "pages/pages_panel.h"
#include "pages/pages_state.h"

namespace qmx::pages {

class StoredParams {
public:
    StoredParams(link::Engine& engine, PagesPanel& panel, PagesState& state, const images::ImagesState& chain,
                 common::ErrorLog& log);
    StoredParams(const StoredParams&) = delete;
    StoredParams& operator=(const StoredParams&) = delete;

    void Command_Store_Click();
    void Command_Resume_Click();
    void Cmd_ResumeParam_Click();
    void Cmd_SetDefault_Click();

    // The groups of the restore as the boxes stand now, bit i for box i.
    std::uint8_t checkedGroups();
    // The requests of the restore of groups `mask`.
    void buildRestoreSelected(const link::JobRow& row, std::uint8_t mask);
    void ResumeParam_E(std::uint8_t mask);

    // The main window's read-back of the system parameters; the program
    // hands it over.
    std::function<void()> cmdGetSys_Click;

    PagesPanel& panel() { return f_; }

private:
    bool ask(const char* question);

    link::Engine& e_;
    PagesPanel& f_;
    PagesState& st_;
    const images::ImagesState& chain_;
    common::ErrorLog& log_;
};

void registerStoredParams(link::Engine& engine, StoredParams& params);

}  // namespace qmx::pages
