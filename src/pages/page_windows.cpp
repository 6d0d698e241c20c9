#include "pages/page_windows.h"

#include "pages/pages.h"

namespace qmx::pages {

PageWindows::PageWindows(link::Engine& engine, PagesPanel& panel, PagesState& state, PageProcedures& procs)
    : ctrl(engine, state), sm(engine), resendSlave(engine) {
    procs.OnReadCtrl = [this] { ctrl.OnReadCtrl(); };
    procs.WriteCtrl = [this] { ctrl.WriteCtrl(); };
    procs.OnReadSM = [this] { sm.OnReadSM(); };
    procs.WriteSM = [this] { sm.WriteSM(); };
    procs.OnReadSlave = [this] { resendSlave.OnReadSlave(); };
    procs.WriteSlave = [this] { resendSlave.WriteSlave(); };
    panel.bt_Ctrl.onClick = [this] { bt_Ctrl_Click(); };
    panel.bt_SM.onClick = [this] { bt_SM_Click(); };
}

void PageWindows::bt_Ctrl_Click() {
    ctrl.bt_readCtrl_Click();
    ctrl.show();
}

void PageWindows::bt_SM_Click() {
    sm.bt_readSM_Click();
    sm.show();
}

}  // namespace qmx::pages
