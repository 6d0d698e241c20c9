#pragma once
// The parameter pages' windows, one instance of each for the whole run, and
// the main window's buttons that open them. Each opener calls its page's
// read click (under the page's own trap, so a refused push is one log line)
// and then shows the page modeless.
#include "link/engine.h"
#include "pages/ctrl_page.h"
#include "pages/pages_panel.h"
#include "pages/pages_state.h"
#include "pages/resend_page.h"
#include "pages/resend_slave_page.h"
#include "pages/rongyu_page.h"
#include "pages/sm_page.h"
#include "pages/zigbee_page.h"

namespace qmx::pages {

class PageWindows {
public:
    // Wires the openers.
    PageWindows(link::Engine& engine, PagesPanel& panel, PagesState& state);
    PageWindows(const PageWindows&) = delete;
    PageWindows& operator=(const PageWindows&) = delete;

    Form_Ctrl ctrl;
    Form_SM sm;
    Form_Resend resend;
    Form_Resend_Slave resendSlave;
    Form_Rongyu rongyu;
    ZigbeeAdvanceParam zigbeeAdvance;
    ZigBee zigbee;

    // The openers of the main window.
    void bt_Ctrl_Click();
    void bt_SM_Click();
    void bt_Resend_Click();
    void bt_Rongyu_Click();
    void btShowZigBee_Click();
};

}  // namespace qmx::pages
