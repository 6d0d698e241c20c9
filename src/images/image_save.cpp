/*
 * Saves what the window holds as an image file. cmdSave_Click runs a fixed series of checks on the
 * values the item table would write, asking Yes/No before each doubtful case and stopping on No.
 * It refuses an unknown device type and any value the file could not carry back, then asks for a
 * file name and hands the CP936-encoded lines to ReplaceFile. cmdRead_Click only puts a chosen
 * file's name into txtISOAddr. Both handlers run inside common::guarded under their own names.
 */
#include "images/image_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "common/device_constants.h"
#include "common/error_log.h"
#include "common/param_separator.h"
#include "platform/cp936.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace qmx::images {

namespace {

// The models images exist for, with the start their serial numbers have.
struct Model {
    std::string_view type, prefix;
};
// Each type is seven characters, the number the PD tag check compares; a serial number is expected
// to begin with its model's prefix.
constexpr Model kModels[] = {{"KVR5AAQ", "188"}, {"KVR5ADQ", "181"}, {"HWT50DQ", "195"}, {"ZNB4000", "196"},
                             {"ZNB5000", "96"},  {"KVR4000", "129"}, {"KVR5000", "95"}};

std::string trimmed(const std::string& s) { return std::string(trimSpaces(s)); }

// The first `n` characters of a UTF-8 text.
std::string_view firstChars(std::string_view s, std::size_t n) {
    // Counts characters by lead bytes: each step takes one byte and then any continuation bytes
    // (10xxxxxx) after it, so "设备A" with n = 2 gives its first six bytes; a shorter text comes
    // back whole.
    std::size_t i = 0;
    for (std::size_t c = 0; c < n && i < s.size(); ++c) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return s.substr(0, i);
}

}  // namespace

std::string UnsavableValueText(std::string_view key) {
    return "“" + std::string(key) + "”的值含有“|”、“€”、回车或换行，无法保存镜像！";
}

std::string UnencodableValueText(std::string_view key) {
    return "“" + std::string(key) + "”的值含有镜像文件无法保存的字符，无法保存镜像！";
}

std::string SafeFileName(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Only ASCII letters, digits, '-', '_' and '.' are kept: "SN 12/3" becomes "SN123".
        const bool safe = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                          c == '_' || c == '.';
        if (safe) out += c;
    }
    // no hidden file, no "." or ".."
    const auto first = out.find_first_not_of('.');
    // Leading dots are cut: "..a" gives "a", and "..." gives an empty name.
    return first == std::string::npos ? std::string() : out.substr(first);
}

bool GroupCondition(const ImageItemTable& items) { return items.holds(ItemCondition::VoltageCurrentGroup); }

std::vector<ImageItem> ImageItems(const ImageItemTable& items, bool groupCondition) {
    // Only VoltageCurrentGroup is answered, from the caller's flag; every other condition counts
    // as holding.
    return items.imageItems([groupCondition](ItemCondition c) {
        return c == ItemCondition::VoltageCurrentGroup ? groupCondition : true;
    });
}

void ReplaceFile(const std::string& path, std::string_view bytes) {
    // The temporary file sits beside the target so the rename stays in one directory; mkstemp
    // fills in the X's.
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) throw Failure(failtext::kPathAccess);
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried; a write of zero bytes counts as a failure, so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    // A replaced file keeps its permissions; a new one gets those a newly
    // created file gets (the temporary file's are the owner's alone).
    if (ok) {
        struct stat old {};
        mode_t mode = 0;
        if (::stat(path.c_str(), &old) == 0) {
            mode = old.st_mode & 07777;
        } else {
            // umask can only be read by setting it, so it is set to 0 and put straight back; with
            // a mask of 022 the new file gets 0644.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd, mode) != 0) ok = false;
    }
    // The content is flushed to disk before the rename switches the name over to it.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    // Close runs even after a failure; any failure removes the temporary file and throws, and the
    // target stays as it was.
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        throw Failure(failtext::kDeviceIO);
    }
}

ImageSave::ImageSave(link::Engine& engine, ImagesPanel& f, const ImageItemTable& items, common::ErrorLog& log)
    : e_(engine), f_(f), items_(items), log_(log) {
    // Disabled in this edition, like the import's buttons.
    f_.cmdSave.onClick = [this] { cmdSave_Click(); };
    f_.cmdRead.onClick = [this] { cmdRead_Click(); };
}

bool ImageSave::ask(const char* question, bool warning) {
    const auto a = e_.dialogs().message(platform::MessageBox{
        question, common::kAppTitle, platform::MessageButtons::YesNo,
        warning ? platform::MessageIcon::Exclamation : platform::MessageIcon::None});
    // Only Yes counts; every other answer is taken as No.
    return a == platform::Answer::Yes;
}

void ImageSave::cmdSave_Click() {
    common::guarded(log_, "cmdSave_Click(Form1)", [&] {
        auto anyOf = [](int from, int to, auto&& pred) {
            for (int i = from; i <= to; ++i)
                if (pred(i)) return true;
            return false;
        };
        auto allOf = [&](int from, int to, auto&& pred) {
            return !anyOf(from, to, [&](int i) { return !pred(i); });
        };
        // What the file's item of channel i would hold now.
        auto value = [this](int i, const char* suffix) { return items_.imageValue(std::to_string(i) + suffix); };
        auto valueIs = [&](const char* suffix, const char* t) {
            return [&value, suffix, t](int i) { return trimmed(value(i, suffix)) == t; };
        };
        auto sensorIs = [&](const char* t) { return valueIs("路AI通道类型", t); };

        // ---- checks, in their fixed order
        if (anyOf(0, 3, [&](int i) { return value(i, "号AQ通道零点的电流值").empty(); }) &&
            !ask("“AQ零点满度”的“电流值”存在空值，是否确定保存？", false))
            return;
        if (anyOf(0, 3, [&](int i) { return value(i, "号AQ通道零点的电压值").empty(); }) &&
            !ask("“AQ零点满度”的“电压值”存在空值，是否确定保存？", false))
            return;
        // This question is asked only when all eight sensors are K and every internal calibration
        // value is empty or "0".
        if (allOf(0, 7, sensorIs("K")) && allOf(0, 7, [&](int i) {
                const auto v = trimmed(value(i, "路AI内部校准值"));
                return v.empty() || v == "0";
            }) && !ask("内部校准值全为空，是否确定保存？", true))
            return;
        if (allOf(0, 3, sensorIs("PT100")) && anyOf(0, 7, valueIs("路AI通道零点", "0")) &&
            !ask("通道0~通道7零点存在未校准情况，是否确定保存？", true))
            return;
        if (anyOf(0, 7, valueIs("路AI通道满度", "11056")) &&
            !ask("通道0~通道7满度存在未校准情况，是否确定保存？", true))
            return;
        if (allOf(0, 3, sensorIs("K")) &&
            (anyOf(8, 10, valueIs("路AI通道零点", "0")) || anyOf(8, 10, valueIs("路AI通道满度", "11056"))) &&
            !ask("通道8、通道9、通道10零点满度存在未校准情况，是否确定保存？", true))
            return;
        // The condition is read once, so the check below and the items written use the same
        // answer.
        const bool group = GroupCondition(items_);
        if (group && anyOf(0, 7, [&](int i) {
                for (const char* suffix :
                     {"路AI通道0~5V型零点", "路AI通道0~20mA型零点", "路AI通道0~5V型满度", "路AI通道0~20mA型满度"})
                    if (value(i, suffix) == "-1") return true;
                return false;
            }) && !ask("AI通道的零点满度未全部校准（0~5V、0~20mA），是否确定保存？", true))
            return;
        if (items_.imageValue("冷校准").empty() && !ask("“冷校准值”为空，是否确定保存？", false)) return;
        const std::string type = items_.fact(ItemFact::DeviceType);
        const auto model = std::find_if(std::begin(kModels), std::end(kModels),
                                        [&](const Model& m) { return m.type == type; });
        // An unknown type is refused with a message, without a question.
        if (model == std::end(kModels)) {
            e_.message(kBadModelText);
            return;
        }
        if (firstChars(items_.imageValue("PD_Tag标识"), 7) != type &&
            !ask("“PDTag”与“设备类型”不符，是否确定保存？", false))
            return;
        const std::string serial = items_.fact(ItemFact::SerialNumber);
        if (!serial.starts_with(model->prefix) && !ask("“设备序列号”与“设备类型”不符，是否确定保存？", false))
            return;

        // ---- what the file will hold; values it could not carry back are
        // refused before a file is chosen
        const auto items = ImageItems(items_, group);
        for (const auto& item : items) {
            const auto& v = item.value;
            // A '|', CR, LF or the parameter separator would break the file's syntax; the first
            // such item is named and nothing is saved.
            if (v.find_first_of("|\r\n") != std::string::npos || v.find(common::kParamSeparator) != std::string::npos) {
                e_.message(UnsavableValueText(item.key));
                return;
            }
            // A value that changes on the round trip through CP936 holds characters the code page
            // lacks.
            if (platform::cp936ToUtf8(platform::utf8ToCp936(v)) != v) {
                e_.message(UnencodableValueText(item.key));
                return;
            }
        }

        // ---- the file
        platform::FileDialog dialog;
        dialog.filter = kImageFilter;
        dialog.defaultSuffix = kImageDefaultSuffix;
        // The proposed name is built from the serial number's safe characters and may come out
        // empty.
        dialog.initialPath = SafeFileName(items_.fact(ItemFact::SerialNumber));
        const std::string name = e_.dialogs().saveFile(dialog);
        // An empty name is treated as a cancel and thrown as kCancelledText, which ends the
        // handler.
        if (name.empty()) throw Failure(kCancelledText);
        if (platform::fileExists(name) && !ask(kOverwriteText, false)) return;

        Cp936Stream stream;
        for (const auto& item : items) WriteImageItem(stream, item.key, item.value);
        // If ReplaceFile throws, Text2 is not updated and any old file stays as it was.
        ReplaceFile(name, stream.bytes());
        e_.panel().Text2.setText(kSavedText);
    });
}

void ImageSave::cmdRead_Click() {
    common::guarded(log_, "cmdRead_Click(Form1)", [&] {
        platform::FileDialog dialog;
        dialog.filter = kImageFilter;
        const std::string name = e_.dialogs().openFile(dialog);
        if (name.empty()) throw Failure(kCancelledText);
        // Only the name is stored here; no file is opened.
        f_.txtISOAddr.setText(name);
    });
}

}  // namespace qmx::images
