#pragma once
// Bringing key/value text into the window: the import of an image file, the
// import that then queues the write of the whole configuration, and the
// parser of the command line's order data (and of the final-test text).
#include <cstdint>
#include <string>
#include <string_view>

#include "channels/aq_pair_port.h"
#include "channels/image_download_port.h"
#include "common/error_log.h"
#include "common/records.h"
#include "images/image_item_table.h"
#include "images/images_panel.h"
#include "images/item_dispatcher.h"
#include "link/engine.h"
#include "mainwin/image_download_port.h"

namespace qmx::images {

inline constexpr const char* kNoImageNameText = "镜像文件不能为空";
inline constexpr const char* kNoImageFileText = "该镜像文件不存在";
// The log line of a piece whose key is empty.
inline constexpr const char* kEmptyKeyText = "参数项的名称为空，已跳过";

// The command line as the program received it: UTF-8 when it is valid
// UTF-8, else the Chinese code page (an order written by a Windows-side
// tool, with the byte 0x80 as its separator).
std::string DecodeCommandLine(std::string_view bytes);

class ImageImport {
public:
    enum class Outcome { Refused, Failed, Read };

    // The write of a download is queued through the main window's and the
    // channel services' own steps; `sysInfo` is the device's system
    // information as last read.
    ImageImport(link::Engine& engine, ImagesPanel& f, common::ErrorLog& log,
                ItemDispatcher& dispatcher, const ImageItemTable& items, const common::SysInfoRecord& sysInfo,
                mainwin::ImageDownloadPort& mainWindow, channels::ImageDownloadPort& channels,
                channels::AqPairPort& aqPairs);

    // "导入参数": the file named in txtISOAddr into the window.
    Outcome ReadTxt_Click();
    // "导入并下载": the import, then the write of the whole configuration
    // when the file was read.
    void ReadTxtAndDown_Click();
    // Applies every pair of `text`; an empty text does nothing.
    void AnalysisParam(const std::string& text);

    // Queues the write of everything the window holds, as the download of
    // an image does: the system write, then (serial link, and only when
    // `mixZeroFull` and a channel 0 to 7 is of a voltage or current type)
    // the mixed zero/full write, the sensor types, the AQ kinds, the AQ
    // zero/full pair, the AQ engineering values and the internal
    // calibration values; the last queued runs first. A refused system
    // write (its message shown) queues nothing more.
    void QueueConfigurationWrite(bool mixZeroFull);

private:
    void split(const std::string& text, const char* tag);

    link::Engine& e_;
    ImagesPanel& f_;
    common::ErrorLog& log_;
    ItemDispatcher& dispatcher_;
    const ImageItemTable& items_;
    const common::SysInfoRecord& sysInfo_;
    mainwin::ImageDownloadPort& mainWindow_;
    channels::ImageDownloadPort& channels_;
    channels::AqPairPort& aqPairs_;
};

}  // namespace qmx::images
