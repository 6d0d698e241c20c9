/*
 * Implements the ports through which the channel services, the order handling and the
 * system-information display reach the main window's controls and the run's state. Each method
 * either sets the enabled state, visibility, caption, colour, text or list contents of controls in
 * fixed-size arrays, or clears fields of the state. The sizes are fixed in the code: 11 channel
 * rows, 8 analogue-output entries, and 33 display boxes laid out as three banks of 11.
 */
#include "app/mainwin_ports.h"

#include <initializer_list>

#include "channels/aq_pairs.h"
#include "ui/color.h"

namespace qmx::app {

// ------------------------------------------------------------ channels

void ChannelsShellPort::lockCalibration() { f_.cmdWriteprj.setEnabled(false); }

void ChannelsShellPort::fillSensorLists(std::span<const char* const> names) {
    // Every one of the 11 channel lists receives all the names. Each item's data is the name's
    // position, so item data equals the sensor code; for example, three names give codes 0, 1 and
    // 2 in every list.
    for (int ch = 0; ch < 11; ++ch) {
        int code = 0;
        for (const char* name : names) f_.ChnlSensor[ch].addItem(name, code++);
    }
}

void ChannelsShellPort::fillWeekDays(std::span<const char* const> names) {
    // The list is cleared first, so a refill replaces the old days rather than adding to them.
    f_.Combo_WeekDay.clear();
    for (const char* name : names) f_.Combo_WeekDay.addItem(name);
}

void ChannelsShellPort::resetZeroFull() {
    // This clears the zero/full mode, the base, and the eight current and voltage zero and full
    // entries.
    st_.ZFMode = 0;
    for (int i = 0; i < 8; ++i) {
        const auto u = static_cast<std::size_t>(i);
        st_.IZero[u] = 0;
        st_.IFull[u] = 0;
        st_.VZero[u] = 0;
        st_.VFull[u] = 0;
    }
    st_.ZeroFullBase = 0;
}

void ChannelsShellPort::onEnterButton(std::function<void()> handler) { f_.cmdEnter.onClick = std::move(handler); }

void ChannelsSysWritePort::pushAQZeroFullWrite(link::JobChannel& stack, bool serial, std::int16_t& pairFlag) {
    // This uses the same pair helper as the channels' download port, with the WriteCommand kind in
    // place of Download.
    channels::pushAQZeroFullPair(stack, serial, channels::AQZeroFullPair::WriteCommand, pairFlag);
}

// ---------------------------------------------------------------- order

void ImagesOrderPort::hideProductionButtons() {
    f_.cmd_DownOrderInfo.setVisible(false);
    f_.cmd_DownOAPara.setVisible(false);
    f_.Cmd_TransPara.setVisible(false);
}

void ImagesOrderPort::resetOrder() {
    st_.SkipAQViewRefresh = 0;
    st_.OrderEmployee.clear();
    st_.OrderBinFile.clear();
    st_.OrderBinVersion.clear();
    st_.OrderBootVersion.clear();
    st_.OrderDeviceNo.clear();
}

void ImagesOrderPort::parse(const std::string& text) {
    // production is told the command line has been parsed only after AnalysisParam has taken in
    // the text.
    import_.AnalysisParam(text);
    production_.commandLineParsed();
}

// -------------------------------------------- system-information display

void PanelsSysInfoView::showChannelRow(int c, bool on, bool withLabel) {
    // Row c of the 33 display boxes is made of boxes c, c+11 and c+22; row 2, for example, is
    // boxes 2, 13 and 24. Lei-check boxes exist only for rows 0 to 7.
    if (withLabel) ch_.chanl[c].setVisible(on);
    ch_.ChnlSensor[c].setVisible(on);
    ch_.prjTxt[c].setVisible(on);
    ch_.ChnlDis[c].setVisible(on);
    ch_.ChnlDis[c + 11].setVisible(on);
    ch_.ChnlDis[c + 22].setVisible(on);
    if (c < 8) ch_.txt_LeiCkeck[c].setVisible(on);
    ch_.cmdChnlEnable[c].setVisible(on);
}

void PanelsSysInfoView::initControlState() {
    // Applies fn to the first n elements of an array.
    auto each = [](auto& arr, int n, auto fn) {
        for (int i = 0; i < n; ++i) fn(arr[i]);
    };
    auto enable = [](ui::Widget& w) { w.setEnabled(true); };
    auto disable = [](ui::Widget& w) { w.setEnabled(false); };
    // Hiding also disables the control.
    auto hide = [](ui::Widget& w) {
        w.setEnabled(false);
        w.setVisible(false);
    };

    // the channels
    auto& c = ch_;
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{
             &c.bt_AQAdjust, &c.bt_ReadAQZeroFull, &c.bt_RunStop, &c.Cmd_AQ_Unit, &c.cmd_ReadAIWarning,
             &c.cmd_WriteAIWarning, &c.cmdClearCode, &c.cmdCheckLight, &c.cmdStopCheck, &c.cmdDO[0], &c.cmdFreshAI,
             &c.cmdSetAO, &c.opSingle, &c.opUnion})
        enable(*w);
    each(c.ChnlSensor, 11, enable);
    each(c.cmdChnlEnable, 11, enable);
    each(c.txt_AIUp, 8, enable);
    each(c.txt_AIDown, 8, enable);
    each(c.txt_AQjust, 8, enable);
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&c.Cmd_LeiCheck, &c.Cmd_Wtite_Temprature, &c.cmdSetZero,
                                                            &c.cmdSetFull, &c.Command3, &c.cmdWriteprj})
        disable(*w);
    each(c.bt_WriteOrOut, 4, disable);
    each(c.ChnlDis, 33, disable);
    each(c.txt_LeiCkeck, 8, disable);
    each(c.txt_AQM, 16, disable);
    each(c.txt_AQV, 16, disable);

    // the images and the firmware
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&im_.bt_FindUpdataFile, &im_.bt_Updata, &im_.cmdRead,
                                                            &im_.cmdSave, &im_.ReadTxt, &im_.ReadTxtAndDown,
                                                            &im_.txtISOAddr})
        disable(*w);

    // the AQ station, then the production buttons
    hide(aq_.bt_AQAuto);
    hide(im_.cmd_DownOAPara);
    hide(im_.cmd_DownOrderInfo);
    // Cmd_TransPara is only hidden and keeps its enabled state, unlike the other two production
    // buttons.
    im_.Cmd_TransPara.setVisible(false);

    // the parameter pages
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&pg_.btReadProfibus, &pg_.btShowZigBee, &pg_.btSlaveShow})
        enable(*w);
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&pg_.Cmd_SetDefault, &pg_.Command_Store,
                                                            &pg_.Command_Resume})
        disable(*w);
    pg_.Cmd_ResumeParam.setVisible(false);
    // All eight system-parameter check boxes are cleared.
    for (int i = 0; i < 8; ++i) pg_.Check_SysParam[i].setValue(0);
}

void PanelsSysInfoView::sensorModeReset() {
    // Single mode is selected and union mode cleared, and all 11 sensor lists become editable
    // again.
    ch_.opSingle.setValue(true);
    ch_.opUnion.setValue(false);
    for (int i = 0; i < 11; ++i) ch_.ChnlSensor[i].setEnabled(true);
}

void PanelsSysInfoView::sensorsShown(const common::SysInfoRecord& r) {
    // A sensor code the list has no item for shows no selection and is no
    // failure: the code is kept and written back as it is.
    for (int i = 0; i < 11; ++i) {
        auto& list = ch_.ChnlSensor[i];
        const int code = r.SensorCode[static_cast<std::size_t>(i)];
        list.setListIndex(code < list.listCount() ? code : -1);
    }
}

void PanelsSysInfoView::channelEnablesShown(const common::SysInfoRecord& r) {
    for (int i = 0; i < 11; ++i) {
        auto& b = ch_.cmdChnlEnable[i];
        // Only the value 1 counts as enabled. Any other value shows Disabled on the button-face
        // colour, and bold is cleared in both cases.
        const bool on = r.ChnlEnable[static_cast<std::size_t>(i)] == 1;
        b.setCaption(on ? "Enabled" : "Disabled");
        b.setBackColor(on ? ui::colors::Green : ui::colors::ButtonFace);
        b.setFontBold(false);
    }
}

void PanelsSysInfoView::aqPrjvalShown(const common::SysInfoRecord& r) {
    // Each of the eight AQ project values is shown as its decimal text.
    for (int i = 0; i < 8; ++i) ch_.txt_AQjust[i].setText(std::to_string(r.AQPrjval[static_cast<std::size_t>(i)]));
}

void PanelsSysInfoView::runStateShown(const common::SysInfoRecord& r) {
    // A run state of 1 shows green; any other value shows the button-face colour.
    ch_.bt_RunStop.setBackColor(r.RunState == 1 ? ui::colors::Green : ui::colors::ButtonFace);
}

}  // namespace qmx::app
