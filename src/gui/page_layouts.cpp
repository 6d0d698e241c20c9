/*
 * Builds the layouts of three parameter windows and looks them up by window name. Each builder
 * fills a WindowLayout with one untitled page of boxes, a footer strip of read and write buttons,
 * the widest texts of its number boxes, and a fixed size. pageLayout maps a name to its builder
 * and calls it anew on each request.
 */
#include "gui/page_layouts.h"

#include <functional>
#include <map>

namespace qmx::gui {

using layout::Box;
using layout::Cell;
using layout::Row;

namespace {

// Names an element of a control array as cells write it: at("txt_sm", 5) gives "txt_sm(5)".
std::string at(const char* name, int i) { return std::string(name) + "(" + std::to_string(i) + ")"; }

// The longest texts of a 16-bit signed, 32-bit signed, 16-bit unsigned and byte value, handed to
// hints.longest so a box fits any value of its type.
const std::string kI16 = "-32768", kI32 = "-2147483648", kU16 = "65535", kByte = "255";

// The control page: the choices and the values on the left, the slave grid
// on the right, the check code, the freeze values and the V-area below.
layout::WindowLayout ctrlLayout() {
    layout::WindowLayout l;
    std::vector<Row> choice = {
        {"=指令运行标志", "cb_Run", "=SM区有数据保存", "cb_sm"},
        {"=指令强制运行状态", "cb_runType", "=DQ、AQ屏蔽使能", "cb_DQAQ"},
        {"=转发缓冲使能", "cb_resendEnabled", "=AQ输出兼容标志", "cb_AQOut"},
        {"=以太网写指令", "cb_writeFBD", "=以太网带宽", "cb_bandWidth"},
        {"=以太网工作模式", "cb_workType"},
        {Cell("ck_zigbee(0)", 2), Cell("ck_zigbee(1)", 2)},
        {Cell("ck_zigbee(2)", 2), Cell("ck_zigbee(3)", 2)},
        {Cell("ck_zigbee(4)", 2)},
    };
    std::vector<Row> info = {
        {"=指令个数", "txt_fbdCount", "=Q、AQ屏蔽字", "txt_QAQ"},
        {"=运行延迟时间 s", "txt_delayTime", "=高速输出计频方式分隔频率值", "txt_outFre"},
        {"=WPC第二个指令头顶参数使用偏移", "txt_WPC", "=PS第二个指令头顶参数使用偏移", "txt_PS"},
        {"=转发命令缓冲区保留时间 s", "txt_resendKeepTime", "=转发命令刷新时间 s", "txt_resendFreshTime"},
        {"=以太网错误时间", "txt_netWrongTime", "=网络通讯读指令超时时间", "txt_netOverTime"},
        {"=网络通讯读指令最小时间间隔", "txt_netRMinTime", "=网络写指令最小通讯间隔时间", "txt_netWMinTime"},
        {"=冗余系统最大允许出错次数", "txt_ryMaxError", "=时钟同步报文发送间隔", "txt_clockSync"},
        {"=冗余系统启动过程数据同步间隔", "txt_ryDataSync", "=冗余通讯数据发送间隔", "txt_ryDataSend"},
        {"=故障检测报文发送间隔", "txt_errorCheck", "=指令通信间隔", "txt_rySlave"},
    };
    // The leading empty cell keeps the column headings over the values, as each of the sixteen
    // rows below, "=0从设备" to "=15从设备", starts with its caption.
    std::vector<Row> slaves = {{"", "=AQDQ扫描时间", "=AI", "=AQ", "=DI", "=DQ"}};
    for (int i = 0; i < 16; ++i)
        slaves.push_back({"=" + std::to_string(i) + "从设备", at("txt_SlaveADQ", i), at("ck_ai", i), at("ck_aq", i),
                          at("ck_di", i), at("ck_dq", i)});
    Row freezeHead{""}, freeze{"=冻结值"};
    for (int i = 0; i < 10; ++i) {
        // Heads the ten freeze values: i = 0 and 1 give "=Q0" and "=Q1", i = 2 to 9 give "=AQ0" to
        // "=AQ7".
        freezeHead.push_back(i < 2 ? "=Q" + std::to_string(i) : "=AQ" + std::to_string(i - 2));
        freeze.push_back(at("txt_freeze", i));
    }
    Row vHead{""}, vAddr{"=偏移地址"}, vLen{"=保持长度"};
    for (int i = 0; i < 10; ++i) {
        vHead.push_back("=" + std::to_string(i) + "段");
        vAddr.push_back(at("txt_VKeepAddr", i));
        vLen.push_back(at("txt_VKeepLen", i));
    }
    // fraInfo spans rows 0 and 1 beside fraChoice over fraCheck; fraSlave runs down all four rows
    // in column 2; fraFreeze and fraVKeep span columns 0 and 1 in rows 2 and 3.
    l.pages = {{"",
                {
                    Box::ofFrame("fraChoice", choice).at(0, 0),
                    Box::ofFrame("fraCheck", {{"txt_fbdCheck"}}).at(1, 0),
                    Box::ofFrame("fraInfo", info).at(0, 1, 2, 1),
                    Box::ofFrame("fraSlave", slaves).at(0, 2, 4, 1),
                    Box::ofFrame("fraFreeze", {freezeHead, freeze}).at(2, 0, 1, 2),
                    Box::ofFrame("fraVKeep", {vHead, vAddr, vLen}).at(3, 0, 1, 2),
                }}};
    l.footer = {Box::titled("", {layout::strip({"bt_readCtrl", "bt_writeCtrl"})})};
    l.hints.longest = {
        {"txt_fbdCount", {kI32}},       {"txt_QAQ", {"FFFFFFFFFFFFFFFF"}}, {"txt_fbdCheck", {"FFFFFFFFFFFFFFFFFFFF"}},
        {"txt_SlaveADQ", {kI32}},       {"txt_resendFreshTime", {kByte}}, {"txt_freeze", {kI16}},
        {"txt_VKeepAddr", {kI16}},      {"txt_VKeepLen", {kI16}},
    };
    // Each of these fifteen boxes gets the same text, -32768, so they all keep one width.
    for (const char* box : {"txt_delayTime", "txt_WPC", "txt_PS", "txt_resendKeepTime", "txt_netWrongTime",
                            "txt_netOverTime", "txt_netRMinTime", "txt_netWMinTime", "txt_outFre", "txt_ryMaxError",
                            "txt_clockSync", "txt_ryDataSync", "txt_ryDataSend", "txt_errorCheck", "txt_rySlave"})
        l.hints.longest[box] = {kI16};
    l.fixedSize = true;
    return l;
}

// The SM area: seven columns of twenty label and box pairs, filled top to
// bottom, then left to right.
layout::WindowLayout smLayout() {
    layout::WindowLayout l;
    constexpr int kRows = 20, kColumns = 7, kValues = 128;
    std::vector<Row> rows;
    for (int r = 0; r < kRows; ++r) {
        Row row;
        for (int c = 0; c < kColumns; ++c) {
            // Element i runs down a column: c = 6, r = 7 gives 127, the last; c = 6, r = 8 gives
            // 128 and is skipped, so rows 0 to 7 hold seven pairs and rows 8 to 19 six.
            const int i = c * kRows + r;
            if (i < kValues) {
                row.push_back(at("lb_sm", i));
                row.push_back(at("txt_sm", i));
            }
        }
        rows.push_back(row);
    }
    l.pages = {{"", {Box::titled("", rows)}}};
    l.footer = {Box::titled("", {layout::strip({"bt_readSM", "bt_writeSM", "bt_Clear"})})};
    l.hints.longest = {{"txt_sm", {kI32}}};
    l.fixedSize = true;
    return l;
}

// The slave forwarding map: sixteen rows under the two address columns.
layout::WindowLayout resendSlaveLayout() {
    layout::WindowLayout l;
    std::vector<Row> rows = {{"", "=起始地址", "=结束地址"}};
    for (int i = 0; i < 16; ++i) rows.push_back({at("Label3", i), at("txt_start", i), at("txt_end", i)});
    l.pages = {{"", {Box::titled("", rows)}}};
    l.footer = {Box::titled("", {layout::strip({"bt_readSlave", "bt_writeSlave"})})};
    // Both address boxes keep to the wider of 65535 and -2147483648.
    l.hints.longest = {{"txt_start", {kU16, "-2147483648"}}, {"txt_end", {kU16, "-2147483648"}}};
    l.fixedSize = true;
    return l;
}

}  // namespace

std::optional<layout::WindowLayout> pageLayout(const std::string& formName) {
    // Built once on the first call; an unknown name returns nullopt without building anything.
    static const std::map<std::string, std::function<layout::WindowLayout()>> kLayouts = {
        {"Form_Ctrl", ctrlLayout},
        {"Form_SM", smLayout},
        {"Form_Resend_Slave", resendSlaveLayout},
    };
    const auto it = kLayouts.find(formName);
    if (it == kLayouts.end()) return std::nullopt;
    return it->second();
}

}  // namespace qmx::gui
