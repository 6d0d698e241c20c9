#pragma once
// The production procedures of the main window: the order application
// (final-test parameters fetched from the production data service, then
// the order text, then the write of the whole configuration), the device
// record and its upload. Their buttons stay hidden in this edition; the
// firmware chain reaches the order application through DownParaAndOrder
// once the defaults are back. They offer the main window's start-up the
// order data of the command line and the production buttons (OrderPort).
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "common/error_log.h"
#include "common/records.h"
#include "images/image_import.h"
#include "images/image_item_table.h"
#include "images/images.h"
#include "images/images_panel.h"
#include "images/images_state.h"
#include "images/order_port.h"
#include "images/production_service.h"
#include "link/engine.h"

namespace qmx::images {

inline constexpr const char* kUploadDeptVariable = "QMXSETW_UPLOAD_DEPT";

class Production final : public OrderPort {
public:
    using Clock = common::ErrorLog::Clock;
    using Environment = std::function<const char*(const char* name)>;

    // The texts are applied and the write is queued as the image import
    // does it; the order button goes through the firmware chain of
    // `images`. The order data and the record's header are registered with
    // `items`; `sysInfo` is the device's system information as last read.
    // The production data service is the one `images` holds, which the
    // firmware chain uses too.
    Production(link::Engine& engine, ImagesPanel& panel, ImagesState& state, common::ErrorLog& log,
               ImageImport& import, Images& images, ImageItemTable& items, const common::SysInfoRecord& sysInfo,
               Clock localNow = &common::ErrorLog::localNow);

    // Where the upload department is looked up.
    Environment environment;
    // The local time the record is stamped with.
    Clock localNow;

    // ---- order application
    void cmd_DownOAPara_Click();
    void cmd_DownOrderInfo_Click();
    void DownParaAndOrder();
    void DownOrder();

    // ---- record and upload
    // Builds the device record into UploadText; false when a failure ended
    // it (logged under its own tag).
    bool TransInfo();
    void Cmd_TransPara_Click();

    // The device number asked under is forgotten when the link stops or
    // another device is chosen or drops, unless the command line's order
    // gave it.
    void forgetDeviceNo();
    // Remembers the device number the command line's order gave.
    void commandLineParsed();

    // ---- OrderPort: the main window's start-up
    void hideProductionButtons() override;
    void resetOrder() override;
    void setOrderText(const std::string& text) override { st_.OrderText = text; }
    // The order data parser, then the note of the device number it gave.
    void analyseOrderText() override;

    ImagesPanel& panel() { return f_; }

private:
    void registerItems(ImageItemTable& items);
    void fillDeviceNo();
    // The final-test text under OrderDeviceNo, applied with the order;
    // false when the service does not know the device.
    bool fetchFinalTest();

    link::Engine& e_;
    ImagesPanel& f_;
    ImagesState& st_;
    common::ErrorLog& log_;
    ImageImport& import_;
    Images& images_;
    const ImageItemTable& items_;
    const common::SysInfoRecord& sysInfo_;
};

// Connects the three hidden buttons, the resets of the device number and
// the order application after the chain's defaults.
void registerProduction(link::Engine& engine, Production& production, Images& images);

}  // namespace qmx::images
