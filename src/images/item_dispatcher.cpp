#include "images/item_dispatcher.h"

#include <array>
#include <utility>
#include <vector>

#include "common/numconv.h"
#include "images/param_text.h"
#include "platform/failure.h"
#include "ui/color.h"

namespace qmx::images {

namespace {

struct CodeEntry {
    std::string_view text;
    std::int32_t code;
};

// Every list's texts in one table: the table does not know which list
// asks. Later entries never shadow earlier ones of the same text (there
// are none), so the first match is the only one.
constexpr CodeEntry kCodes[] = {
    // parity
    {"无校验", 0}, {"奇校验", 1}, {"偶校验", 2}, {"Space校验", 3}, {"Mark校验", 4}, {"Mark验", 4},
    // data bits
    {"8位", 0}, {"7位", 1},
    // baud
    {"1200bps", 0}, {"2400bps", 1}, {"4800bps", 2}, {"9600bps", 3}, {"19200bps", 4}, {"38400bps", 5},
    {"57600bps", 6}, {"115200bps", 7}, {"500K bps", 8}, {"1M bps", 9},
    // stop bits
    {"1位", 0}, {"2位", 1},
    // protocol
    {"Debug", 0}, {"ModbusRTU", 1}, {"ModbusASII", 2}, {"Adam", 3}, {"Panasoic", 4}, {"S7-200", 5}, {"OMRON", 6},
    // master/slave
    {"从", 0}, {"主", 1},
    // temperature compensation
    {"NO", 0}, {"YES", 1},
    // sensor types
    {"A/D", 0}, {"V", 1}, {"I", 2}, {"PT01", 3}, {"J", 4}, {"E", 5}, {"N", 6}, {"T", 7}, {"W", 8}, {"R", 9},
    {"S", 10}, {"B", 11}, {"K", 12}, {"PT100", 13}, {"Cu50", 14}, {"Cu100", 15}, {"", 16}, {"R200K", 17},
    {"R470K", 18}, {"BA1", 19}, {"EA", 20}, {"空", 21}, {"PT1000", 22}, {"NTC", 23}, {"0~5V", 24}, {"0~20mA", 25},
    // the sensor texts the window's list shows at 16 and 17
    {"0~50mv", 16}, {"Ni120", 17},
    // filter: the older texts and the window's own
    {"无滤波", 0}, {"4次滤波", 1}, {"不滤波", 0}, {"滤波", 1},
    // conversion rates without the filter
    {"101.1Hz 90/105ms", 0}, {"84.5Hz 106/125ms", 1}, {"61.6Hz 140/170ms", 2}, {"30Hz 300/350ms", 3},
    {"15Hz 600/700ms", 4}, {"7.75Hz 1.2/1.4s", 5}, {"3.76Hz 2.4/2.8s", 6}, {"1.88Hz 4.8/5.6s", 7},
    // conversion rates with the filter
    {"101.1Hz 360/420ms", 0}, {"84.5Hz 426/498ms", 1}, {"61.6Hz 584/682ms", 2}, {"30Hz 1.2/1.4s", 3},
    {"15Hz 2.4/2.8s", 4}, {"7.75Hz 4.8/5.6s", 5}, {"3.76Hz 9.6/11.2s", 6}, {"1.88Hz 19.2/22.4s", 7},
    // AQ channel kinds
    {"电压输出", 0}, {"电流输出", 1}, {"开关量输出", 2},
};

// Fills boxes part by part; a value with fewer parts than boxes fails after
// the boxes it has parts for, parts beyond the last box are ignored.
template <class Boxes>
void fillParts(Boxes& boxes, int count, std::string_view value, std::string_view sep) {
    const auto parts = SplitAt(trimSpaces(value), sep);
    for (int i = 0; i < count; ++i) {
        if (static_cast<std::size_t>(i) >= parts.size()) throw Failure(failtext::kSubscript);
        boxes[i].setText(std::string(parts[static_cast<std::size_t>(i)]));
    }
}

std::int32_t whole(const std::string& value) { return common::textToInteger<std::int32_t>(value); }

void selectCode(ui::ComboBox& list, const std::string& value) {
    list.setListIndex(common::toInteger<std::int16_t>(ParamTextToCode(value)));
}

// Three decimal numbers joined by "-" (as the image save writes them), or
// by "/" or ":".
std::array<int, 3> threeNumbers(std::string_view value) {
    std::array<int, 3> out{};
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || value[i] == '-' || value[i] == '/' || value[i] == ':') {
            parts.push_back(value.substr(from, i - from));
            from = i + 1;
        }
    }
    if (parts.size() != 3) throw Failure(failtext::kTypeMismatch);
    for (std::size_t k = 0; k < 3; ++k) {
        const auto p = parts[k];
        if (p.empty() || p.size() > 4) throw Failure(failtext::kTypeMismatch);
        int n = 0;
        for (char c : p) {
            if (c < '0' || c > '9') throw Failure(failtext::kTypeMismatch);
            n = n * 10 + (c - '0');
        }
        out[k] = n;
    }
    return out;
}

}  // namespace

std::int32_t ParamTextToCode(std::string_view text) {
    for (const auto& e : kCodes)
        if (e.text == text) return e.code;
    return 0;
}

std::string BadItemText(std::string_view key, std::string_view value) {
    return "传入参数有错误: " + std::string(key) + " 和 " + std::string(value);
}

ItemDispatcher::ItemDispatcher(link::Engine& engine, mainwin::Form1Controls& f, mainwin::State& st,
                               common::ErrorLog& log)
    : e_(engine), f_(f), st_(st), log_(log) {
    addRows();
    addPatterns();
}

void ItemDispatcher::row(std::string key, Apply apply) { rows_.emplace(std::move(key), std::move(apply)); }

void ItemDispatcher::addRows() {
    auto& f = f_;
    auto& st = st_;
    auto text = [](ui::TextBox& box) { return [&box](const std::string& v) { box.setText(v); }; };
    auto code = [](ui::ComboBox& list) { return [&list](const std::string& v) { selectCode(list, v); }; };
    auto n = [](int i, const char* suffix) { return std::to_string(i) + suffix; };

    // ---- order data and identity
    row("员工编号", [&st](const std::string& v) { st.OrderEmployee = v; });
    row("部门编号", [&st](const std::string& v) {
        st.OrderDept = std::to_string(common::textToInteger<std::int16_t>(v));
    });
    row("Bin文件名称", [&st](const std::string& v) { st.OrderBinFile = v; });
    row("Bin版本号", [&st](const std::string& v) { st.OrderBinVersion = v; });
    row("Boot版本号", [&st](const std::string& v) { st.OrderBootVersion = v; });
    row("设备序列号", text(f.lblNUM));
    row("硬件版号", text(f.txthardwarenum));
    row("设备序列号", [&st](const std::string& v) { st.OrderDeviceNo = v; });
    row("序列号", text(f.txtSeries));
    row("版本号", [&f](const std::string& v) { f.lblVersion.setCaption(v); });
    row("模块地址", text(f.txtModuleAddr));
    row("内部版本号", text(f.txtInnerVersion));
    row("硬地址", text(f.txt_HardAddr));
    row("DeviceID号", text(f.txtDevID));
    row("PD_Tag标识", text(f.txtPD_Tag));
    row("IP地址", [&f](const std::string& v) { fillParts(f.txtIp, 4, v, "."); });
    row("MAC地址", [&f](const std::string& v) { fillParts(f.txt_MAC, 6, v, "-"); });
    for (int i = 0; i < 4; ++i) row(n(i, "段IP地址"), text(f.txtIp[i]));
    for (int i = 0; i < 6; ++i) row(n(i, "段MAC地址"), text(f.txt_MAC[i]));

    // ---- the two serial ports
    for (int p = 0; p < 2; ++p) {
        row(n(p, "号串口检验位"), code(f.Combo6[p]));
        row(n(p, "号串口数据位"), code(f.Combo7[p]));
        row(n(p, "号串口停止位"), code(f.Combo8[p]));
        row(n(p, "号串口波特率"), code(f.Combo9[p]));
        row(n(p, "号串口通讯协议"), code(f.Combo10[p]));
        row(n(p, "号串口主从模式"), code(f.ComboMS[p]));
    }

    // ---- device settings
    row("电池电压", text(f.txtCellPressure));
    row("STB宽度", text(f.txtPallTime));
    row("温度补偿", code(f.ComboCold));
    row("冷校准", text(f.txtTempComp));
    row("滤波方式", code(f.ComboADFilter));
    // The rate goes to the list of the filter state the window shows, so
    // that a saved filter-on rate comes back.
    row("转换速率", [&f](const std::string& v) {
        selectCode(f.ComboADFilter.listIndex() == 1 ? f.ComboADRate1 : f.ComboADRate, v);
    });
    row("DI防抖时间", text(f.txtDIPrevent));
    row("生产时间 年月日", [&f](const std::string& v) {
        const auto d = threeNumbers(v);
        f.datePicker.setDate(d[0], d[1], d[2]);
    });
    row("生产时间 时分秒", [&f](const std::string& v) {
        const auto t = threeNumbers(v);
        f.timePicker.setTime(t[0], t[1], t[2]);
    });
    row("UDP端口", text(f.uPortTxt));
    row("从设备最大错误次数", text(f.txtSubErr));
    row("从设备通讯时间间隔", text(f.txtSubcommIntv));
    row("从设备最大等待时间", text(f.txtSubWaitTime));
    row("从设备自恢复扫描控制字", text(f.ScanCtrl));
    row("从设备自恢复扫描时间间隔", text(f.ScanInterval));

    // ---- AI channels
    for (int i = 0; i < 11; ++i) {
        const auto k = static_cast<std::size_t>(i);
        row(n(i, "路AI通道类型"), code(f.ChnlSensor[i]));
        row(n(i, "路AI工程校准值"), text(f.prjTxt[i]));
        if (i < 8) row(n(i, "路AI内部校准值"), text(f.txt_LeiCkeck[i]));
        row(n(i, "路AI实时值"), text(f.ChnlDis[i]));
        // The box shows the text before the number is taken from it.
        row(n(i, "路AI通道零点"), [&f, &st, i, k](const std::string& v) {
            f.ChnlDis[11 + i].setText(v);
            const auto w = whole(v);
            st.IZero[k] = w;
            st.VZero[k] = w;
        });
        row(n(i, "路AI通道满度"), [&f, &st, i, k](const std::string& v) {
            f.ChnlDis[22 + i].setText(v);
            const auto w = whole(v);
            st.IFull[k] = w;
            st.VFull[k] = w;
        });
        if (i < 8) {
            row(n(i, "路AI上限报警值"), text(f.txt_AIUp[i]));
            row(n(i, "路AI下限报警值"), text(f.txt_AIDown[i]));
        }
    }

    // ---- AQ channels
    for (int i = 0; i < 8; ++i) {
        row(n(i, "号AQ通道类型"), code(f.ComboType2[i]));
        row(n(i, "号AQ通道零点的电流值"), text(f.txt_AQM[i]));
        row(n(i, "号AQ通道满度的电流值"), text(f.txt_AQM[8 + i]));
        row(n(i, "号AQ通道零点的电压值"), text(f.txt_AQV[i]));
        row(n(i, "号AQ通道满度的电压值"), text(f.txt_AQV[8 + i]));
        row(n(i, "号AQ通道工程校准值"), text(f.txt_AQjust[i]));
    }

    // ---- the group zero/full values
    for (int i = 0; i < 8; ++i) {
        const auto k = static_cast<std::size_t>(i);
        row(n(i, "路AI通道0~5V型零点"), [&st, k](const std::string& v) { st.VZero[k] = whole(v); });
        row(n(i, "路AI通道0~5V型满度"), [&st, k](const std::string& v) { st.VFull[k] = whole(v); });
        row(n(i, "路AI通道0~20mA型零点"), [&st, k](const std::string& v) { st.IZero[k] = whole(v); });
        row(n(i, "路AI通道0~20mA型满度"), [&st, k](const std::string& v) { st.IFull[k] = whole(v); });
    }
    row("AI零点满度基准值", [&st](const std::string& v) { st.ZeroFullBase = v == "10000" ? 10000 : 11056; });

    // ---- channel enables
    for (int i = 0; i < 11; ++i) {
        row(n(i, "路AI通道是否有效"), [&f, &st, i](const std::string& v) {
            const bool off = v == "Disabled";
            st.SysInfo.ChnlEnable.at(static_cast<std::size_t>(i)) = off ? 0 : 1;
            auto& b = f.cmdChnlEnable[i];
            b.setCaption(off ? "Disabled" : "Enabled");
            b.setBackColor(off ? ui::colors::ButtonFace : ui::colors::Green);
            b.setFontBold(false);
        });
    }
}

void ItemDispatcher::addPatterns() {
    static constexpr std::array<std::string_view, 7> kSuffixes = {
        "0mA电流值", "10mA电流值", "20mA电流值", "5V电压值", "10V电压值", "DQ低值", "DQ高值"};
    auto& st = st_;
    const std::array<aqstation::Texts8*, 7> results = {&st.AQResultM0, &st.AQResultM10, &st.AQResultM20,
                                                       &st.AQResultV5, &st.AQResultV10, &st.AQResultT0,
                                                       &st.AQResultF0};
    for (int i = 0; i < 8; ++i) {
        for (std::size_t s = 0; s < kSuffixes.size(); ++s) {
            auto* arr = results[s];
            const auto k = static_cast<std::size_t>(i);
            Apply store = [arr, k](const std::string& v) { (*arr)[k] = v; };
            for (const char* channel : {"号AQ通道自动验证", "号AI通道自动验证"})
                patterns_.emplace(std::to_string(i) + channel + std::string(kSuffixes[s]), store);
        }
    }
}

void ItemDispatcher::SetParamItem(const std::string& key, const std::string& value) {
    common::guarded(
        log_, "SetParamItem(Form1)", common::LogFile::Main,
        [&] {
            auto [first, last] = rows_.equal_range(key);
            for (auto it = first; it != last; ++it) it->second(value);
            if (auto p = patterns_.find(key); p != patterns_.end()) p->second(value);
        },
        [&] { e_.message(BadItemText(key, value)); });
}

}  // namespace qmx::images
