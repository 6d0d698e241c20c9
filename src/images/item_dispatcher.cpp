#include "images/item_dispatcher.h"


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

}  // namespace

std::int32_t ParamTextToCode(std::string_view text) {
    for (const auto& e : kCodes)
        if (e.text == text) return e.code;
    return 0;
}

std::string BadItemText(std::string_view key, std::string_view value) {
    return "传入参数有错误: " + std::string(key) + " 和 " + std::string(value);
}

ItemDispatcher::ItemDispatcher(link::Engine& engine, const ImageItemTable& items, common::ErrorLog& log)
    : e_(engine), items_(items), log_(log) {}

void ItemDispatcher::SetParamItem(const std::string& key, const std::string& value) {
    common::guarded(
        log_, "SetParamItem(Form1)", common::LogFile::Main,
        [&] { items_.apply(key, value); },
        [&] { e_.message(BadItemText(key, value)); });
}

}  // namespace qmx::images
