#include "gui/form1_layout.h"

#include <cctype>

#include "ui/keys.h"

namespace qmx::gui {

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

namespace {

std::string at(const char* name, int i) { return std::string(name) + "(" + std::to_string(i) + ")"; }

// A hardware board number: letters and digits.
constexpr const char* kBoardCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The command area: link choice, port, start and stop, status, progress.
std::vector<Box> header() {
    return {
        Box::ofFrame("fraComm", {{"optComm(0)"}, {"optComm(1)"}}).at(0, 0),
        // Strips: the port or the device list comes and goes with the link,
        // in one place, so that the buttons after it stay where they are.
        Box::titled("通讯", {
                                layout::strip({layout::oneOf({{"=串口", "ComPort", "&ComPort"}, {"=设备", "cmbDevice"}}),
                                               "StartRun", "cmdStop", "cmdPause", "cmdESC"}),
                                layout::strip({"=状态", "Text2", "=看门狗", "Text3", "=接收", "Text4", "NowDis"}),
                                layout::strip({"cmdGetSys", "cmdSetPara", Cell("ProgressBar", 4), "lb_ProgProc"}),
                            })
            .at(0, 1),
    };
}

Box deviceBox() {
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
        {"=主从", at("ComboMS", p), "=校验", at("Combo6", p)},
        {"=数据位", at("Combo7", p), "=停止位", at("Combo8", p)},
        {"=波特率", at("Combo9", p), "=协议", at("Combo10", p)},
    };
    if (p == 0) {
        rows.push_back({"=数据包间隔(ms)", at("txt_RSDataTime", p), "=错误数", "txtSubErr"});
        rows.push_back({"=通信间隔 ms", "txtSubcommIntv", "=等待时间ms", "txtSubWaitTime"});
    } else {
        rows.push_back({"=数据包间隔(ms)", at("txt_RSDataTime", p), "=错误数", "Text_ErrorTimeComm2"});
        rows.push_back({"=通信间隔 ms", "Text_InterTimeComm2", "=等待时间ms", "Text_WaitTimeComm2"});
    }
    return Box::titled(p == 0 ? "串口1设置" : "串口2设置", rows);
}

// The nine lamps of the parameter blocks, each beside the caption of its
// block, and the buttons that open the pages of four of them. The other
// seven lamps are never shown.
Box flashBox() {
    return Box::titled("Flash参数指示", {
                                            {"=设备", "shpFlash(0)", "=从设备", "shpFlash(1)", "=控制", "shpFlash(2)"},
                                            {"=描述", "shpFlash(3)", "=系统", "shpFlash(4)", "=转发", "shpFlash(5)"},
                                            {"=ZigBee", "shpFlash(6)", "=SM", "shpFlash(7)", "=冗余", "shpFlash(14)"},
                                            {"shpFlash(8..13)", "shpFlash(15)"},
                                            layout::strip({"bt_Ctrl", "bt_Resend", "bt_SM", "bt_Rongyu"}),
                                        });
}

Box paramBox() {
    return Box::titled("参数", {
                                   {"btSlaveShow", "btShowZigBee", "btReadProfibus", "ckProfibus"},
                                   {"Command_Store", "Command_Resume", "Cmd_SetDefault"},
                               });
}

Box restoreBox() {
    return Box::titled("恢复选中参数", {
                                          {"Check_SysParam(0..3)"},
                                          {"Check_SysParam(4..7)"},
                                          {"Cmd_ResumeParam"},
                                      });
}

Box imageBox() {
    return Box::titled("镜像与升级", {
                                         {"=镜像文件", Cell("txtISOAddr", 3)},
                                         {"cmdSave", "cmdRead", "ReadTxt", "ReadTxtAndDown"},
                                         {"=升级文件", Cell("txt_UpdataAddr", 3)},
                                         {"bt_FindUpdataFile", "bt_Updata", "bt_AQAuto", "Command1"},
                                         {"cmd_DownOrderInfo", "cmd_DownOAPara", "Cmd_TransPara"},
                                     });
}

// The 11 analog input channels as a table, the alarm limits and internal
// calibration values of channels 0 to 7 in its last columns, each column's
// button under it; the edit buttons beside it.
std::vector<Box> aiPage() {
    std::vector<Row> table = {{"", "=传感器类型", "=测量值", "=零点数据", "=满度数据", "=工程校准", "=通道使能",
                               "=上限报警", "=下限报警", "=内部校准"}};
    for (int i = 0; i < 11; ++i) {
        Row row{at("chanl", i), at("ChnlSensor", i), at("ChnlDis", i), at("ChnlDis", 11 + i), at("ChnlDis", 22 + i),
                at("prjTxt", i), at("cmdChnlEnable", i)};
        if (i < 8)
            for (const char* name : {"txt_AIUp", "txt_AIDown", "txt_LeiCkeck"}) row.push_back(at(name, i));
        table.push_back(row);
    }
    table.push_back({"", "", "=冷端平均", "Text_Average", "Cmd_Wtite_Temprature", "cmdWriteprj", "",
                     "cmd_ReadAIWarning", "cmd_WriteAIWarning", "Cmd_LeiCheck"});
    return {
        Box::titled("通道设置 区域", table).at(0, 0, 2, 1),
        Box::titled("零点与满度", {
                                      {Cell("fraMeasMode", 3)},
                                      {Cell("fraSensorMode", 2), "Command3"},
                                      {"cmdSetZero", "cmdSetFull"},
                                      {"cmdZFSave", "cmdZFCancel", "cmdEnter"},
                                      {"cmdLeft", "cmdRight"},
                                  })
            .at(0, 1),
    };
}

// The analog outputs: the kinds with the zero and full points (a
// channel's voltage and current boxes share a cell, one of them shown by
// its kind), the switch outputs, the engineering values, the output values
// with their read-back.
std::vector<Box> aqPage() {
    std::vector<Row> setup = {{"", "=通道类型", "=零点", "", "=满度", ""}};
    for (int i = 0; i < 8; ++i)
        setup.push_back({"=AQ" + std::to_string(i), at("ComboType2", i), at("txt_AQV", i) + "/" + at("txt_AQM", i),
                         at("lbl_unit0", i), at("txt_AQV", 8 + i) + "/" + at("txt_AQM", 8 + i),
                         at("lbl_unit0", 8 + i)});
    setup.push_back(layout::strip({"fraAQType", "bt_ReadAQType", "bt_WriteAQType", "bt_ReadAQZeroFull"}));
    setup.push_back(layout::strip({"bt_WriteOrOut(0..3)"}));
    std::vector<Row> values = {{"", "=设定值", "=输出值", ""}};
    for (int i = 0; i < 8; ++i)
        values.push_back({"=AQ" + std::to_string(i), at("txtAQ_Set", i), at("txtAQ", i), at("lbl_unit1", i)});
    values.push_back(layout::strip({"cmdSetAO", "Cmd_AQ_Unit"}));
    std::vector<Row> adjust;
    for (int i = 0; i < 8; i += 2)
        adjust.push_back({"=AQ" + std::to_string(i), at("txt_AQjust", i), "=AQ" + std::to_string(i + 1),
                          at("txt_AQjust", i + 1)});
    adjust.push_back(layout::strip({"bt_AQAdjust"}));
    return {
        Box::titled("AQ设置 区域", setup).at(0, 0, 2, 1),
        Box::titled("AQ输出值", values).at(0, 1, 2, 1),
        Box::titled("AQ转DQ", {{"cmdDQ3(0..3)"}, {"cmdDQ3(4..7)"}, layout::strip({"bt_FreshDQ"})}).at(0, 2),
        Box::titled("AQ工程校准值", adjust).at(1, 2),
    };
}

std::vector<Box> ioPage() {
    // The lamp buttons as the board holds them: slaves 1 to 8 and the run
    // lamp above, slaves 9 to 16 and the Ethernet speed lamp below.
    return {
        Box::titled("灯板/DIDO/RAM 测试区域",
                    {
                        layout::strip({"=DI0", "shpDI(0)", "=DI1", "shpDI(1)", "=DI2", "shpDI(2)", "Label35(6)",
                                       "shpDI(3)", "cmdDO(0..1)"}),
                        layout::strip({"LightState(0..7)", "LightState(16)"}),
                        layout::strip({"LightState(8..15)", "LightState(17)"}),
                        layout::strip({"cmdCheckLight", "cmdStopCheck"}),
                        layout::strip({"bt_CheckRAM", "=RAM灯", "ram_sap(0..7)"}),
                        layout::strip({"=AI0~7", "sapAI(0..7)", "cmdFreshAI"}),
                    })
            .at(0, 0, 2, 1),
        Box::titled("实时时钟", {
                                    {"=日期", "clkDate", "=时间", "clkTime"},
                                    {"=星期", "Combo_WeekDay"},
                                    {"cmdReclock", "cmdWrclock", "cmdNowclock"},
                                })
            .at(0, 1),
        Box::titled("功能区", {{"=强制运行", "bt_RunStop", "cmdClearCode"}}).at(1, 1),
    };
}

}  // namespace

layout::WindowLayout form1Layout(std::function<std::string(int port)> comPath) {
    layout::WindowLayout l;
    l.header = header();
    l.pages = {
        {"系统参数",
         {
             deviceBox().at(0, 0),
             imageBox().at(1, 0),
             networkBox().at(0, 1),
             adBox().at(1, 1),
             flashBox().at(2, 1),
             portBox(0).at(0, 2),
             portBox(1).at(1, 2),
             paramBox().at(2, 2),
             restoreBox().at(3, 2),
         }},
        {"AI通道", aiPage()},
        {"AQ通道", aqPage()},
        {"DI/DO/灯板/时钟", ioPage()},
    };
    l.hints.dateOnly = {"datePicker", "clkDate"};
    l.hints.timeOnly = {"timePicker", "clkTime"};
    l.hints.backColorLamps = {"sapAI", "ram_sap"};
    // The longest text each box is given to show: counters and fields at
    // the extremes of their types, the longest model and status texts.
    const std::string i16 = "-32768", u16 = "65535", byte = "255", i32 = "-2147483648";
    l.hints.longest = {
        {"Text2", {"确保接线无误后，选择通信方式，点击“开始”按钮", "写停止下位机运行并清空下位机程序命令成功"}},
        // The lists that share their place in the command strip: a port
        // name and a device address.
        {"ComPort", {"COM16"}},
        {"cmbDevice", {"255.255.255.255"}},
        {"Text3", {" 2147483647"}},
        {"Text4", {"2147483647"}},
        {"lblNUM", {"196201611300345"}},
        {"txtDeviceType", {"未编制设备,无法识别", "KVR3400/KVR3000"}},
        {"txthardwarenum", layout::widest(kBoardCharacters, 15)},
        {"txtSeries", {i32}},
        {"txtModuleAddr", {byte}},
        {"txt_HardAddr", {byte}},
        {"txtInnerVersion", {"D.DDD"}},
        {"txtCellPressure", {"25.5"}},
        {"txtDevID", {"00000000000000000196201611300345"}},
        {"txtPD_Tag", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "现场设备位号现场设备位号现场设备"}},
        {"uPortTxt", {u16}},
        {"cpuTxt", {u16}},
        {"txtIp", {byte}},
        {"txtSubNet", {byte}},
        {"txtGate", {byte}},
        {"txt_MAC", {"FFC"}},
        {"txtDIPrevent", {u16}},
        {"txtTempComp", {i16}},
        {"ScanCtrl", {u16}},
        {"ScanInterval", {u16}},
        {"txt_RSDataTime", {byte}},
        {"txtSubErr", {byte}},
        {"txtSubcommIntv", {u16}},
        {"txtSubWaitTime", {u16}},
        {"Text_ErrorTimeComm2", {byte}},
        {"Text_InterTimeComm2", {u16, i16}},
        {"Text_WaitTimeComm2", {u16, i16}},
        {"ChnlDis", {i32, "-1.234567E-38"}},
        {"prjTxt", {i16}},
        {"txt_LeiCkeck", {i16}},
        {"txt_AIUp", {i16}},
        {"txt_AIDown", {i16}},
        {"Text_Average", {"-1000", "Error"}},
        {"txtAQ", {"-32.768"}},
        {"txtAQ_Set", {"19.999"}},
        {"txt_AQV", {"-32.768"}},
        {"txt_AQM", {"-32.768"}},
        {"txt_AQjust", {i16}},
    };
    // The zero/full edit mode lives on the channel page: its keys bring
    // the page up, the edit keys only while the mode is on (its cancel
    // button is enabled exactly then).
    for (int key : {ui::KeyF8, ui::KeyF9}) l.keyPages.push_back({key, "AI通道", ""});
    for (int key : {ui::KeyReturn, ui::KeyLeft, ui::KeyRight, ui::KeyF2, ui::KeyEscape})
        l.keyPages.push_back({key, "AI通道", "cmdZFCancel"});
    l.hints.annotate["ComPort"] = [comPath = std::move(comPath)](const std::string& item) -> std::string {
        const int n = comPortNumber(item);
        if (n <= 0 || !comPath) return {};
        return comPath(n);
    };
    // With a title bar and a desktop panel of 30 px, on a 1366x768 screen.
    l.width = 1360;
    l.height = 700;
    return l;
}

}  // namespace qmx::gui
