/*
 * Runs the slave information window. Its rows of boxes start disabled, a timer gives up on the
 * read after its interval, and a write button queues one write job per changed row. Rows are
 * marked as changed only through rowChanged, which ignores changes while emptyRows clears the
 * page. Closing through Command2, through unloading or through the timer empties the rows, then
 * enables and shows the main window. The changed flags are kept in PagesState, not in the form.
 */
#include "pages/slave_info_page.h"

#include <string>

#include "link/job_pair.h"
#include "pages/jobs_port.h"
#include "pages/slave_types.h"

namespace qmx::pages {

SlaveInfoForm::SlaveInfoForm(link::Engine& engine, PagesState& state, common::ErrorLog& log)
    : ui::Form("SlaveInfoForm"), e_(engine), st_(state), log_(log) {
    setCaption("从设备基本信息");
    // The window starts hidden, with every row control disabled, the write button off and the
    // timer stopped.
    setVisible(false);
    for (int i = 0; i < kSlaveRows; ++i) {
        Label6[i].setCaption("号从设备");
        Label6[i].setBackColor(ui::Color::system(ui::SystemColor::InactiveBorder));
        for (ui::Widget* c : std::initializer_list<ui::Widget*>{&txtAddr[i], &ComboSlave[i], &ComboCommType[i],
                                                                 &txtScanTime[i], &txtScanNo[i]})
            c->setEnabled(false);
    }
    Command1.setCaption("写入");
    Command1.setEnabled(false);
    Command2.setCaption("退出");
    CheckTimer.setInterval(kSlaveReadTimeoutMs);
    CheckTimer.setEnabled(false);

    onLoad = [this] { Form_Load(); };
    onUnload = [this](int& cancel) { Form_Unload(cancel); };
    CheckTimer.onTimer = [this] { CheckTimer_Timer(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    txtAddr.wire(&ui::TextBox::onChange, [this](int i) { rowChanged(i, txtAddr[i]); });
    ComboSlave.wire(&ui::ComboBox::onClick, [this](int i) { rowChanged(i, ComboSlave[i]); });
    ComboCommType.wire(&ui::ComboBox::onClick, [this](int i) { rowChanged(i, ComboCommType[i]); });
    txtScanTime.wire(&ui::TextBox::onChange, [this](int i) { rowChanged(i, txtScanTime[i]); });
    txtScanNo.wire(&ui::TextBox::onChange, [this](int i) { rowChanged(i, txtScanNo[i]); });
    endDesign();
}

void SlaveInfoForm::Form_Load() {
    iHandle = -1;
    st_.SlaveChanged.fill(false);
    unlistedType.fill(std::nullopt);
    for (int i = 0; i < kSlaveRows; ++i) {
        // Puts the row number in front of the constructor's caption, so row 3 reads 3号从设备.
        Label6[i].setCaption(std::to_string(i) + Label6[i].caption());
        for (const auto& t : kSlaveTypes) ComboSlave[i].addItem(t.text);
        ComboCommType[i].addItem("ModbusRTU");
        ComboCommType[i].addItem("ModbusASCII");
    }
}

void SlaveInfoForm::Form_Unload(int& /*cancel*/) {
    // cancel is left untouched, so the unload goes on.
    emptyRows();
    showMainWindow();
}

void SlaveInfoForm::rowChanged(int row, ui::Widget& c) {
    // Changes made by emptyRows are dropped here.
    if (emptying_) return;
    // A change to a disabled control only enables it and marks nothing. Only a change to an
    // enabled control marks its row.
    if (c.enabled()) {
        MarkChanged(row);
    } else {
        c.setEnabled(true);
    }
}

void SlaveInfoForm::MarkChanged(int row) {
    // Command1_Click does not clear this mark; Form_Load does.
    st_.SlaveChanged[static_cast<std::size_t>(row)] = true;
    Command1.setEnabled(true);
    Label6[row].setBackColor(kRowChanged);
}

// Each marked row gets one write job of the link in use; the first run of
// the job enables the page again.
void SlaveInfoForm::Command1_Click() {
    // The page and button go off before any push, so a second click cannot queue the rows again.
    setEnabled(false);
    Command1.setEnabled(false);
    int pushed = 0;
    common::guarded(log_, "Command1_Click(SlaveInfoForm)", [&] {
        // Neither option chosen: nothing to push.
        const std::int16_t job = e_.endpoint().jobOf(link::JobPair{JOB_WRITE_SLAVE_INFO, NET_JOB_WRITE_SLAVE_INFO});
        if (job == link::kNoJob) return;
        for (std::size_t r = 0; r < kSlaveRows; ++r) {
            if (!st_.SlaveChanged[r]) continue;
            e_.push(job);
            ++pushed;
        }
    });
    // No job to enable the page again: it is the user's at once.
    if (pushed == 0) {
        setEnabled(true);
        Command1.setEnabled(true);
    }
}

void SlaveInfoForm::startCheckTimer() {
    // The interval is set again because stopCheckTimer leaves it at 0.
    CheckTimer.setInterval(kSlaveReadTimeoutMs);
    CheckTimer.setEnabled(true);
}

void SlaveInfoForm::stopCheckTimer() {
    CheckTimer.setEnabled(false);
    CheckTimer.setInterval(0);
}

// No slave read reply within 5 s of the opening.
void SlaveInfoForm::CheckTimer_Timer() {
    e_.dialogs().message({"读取从设备信息失败", "系统提示", platform::MessageButtons::Ok, platform::MessageIcon::None});
    // Closes through Command2_Click, which also stops the timer.
    Command2_Click();
}

void SlaveInfoForm::Command2_Click() {
    emptyRows();
    // The rows are emptied before the window hides, and the timer stops so it cannot fire on the
    // closed window.
    hide();
    stopCheckTimer();
    showMainWindow();
}

void SlaveInfoForm::emptyRows() {
    struct Emptying {
        bool& on;
        // The guard sets emptying_ for the whole clearing and resets it on every exit, a throw
        // included. The setText calls below therefore reach rowChanged and do nothing.
        explicit Emptying(bool& b) : on(b) { on = true; }
        ~Emptying() { on = false; }
    } emptying(emptying_);
    for (int i = 0; i < kSlaveRows; ++i) {
        txtAddr[i].setText("");
        ComboSlave[i].setText("");
        ComboCommType[i].setText("");
        txtScanTime[i].setText("");
        txtScanNo[i].setText("");
        // Each control is disabled again after its text is cleared, so the next change to it only
        // enables it.
        for (ui::Widget* c : std::initializer_list<ui::Widget*>{&txtAddr[i], &ComboSlave[i], &ComboCommType[i],
                                                                 &txtScanTime[i], &txtScanNo[i]})
            c->setEnabled(false);
        Label6[i].setBackColor(kRowUnchanged);
        unlistedType[static_cast<std::size_t>(i)].reset();
    }
}

void SlaveInfoForm::showMainWindow() {
    // The main window comes back enabled and shown, whichever way this window closes.
    ui::Form& main = e_.panel().window();
    main.setEnabled(true);
    main.show();
}

}  // namespace qmx::pages
