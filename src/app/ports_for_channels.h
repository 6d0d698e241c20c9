#pragma once
// The ports that the channel services and the parameter pages use of the
// main window and of the images, written here against those subsystems'
// own procedures, state and panels, so that the users see only the ports.
#include <cstdint>
#include <string>

#include "channels/channels.h"
#include "images/aq_view_refresh_port.h"
#include "images/images.h"
#include "images/images_state.h"
#include "images/upgrade_state_port.h"
#include "mainwin/device_boxes_port.h"
#include "mainwin/main_state.h"
#include "mainwin/meas_mode_port.h"
#include "mainwin/progress_port.h"
#include "mainwin/shell_panel.h"
#include "mainwin/sysinfo_panel.h"
#include "mainwin/sysinfo_view.h"
#include "mainwin/sysparam_port.h"
#include "mainwin/syswrite.h"
#include "mainwin/write_flags_port.h"

namespace qmx::app {

// The display mode of the live readings and its options.
class MainMeasMode final : public mainwin::MeasModePort {
public:
    MainMeasMode(mainwin::MainState& state, mainwin::ShellPanel& shell) : st_(state), shell_(shell) {}
    std::int16_t measMode() const override { return st_.MeasMode; }
    void showADCodes() override;
    void showTemperatures() override;
    bool focusTemperatureOption() override;

private:
    mainwin::MainState& st_;
    mainwin::ShellPanel& shell_;
};

// The main window's flags of the AQ pair write and of the mixed values.
class MainWriteFlags final : public mainwin::WriteFlagsPort {
public:
    explicit MainWriteFlags(mainwin::MainState& state) : st_(state) {}
    bool aqPairWritePending() const override { return st_.AQPairWrite != 0; }
    void setAqPairWritePending() override { st_.AQPairWrite = -1; }
    void clearAqPairWrite() override { st_.AQPairWrite = 0; }
    bool aiMixFromDevice() const override { return st_.AIMixFromDevice; }

private:
    mainwin::MainState& st_;
};

// The system information's battery, hardware-address and cold-junction
// boxes.
class SysInfoBoxes final : public mainwin::DeviceBoxesPort {
public:
    explicit SysInfoBoxes(mainwin::SysInfoPanel& panel) : f_(panel) {}
    void showBattery(const std::string& text) override;
    void showHardwareAddress(const std::string& text) override;
    std::string coldJunctionText() const override;

private:
    mainwin::SysInfoPanel& f_;
};

// The system parameters' read-back and write, as their buttons do them.
class MainSysParams final : public mainwin::SysParamPort {
public:
    MainSysParams(mainwin::Form1SysInfo& info, mainwin::Form1SysWrite& write) : info_(info), write_(write) {}
    void cmdSetPara_Click() override;
    void cmdGetSys_Click() override;

private:
    mainwin::Form1SysInfo& info_;
    mainwin::Form1SysWrite& write_;
};

// The image download's request to skip the AQ views' next refresh.
class ImagesAqViewRefresh final : public images::AqViewRefreshPort {
public:
    explicit ImagesAqViewRefresh(images::ImagesState& state) : st_(state) {}
    bool takeAqViewRefreshSkip() override;

private:
    images::ImagesState& st_;
};

// The upgrade chain's wait for the defaults.
class ImagesUpgradeState final : public images::UpgradeStatePort {
public:
    ImagesUpgradeState(const images::ImagesState& state, images::Images& images) : st_(state), images_(images) {}
    bool waitingForDefaults() const override { return st_.UpgradeState == images::UPGRADE_DEFAULTS; }
    void defaultsLost() override;

private:
    const images::ImagesState& st_;
    images::Images& images_;
};

// All of them, as the program holds them, and the main window's progress
// bar (the images' adapter of it).
struct PortsForChannels {
    PortsForChannels(mainwin::MainState& main, mainwin::ShellPanel& shell, mainwin::SysInfoPanel& sysPanel,
                     mainwin::Form1SysInfo& sysinfo, mainwin::Form1SysWrite& syswrite, images::ImagesState& imagesState,
                     images::Images& images, mainwin::ProgressPort& progressBar)
        : progress(progressBar),
          measMode(main, shell),
          writeFlags(main),
          deviceBoxes(sysPanel),
          sysParams(sysinfo, syswrite),
          aqViewRefresh(imagesState),
          upgradeState(imagesState, images) {}

    // The channel services' share, with the window's clock.
    channels::ChannelPorts forChannels(channels::DeviceTools::Clock localNow);

    mainwin::ProgressPort& progress;
    MainMeasMode measMode;
    MainWriteFlags writeFlags;
    SysInfoBoxes deviceBoxes;
    MainSysParams sysParams;
    ImagesAqViewRefresh aqViewRefresh;
    ImagesUpgradeState upgradeState;
};

}  // namespace qmx::app
