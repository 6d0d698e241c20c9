#include "gui/link_layout.h"

#include <cctype>
#include <utility>

namespace qmx::gui::link_layout {

using layout::Box;
using layout::Cell;
using layout::Row;

int comPortNumber(const std::string& item) {
    if (item.size() < 4 || item.compare(0, 3, "COM") != 0) return 0;
    int n = 0;
    for (size_t i = 3; i < item.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(item[i])) || n > 9999) return 0;
        n = n * 10 + (item[i] - '0');
    }
    return n;
}

Box choiceBox() { return Box::ofFrame("fraComm", {{"optComm(0)"}, {"optComm(1)"}}); }

Box commBox(std::vector<Cell> besideCounters, std::vector<Row> below) {
    // Strips: the port or the device list comes and goes with the link, in
    // one place, so that the buttons after it stay where they are.
    Row status = layout::strip({"=状态", "Text2", "=看门狗", "Text3", "=接收", "Text4"});
    for (auto& c : besideCounters) status.push_back(std::move(c));
    std::vector<Row> rows = {
        layout::strip({layout::oneOf({{"=串口", "ComPort", "&ComPort"}, {"=设备", "cmbDevice"}}), "StartRun", "cmdStop",
                       "cmdPause", "cmdESC"}),
        status,
    };
    for (auto& r : below) rows.push_back(std::move(r));
    return Box::titled("通讯", rows);
}

layout::Hints hints(std::function<std::string(int port)> comPath) {
    layout::Hints h;
    // The longest text each box is given to show: the counters at the
    // extremes of their type, the longest status texts.
    h.longest = {
        {"Text2", {"确保接线无误后，选择通信方式，点击“开始”按钮", "写停止下位机运行并清空下位机程序命令成功"}},
        // The lists that share their place in the command strip: a port
        // name and a device address.
        {"ComPort", {"COM16"}},
        {"cmbDevice", {"255.255.255.255"}},
        {"Text3", {" 2147483647"}},
        {"Text4", {"2147483647"}},
        {"cmdPause", {"暂停", "继续"}},
    };
    h.annotate["ComPort"] = [comPath = std::move(comPath)](const std::string& item) -> std::string {
        const int n = comPortNumber(item);
        if (n <= 0 || !comPath) return {};
        return comPath(n);
    };
    return h;
}

}  // namespace qmx::gui::link_layout
