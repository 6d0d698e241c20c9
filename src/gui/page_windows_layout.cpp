/*
 * Builds the layouts of seven parameter and dialog windows and hands out a fresh one by window
 * name. Each builder fills a WindowLayout: mostly one untitled page whose boxes are model frames
 * placed on a grid, a footer strip of read and write or dialog buttons, hints giving each number
 * box the widest text its type holds, and a fixed size. The forwarding table alone has a header
 * and two titled pages. Control arrays are named through layout::element, and a range such as
 * "(0..7)" in a cell expands to one cell per element.
 */
#include "gui/page_windows_layout.h"

#include <functional>
#include <map>

namespace qmx::gui {

using layout::Box;
using layout::Cell;
using layout::Row;

namespace {

using layout::element;

using layout::kByteText;
using layout::kInt16Text;
using layout::kInt32Text;
using layout::kUInt16Text;
// The alphabet for layout::widest on hex fields: widest(kHex, 16) gives sixteen texts of sixteen
// equal characters, from all '0' to all 'F', and the box keeps to the widest in its font.
const std::string kHex = "0123456789ABCDEF";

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
    // The leading empty cell lines the headings up over the value columns, since each of the
    // sixteen rows, "=0从设备" to "=15从设备", starts with its caption.
    std::vector<Row> slaves = {{"", "=AQDQ扫描时间", "=AI", "=AQ", "=DI", "=DQ"}};
    for (int i = 0; i < 16; ++i)
        slaves.push_back({"=" + std::to_string(i) + "从设备", element("txt_SlaveADQ", i), element("ck_ai", i),
                          element("ck_aq", i), element("ck_di", i), element("ck_dq", i)});
    Row freezeHead{""}, freeze{"=冻结值"};
    for (int i = 0; i < 10; ++i) {
        // i = 0 and 1 head the Q values ("=Q0", "=Q1"), i = 2 to 9 the AQ values ("=AQ0" to
        // "=AQ7").
        freezeHead.push_back(i < 2 ? "=Q" + std::to_string(i) : "=AQ" + std::to_string(i - 2));
        freeze.push_back(element("txt_freeze", i));
    }
    Row vHead{""}, vAddr{"=偏移地址"}, vLen{"=保持长度"};
    for (int i = 0; i < 10; ++i) {
        vHead.push_back("=" + std::to_string(i) + "段");
        vAddr.push_back(element("txt_VKeepAddr", i));
        vLen.push_back(element("txt_VKeepLen", i));
    }
    // fraInfo spans rows 0 and 1 next to fraChoice above fraCheck, fraSlave runs down all four
    // rows in column 2, and fraFreeze and fraVKeep span columns 0 and 1 in rows 2 and 3.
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
        {"txt_fbdCount", {kInt32Text}},
        {"txt_QAQ", layout::widest(kHex, 16)},
        {"txt_fbdCheck", layout::widest(kHex, 20)},
        {"txt_SlaveADQ", {kInt32Text}},
        {"txt_resendFreshTime", {kByteText}},
        {"txt_freeze", {kInt16Text}},
        {"txt_VKeepAddr", {kInt16Text}},
        {"txt_VKeepLen", {kInt16Text}},
    };
    for (const char* box : {"txt_delayTime", "txt_WPC", "txt_PS", "txt_resendKeepTime", "txt_netWrongTime",
                            "txt_netOverTime", "txt_netRMinTime", "txt_netWMinTime", "txt_outFre", "txt_ryMaxError",
                            "txt_clockSync", "txt_ryDataSync", "txt_ryDataSend", "txt_errorCheck", "txt_rySlave"})
        l.hints.longest[box] = {kInt16Text};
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
            // Fills down each column: c = 6, r = 7 gives 127, the last of 128; c = 6, r = 8 gives
            // 128 and is skipped, so rows 0 to 7 hold seven pairs and rows 8 to 19 six.
            const int i = c * kRows + r;
            if (i < kValues) {
                row.push_back(element("lb_sm", i));
                row.push_back(element("txt_sm", i));
            }
        }
        rows.push_back(row);
    }
    l.pages = {{"", {Box::titled("", rows)}}};
    l.footer = {Box::titled("", {layout::strip({"bt_readSM", "bt_writeSM", "bt_Clear"})})};
    l.hints.longest = {{"txt_sm", {kInt32Text}}};
    l.fixedSize = true;
    return l;
}

// The slave forwarding map: sixteen rows under the two address columns.
layout::WindowLayout resendSlaveLayout() {
    layout::WindowLayout l;
    std::vector<Row> rows = {{"", "=起始地址", "=结束地址"}};
    for (int i = 0; i < 16; ++i)
        rows.push_back({element("Label3", i), element("txt_start", i), element("txt_end", i)});
    l.pages = {{"", {Box::titled("", rows)}}};
    l.footer = {Box::titled("", {layout::strip({"bt_readSlave", "bt_writeSlave"})})};
    // Each address box keeps to the wider of 65535 and -2147483648.
    l.hints.longest = {{"txt_start", {kUInt16Text, "-2147483648"}}, {"txt_end", {kUInt16Text, "-2147483648"}}};
    l.fixedSize = true;
    return l;
}

// The forwarding table: the count and the buttons always in sight, the
// twenty entries on two pages, each entry a frame of its source and its
// destination. The station box shares the first octet's cell: one of them
// shows, by the interface.
layout::WindowLayout resendLayout() {
    layout::WindowLayout l;
    l.header = {Box::titled("", {layout::strip({"=转发配置数", "cb_resendCount", "bt_readResend", "bt_writeResend",
                                                "bt_resendSlave"})})};
    // entry(i) is the box named "Frame(i)", so it is that model frame: its caption titles the box,
    // and hiding or disabling the frame does the same to the box.
    auto entry = [](int i) {
        auto endpoint = [i](const char* label, const char* side) {
            const std::string s(side);
            // Eight cells: caption, protocol, interface, the first octet sharing its cell with the
            // serial station box, three more octets, port; for i = 4 and side "S" the shared cell
            // is "txt_ipS0(4)/txt_serialS(4)".
            return Row{label,
                       element("cb_protocol" + s, i),
                       element("cb_inf" + s, i),
                       element("txt_ip" + s + "0", i) + "/" + element("txt_serial" + s, i),
                       element("txt_ip" + s + "1", i),
                       element("txt_ip" + s + "2", i),
                       element("txt_ip" + s + "3", i),
                       element("txt_port" + s, i)};
        };
        // The heading row matches: "=地址" spans 4, over the octet columns 3 to 6, so "=端口" lands
        // over the port in column 7.
        return Box::ofFrame(element("Frame", i), {{"", "=协议", "=接口", Cell("=地址", 4), "=端口"},
                                                  endpoint("=源", "S"),
                                                  endpoint("=目的", "D")});
    };
    for (int page = 0; page < 2; ++page) {
        layout::Page p;
        // Page 0 gives "转发配置1~10", page 1 "转发配置11~20"; box k goes to row k / 3, column k % 3, so
        // boxes 0 to 8 fill three rows and box 9 stands alone at row 3, column 0.
        p.title = "转发配置" + std::to_string(10 * page + 1) + "~" + std::to_string(10 * page + 10);
        // Three abreast: the window stays clear of the main window's status
        // line, where its reads and writes report.
        for (int k = 0; k < 10; ++k) p.boxes.push_back(entry(10 * page + k).at(k / 3, k % 3));
        l.pages.push_back(p);
    }
    // Hints go by array name, so each entry covers all twenty elements, "txt_ipS0(0)" to
    // "txt_ipS0(19)".
    for (const char* box : {"txt_ipS0", "txt_ipS1", "txt_ipS2", "txt_ipS3", "txt_serialS", "txt_ipD0", "txt_ipD1",
                            "txt_ipD2", "txt_ipD3", "txt_serialD"})
        l.hints.longest[box] = {kByteText};
    l.hints.longest["txt_portS"] = {kUInt16Text};
    l.hints.longest["txt_portD"] = {kUInt16Text};
    l.fixedSize = true;
    return l;
}

// The redundancy page: the basic settings and the backup areas on the
// left, the sixteen slave devices in two grids of eight on the right.
layout::WindowLayout rongyuLayout() {
    layout::WindowLayout l;
    std::vector<Row> areas;
    std::vector<std::string> boxes;
    // Thirty-eight check boxes, 23 of the first area and 15 of the second, go in rows of three:
    // twelve full rows and a last of two (indices 36 and 37).
    for (int i = 0; i < 23; ++i) boxes.push_back(element("ch_keepArea0", i));
    for (int i = 0; i < 15; ++i) boxes.push_back(element("ch_keepArea1", i));
    for (std::size_t i = 0; i < boxes.size(); i += 3) {
        Row r;
        for (std::size_t k = i; k < i + 3 && k < boxes.size(); ++k) r.push_back(boxes[k]);
        areas.push_back(r);
    }
    areas.push_back(layout::strip({"by_selAll", "bt_selNone"}));
    auto grid = [](int first) {
        Row head{""};
        for (int h = first; h < first + 8; ++h) head.push_back("=" + std::to_string(h) + "号从设备");
        // For first = 8 this is "(8..15)", so "cb_enabled(8..15)" expands to eight cells, one
        // under each "=N号从设备" heading; every field row thus has nine cells, as the head row does.
        const std::string range = "(" + std::to_string(first) + ".." + std::to_string(first + 7) + ")";
        std::vector<Row> rows = {head};
        const std::pair<const char*, const char*> fields[] = {
            {"=冗余系统启动标志", "cb_enabled"},   {"=活动串口启动使能", "cb_aliveS"},
            {"=活动无线启动使能", "cb_aliveZ"},    {"=备份串口启动使能", "cb_deadS"},
            {"=备份无线启动使能", "cb_deadZ"},     {"=最大容错次数", "txt_maxError"},
            {"=切换时间", "txt_switchTime"},       {"=冗余系统通讯地址", "txt_rongyuAddr"},
        };
        for (const auto& [label, name] : fields) rows.push_back({label, std::string(name) + range});
        // Titles the box by its devices: grid(8) is "8号~15号从设备".
        return Box::titled(std::to_string(first) + "号~" + std::to_string(first + 7) + "号从设备", rows);
    };
    // Basic settings over the backup areas in column 0, the grids of devices 0 to 7 and 8 to 15
    // beside them in column 1.
    l.pages = {{"",
                {
                    Box::ofFrame("fraBasic", {{Cell("ck_rongyu", 2)},
                                              {"=冗余类型", "cb_rongyuType"},
                                              {"=设备角色", "cb_rongyuRole"},
                                              {"=容错级别", "cb_rongyuLevel"}})
                        .at(0, 0),
                    Box::ofFrame("fraKeep", areas).at(1, 0),
                    grid(0).at(0, 1),
                    grid(8).at(1, 1),
                }}};
    l.footer = {Box::titled("", {layout::strip({"bt_readRongyu", "bt_writeRongyu"})})};
    l.hints.longest = {
        {"txt_maxError", {kInt16Text}}, {"txt_switchTime", {kInt16Text}}, {"txt_rongyuAddr", {kInt16Text}}};
    l.fixedSize = true;
    return l;
}

// The ZigBee page: MAC and EXPANID as two rows of four boxes joined by "-",
// the sixteen channels in rows of four.
layout::WindowLayout zigbeeLayout() {
    layout::WindowLayout l;
    // A row of eight cells: the caption, then boxes first to first + 3 with "=-" texts between
    // them; hexRow("", ..., 4) starts with an empty cell so elements 4 to 7 stand under 0 to 3.
    auto hexRow = [](const char* label, const char* name, int first) {
        Row r{label};
        for (int i = first; i < first + 4; ++i) {
            if (i > first) r.push_back("=-");
            r.push_back(element(name, i));
        }
        return r;
    };
    std::vector<Row> rows = {
        layout::strip({"=设备逻辑", "Combo_zlogic", "=网络类型", "Combo_Nettype"}),
        layout::strip({"=设备编号", "Text_DNO", "=链路地址", "Text_ChainAddr", "Zigbee_Enable"}),
        hexRow("=MAC", "txt_AC", 0),
        hexRow("", "txt_AC", 4),
        hexRow("=EXP", "txt_EXPAN", 0),
        hexRow("", "txt_EXPAN", 4),
    };
    // The channels on the grid of the boxes above, each over a box and its
    // dash, so that they stand in columns.
    for (int r = 0; r < 4; ++r) {
        // The caption runs from "=0-3号" for r = 0 to "=12-15号" for r = 3; each check box spans 2
        // columns from column 1, so channel 4r sits over the first box and its dash.
        Row row{"=" + std::to_string(4 * r) + "-" + std::to_string(4 * r + 3) + "号"};
        for (int i = 4 * r; i < 4 * r + 4; ++i) row.push_back(Cell(element("Check1", i), 2));
        rows.push_back(row);
    }
    l.pages = {{"", {Box::ofFrame("Frame1", rows)}}};
    l.footer = {
        Box::titled("", {layout::strip({"Cmd_ReadzParam", "Cmd_WritezParam", "Cmd_Advance", "Cmd_TestZigbee"})})};
    l.hints.longest = {{"Text_DNO", {kUInt16Text}},
                       {"Text_ChainAddr", {kByteText}},
                       {"txt_AC", layout::widest(kHex, 2)},
                       {"txt_EXPAN", layout::widest(kHex, 2)}};
    // Only these two lists accept typed text in their edit part.
    l.hints.editable = {"Combo_zlogic", "Combo_Nettype"};
    l.fixedSize = true;
    return l;
}

// The dialog of the four timing words.
layout::WindowLayout zigbeeAdvanceLayout() {
    layout::WindowLayout l;
    l.pages = {{"",
                {Box::ofFrame("Frame1", {{"=读时间间隔", "Text1"},
                                         {"=写时间间隔", "Text2"},
                                         {"=最大等待时间", "Text3"},
                                         {"=在线自检时间", "Text4"}})}}};
    // Text5 sits in the strip but is in noRoom below, so it takes no space beside the buttons.
    l.footer = {Box::titled("", {layout::strip({"Cmd_Ok", "Cmd_Cancel", "Text5"})})};
    for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5"}) l.hints.longest[box] = {kUInt16Text};
    // The box that tells the ZigBee window how the dialog ended is never
    // shown.
    l.hints.noRoom = {"Text5"};
    l.fixedSize = true;
    return l;
}

}  // namespace

std::optional<layout::WindowLayout> pageWindowLayout(const std::string& formName) {
    // Built once on the first call; each found name runs its builder anew, and an unknown name
    // gives nullopt.
    static const std::map<std::string, std::function<layout::WindowLayout()>> kLayouts = {
        {"Form_Ctrl", ctrlLayout},
        {"Form_SM", smLayout},
        {"Form_Resend_Slave", resendSlaveLayout},
        {"Form_Resend", resendLayout},
        {"Form_Rongyu", rongyuLayout},
        {"ZigBee", zigbeeLayout},
        {"ZigbeeAdvanceParam", zigbeeAdvanceLayout},
    };
    const auto it = kLayouts.find(formName);
    if (it == kLayouts.end()) return std::nullopt;
    return it->second();
}

}  // namespace qmx::gui
