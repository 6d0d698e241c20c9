#pragma once
// The image files, firmware download and production chain: the firmware
// jobs with the end of a download by time-out, the replies that advance
// the upgrade chain, and the resets of the image buttons and order texts.
// The chain takes the order's main program from the production data
// service, asks for the device's defaults by its event (the parameter pages
// restore them and say how it went by theirs), and has the production
// procedures write the order's parameters once the defaults are back.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/error_log.h"
#include "common/records.h"
#include "images/images_panel.h"
#include "images/images_state.h"
#include "images/production_service.h"
#include "images/upgrade_state_port.h"
#include "link/engine.h"
#include "link/signal.h"
#include "mainwin/firmware_progress_port.h"
#include "mainwin/sysinfo_events_port.h"
#include "pages/defaults_port.h"

namespace qmx::images {

class Images final : public UpgradeStatePort {
public:
    // `sysInfo` is the device's system information as last read: its
    // firmware and boot versions decide what the chain downloads.
    Images(link::Engine& engine, ImagesPanel& panel, ImagesState& state, mainwin::FirmwareProgressPort& progress,
           common::ErrorLog& log, const common::SysInfoRecord& sysInfo, link::ComPathFn comPath,
           std::string appFolder);

    // The program's production data service, which the chain and the
    // production procedures share: this port has none, so every use fails
    // as noProductionService does until a host hands one over here.
    void useProductionService(ProductionServiceFactory factory) { service_ = std::move(factory); }
    // A fresh instance for one use; raises a Failure when none can be
    // created (createProductionService).
    std::unique_ptr<ProductionService> productionService() const { return createProductionService(service_); }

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
    // The device's defaults restored: the chain goes on after them.
    void defaultsRestored();
    // The restore of the defaults got no answer: the chain stops, and a
    // later restore by hand starts none of its steps.
    void defaultsLost();

    // ---- UpgradeStatePort
    bool waitingForDefaults() const override { return st_.UpgradeState == UPGRADE_DEFAULTS; }
    link::Signal<>& defaultsWanted() override { return defaultsWanted_; }
    // Raised when the defaults are back while the chain waited for them:
    // the order's parameters and the order are written next.
    link::Signal<>& parametersDue() { return parametersDue_; }

    // The main program of the order from the service, as it hands it over
    // (the bytes and the count the service gives; the cut checks one against
    // the other); false when the service has none. Raises what the service
    // raises, for the caller's trap.
    bool TransferBinContent(const std::string& fileName, std::vector<std::uint8_t>& program, std::int32_t& count);

    void onLinkStopped();
    void clearOrderTexts();
    void disableFileButtons();
    // The image and production buttons as a freshly shown device finds
    // them, before its values are shown.
    void controlsReset();

    link::Engine& engine() { return e_; }
    ImagesPanel& panel() { return f_; }
    ImagesState& state() { return st_; }
    mainwin::FirmwareProgressPort& progress() { return progress_; }
    common::ErrorLog& log() { return log_; }
    const common::SysInfoRecord& sysInfo() const { return sysInfo_; }

private:
    link::Engine& e_;
    ImagesPanel& f_;
    ImagesState& st_;
    mainwin::FirmwareProgressPort& progress_;
    common::ErrorLog& log_;
    const common::SysInfoRecord& sysInfo_;
    ProductionServiceFactory service_ = noProductionService;
    link::Signal<> defaultsWanted_;
    link::Signal<> parametersDue_;
};

// Adds the firmware rows and the chain's reply rows to both tables and
// subscribes the resets to the link's events, the chain's steps to the
// restore of the defaults, and the image buttons to the display of the
// system information.
void registerImages(link::Engine& engine, Images& images, pages::DefaultsEvents& defaults,
                    mainwin::SysInfoEvents& sysInfo);

}  // namespace qmx::images
