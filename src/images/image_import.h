#pragma once
// Bringing key/value text into the window: the import of an image file, the
// import that then queues the write of the whole configuration, and the
// parser of the command line's order data (and of the final-test text).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/error_log.h"
#include "images/item_dispatcher.h"
#include "link/engine.h"
#include "mainwin/form1_controls.h"
#include "mainwin/state.h"

namespace qmx::images {

inline constexpr const char* kNoImageNameText = "镜像文件不能为空";
inline constexpr const char* kNoImageFileText = "该镜像文件不存在";
// The log line of a piece whose key is empty.
inline constexpr const char* kEmptyKeyText = "参数项的名称为空，已跳过";

// The command line as the program received it: UTF-8 when it is valid
// UTF-8, else the Chinese code page (an order written by a Windows-side
// tool, with the byte 0x80 as its separator).
std::string DecodeCommandLine(std::string_view bytes);

// Procedures of the other parts of the window that the download queues
// through; the program hands them over. An empty one fails as a missing
// method.
struct ImageProcedures {
    using Proc = std::function<void()>;
    Proc cmdSetPara_Vk, Command3_Click, bt_WriteAQType_Click, bt_AQAdjust_Click, Cmd_LeiCheck_Click;
};

class ImageImport {
public:
    enum class Outcome { Refused, Failed, Read };

    ImageImport(link::Engine& engine, mainwin::Form1Controls& f, mainwin::State& st, common::ErrorLog& log,
                ItemDispatcher& dispatcher);

    ImageProcedures procs;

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
    // calibration values; the last queued runs first.
    void QueueConfigurationWrite(bool mixZeroFull);

private:
    void split(const std::string& text, const char* tag);

    link::Engine& e_;
    mainwin::Form1Controls& f_;
    mainwin::State& st_;
    common::ErrorLog& log_;
    ItemDispatcher& dispatcher_;
};

}  // namespace qmx::images
