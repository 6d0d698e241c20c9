/*
 * Brings parameter text into the device items and queues its download. Command-line bytes are kept
 * as UTF-8 when they validate and are decoded as CP936 otherwise. An image file is read whole,
 * decoded from CP936 and split into key/value pairs that the dispatcher applies.
 * QueueConfigurationWrite pushes the write jobs through the main-window, channel and AQ-pair
 * ports. ReadTxt_Click reports an Outcome, so ReadTxtAndDown_Click queues the write only after a
 * complete read.
 */
#include "images/image_import.h"

#include <sys/stat.h>

#include <algorithm>

#include "channels/jobs_port.h"
#include "images/param_text.h"
#include "link/rows.h"
#include "platform/cp936.h"
#include "platform/files.h"

namespace qmx::images {

namespace {

// A lead byte fixes the number of continuation bytes: C2 to DF take one, E0 to EF two, F0 to F4
// three. Any other byte of 0x80 or above fails at once. The decoded code point must not be
// overlong, a surrogate, or above U+10FFFF.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // The last continuation byte must lie inside the string, so a three-byte form that starts
        // two bytes from the end fails.
        if (i + n >= s.size()) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // overlong forms, surrogates, beyond U+10FFFF
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// stat follows links, so a link to a plain file passes, while a directory or a missing name fails.
bool regularFile(const std::string& name) {
    struct stat sb {};
    return ::stat(name.c_str(), &sb) == 0 && S_ISREG(sb.st_mode);
}

}  // namespace

std::string DecodeCommandLine(std::string_view bytes) {
    // Pure ASCII is valid UTF-8 and comes back unchanged; any invalid sequence sends the whole
    // text through CP936.
    if (validUtf8(bytes)) return std::string(bytes);
    return platform::cp936ToUtf8(bytes);
}

ImageImport::ImageImport(link::Engine& engine, ImagesPanel& f, common::ErrorLog& log,
                         ItemDispatcher& dispatcher, const ImageItemTable& items,
                         const common::SysInfoRecord& sysInfo, mainwin::ImageDownloadPort& mainWindow,
                         channels::ImageDownloadPort& channels, channels::AqPairPort& aqPairs)
    : e_(engine),
      f_(f),
      log_(log),
      dispatcher_(dispatcher),
      items_(items),
      sysInfo_(sysInfo),
      mainWindow_(mainWindow),
      channels_(channels),
      aqPairs_(aqPairs) {
    // The buttons stay disabled in this edition; their handlers are the
    // program's all the same.
    f_.ReadTxt.onClick = [this] { ReadTxt_Click(); };
    f_.ReadTxtAndDown.onClick = [this] { ReadTxtAndDown_Click(); };
}

// Each pair goes to SetParamItem; an entry with an empty key is logged under the caller's tag
// instead.
void ImageImport::split(const std::string& text, const char* tag) {
    SplitParamText(
        text, [this](const std::string& key, const std::string& value) { dispatcher_.SetParamItem(key, value); },
        [this, tag](std::string_view) { log_.append(common::LogFile::Main, tag, kEmptyKeyText); });
}

ImageImport::Outcome ImageImport::ReadTxt_Click() {
    // The outcome stays Failed when the guarded body throws, so callers can tell a fault from a
    // refusal.
    Outcome outcome = Outcome::Failed;
    common::guarded(log_, "ReadTxt_Click(Form1)", [&] {
        const std::string name = f_.txtISOAddr.text();
        // Only the blank check trims; the file is looked up under the name exactly as typed.
        if (trimSpaces(name).empty()) {
            e_.message(kNoImageNameText);
            outcome = Outcome::Refused;
            return;
        }
        // Exactly the name as typed, no pattern expansion, and only a
        // plain file.
        if (!regularFile(name)) {
            e_.message(kNoImageFileText);
            outcome = Outcome::Refused;
            return;
        }
        // FileChosen runs before the read and FileRead after the decode, so the item table sees
        // the two stages in that order.
        items_.runImportStep(ImportStep::FileChosen);
        const auto bytes = platform::readWholeFile(name);
        // The whole file is decoded before it is split: the second byte of a
        // double-byte character may equal "|" or "~".
        const std::string text = platform::cp936ToUtf8(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        items_.runImportStep(ImportStep::FileRead);
        split(text, "ReadTxt_Click(Form1)");
        outcome = Outcome::Read;
    });
    return outcome;
}

void ImageImport::ReadTxtAndDown_Click() {
    common::guarded(log_, "ReadTxtAndDown_Click(Form1)", [&] {
        // A refused or failed read queues nothing.
        if (ReadTxt_Click() != Outcome::Read) return;
        // The skip is requested before any write is queued.
        channels_.skipNextAqViewRefresh();
        QueueConfigurationWrite(true);
    });
}

void ImageImport::QueueConfigurationWrite(bool mixZeroFull) {
    // The rest of the download without the system information would be
    // half a configuration on the device.
    if (!mainWindow_.cmdSetPara_Vk()) return;
    const bool serial = e_.serialChosen();
    // The mixed zero/full write goes out only over the serial line, and only when the system
    // information has a voltage or current channel.
    if (mixZeroFull && serial) {
        if (common::anyVoltageCurrentChannel(sysInfo_)) e_.push(channels::JOB_WRITE_AI_MIX_ZEROFULL);
    }
    // The remaining writes are queued in this fixed order on every call.
    channels_.Command3_Click();
    channels_.bt_WriteAQType_Click();
    aqPairs_.pushAQZeroFullPair(serial, channels::AQZeroFullPair::Download);
    channels_.bt_AQAdjust_Click();
    channels_.Cmd_LeiCheck_Click();
}

void ImageImport::AnalysisParam(const std::string& text) {
    common::guarded(log_, "AnalysisParam(Form1)", [&] {
        // Empty text returns at once, so an absent final-test text leaves the items as they were.
        if (text.empty()) return;
        split(text, "AnalysisParam(Form1)");
    });
}

}  // namespace qmx::images
