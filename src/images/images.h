#pragma once
// The image files, firmware download and production chain: the firmware
// jobs with the end of a download by time-out, the replies that advance
// the upgrade chain, and the resets of the image buttons and order texts.
// What other parts give the chain (the service's program, the restore of
// the defaults, the order's parameters) comes through the procedures
// below, which the program hands over when it is put together; one left
// empty fails as a missing method.
#include <functional>
#include <string>

#include "common/error_log.h"
#include "common/records.h"
#include "images/images_panel.h"
#include "images/images_state.h"
#include "link/engine.h"
#include "mainwin/shell_panel.h"

namespace qmx::images {

class Images {
public:
    Images(link::Engine& engine, ImagesPanel& panel, ImagesState& state, mainwin::ShellPanel& shell,
           common::ErrorLog& log);

    // The procedures of the download and the chain, filled by the download,
    // the chain and the program; one left empty fails as a missing method
    // when it is called.
    struct Procedures {
        std::function<void()> UpdateStart, UpdateBlockCount, UpdateBlock;
        std::function<void(const std::string& settings)> ReopenComm;
        std::function<void()> DownParaAndOrder, DownBin, DownBoot;
        // The restore of the device's defaults that the chain asks for
        // after the main firmware: the parameter pages' Cmd_SetDefault_Click,
        // which the program hands over.
        std::function<void()> Cmd_SetDefault_Click;
        // The production data service's copy of a main program: true with
        // the bytes and their count, false when it has none under the name.
        std::function<bool(const std::string& name, common::Bytes& program, std::int32_t& count)>
            TransferBinContent;
    };
    Procedures procs;
    // The device path of COM port n (1-based), "" when there is none: the
    // reopening of the port at the download speed needs it.
    link::ComPathFn comPath;
    // The program's folder, where the chain finds "IAP.bin" and the boot
    // loaders.
    std::string appFolder;
    // The device's system information as last read: its firmware and boot
    // versions decide what the chain downloads.
    const common::SysInfoRecord* sysInfo = nullptr;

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
    mainwin::ShellPanel& shell() { return shell_; }
    common::ErrorLog& log() { return log_; }

private:
    link::Engine& e_;
    ImagesPanel& f_;
    ImagesState& st_;
    mainwin::ShellPanel& shell_;
    [[maybe_unused]] common::ErrorLog& log_;  // for the image files' errors
};

// Adds the firmware rows and the chain's reply rows to both tables and
// subscribes the resets to the link's events.
void registerImages(link::Engine& engine, Images& images);

}  // namespace qmx::images
