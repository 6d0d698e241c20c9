#pragma once
// The run of the image-file target, on the program's main window built once
// and reset before every run: tests/fuzz/imagefile_fuzz.cpp runs it on the
// fuzzer's inputs, tests/e2e/fuzz_reset_test.cpp checks that a run after a
// reset does what it does on a new window.
//
// The image files and the order text: bytes of a file as
// read from disk (or of the command line) decoded from the Chinese code
// page, split into key/value items, and every item put into the program's
// main window by the item dispatcher, as an import does.
//
// Byte 0 picks the path, the rest is the file or the command line:
//   0: the import button on a file holding the bytes (ReadTxt_Click);
//   1: the same text item by item through the dispatcher, each item checked
//      against what the window shows afterwards;
//   2: the command line: decoded as the program decodes it, then parsed as
//      the start-up parses the order text.
//
// Whatever the bytes: nothing escapes a handler; every item the window
// refuses logs exactly one line and shows exactly one message naming it,
// an item it takes shows no message; an empty key logs one line and no
// message; a refused item leaves its list, its numbers and its date as they
// were; an item taken reaches its control (a text box shows the value, a
// list shows the item of that text, an address or a date shows its parts).
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "images/param_text.h"
#include "platform/cp936.h"
#include "window_fuzz.h"

namespace qmx::fuzz {

// What an item of a key must do to the window, written from the window's
// design: which box shows it, which list selects it.
struct Expect {
    enum class Kind { Text, List, Rate, ZeroFull, Parts, Date, Time, Enable } kind;
    ui::TextBox* box = nullptr;
    ui::ComboBox* list = nullptr;
    int index = 0;           // channel, or the number of parts
    const char* sep = "";    // the parts' separator
    bool zero = false;       // zero (or full) of ZeroFull
};

inline std::map<std::string, Expect, std::less<>> expectations(app::Form1Controls& f) {
    std::map<std::string, Expect, std::less<>> m;
    using K = Expect::Kind;
    auto text = [&](std::string key, ui::TextBox& b) { m[std::move(key)] = {K::Text, &b}; };
    auto list = [&](std::string key, ui::ComboBox& c) { m[std::move(key)] = {K::List, nullptr, &c}; };
    auto n = [](int i, const char* s) { return std::to_string(i) + s; };
    for (auto [key, box] : std::initializer_list<std::pair<const char*, ui::TextBox*>>{
             {"硬件版号", &f.txthardwarenum}, {"序列号", &f.txtSeries}, {"模块地址", &f.txtModuleAddr},
             {"内部版本号", &f.txtInnerVersion}, {"硬地址", &f.txt_HardAddr}, {"DeviceID号", &f.txtDevID},
             {"PD_Tag标识", &f.txtPD_Tag}, {"电池电压", &f.txtCellPressure}, {"STB宽度", &f.txtPallTime},
             {"冷校准", &f.txtTempComp}, {"DI防抖时间", &f.txtDIPrevent}, {"UDP端口", &f.uPortTxt},
             {"从设备最大错误次数", &f.txtSubErr}, {"从设备通讯时间间隔", &f.txtSubcommIntv},
             {"从设备最大等待时间", &f.txtSubWaitTime}, {"从设备自恢复扫描控制字", &f.ScanCtrl},
             {"从设备自恢复扫描时间间隔", &f.ScanInterval}, {"设备序列号", &f.lblNUM}})
        text(key, *box);
    for (int i = 0; i < 4; ++i) text(n(i, "段IP地址"), f.txtIp[i]);
    for (int i = 0; i < 6; ++i) text(n(i, "段MAC地址"), f.txt_MAC[i]);
    m["IP地址"] = {K::Parts, nullptr, nullptr, 4, "."};
    m["MAC地址"] = {K::Parts, nullptr, nullptr, 6, "-"};
    for (int p = 0; p < 2; ++p) {
        list(n(p, "号串口检验位"), f.Combo6[p]);
        list(n(p, "号串口数据位"), f.Combo7[p]);
        list(n(p, "号串口停止位"), f.Combo8[p]);
        list(n(p, "号串口波特率"), f.Combo9[p]);
        list(n(p, "号串口通讯协议"), f.Combo10[p]);
        list(n(p, "号串口主从模式"), f.ComboMS[p]);
    }
    list("温度补偿", f.ComboCold);
    list("滤波方式", f.ComboADFilter);
    m["转换速率"] = {K::Rate};
    m["生产时间 年月日"] = {K::Date};
    m["生产时间 时分秒"] = {K::Time};
    for (int i = 0; i < 11; ++i) {
        list(n(i, "路AI通道类型"), f.ChnlSensor[i]);
        text(n(i, "路AI工程校准值"), f.prjTxt[i]);
        text(n(i, "路AI实时值"), f.ChnlDis[i]);
        if (i < 8) {
            text(n(i, "路AI内部校准值"), f.txt_LeiCkeck[i]);
            text(n(i, "路AI上限报警值"), f.txt_AIUp[i]);
            text(n(i, "路AI下限报警值"), f.txt_AIDown[i]);
        }
        m[n(i, "路AI通道零点")] = {K::ZeroFull, &f.ChnlDis[11 + i], nullptr, i, "", true};
        m[n(i, "路AI通道满度")] = {K::ZeroFull, &f.ChnlDis[22 + i], nullptr, i, "", false};
        m[n(i, "路AI通道是否有效")] = {K::Enable, nullptr, nullptr, i};
    }
    for (int i = 0; i < 8; ++i) {
        list(n(i, "号AQ通道类型"), f.ComboType2[i]);
        text(n(i, "号AQ通道零点的电流值"), f.txt_AQM[i]);
        text(n(i, "号AQ通道满度的电流值"), f.txt_AQM[8 + i]);
        text(n(i, "号AQ通道零点的电压值"), f.txt_AQV[i]);
        text(n(i, "号AQ通道满度的电压值"), f.txt_AQV[8 + i]);
        text(n(i, "号AQ通道工程校准值"), f.txt_AQjust[i]);
    }
    return m;
}

// The lines of `log` under `tag` (tags are ASCII, and no run of the
// code page's double-byte characters spells one).
inline std::size_t linesUnder(std::string_view log, std::string_view tag) {
    std::size_t n = 0;
    for (auto at = log.find(tag); at != std::string_view::npos; at = log.find(tag, at + tag.size())) ++n;
    return n;
}

constexpr std::string_view kItemTag = "SetParamItem(Form1)";
// The serial number's box works out the model, the series and the date of
// what it shows, and logs the number it cannot read.
constexpr std::string_view kSerialTag = "lblNUM_Change(Form1)";
constexpr std::string_view kSerialKey = "设备序列号";

inline std::vector<std::string_view> parts(std::string_view s, std::string_view sep) {
    std::vector<std::string_view> out;
    for (;;) {
        const auto at = s.find(sep);
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + sep.size());
    }
}

// Three numbers of one to four digits joined by "-", "/" or ":"; false for
// anything else.
inline bool threeNumbers(std::string_view v, int (&out)[3]) {
    int k = 0, digits = 0;
    out[0] = out[1] = out[2] = 0;
    for (char c : v) {
        if (c == '-' || c == '/' || c == ':') {
            if (digits == 0 || ++k > 2) return false;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 4) {
            out[k] = out[k] * 10 + (c - '0');
            ++digits;
        } else {
            return false;
        }
    }
    return k == 2 && digits > 0;
}

class ImageFileTarget {
public:
    void run(const std::uint8_t* data, std::size_t size) {
        win_.reset();
        // The lists hold their items, as after the start-up and the link's
        // start.
        win_.w.shell.InitialComboBox();
        win_.w.channels.ResetAQTypes();
        check(win_.logLines == 0);
        if (size == 0) return;
        const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
        switch (data[0] % 3) {
            case 0: importFile(data + 1, size - 1); break;
            case 1: itemByItem(platform::cp936ToUtf8(bytes)); break;
            case 2: commandLine(bytes); break;
        }
    }

    Window& window() { return win_; }

private:
    // The import button on a file of the bytes: whatever they hold, the
    // file is read; the refusals are the items'.
    void importFile(const std::uint8_t* data, std::size_t size) {
        static ScratchFile scratch("image.txt");
        win_.f.txtISOAddr.setText(scratch.write(data, size));
        win_.f.ophandornot[1].setValue(true);
        const auto outcome = win_.w.imageImport.ReadTxt_Click();
        check(outcome == images::ImageImport::Outcome::Read);
        check(win_.f.ophandornot[0].value());
        check(win_.st.AQResultsLoaded == -1);
        checkRefusals(platform::cp936ToUtf8(std::string_view(reinterpret_cast<const char*>(data), size)),
                      "ReadTxt_Click(Form1)");
    }

    // The order text of the command line, decoded as the program decodes
    // its arguments: kept as it is when it is UTF-8, else read as the
    // Chinese code page; then parsed as the start-up parses it.
    void commandLine(std::string_view bytes) {
        const std::string text = images::DecodeCommandLine(bytes);
        std::u32string cps;
        check(decodeStrictUtf8(text, cps));
        if (decodeStrictUtf8(bytes, cps))
            check(text == bytes);
        else
            check(text == platform::cp936ToUtf8(bytes));
        win_.w.production.setOrderText(text);
        win_.w.production.analyseOrderText();
        checkRefusals(text, "AnalysisParam(Form1)");
    }

    // Every refused item shows its message, in the text's order, and logs
    // one line; an empty key logs one line under the import's tag and shows
    // nothing; nothing else logs but the serial number's box.
    void checkRefusals(const std::string& text, std::string_view importTag) {
        const auto shown = win_.dialogs.messages();
        // The pairs are kept only when some message has to be found among
        // them: most runs show none, and the copies would cost more than
        // the import.
        std::vector<std::pair<std::string, std::string>> pairs;
        std::size_t emptyKeys = 0;
        images::SplitParamText(
            text,
            [&](const std::string& k, const std::string& v) {
                if (!shown.empty()) pairs.emplace_back(k, v);
            },
            [&](std::string_view) { ++emptyKeys; });
        const std::size_t items = linesUnder(win_.logged, kItemTag);
        check(items == shown.size() && linesUnder(win_.logged, importTag) == emptyKeys &&
              win_.logLines == items + emptyKeys + linesUnder(win_.logged, kSerialTag));
        std::size_t at = 0;
        for (const auto& m : shown) {
            while (at < pairs.size() && images::BadItemText(pairs[at].first, pairs[at].second) != m.text) ++at;
            check(at < pairs.size());
            ++at;
        }
    }

    void itemByItem(const std::string& text) {
        images::SplitParamText(
            text, [&](const std::string& k, const std::string& v) { item(k, v); },
            [&](std::string_view) {});
    }

    void item(const std::string& key, const std::string& value) {
        auto& f = win_.f;
        auto& st = win_.st;
        const auto e = expect_.find(key);
        const bool known = e != expect_.end();
        const Expect x = known ? e->second : Expect{Expect::Kind::Text};
        // What a refusal must leave as it was.
        ui::ComboBox* list = x.kind == Expect::Kind::Rate
                                 ? (f.ComboADFilter.listIndex() == 1 ? &f.ComboADRate1 : &f.ComboADRate)
                                 : x.list;
        const int listBefore = list ? list->listIndex() : 0;
        const auto k = static_cast<std::size_t>(x.index);
        const auto zfBefore = std::make_pair(st.IZero[k], st.IFull[k]);
        const auto vfBefore = std::make_pair(st.VZero[k], st.VFull[k]);
        ui::DTPicker& picker = x.kind == Expect::Kind::Time ? f.timePicker : f.datePicker;
        const ui::DateTime pickerBefore = picker.value();
        std::vector<std::string> partsBefore;
        if (x.kind == Expect::Kind::Parts)
            for (int i = 0; i < x.index; ++i)
                partsBefore.push_back(x.index == 4 ? f.txtIp[i].text() : f.txt_MAC[i].text());
        const std::size_t linesBefore = win_.logLines;
        const std::size_t logBefore = win_.logged.size();
        const std::size_t shownBefore = win_.dialogs.shown().size();

        win_.w.itemDispatcher.SetParamItem(key, value);

        const std::string_view log = std::string_view(win_.logged).substr(logBefore);
        const std::size_t logged = linesUnder(log, kItemTag);
        const std::size_t serial = key == kSerialKey ? linesUnder(log, kSerialTag) : 0;
        const std::size_t shown = win_.dialogs.shown().size() - shownBefore;
        check(logged <= 1 && serial <= 1 && shown == logged && win_.logLines - linesBefore == logged + serial);
        const bool refused = logged == 1;
        if (refused) check(win_.dialogs.shown().back().box.text == images::BadItemText(key, value));
        if (!known) return;

        switch (x.kind) {
            case Expect::Kind::Text:
                check(!refused && x.box->text() == value);
                break;
            case Expect::Kind::List:
            case Expect::Kind::Rate: {
                if (refused) {
                    check(list->listIndex() == listBefore);
                    break;
                }
                check(list->listIndex() >= 0 && list->listIndex() < list->listCount());
                // A text the list shows selects that item.
                for (int i = 0; i < list->listCount(); ++i)
                    if (list->list(i) == value) {
                        check(list->listIndex() == i);
                        break;
                    }
                break;
            }
            case Expect::Kind::ZeroFull: {
                // The box shows the text before its number is taken.
                check(x.box->text() == value);
                const auto i = x.zero ? std::make_pair(st.IZero[k], zfBefore.second)
                                      : std::make_pair(zfBefore.first, st.IFull[k]);
                const auto v = x.zero ? std::make_pair(st.VZero[k], vfBefore.second)
                                      : std::make_pair(vfBefore.first, st.VFull[k]);
                check(std::make_pair(st.IZero[k], st.IFull[k]) == i && std::make_pair(st.VZero[k], st.VFull[k]) == v);
                if (refused)
                    check(i == zfBefore && v == vfBefore);
                else
                    check((x.zero ? st.IZero[k] == st.VZero[k] : st.IFull[k] == st.VFull[k]));
                break;
            }
            case Expect::Kind::Parts: {
                const auto p = parts(images::trimSpaces(value), x.sep);
                check(refused == (p.size() < static_cast<std::size_t>(x.index)));
                for (int i = 0; i < x.index; ++i) {
                    const std::string now = x.index == 4 ? f.txtIp[i].text() : f.txt_MAC[i].text();
                    const auto u = static_cast<std::size_t>(i);
                    check(now == (u < p.size() ? std::string(p[u]) : partsBefore[u]));
                }
                break;
            }
            case Expect::Kind::Date:
            case Expect::Kind::Time: {
                int n[3];
                const bool date = x.kind == Expect::Kind::Date;
                const bool valid = threeNumbers(value, n) &&
                                   (date ? ui::DTPicker::validDate(n[0], n[1], n[2])
                                         : ui::DTPicker::validTime(n[0], n[1], n[2]));
                check(refused == !valid);
                const ui::DateTime now = picker.value();
                if (!valid)
                    check(now == pickerBefore);
                else if (date)
                    check(now.year == n[0] && now.month == n[1] && now.day == n[2]);
                else
                    check(now.hour == n[0] && now.minute == n[1] && now.second == n[2]);
                break;
            }
            case Expect::Kind::Enable: {
                const bool off = value == "Disabled";
                check(!refused && st.SysInfo.ChnlEnable[k] == (off ? 0 : 1) &&
                      f.cmdChnlEnable[x.index].caption() == (off ? "Disabled" : "Enabled"));
                break;
            }
        }
    }

    Window win_{[](int) { return std::string(); }};
    std::map<std::string, Expect, std::less<>> expect_ = expectations(win_.f);
};

}  // namespace qmx::fuzz
