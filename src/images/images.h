#pragma once
// The image files, firmware download and production chain: the firmware
// jobs with the end of a download by time-out, the replies that advance
// the upgrade chain, and the resets of the image buttons and order texts.
// The chain takes the service's program and the order's parameters from the
// production procedures, and the restore of the defaults from the
// parameter pages.
#include <string>

#include "common/error_log.h"
#include "common/records.h"
#include "images/images_panel.h"
#include "images/images_state.h"
#include "link/engine.h"
#include "mainwin/firmware_progress_port.h"
#include "pages/restore_defaults_port.h"

namespace qmx::images {

class Production;

class Images {
public:
    // `sysInfo` is the device's system information as last read: its
    // firmware and boot versions decide what the chain downloads.
    // `production` may be built after this object; nothing here calls it
    // before the link runs.
    Images(link::Engine& engine, ImagesPanel& panel, ImagesState& state, mainwin::FirmwareProgressPort& progress,
           common::ErrorLog& log, pages::RestoreDefaultsPort& defaults, Production& production,
           const common::SysInfoRecord& sysInfo, link::ComPathFn comPath, std::string appFolder);

    // The device path of COM port n (1-based), "" when there is none: the
    // reopening of the port at the download speed needs it.
    link::ComPathFn comPath;
    // The program's folder, where the chain finds "IAP.bin" and the boot
    // loaders.
    std::string appFolder;

    // A firmware job's wait ran out: the download is abandoned.
    void firmwareTimedOut();
    // Serial reply 47: a firmware block acknowledged.
    void blockAcknowledged(link::Reply& r);
    // Network write reply of subindex 2: a block acknowledged.
    void netBlockAcknowledged();
    // Serial reply 52 decoded: the chain goes on after the defaults.
    void defaultsRestored();
    // The restore of the defaults got no answer: the chain stops, and a
    // later restore by hand starts none of its steps.
    void defaultsLost();

    void onLinkStopped();
    void clearOrderTexts();
    void disableFileButtons();

    link::Engine& engine() { return e_; }
    ImagesPanel& panel() { return f_; }
    ImagesState& state() { return st_; }
    mainwin::FirmwareProgressPort& progress() { return progress_; }
    common::ErrorLog& log() { return log_; }
    Production& production() { return production_; }
    const common::SysInfoRecord& sysInfo() const { return sysInfo_; }

private:
    link::Engine& e_;
    ImagesPanel& f_;
    ImagesState& st_;
    mainwin::FirmwareProgressPort& progress_;
    common::ErrorLog& log_;
    pages::RestoreDefaultsPort& defaults_;
    Production& production_;
    const common::SysInfoRecord& sysInfo_;
};

// Adds the firmware rows and the chain's reply rows to both tables and
// subscribes the resets to the link's events.
void registerImages(link::Engine& engine, Images& images);

}  // namespace qmx::images
