/*
 * Adapters that let each window part reach another subsystem only through a port interface, each
 * built from references to that subsystem's engine, procedures, panel or state. Most calls either
 * forward a button click to the owning subsystem or read or write one panel control or state
 * field. None of the adapters owns what it refers to, so the engine, panels and states must live
 * at least as long as the adapters made over them. Several members are only declared here; their
 * bodies use the same stored references.
 */
#pragma once
// The ports the main window's parts use, given over the other subsystems'
// public parts: the link's start for the shell, the channel table's
// start-up and edit keys, the channel boxes and writes of the system
// write, the order data, the AQ station's settings, and the controls of
// the other parts that the system-information display sets.
#include <string>

#include "aqstation/settings_port.h"
#include "aqstation/station_panel.h"
#include "aqstation/station_state.h"
#include "channels/channels.h"
#include "channels/channels_panel.h"
#include "channels/channels_state.h"
#include "channels/shell_port.h"
#include "channels/syswrite_port.h"
#include "images/image_import.h"
#include "images/images_panel.h"
#include "images/images_state.h"
#include "images/order_port.h"
#include "images/production.h"
#include "link/engine.h"
#include "mainwin/form1_shell.h"
#include "mainwin/sysinfo_view_port.h"
#include "pages/pages_panel.h"

namespace qmx::app {

// Passes the shell's port test and port-choice click straight to the link engine, returning the
// engine's own answer.
class ShellLinkPort final : public mainwin::ShellLink {
public:
    explicit ShellLinkPort(link::Engine& link) : link_(link) {}
    bool TestCom(std::int16_t port) override { return link_.TestCom(port); }
    void optComm_Click(int index) override { link_.optComm_Click(index); }

private:
    // Held by reference: the engine is shared with the rest of the program, not copied or owned
    // here.
    link::Engine& link_;
};

class ChannelsShellPort final : public channels::ShellPort {
public:
    // The panel and state are kept alongside the procedures because the lists, the calibration
    // lock and the zero/full reset act on the panel's controls.
    ChannelsShellPort(channels::Channels& channels, channels::ChannelsPanel& panel, channels::ChannelsState& state)
        : ch_(channels), f_(panel), st_(state) {}

    void lockCalibration() override;
    void fillSensorLists(std::span<const char* const> names) override;
    void fillWeekDays(std::span<const char* const> names) override;
    void resetZeroFull() override;
    void onEnterButton(std::function<void()> handler) override;

    // Read straight from the channels state, so it reports whatever the last zero/full change left
    // in ZFMode, with no caching.
    std::uint8_t zeroFullMode() const override { return st_.ZFMode; }
    // The zero/full change and the calibration buttons below are all forwarded to the channels
    // procedures, which own the actual stepping and saving.
    void ZFChange() override { ch_.ZFChange(); }
    void cmdLeft_Click() override { ch_.cmdLeft_Click(); }
    void cmdRight_Click() override { ch_.cmdRight_Click(); }
    void cmdZFSave_Click() override { ch_.cmdZFSave_Click(); }
    void cmdSetZero_Click() override { ch_.cmdSetZero_Click(); }
    void cmdSetFull_Click() override { ch_.cmdSetFull_Click(); }
    void cmdZFCancel_Click() override { ch_.cmdZFCancel_Click(); }

private:
    channels::Channels& ch_;
    channels::ChannelsPanel& f_;
    channels::ChannelsState& st_;
};

class ChannelsSysWritePort final : public channels::SysWritePort {
public:
    ChannelsSysWritePort(channels::Channels& channels, channels::ChannelsPanel& panel)
        : ch_(channels), f_(panel) {}

    // The index goes unchecked into the panel's control arrays, so callers must keep i within the
    // panel's channel count.
    int sensorIndex(int i) const override { return f_.ChnlSensor[i].listIndex(); }
    // These getters return the boxes' current text as the user typed it; parsing and range checks
    // are left to the system write that calls them.
    std::string prjvalText(int i) const override { return f_.prjTxt[i].text(); }
    std::string aqPrjvalText(int i) const override { return f_.txt_AQjust[i].text(); }
    std::string aiUpText(int i) const override { return f_.txt_AIUp[i].text(); }
    std::string aiDownText(int i) const override { return f_.txt_AIDown[i].text(); }
    int aqKindIndex(int i) const override { return f_.ComboType2[i].listIndex(); }

    // The AQ-type write goes through the channels' aq() part rather than the channels procedures
    // themselves.
    void bt_WriteAQType_Click() override { ch_.aq().bt_WriteAQType_Click(); }
    void Command3_Click() override { ch_.Command3_Click(); }
    // The pair flag is passed by reference so the pushed write can report its state back to the
    // caller.
    void pushAQZeroFullWrite(link::JobChannel& stack, bool serial, std::int16_t& pairFlag) override;

private:
    channels::Channels& ch_;
    channels::ChannelsPanel& f_;
};

class ImagesOrderPort final : public images::OrderPort {
public:
    // Holds the import and production alongside the panel and state because parsing an order
    // reaches into both.
    ImagesOrderPort(images::ImagesPanel& panel, images::ImagesState& state, images::ImageImport& import,
              images::Production& production)
        : f_(panel), st_(state), import_(import), production_(production) {}

    void hideProductionButtons() override;
    void resetOrder() override;
    // Only stores the text; nothing is parsed until analyseOrderText, so the order data must be
    // set before it is analysed.
    void setOrderText(const std::string& text) override { st_.OrderText = text; }
    // Parses whatever text was last stored in OrderText, so calling it twice parses the same order
    // twice.
    void analyseOrderText() override { parse(st_.OrderText); }

    // The order data parser, and the production's note of the device
    // number the order gives.
    void parse(const std::string& text);

private:
    images::ImagesPanel& f_;
    images::ImagesState& st_;
    images::ImageImport& import_;
    images::Production& production_;
};

class StationSettingsPort final : public aqstation::SettingsPort {
public:
    StationSettingsPort(aqstation::StationPanel& panel, aqstation::StationState& state) : f_(panel), st_(state) {}

    // Closing marks the station as not open with a zero flag; the station panel itself is not
    // touched here.
    void stationClosed() override { st_.AQStationOpen = 0; }
    // Hides the automatic-station button on the station panel.
    void hideStationButton() override { f_.bt_AQAuto.setVisible(false); }
    // Both reference hosts are replaced together, so a caller cannot set one and leave the other
    // stale.
    void setReferenceHosts(const std::string& hostM, const std::string& hostV) override {
        st_.RefHostM = hostM;
        st_.RefHostV = hostV;
    }
    // The repeat count is stored as given, with no range check.
    void setReadRepeat(std::int16_t times) override { st_.AQReadRepeat = times; }

private:
    aqstation::StationPanel& f_;
    aqstation::StationState& st_;
};

// The controls of the channels, the pages, the images and the AQ station
// that the system-information display sets.
class PanelsSysInfoView final : public mainwin::SysInfoViewPort {
public:
    // Holds four panels because one system-information record sets controls across channels,
    // pages, images and the station.
    PanelsSysInfoView(channels::ChannelsPanel& channels, pages::PagesPanel& pages, images::ImagesPanel& images,
                    aqstation::StationPanel& station)
        : ch_(channels), pg_(pages), im_(images), aq_(station) {}

    // Enables or disables the RAM-check button rather than hiding it.
    void checkRamOffered(bool on) override { ch_.bt_CheckRAM.setEnabled(on); }
    void showChannelRow(int channel, bool on, bool withLabel) override;
    void initControlState() override;
    void sensorModeReset() override;
    void sensorsShown(const common::SysInfoRecord& r) override;
    void channelEnablesShown(const common::SysInfoRecord& r) override;
    void aqPrjvalShown(const common::SysInfoRecord& r) override;
    void runStateShown(const common::SysInfoRecord& r) override;

private:
    channels::ChannelsPanel& ch_;
    pages::PagesPanel& pg_;
    images::ImagesPanel& im_;
    aqstation::StationPanel& aq_;
};

}  // namespace qmx::app
