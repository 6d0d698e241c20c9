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

constexpr std::string_view kBreak = kGroupBreakKey;

// The models images exist for, with the start their serial numbers have.
struct Model {
    std::string_view type, prefix;
};
constexpr Model kModels[] = {{"KVR5AAQ", "188"}, {"KVR5ADQ", "181"}, {"HWT50DQ", "195"}, {"ZNB4000", "196"},
                             {"ZNB5000", "96"},  {"KVR4000", "129"}, {"KVR5000", "95"}};

std::string trimmed(const std::string& s) { return std::string(trimSpaces(s)); }

// The first `n` characters of a UTF-8 text.
std::string_view firstChars(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t c = 0; c < n && i < s.size(); ++c) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return s.substr(0, i);
}

std::string date3(int a, int b, int c) {
    return std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c);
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
        const bool safe = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                          c == '_' || c == '.';
        if (safe) out += c;
    }
    // no hidden file, no "." or ".."
    const auto first = out.find_first_not_of('.');
    return first == std::string::npos ? std::string() : out.substr(first);
}

bool GroupCondition(mainwin::Form1Controls& f) {
    for (int i = 0; i < 11; ++i)
        if (common::isVoltageCurrentSensor(f.ChnlSensor[i].listIndex())) return true;
    return false;
}

std::vector<ImageItem> ImageItems(mainwin::Form1Controls& f, mainwin::State& st, bool groupCondition) {
    std::vector<ImageItem> items;
    auto add = [&](std::string key, std::string value) { items.push_back({std::move(key), std::move(value)}); };
    auto brk = [&] { add(std::string(kBreak), ""); };
    auto n = [](int i, const char* suffix) { return std::to_string(i) + suffix; };

    // identity
    add("设备序列号", f.lblNUM.text());
    add("硬件版号", f.txthardwarenum.text());
    add("序列号", f.txtSeries.text());
    add("版本号", f.lblVersion.caption());
    add("模块地址", f.txtModuleAddr.text());
    add("硬地址", f.txt_HardAddr.text());
    add("内部版本号", f.txtInnerVersion.text());
    add("DeviceID号", f.txtDevID.text());
    add("PD_Tag标识", f.txtPD_Tag.text());
    brk();
    for (int i = 0; i < 4; ++i) add(n(i, "段IP地址"), f.txtIp[i].text());
    brk();
    for (int i = 0; i < 6; ++i) add(n(i, "段MAC地址"), f.txt_MAC[i].text());
    brk();
    // the two serial ports
    for (int p = 0; p < 2; ++p) {
        add(n(p, "号串口检验位"), f.Combo6[p].text());
        add(n(p, "号串口数据位"), f.Combo7[p].text());
        add(n(p, "号串口停止位"), f.Combo8[p].text());
        add(n(p, "号串口波特率"), f.Combo9[p].text());
        add(n(p, "号串口通讯协议"), f.Combo10[p].text());
        add(n(p, "号串口主从模式"), f.ComboMS[p].text());
        brk();
    }
    // device settings
    add("电池电压", f.txtCellPressure.text());
    add("STB宽度", f.txtPallTime.text());
    add("温度补偿", f.ComboCold.text());
    add("冷校准", trimmed(f.txtTempComp.text()));
    add("滤波方式", f.ComboADFilter.text());
    if (f.ComboADRate.visible())
        add("转换速率", f.ComboADRate.text());
    else if (f.ComboADRate1.visible())
        add("转换速率", f.ComboADRate1.text());
    add("DI防抖时间", f.txtDIPrevent.text());
    brk();
    add("生产时间 年月日", date3(f.datePicker.year(), f.datePicker.month(), f.datePicker.day()));
    add("生产时间 时分秒", date3(f.timePicker.hour(), f.timePicker.minute(), f.timePicker.second()));
    brk();
    add("UDP端口", f.uPortTxt.text());
    add("从设备最大错误次数", f.txtSubErr.text());
    add("从设备通讯时间间隔", f.txtSubcommIntv.text());
    add("从设备最大等待时间", f.txtSubWaitTime.text());
    add("从设备自恢复扫描控制字", f.ScanCtrl.text());
    add("从设备自恢复扫描时间间隔", f.ScanInterval.text());
    brk();
    // AI channels
    for (int i = 0; i < 11; ++i) add(n(i, "路AI工程校准值"), f.prjTxt[i].text());
    brk();
    for (int i = 0; i < 8; ++i) add(n(i, "路AI内部校准值"), f.txt_LeiCkeck[i].text());
    brk();
    for (int i = 0; i < 11; ++i) add(n(i, "路AI实时值"), trimmed(f.ChnlDis[i].text()));
    brk();
    for (int i = 0; i < 11; ++i) add(n(i, "路AI通道零点"), f.ChnlDis[11 + i].text());
    brk();
    for (int i = 0; i < 11; ++i) add(n(i, "路AI通道满度"), f.ChnlDis[22 + i].text());
    brk();
    if (groupCondition) {
        const std::pair<const char*, const decltype(st.VZero)*> groups[] = {
            {"路AI通道0~5V型零点", &st.VZero},
            {"路AI通道0~5V型满度", &st.VFull},
            {"路AI通道0~20mA型零点", &st.IZero},
            {"路AI通道0~20mA型满度", &st.IFull}};
        for (const auto& [suffix, values] : groups) {
            for (int i = 0; i < 11; ++i) add(n(i, suffix), std::to_string((*values)[static_cast<std::size_t>(i)]));
            brk();
        }
        add("AI零点满度基准值", std::to_string(st.ZeroFullBase));
        brk();
    }
    for (int i = 0; i < 11; ++i) add(n(i, "路AI通道类型"), f.ChnlSensor[i].text());
    brk();
    for (int i = 0; i < 11; ++i) add(n(i, "路AI通道是否有效"), f.cmdChnlEnable[i].caption());
    brk();
    for (int i = 0; i < 8; ++i) add(n(i, "路AI上限报警值"), f.txt_AIUp[i].text());
    brk();
    for (int i = 0; i < 8; ++i) add(n(i, "路AI下限报警值"), f.txt_AIDown[i].text());
    brk();
    // AQ channels
    for (int i = 0; i < 8; ++i) add(n(i, "号AQ通道类型"), f.ComboType2[i].text());
    brk();
    for (int i = 0; i < 8; ++i) add(n(i, "号AQ通道零点的电流值"), f.txt_AQM[i].text());
    brk();
    for (int i = 0; i < 8; ++i) add(n(i, "号AQ通道满度的电流值"), f.txt_AQM[8 + i].text());
    brk();
    for (int i = 0; i < 8; ++i) add(n(i, "号AQ通道零点的电压值"), f.txt_AQV[i].text());
    brk();
    for (int i = 0; i < 8; ++i) add(n(i, "号AQ通道满度的电压值"), f.txt_AQV[8 + i].text());
    brk();
    for (int i = 0; i < 8; ++i) add(n(i, "号AQ通道工程校准值"), f.txt_AQjust[i].text());
    brk();
    // verification results: a group without entries leaves no trace
    const std::pair<const char*, const aqstation::Texts8*> results[] = {
        {"号AQ通道自动验证0mA电流值", &st.AQResultM0}, {"号AQ通道自动验证10mA电流值", &st.AQResultM10},
        {"号AQ通道自动验证20mA电流值", &st.AQResultM20}, {"号AQ通道自动验证5V电压值", &st.AQResultV5},
        {"号AQ通道自动验证10V电压值", &st.AQResultV10}, {"号AQ通道自动验证DQ低值", &st.AQResultT0},
        {"号AQ通道自动验证DQ高值", &st.AQResultF0}};
    for (const auto& [suffix, values] : results) {
        bool any = false;
        for (int i = 0; i < 8; ++i) {
            const auto& v = (*values)[static_cast<std::size_t>(i)];
            if (v.empty()) continue;
            add(n(i, suffix), v);
            any = true;
        }
        if (any) brk();
    }
    return items;
}

void ReplaceFile(const std::string& path, std::string_view bytes) {
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) throw Failure(failtext::kPathAccess);
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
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
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd, mode) != 0) ok = false;
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        throw Failure(failtext::kDeviceIO);
    }
}

ImageSave::ImageSave(link::Engine& engine, mainwin::Form1Controls& f, mainwin::State& st, common::ErrorLog& log)
    : e_(engine), f_(f), st_(st), log_(log) {}

bool ImageSave::ask(const char* question, bool warning) {
    const auto a = e_.dialogs().message(platform::MessageBox{
        question, common::kAppTitle, platform::MessageButtons::YesNo,
        warning ? platform::MessageIcon::Exclamation : platform::MessageIcon::None});
    return a == platform::Answer::Yes;
}

void ImageSave::cmdSave_Click() {
    common::guarded(log_, "cmdSave_Click(Form1)", [&] {
        auto& f = f_;
        auto anyOf = [](int from, int to, auto&& pred) {
            for (int i = from; i <= to; ++i)
                if (pred(i)) return true;
            return false;
        };
        auto allOf = [&](int from, int to, auto&& pred) {
            return !anyOf(from, to, [&](int i) { return !pred(i); });
        };
        auto sensorIs = [&](const char* t) { return [&f, t](int i) { return trimmed(f.ChnlSensor[i].text()) == t; }; };
        auto cellIs = [&](const char* t) { return [&f, t](int i) { return trimmed(f.ChnlDis[i].text()) == t; }; };

        // ---- checks, in their fixed order
        if (anyOf(0, 3, [&](int i) { return f.txt_AQM[i].text().empty(); }) &&
            !ask("“AQ零点满度”的“电流值”存在空值，是否确定保存？", false))
            return;
        if (anyOf(0, 3, [&](int i) { return f.txt_AQV[i].text().empty(); }) &&
            !ask("“AQ零点满度”的“电压值”存在空值，是否确定保存？", false))
            return;
        if (allOf(0, 7, sensorIs("K")) && allOf(0, 7, [&](int i) {
                const auto v = trimmed(f.txt_LeiCkeck[i].text());
                return v.empty() || v == "0";
            }) && !ask("内部校准值全为空，是否确定保存？", true))
            return;
        if (allOf(0, 3, sensorIs("PT100")) && anyOf(11, 18, cellIs("0")) &&
            !ask("通道0~通道7零点存在未校准情况，是否确定保存？", true))
            return;
        if (anyOf(22, 29, cellIs("11056")) && !ask("通道0~通道7满度存在未校准情况，是否确定保存？", true)) return;
        if (allOf(0, 3, sensorIs("K")) && (anyOf(19, 21, cellIs("0")) || anyOf(30, 32, cellIs("11056"))) &&
            !ask("通道8、通道9、通道10零点满度存在未校准情况，是否确定保存？", true))
            return;
        const bool group = GroupCondition(f);
        if (group && anyOf(0, 7, [&](int i) {
                const auto k = static_cast<std::size_t>(i);
                return st_.VZero[k] == -1 || st_.IZero[k] == -1 || st_.VFull[k] == -1 || st_.IFull[k] == -1;
            }) && !ask("AI通道的零点满度未全部校准（0~5V、0~20mA），是否确定保存？", true))
            return;
        if (trimmed(f.txtTempComp.text()).empty() && !ask("“冷校准值”为空，是否确定保存？", false)) return;
        const std::string type = f.txtDeviceType.text();
        const auto model = std::find_if(std::begin(kModels), std::end(kModels),
                                        [&](const Model& m) { return m.type == type; });
        if (model == std::end(kModels)) {
            e_.message(kBadModelText);
            return;
        }
        if (firstChars(f.txtPD_Tag.text(), 7) != type && !ask("“PDTag”与“设备类型”不符，是否确定保存？", false))
            return;
        if (!f.lblNUM.text().starts_with(model->prefix) &&
            !ask("“设备序列号”与“设备类型”不符，是否确定保存？", false))
            return;

        // ---- what the file will hold; values it could not carry back are
        // refused before a file is chosen
        const auto items = ImageItems(f, st_, group);
        for (const auto& item : items) {
            const auto& v = item.value;
            if (v.find_first_of("|\r\n") != std::string::npos || v.find(common::kParamSeparator) != std::string::npos) {
                e_.message(UnsavableValueText(item.key));
                return;
            }
            if (platform::cp936ToUtf8(platform::utf8ToCp936(v)) != v) {
                e_.message(UnencodableValueText(item.key));
                return;
            }
        }

        // ---- the file
        platform::FileDialog dialog;
        dialog.filter = kImageFilter;
        dialog.defaultSuffix = kImageDefaultSuffix;
        dialog.initialPath = SafeFileName(f.lblNUM.text());
        const std::string name = e_.dialogs().saveFile(dialog);
        if (name.empty()) throw Failure(kCancelledText);
        if (platform::fileExists(name) && !ask(kOverwriteText, false)) return;

        Cp936Stream stream;
        for (const auto& item : items) WriteImageItem(stream, item.key, item.value);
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
        f_.txtISOAddr.setText(name);
    });
}

}  // namespace qmx::images
