/*
 * Builds the pieces the main window places for its own controls and for the system information:
 * loose cells and rows that the window puts into its boxes, whole boxes of text and control pairs,
 * and the hints that size and hide those controls. Each function returns a fresh value and keeps
 * no state, so they may be called in any order. Most boxes use four columns: a fixed text, its
 * control, a second text and its control.
 */
#include "gui/mainwin_layout.h"

#include <utility>

namespace qmx::gui::mainwin_layout {

using layout::Box;
using layout::Cell;
using layout::element;
using layout::Row;

namespace {

// A hardware board number: letters and digits.
constexpr const char* kBoardCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// These are the alphabets handed to widestOf below: the clock, the boot version and the percentage
// show decimal digits, the version hex digits, so "#.#" with kHexDigits gives sixteen texts, "0.0"
// to "F.F".
constexpr const char* kDigits = "0123456789";
constexpr const char* kHexDigits = "0123456789ABCDEF";

// Appends one text to a list, for a caption whose widest forms one pattern cannot give: the
// percentage reaches " 100%", which " ##.#%" does not cover.
std::vector<std::string> withText(std::vector<std::string> texts, std::string more) {
    texts.push_back(std::move(more));
    return texts;
}

}  // namespace

std::vector<Cell> clockLabel() { return {"NowDis"}; }

// The span of 4 lets the bar, in a strip, grow by that span into the width the strip's other cells
// leave.
std::vector<Cell> progress() { return {Cell("ProgressBar", 4), "lb_ProgProc"}; }

Cell measureMode() { return "fraMeasMode"; }

std::vector<Cell> readWrite() { return {"cmdGetSys", "cmdSetPara"}; }

Box deviceBox() {
    // lb_BookNo spans the place of a text and its control, and txtDevID and txtPD_Tag span the
    // three columns after their text, so those long fields run to the box's right edge.
    return Box::titled("设备信息", {
                                       {"=序列号", "lblNUM", "=设备类型", "txtDeviceType"},
                                       {"=硬件号", "txthardwarenum", "=序列", "txtSeries"},
                                       {"=软地址", "txtModuleAddr", "=硬地址", "txt_HardAddr"},
                                       {"=内版本号", "txtInnerVersion", "=版本号", "lblVersion"},
                                       {Cell("lb_BookNo", 2), "=电池电压", "txtCellPressure"},
                                       {"=生产日期", "datePicker", "=生产时间", "timePicker"},
                                       {"=DeviceID", Cell("txtDevID", 3)},
                                       {"=PD_Tag", Cell("txtPD_Tag", 3)},
                                       {"=UDP端口", "uPortTxt", "=CPU", "cpuTxt"},
                                       {"=STB宽度", "txtPallTime"},
                                   });
}

Box networkBox() {
    // Each "(0..3)" expands to four cells, and the MAC's six octets make the box seven columns
    // wide: the gateway button and bt_MAC take columns 5 and 6, and fraMAC fills columns 1 to 4
    // under the octets.
    Row ip{"=IP地址", "txtIp(0..3)"}, mask{"=子网掩码", "txtSubNet(0..3)"},
        gate{"=网关", "txtGate(0..3)", Cell("bt_NetGate", 2)}, mac{"=MAC", "txt_MAC(0..5)"};
    return Box::titled("网络", {ip, mask, gate, mac, {"", Cell("fraMAC", 4), Cell("bt_MAC", 2)}});
}

Box adBox() {
    return Box::titled("测量", {
                                   {"=DI防抖(ms)", "txtDIPrevent", "=冷校准", "txtTempComp"},
                                   {"=温度补偿", "ComboCold", "=滤波", "ComboADFilter"},
                                   {"=转换速率", Cell("ComboADRate/ComboADRate1", 3)},
                                   {"=自恢复控制字", "ScanCtrl", "=自恢复间隔", "ScanInterval"},
                               });
}

Box portBox(int p) {
    std::vector<Row> rows = {
        {"=主从", element("ComboMS", p), "=校验", element("Combo6", p)},
        {"=数据位", element("Combo7", p), "=停止位", element("Combo8", p)},
        {"=波特率", element("Combo9", p), "=协议", element("Combo10", p)},
    };
    // Both ports use the combo arrays by index p (p = 1 names "ComboMS(1)"), but the error count
    // and the two timing fields are separate controls for each port.
    if (p == 0) {
        rows.push_back({"=数据包间隔(ms)", element("txt_RSDataTime", p), "=错误数", "txtSubErr"});
        rows.push_back({"=通信间隔 ms", "txtSubcommIntv", "=等待时间ms", "txtSubWaitTime"});
    } else {
        rows.push_back({"=数据包间隔(ms)", element("txt_RSDataTime", p), "=错误数", "Text_ErrorTimeComm2"});
        rows.push_back({"=通信间隔 ms", "Text_InterTimeComm2", "=等待时间ms", "Text_WaitTimeComm2"});
    }
    return Box::titled(p == 0 ? "串口1设置" : "串口2设置", rows);
}

// Nine lamps stand beside the caption of their block; the other seven are
// never shown.
Box flashBox(std::vector<Row> below) {
    // The last row lists the seven lamps that hints() puts in noRoom, so they are placed yet take
    // no space; a control left out of every row would instead appear in the extra box of unplaced
    // controls.
    std::vector<Row> rows = {
        {"=设备", "shpFlash(0)", "=从设备", "shpFlash(1)", "=控制", "shpFlash(2)"},
        {"=描述", "shpFlash(3)", "=系统", "shpFlash(4)", "=转发", "shpFlash(5)"},
        {"=ZigBee", "shpFlash(6)", "=SM", "shpFlash(7)", "=冗余", "shpFlash(14)"},
        {"shpFlash(8..13)", "shpFlash(15)"},
    };
    for (auto& r : below) rows.push_back(std::move(r));
    return Box::titled("Flash参数指示", rows);
}

// One entry per array covers all its elements (txtIp serves the four octets), and two texts give a
// box the width of the wider: Text_InterTimeComm2 fits both 65535 and -32768.
layout::Hints hints() {
    using layout::kByteText, layout::kInt16Text, layout::kInt32Text, layout::kUInt16Text;
    layout::Hints h;
    h.dateOnly = {"datePicker"};
    h.timeOnly = {"timePicker"};
    // The longest text each box is given to show: fields at the extremes of
    // their types, the longest model texts.
    h.longest = {
        {"lblNUM", {"196201611300345"}},
        {"txtDeviceType", {"未编制设备,无法识别", "KVR3400/KVR3000"}},
        {"txthardwarenum", layout::widest(kBoardCharacters, 15)},
        {"txtSeries", {kInt32Text}},
        {"txtModuleAddr", {kByteText}},
        {"txt_HardAddr", {kByteText}},
        {"txtInnerVersion", {"D.DDD"}},
        {"txtCellPressure", {"25.5"}},
        {"txtDevID", {"00000000000000000196201611300345"}},
        {"txtPD_Tag", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "现场设备位号现场设备位号现场设备"}},
        {"uPortTxt", {kUInt16Text}},
        {"cpuTxt", {kUInt16Text}},
        {"txtIp", {kByteText}},
        {"txtSubNet", {kByteText}},
        {"txtGate", {kByteText}},
        {"txt_MAC", {"FFC"}},
        {"txtDIPrevent", {kUInt16Text}},
        {"txtTempComp", {kInt16Text}},
        {"ScanCtrl", {kUInt16Text}},
        {"ScanInterval", {kUInt16Text}},
        {"txt_RSDataTime", {kByteText}},
        {"txtSubErr", {kByteText}},
        {"txtSubcommIntv", {kUInt16Text}},
        {"txtSubWaitTime", {kUInt16Text}},
        {"Text_ErrorTimeComm2", {kByteText}},
        {"Text_InterTimeComm2", {kUInt16Text, kInt16Text}},
        {"Text_WaitTimeComm2", {kUInt16Text, kInt16Text}},
        // Captions the program changes keep room for their widest: the
        // clock, the versions as the device reports them, the percentage.
        {"NowDis", layout::widestOf("####年##月##日    ##:##:##", kDigits)},
        {"lblVersion", layout::widestOf("#.#", kHexDigits)},
        {"lb_BookNo", layout::widestOf("BootVer ##.##", kDigits)},
        {"lb_ProgProc", withText(layout::widestOf(" ##.#%", kDigits), " 100%")},
    };
    // Seven lamps of blocks the devices do not have.
    h.noRoom = {"shpFlash(8..13)", "shpFlash(15)"};
    return h;
}

}  // namespace qmx::gui::mainwin_layout
