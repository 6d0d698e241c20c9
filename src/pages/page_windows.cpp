#include "pages/page_windows.h"

#include "pages/pages.h"

namespace qmx::pages {

PageWindows::PageWindows(link::Engine& engine, PagesPanel& panel, PagesState& state, PageProcedures& procs)
    : ctrl(engine, state),
      sm(engine),
      resend(engine),
      resendSlave(engine),
      rongyu(engine),
      zigbeeAdvance(engine),
      zigbee(engine, state, zigbeeAdvance) {
    procs.OnReadCtrl = [this] { ctrl.OnReadCtrl(); };
    procs.WriteCtrl = [this] { ctrl.WriteCtrl(); };
    procs.OnReadSM = [this] { sm.OnReadSM(); };
    procs.WriteSM = [this] { sm.WriteSM(); };
    procs.OnReadSlave = [this] { resendSlave.OnReadSlave(); };
    procs.WriteSlave = [this] { resendSlave.WriteSlave(); };
    procs.OnReadResend = [this] { resend.OnReadResend(); };
    procs.WriteResend = [this] { resend.WriteResend(); };
    procs.OnReadRongyu = [this] { rongyu.OnReadRongyu(); };
    procs.WriteRongyu = [this] { rongyu.WriteRongyu(); };
    procs.ShowZigbeeParam = [this] { zigbee.ShowZigbeeParam(); };
    procs.WriteZigbeeParam = [this] { zigbee.WriteZigbeeParam(); };
    procs.DisableZigbeePage = [this] { zigbee.DisableZigbeePage(); };
    procs.ShowZigbeeTest = [this](bool on) { zigbee.ShowZigbeeTest(on); };
    resend.openSlaveMap = [this] { openSlaveMap(); };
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
    zigbee.show();
    zigbee.Cmd_ReadzParam_Click();
}

// Opens even when no link is chosen and nothing is queued.
void PageWindows::openSlaveMap() {
    resendSlave.bt_readSlave_Click();
    resendSlave.show();
}

}  // namespace qmx::pages
