#pragma once
// Saving what the main window shows of a device as an image file, and
// choosing the file an import reads. The save checks the window first and
// asks before saving values that look uncalibrated; it refuses a model no
// image exists for and values the file could not carry back.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error_log.h"
#include "images/image_item_table.h"
#include "images/images_panel.h"
#include "images/param_text.h"
#include "link/engine.h"

namespace qmx::images {

inline constexpr const char* kImageFilter = "镜像文件txt|*.txt";
inline constexpr const char* kImageDefaultSuffix = "dso";
inline constexpr const char* kSavedText = "信息存盘成功";
inline constexpr const char* kOverwriteText = "文件已存在，是否要覆盖？";
inline constexpr const char* kBadModelText = "“设备类型”不正确，无法保存镜像！";
// What a cancelled file dialog leaves in the log.
inline constexpr const char* kCancelledText = "选定了“取消”";

// The refusal of a value the file's syntax cannot carry.
std::string UnsavableValueText(std::string_view key);
// The refusal of a value the Chinese code page cannot hold.
std::string UnencodableValueText(std::string_view key);

// A proposed file name made of the serial number's safe characters.
std::string SafeFileName(std::string_view text);

// The items of an image of the window, in the file's order; the
// voltage/current zero and full values only with `groupCondition`.
std::vector<ImageItem> ImageItems(const ImageItemTable& items, bool groupCondition);
// Some AI channel is of the voltage or current group.
bool GroupCondition(const ImageItemTable& items);

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path` once it is complete: a failed write leaves no partial file and an
// existing file as it was.
void ReplaceFile(const std::string& path, std::string_view bytes);

class ImageSave {
public:
    ImageSave(link::Engine& engine, ImagesPanel& f, const ImageItemTable& items, common::ErrorLog& log);

    // "保存为镜像".
    void cmdSave_Click();
    // "浏览镜像": the chosen file's name into txtISOAddr.
    void cmdRead_Click();

private:
    bool ask(const char* question, bool warning);

    link::Engine& e_;
    ImagesPanel& f_;
    const ImageItemTable& items_;
    common::ErrorLog& log_;
};

}  // namespace qmx::images
