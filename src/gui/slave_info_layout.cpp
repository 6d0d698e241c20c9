#include "gui/slave_info_layout.h"

#include <string>

namespace qmx::gui {

using layout::Box;
using layout::element;
using layout::Row;

layout::WindowLayout slaveInfoLayout() {
    std::vector<Row> rows;
    rows.push_back({"", "=设备地址", "=从设备类型", "=从设备通信格式", "=扫描周期", "=扫描功能号"});
    for (int i = 0; i < 16; ++i)
        rows.push_back({element("Label6", i), element("txtAddr", i), element("ComboSlave", i),
                        element("ComboCommType", i), element("txtScanTime", i), element("txtScanNo", i)});
    layout::WindowLayout l;
    l.pages = {{"", {Box::titled("", rows)}}};
    l.footer = {Box::titled("", {layout::strip({"Command1", "Command2"})})};
    l.hints.longest = {{"txtAddr", {"255"}}, {"txtScanTime", {"65535"}}, {"txtScanNo", {"255"}}};
    // The type lists are filled when the page loads, after the view is
    // built: room for all sixteen rows and the widest list from the start.
    l.width = 490;
    l.height = 570;
    return l;
}

}  // namespace qmx::gui
