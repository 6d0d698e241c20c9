#pragma once
// What the image files and the firmware chain ask of the other subsystems,
// written against their public procedures: the progress bar of the main
// window, the steps of a download's write (main window and channel
// services) and the restore of the device's defaults (parameter pages).
#include <cstdint>

#include "channels/channels.h"
#include "channels/image_download_port.h"
#include "link/engine.h"
#include "mainwin/firmware_progress_port.h"
#include "mainwin/image_download_port.h"
#include "mainwin/shell_panel.h"
#include "mainwin/syswrite.h"
#include "pages/pages.h"
#include "pages/restore_defaults_port.h"

namespace qmx::app {

class ShellProgress final : public mainwin::FirmwareProgressPort {
public:
    explicit ShellProgress(mainwin::ShellPanel& shell) : shell_(shell) {}
    void start(std::int16_t max, bool startTimer) override;
    void step(std::int16_t step) override;
    void reset() override;
    void hide() override;

private:
    mainwin::ShellPanel& shell_;
};

class MainWindowDownload final : public mainwin::ImageDownloadPort {
public:
    explicit MainWindowDownload(mainwin::Form1SysWrite& syswrite) : syswrite_(syswrite) {}
    void cmdSetPara_Vk() override;

private:
    mainwin::Form1SysWrite& syswrite_;
};

class ChannelsDownload final : public channels::ImageDownloadPort {
public:
    // `pairFlag` is the flag of the AQ zero/full pair writes.
    ChannelsDownload(channels::Channels& channels, link::Engine& link, std::int16_t& pairFlag)
        : channels_(channels), link_(link), pairFlag_(pairFlag) {}
    void Command3_Click() override;
    void bt_WriteAQType_Click() override;
    void queueAQZeroFullDownload(bool serial) override;
    void bt_AQAdjust_Click() override;
    void Cmd_LeiCheck_Click() override;

private:
    channels::Channels& channels_;
    link::Engine& link_;
    std::int16_t& pairFlag_;
};

class PagesDefaults final : public pages::RestoreDefaultsPort {
public:
    explicit PagesDefaults(pages::Pages& pages) : pages_(pages) {}
    void Cmd_SetDefault_Click() override;

private:
    pages::Pages& pages_;
};

// The four, as the program hands them to the image files and the chain.
struct ImagePorts {
    ImagePorts(mainwin::ShellPanel& shell, mainwin::Form1SysWrite& syswrite, channels::Channels& channels,
               pages::Pages& pages, link::Engine& link, std::int16_t& pairFlag)
        : progress(shell), mainWindow(syswrite), channels(channels, link, pairFlag), defaults(pages) {}
    ShellProgress progress;
    MainWindowDownload mainWindow;
    ChannelsDownload channels;
    PagesDefaults defaults;
};

}  // namespace qmx::app
