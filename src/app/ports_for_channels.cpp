/*
 * Bodies of the adapters that give the channel services access to the main window and the images:
 * each forwards to one option, box, procedure or state flag. PortsForChannels builds them all from
 * the shared window state and bundles them with a clock into the channels' port set.
 */
#include "app/ports_for_channels.h"

#include <utility>

namespace qmx::app {

// The option button is set before the mode value, so the visible choice and MeasMode agree once
// the call returns; Option2 pairs with the AD-code mode here.
void MainMeasMode::showADCodes() {
    shell_.Option2.setValue(true);
    st_.MeasMode = mainwin::kMeasADCodes;
}

void MainMeasMode::showTemperatures() {
    shell_.Option1.setValue(true);
    st_.MeasMode = mainwin::kMeasTemperatures;
}

// Returns whatever the option's own setFocus reports.
bool MainMeasMode::focusTemperatureOption() { return shell_.Option1.setFocus(); }

void SysInfoBoxes::showBattery(const std::string& text) { f_.txtCellPressure.setText(text); }

void SysInfoBoxes::showHardwareAddress(const std::string& text) { f_.txt_HardAddr.setText(text); }

std::string SysInfoBoxes::coldJunctionText() const { return f_.txtTempComp.text(); }

void MainSysParams::cmdSetPara_Click() { write_.cmdSetPara_Click(); }

void MainSysParams::cmdGetSys_Click() { info_.cmdGetSys_Click(); }

// A one-shot flag: the first call after a skip was requested returns true and clears it, and later
// calls return false until SkipAQViewRefresh is set again.
bool ImagesAqViewRefresh::takeAqViewRefreshSkip() {
    if (st_.SkipAQViewRefresh == 0) return false;
    st_.SkipAQViewRefresh = 0;
    return true;
}

void ImagesUpgradeState::defaultsLost() { images_.defaultsLost(); }

// The clock is moved into the bundle; the other entries are this object's own members.
channels::ChannelPorts PortsForChannels::forChannels(channels::DeviceTools::Clock localNow) {
    return channels::ChannelPorts{measMode, writeFlags, deviceBoxes, sysParams, progress, aqViewRefresh,
                                  std::move(localNow)};
}

}  // namespace qmx::app
