#pragma once
// The parameter pages: the stored parameters, the Profibus state and the
// slave-device table (each in its own files); the page windows with their
// request builders and reply callbacks; the requests the dispatcher builds
// itself (ZigBee read and test, the page reads), the decoders of the
// ZigBee record and test, and the resets of the page openers.
#include <functional>

#include "common/bytes.h"
#include "common/error_log.h"
#include "link/engine.h"
#include "images/images_state.h"
#include "pages/page_windows.h"
#include "pages/pages_panel.h"
#include "pages/pages_state.h"
#include "pages/profibus.h"
#include "pages/slave_rows.h"
#include "pages/stored_params.h"

namespace qmx::pages {

// The pages' procedures that the rows and the link's events call. The
// page windows fill them when they are made; one left empty fails as a
// missing method when it is called, and its caller's trap logs that.
struct PageProcedures {
    using Proc = std::function<void()>;
    // request builders
    Proc WriteZigbeeParam, WriteCtrl, WriteSM, WriteResend, WriteSlave, WriteRongyu;
    // the page callbacks and displays the replies hand on to
    Proc OnReadCtrl, OnReadResend, OnReadSlave, OnReadRongyu, OnReadSM, ShowZigbeeParam;
    // the ZigBee window: its controls disabled by the link reset, its test
    // button shown or hidden by the link choice
    Proc DisableZigbeePage;
    std::function<void(bool)> ShowZigbeeTest;
};

class Pages {
public:
    Pages(link::Engine& engine, PagesPanel& panel, PagesState& state, const images::ImagesState& chain,
          common::ErrorLog& log);

    // The ZigBee record of either link, at `base` in the reply.
    void decodeZigbeeRecord(common::ByteView reply, std::size_t base);
    void decodeZigbeeTest();
    // The page openers, disabled until the next system information.
    void disableOpeners();
    void onLinkStopped();

    PageProcedures procs;
    StoredParams stored;
    Profibus profibus;
    SlaveRows slaves;

    link::Engine& engine() { return e_; }
    PagesPanel& panel() { return f_; }
    PagesState& state() { return st_; }
    common::ErrorLog& log() { return log_; }

private:
    link::Engine& e_;
    PagesPanel& f_;
    PagesState& st_;
    common::ErrorLog& log_;

public:
    // The page windows and their openers.
    PageWindows windows{e_, f_, st_, procs};
};

// Adds the pages' job rows and reply rows to both tables and subscribes
// their resets to the link's events.
void registerPages(link::Engine& engine, Pages& pages);

}  // namespace qmx::pages
