// What the main window's display of the system information means for the
// channel controls: the RAM test button, the rows the device's type shows,
// the controls of a freshly shown device, and the record's sensor codes,
// enables, AQ engineering values and run state.
#include <initializer_list>
#include <string>

#include "channels/channels.h"
#include "ui/color.h"

namespace qmx::channels {

namespace {

void showChannelRow(ChannelsPanel& f, int c, bool on, bool withLabel) {
    if (withLabel) f.chanl[c].setVisible(on);
    f.ChnlSensor[c].setVisible(on);
    f.prjTxt[c].setVisible(on);
    f.ChnlDis[c].setVisible(on);
    f.ChnlDis[c + 11].setVisible(on);
    f.ChnlDis[c + 22].setVisible(on);
    if (c < 8) f.txt_LeiCkeck[c].setVisible(on);
    f.cmdChnlEnable[c].setVisible(on);
}

void resetControls(ChannelsPanel& c) {
    auto each = [](auto& arr, int n, auto fn) {
        for (int i = 0; i < n; ++i) fn(arr[i]);
    };
    auto enable = [](ui::Widget& w) { w.setEnabled(true); };
    auto disable = [](ui::Widget& w) { w.setEnabled(false); };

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
}

void resetSensorMode(ChannelsPanel& f) {
    f.opSingle.setValue(true);
    f.opUnion.setValue(false);
    for (int i = 0; i < 11; ++i) f.ChnlSensor[i].setEnabled(true);
}

void showSensors(ChannelsPanel& f, const common::SysInfoRecord& r) {
    // A sensor code the list has no item for shows no selection and is no
    // failure: the code is kept and written back as it is.
    for (int i = 0; i < 11; ++i) showSensorCode(f.ChnlSensor[i], r.SensorCode[static_cast<std::size_t>(i)]);
}

void showChannelEnables(ChannelsPanel& f, const common::SysInfoRecord& r) {
    for (int i = 0; i < 11; ++i) showChannelEnable(f.cmdChnlEnable[i], r.ChnlEnable[static_cast<std::size_t>(i)] == 1);
}

void showAQPrjval(ChannelsPanel& f, const common::SysInfoRecord& r) {
    for (int i = 0; i < 8; ++i) f.txt_AQjust[i].setText(std::to_string(r.AQPrjval[static_cast<std::size_t>(i)]));
}

}  // namespace

void registerSysInfoView(Channels& c, mainwin::SysInfoEvents& sysInfo) {
    auto& f = c.panel();
    sysInfo.ramTestOffered.subscribe([&f](bool on) { f.bt_CheckRAM.setEnabled(on); });
    sysInfo.channelRowShown.subscribe([&f](int ch, bool on, bool withLabel) { showChannelRow(f, ch, on, withLabel); });
    sysInfo.controlsReset.subscribe([&f] { resetControls(f); });
    sysInfo.sensorModeReset.subscribe([&f] { resetSensorMode(f); });
    sysInfo.sensorsShown.subscribe([&f](const common::SysInfoRecord& r) { showSensors(f, r); });
    sysInfo.channelEnablesShown.subscribe([&f](const common::SysInfoRecord& r) { showChannelEnables(f, r); });
    sysInfo.aqPrjvalShown.subscribe([&f](const common::SysInfoRecord& r) { showAQPrjval(f, r); });
    sysInfo.runStateShown.subscribe([&f](const common::SysInfoRecord& r) {
        f.bt_RunStop.setBackColor(r.RunState == 1 ? ui::colors::Green : ui::colors::ButtonFace);
    });
}

}  // namespace qmx::channels
