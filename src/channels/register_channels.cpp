// The channel services' registration, capability by capability, and the
// resets of the channel controls on the link's events.
#include <initializer_list>
#include <string>

#include "channels/channels.h"

namespace qmx::channels {

using common::tryStep;

// ===================================================================
// Resets of the channel controls
// ===================================================================

// The link reset, step by step: each runs whatever the one before did.
void Channels::onLinkStopped() {
    // Each helper wraps one widget call in tryStep; text boxes and combo boxes are cleared the
    // same way, through separate helpers for their types.
    auto& f = f_;
    auto show = [](ui::Widget& w) { tryStep([&] { w.setVisible(true); }); };
    auto enable = [](ui::Widget& w, bool on) { tryStep([&] { w.setEnabled(on); }); };
    auto clearText = [](ui::TextBox& t) { tryStep([&] { t.setText(""); }); };
    auto clearCombo = [](ui::ComboBox& c) { tryStep([&] { c.setText(""); }); };

    // The rows that some device types hide, and DI lamp 3.
    show(f.chanl[9]);
    show(f.chanl[10]);
    show(f.ChnlSensor[9]);
    show(f.ChnlSensor[10]);
    show(f.prjTxt[9]);
    show(f.prjTxt[10]);
    // ChnlDis holds three rows of 11 cells: cell i is channel i's live reading, i+11 its zero and
    // i+22 its full, so 9, 20, 31 and 10, 21, 32 are channels 9 and 10 in all three rows.
    for (int i : {9, 10, 20, 21, 31, 32}) show(f.ChnlDis[i]);
    show(f.cmdChnlEnable[9]);
    show(f.cmdChnlEnable[10]);
    // Channels 4 to 7 in every row: channel 4, for example, gives cells 4, 15 and 26.
    for (int i = 4; i <= 7; ++i) {
        show(f.ChnlSensor[i]);
        show(f.prjTxt[i]);
        show(f.ChnlDis[i]);
        show(f.ChnlDis[i + 11]);
        show(f.ChnlDis[i + 22]);
        show(f.txt_LeiCkeck[i]);
        show(f.cmdChnlEnable[i]);
    }
    show(f.shpDI[3]);
    show(f.Label35[6]);
    // The lamp's caption is set back to DI3 as well as shown.
    tryStep([&] { f.Label35[6].setCaption("DI3"); });
    // Internal calibration values and the clock.
    for (int i = 0; i < 8; ++i) clearText(f.txt_LeiCkeck[i]);
    enable(f.clkDate, false);
    enable(f.clkTime, false);
    enable(f.cmdWrclock, false);
    enable(f.cmdReclock, false);
    enable(f.cmdNowclock, false);
    enable(f.OpAqSingle, false);
    enable(f.OpAqUnion, false);
    // Channel values, AQ buttons and settings.
    for (int i = 0; i < 8; ++i) clearText(f.txt_AQjust[i]);
    enable(f.bt_AQAdjust, false);
    // All 33 cells, 0 to 32 inclusive.
    for (int i = 0; i <= 32; ++i) clearText(f.ChnlDis[i]);
    for (int i = 0; i < 4; ++i) enable(f.bt_WriteOrOut[i], false);
    enable(f.bt_ReadAQZeroFull, false);
    for (int i = 0; i < 11; ++i) clearCombo(f.ChnlSensor[i]);
    for (int i = 0; i < 8; ++i) {
        clearText(f.txtAQ[i]);
        // Each set field goes back to 10, not to empty.
        tryStep([&] { f.txtAQ_Set[i].setText("10"); });
    }
    for (int i = 0; i < 4; ++i) tryStep([&] { f.shpDI[i].setFillColor(ui::colors::ButtonFace); });
    enable(f.opSingle, false);
    enable(f.opUnion, false);
    for (int i = 0; i < 11; ++i) enable(f.ChnlSensor[i], false);
    // Command buttons.
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.cmdClearCode, &f.cmdCheckLight, &f.cmdStopCheck,
                                                            &f.cmdFreshAI, &f.cmd_ReadAIWarning,
                                                            &f.cmd_WriteAIWarning, &f.Command3, &f.cmdSetZero,
                                                            &f.cmdSetFull, &f.cmdDO[0], &f.cmdDO[1]})
        enable(*w, false);
    // The 11 channel enable buttons lose their caption, bold font and colour as well as being
    // disabled.
    for (int i = 0; i < 11; ++i) {
        auto& b = f.cmdChnlEnable[i];
        enable(b, false);
        tryStep([&] { b.setBackColor(ui::colors::ButtonFace); });
        tryStep([&] { b.setFontBold(false); });
        tryStep([&] { b.setCaption(""); });
    }
    for (int i = 0; i < 11; ++i) clearText(f.prjTxt[i]);
    for (int i = 0; i < 8; ++i) clearCombo(f.ComboType2[i]);
    for (int i = 0; i < 16; ++i) {
        clearText(f.txt_AQM[i]);
        clearText(f.txt_AQV[i]);
    }
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.bt_RunStop, &f.cmdSetAO, &f.cmdZFSave, &f.cmdZFCancel,
                                                            &f.cmdRight, &f.cmdLeft, &f.cmdEnter, &f.cmdWriteprj})
        enable(*w, false);
    // Lamps.
    for (int i = 0; i < 18; ++i) tryStep([&] { f.LightState[i].setBackColor(ui::colors::ScrollBar); });
    for (int i = 0; i < 8; ++i) {
        tryStep([&] { f.txtAQ_Set[i].setText("10"); });
        clearText(f.txt_AQjust[i]);
    }
    enable(f.bt_AQAdjust, false);
    for (int i = 0; i < 8; ++i) {
        // ram_sap and sapAI go white, the same step whiteLamps takes.
        tryStep([&] { f.ram_sap[i].setBackColor(ui::colors::White); });
        tryStep([&] { f.sapAI[i].setBackColor(ui::colors::White); });
    }
}

// Empties the live readings and the zero and full rows.
void Channels::clearChannelCells() {
    // 0 to 32 inclusive: the 33 cells of three 11-cell rows.
    for (int i = 0; i <= 32; ++i) f_.ChnlDis[i].setText("");
}

void Channels::clearChannelTable() {
    clearChannelCells();
    // With the table empty, the four write-or-output buttons and the zero/full read button are
    // disabled too.
    for (int i = 0; i < 4; ++i) f_.bt_WriteOrOut[i].setEnabled(false);
    f_.bt_ReadAQZeroFull.setEnabled(false);
}

void Channels::clearSettings() {
    for (int i = 0; i < 11; ++i) f_.ChnlSensor[i].setText("");
    for (int i = 0; i < 8; ++i) {
        f_.txtAQ[i].setText("");
        // The AQ value fields empty, but their set fields return to 10.
        f_.txtAQ_Set[i].setText("10");
    }
    for (int i = 0; i < 4; ++i) f_.shpDI[i].setFillColor(ui::colors::ButtonFace);
    f_.cmdDO[0].setBackColor(ui::colors::ButtonFace);
    f_.cmdDO[1].setBackColor(ui::colors::ButtonFace);
}

void Channels::disableSettings() {
    f_.opSingle.setEnabled(false);
    f_.opUnion.setEnabled(false);
    for (int i = 0; i < 11; ++i) f_.ChnlSensor[i].setEnabled(false);
}

void Channels::disableCommands() {
    // The same eleven controls onLinkStopped disables, here called directly rather than through
    // tryStep.
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.cmdClearCode, &f_.cmdCheckLight, &f_.cmdStopCheck,
                                                            &f_.cmdFreshAI, &f_.cmd_ReadAIWarning,
                                                            &f_.cmd_WriteAIWarning, &f_.Command3, &f_.cmdSetZero,
                                                            &f_.cmdSetFull, &f_.cmdDO[0],
                                                            &f_.cmdDO[1]})
        w->setEnabled(false);
}

void Channels::clearChannelEnable() {
    for (int i = 0; i < 11; ++i) {
        auto& b = f_.cmdChnlEnable[i];
        b.setEnabled(false);
        b.setBackColor(ui::colors::ButtonFace);
        b.setFontBold(false);
        b.setCaption("");
    }
}

void Channels::clearAQViews() {
    for (int i = 0; i < 8; ++i) f_.ComboType2[i].setText("");
    for (int i = 0; i < 16; ++i) {
        f_.txt_AQM[i].setText("");
        f_.txt_AQV[i].setText("");
    }
}

void Channels::disableEditButtons() {
    // Unlike the list in onDeviceChoosing, this one includes the run button and leaves out
    // cmdWriteprj.
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.bt_RunStop, &f_.cmdSetAO, &f_.cmdZFSave,
                                                            &f_.cmdZFCancel, &f_.cmdRight, &f_.cmdLeft, &f_.cmdEnter})
        w->setEnabled(false);
}

void Channels::whiteLamps() {
    for (int i = 0; i < 8; ++i) {
        f_.ram_sap[i].setBackColor(ui::colors::White);
        f_.sapAI[i].setBackColor(ui::colors::White);
    }
}

// The zero/full edit mode marks its cell light blue; a device that is gone
// leaves no cell marked.
void Channels::restoreEditCell() {
    // Searches the zero and full cells channel by channel (11, 22, 12, 23, ...) and returns after
    // the first marked one, so at most one cell is restored; the live-reading row is never
    // searched.
    const ui::Color mark = ui::Color::palette(9);
    for (int j = 0; j <= 10; ++j) {
        for (int cell : {j + 11, j + 22}) {
            // The mark is palette colour 9; a restored cell gets palette 15 behind and palette 0
            // in front.
            if (f_.ChnlDis[cell].backColor() == mark) {
                f_.ChnlDis[cell].setBackColor(ui::Color::palette(15));
                f_.ChnlDis[cell].setForeColor(ui::Color::palette(0));
                return;
            }
        }
    }
}

// What the channel controls showed of the device linked before.
void Channels::clearDeviceViews() {
    // Used by both onDeviceChoosing and onChosenDeviceSilent; onLinkStopped takes the same steps
    // inline through tryStep.
    clearChannelTable();
    clearSettings();
    disableSettings();
    disableCommands();
    clearChannelEnable();
    for (int i = 0; i < 11; ++i) f_.prjTxt[i].setText("");
    clearAQViews();
}

void Channels::onDeviceChoosing() {
    // The clock read button stays usable while another device is chosen.
    f_.cmdReclock.setEnabled(true);
    for (int i = 0; i < 8; ++i) f_.txt_AQjust[i].setText("");
    clearDeviceViews();
    // The edit buttons; the run button keeps its state.
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.cmdSetAO, &f_.cmdZFSave, &f_.cmdZFCancel,
                                                            &f_.cmdRight, &f_.cmdLeft, &f_.cmdEnter, &f_.cmdWriteprj})
        w->setEnabled(false);
    whiteLamps();
    // The live readings of the device chosen before are gone too.
    clearChannelCells();
}

void Channels::onChosenDeviceSilent() {
    for (int i = 0; i < 8; ++i) f_.txt_AQjust[i].setText("");
    // Here only the first two set fields go back to 10.
    f_.txtAQ_Set[0].setText("10");
    f_.txtAQ_Set[1].setText("10");
    f_.bt_AQAdjust.setEnabled(false);
    clearDeviceViews();
    disableEditButtons();
    whiteLamps();
    // The single option is cleared, and a zero/full edit left open loses its mark.
    f_.opSingle.setValue(false);
    restoreEditCell();
}

// A silent only device keeps its settings, commands and buttons enabled; only its values, the
// table and the lamps are cleared.
void Channels::onOnlyDeviceSilent() {
    for (int i = 0; i < 8; ++i) f_.txt_AQjust[i].setText("");
    for (int i = 0; i < 8; ++i) f_.txtAQ_Set[i].setText("10");
    clearChannelTable();
    for (int i = 0; i < 11; ++i) f_.prjTxt[i].setText("");
    clearAQViews();
    whiteLamps();
}

// Controls are disabled but keep their text; the enable buttons keep their colour and caption.
void Channels::onDeviceListEmpty() {
    disableSettings();
    disableCommands();
    for (int i = 0; i < 11; ++i) f_.cmdChnlEnable[i].setEnabled(false);
    disableEditButtons();
    whiteLamps();
    f_.opSingle.setValue(false);
    restoreEditCell();
}

// ===================================================================
// Registration
// ===================================================================

void registerChannelResets(link::Engine& e, Channels& c) {
    // Serial starts re-enable the clock read and disable the six buttons listed, among them
    // Cmd_LeiCheck, which onLinkStopped does not touch.
    e.events.linkStarting.subscribe([&c](link::LinkKind kind) {
        auto& f = c.panel();
        // Network starts change nothing here.
        if (kind != link::LinkKind::Serial) return;
        f.cmdReclock.setEnabled(true);
        for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.Command3, &f.cmdWriteprj, &f.Cmd_LeiCheck,
                                                                &f.cmdSetZero, &f.cmdSetFull, &f.cmdZFSave})
            w->setEnabled(false);
    });
    e.events.linkStarted.subscribe([&c](link::LinkKind kind) {
        // Registered before registerAqOutputs, so on a serial start ResetAQTypes runs before the
        // AQ type read.
        if (kind == link::LinkKind::Serial) c.ResetAQTypes();
    });
    e.events.linkStopped.subscribe([&c](link::LinkKind) { c.onLinkStopped(); });
    // The device record and the text are not used.
    e.events.deviceChoosing.subscribe([&c](const link::DeviceRecord&, const std::string&) { c.onDeviceChoosing(); });
    // Any chosen device resets the AQ types, whatever the link kind.
    e.events.deviceChosen.subscribe([&c] { c.ResetAQTypes(); });
    e.events.deviceSilent.subscribe([&c](link::DeviceSilence s) {
        // DeviceSilence::Chosen runs the full reset; every other value takes the only-device path.
        if (s == link::DeviceSilence::Chosen) c.onChosenDeviceSilent();
        else c.onOnlyDeviceSilent();
    });
    e.events.deviceListEmpty.subscribe([&c] { c.onDeviceListEmpty(); });
}

// The rows are tables by number, so their order here is free; the events'
// subscribers run in the order they are registered: the mixed zero/full
// values' resets and their read after the system information, the RAM test
// button's share of the link choice, the channel controls' resets, then the
// analog outputs' shares of the link's start after the channel controls'
// ones.
void registerChannels(link::Engine& e, Channels& c, mainwin::SysInfoEvents& sysInfo) {
    registerMeasurements(e, c);
    // registerZeroFull and registerSysInfoView both take sysInfo, and their order fixes which of
    // their subscribers runs first.
    registerZeroFull(e, c, sysInfo);
    registerSysInfoView(c, sysInfo);
    registerSensors(e, c);
    registerEngineering(e, c);
    registerCalibration(e, c);
    registerAlarms(e, c);
    registerDigitalIO(e, c);
    registerEditMode(e, c);
    // The device tools get the Channels' tools and progress parts rather than the whole object.
    registerDeviceTools(e, c.tools(), c.progress());
    registerChannelResets(e, c);
    // Last, so its link-start subscribers run after those of registerChannelResets.
    registerAqOutputs(e, c.aq());
}

}  // namespace qmx::channels
