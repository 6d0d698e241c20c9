#pragma once
// The parameter pages: the stored parameters, the Profibus state and the
// slave-device table (each in its own files); the page windows with their
// request builders and read callbacks; the job and reply rows of the page
// reads and writes and of the ZigBee record and its test, the decoders of
// the ZigBee record and test, and the resets of the page openers.
#include "common/bytes.h"
#include "common/error_log.h"
#include "images/upgrade_state_port.h"
#include "link/engine.h"
#include "mainwin/sysinfo_events_port.h"
#include "mainwin/sysparam_port.h"
#include "pages/page_windows.h"
#include "pages/pages_panel.h"
#include "pages/pages_state.h"
#include "pages/profibus.h"
#include "pages/slave_rows.h"
#include "pages/stored_params.h"

namespace qmx::pages {

class Pages {
public:
    // `upgrade` is the firmware upgrade chain, which the restore of the
    // defaults serves; `sysParams` the main window's system parameters,
    // which the restore reads back.
    Pages(link::Engine& engine, PagesPanel& panel, PagesState& state, images::UpgradeStatePort& upgrade,
          mainwin::SysParamPort& sysParams, common::ErrorLog& log);

    // The ZigBee record from a reply's payload (either link).
    void decodeZigbeeRecord(common::ByteView payload);
    // The test's result (serial only) from its reply's payload.
    void decodeZigbeeTest(common::ByteView payload);
    // The page openers, disabled until the next system information.
    void disableOpeners();
    // The openers and the stored-parameter buttons as a freshly shown
    // device finds them, before its values are shown.
    void controlsReset();
    void onLinkStopped();

    StoredParams stored;
    Profibus profibus;
    SlaveRows slaves;

private:
    link::Engine& e_;
    PagesPanel& f_;
    PagesState& st_;

public:
    // The page windows and their openers.
    PageWindows windows{e_, f_, st_};
};

// Adds the pages' job rows and reply rows to both tables and subscribes
// their resets to the link's events and to the main window's display of
// the system information.
void registerPages(link::Engine& engine, Pages& pages, mainwin::SysInfoEvents& sysInfo);

}  // namespace qmx::pages
