/*
 * Wires the main window's page buttons. Each button reads its page first and then shows it, except
 * ZigBee, which is shown first and then read.
 */
#include "pages/page_windows.h"


namespace qmx::pages {

// zigbee receives zigbeeAdvance, which is declared before it and so is already constructed.
PageWindows::PageWindows(link::Engine& engine, PagesPanel& panel, PagesState& state)
    : ctrl(engine, state),
      sm(engine),
      resend(engine, resendSlave),
      resendSlave(engine),
      rongyu(engine),
      zigbeeAdvance(engine),
      zigbee(engine, state, zigbeeAdvance) {
    // The handlers capture this; copying is deleted, so the pointer stays valid.
    panel.bt_Ctrl.onClick = [this] { bt_Ctrl_Click(); };
    panel.bt_SM.onClick = [this] { bt_SM_Click(); };
    panel.bt_Resend.onClick = [this] { bt_Resend_Click(); };
    panel.bt_Rongyu.onClick = [this] { bt_Rongyu_Click(); };
    panel.btShowZigBee.onClick = [this] { btShowZigBee_Click(); };
}

void PageWindows::bt_Ctrl_Click() {
    ctrl.bt_readCtrl_Click();
    ctrl.show();
}

void PageWindows::bt_SM_Click() {
    sm.bt_readSM_Click();
    sm.show();
}

void PageWindows::bt_Resend_Click() {
    resend.bt_readResend_Click();
    resend.show();
}

void PageWindows::bt_Rongyu_Click() {
    rongyu.bt_readRongyu_Click();
    rongyu.show();
}

// The ZigBee page comes up first and reads after.
void PageWindows::btShowZigBee_Click() {
    // Showing the window first means the read's reply fills a window that is already visible.
    zigbee.show();
    zigbee.Cmd_ReadzParam_Click();
}

}  // namespace qmx::pages
