#include "gui/form1_layout.h"

#include <cctype>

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

// The command area: link choice, port, start and stop, status, progress.
std::vector<Box> header() {
    return {
        Box::ofFrame("fraComm", {{"optComm(0)"}, {"optComm(1)"}}).at(0, 0),
        Box::titled("通讯", {
                                {"=串口", "ComPort", Cell("&ComPort", 2), "=设备", Cell("cmbDevice", 2), "StartRun",
                                 "cmdStop", "cmdPause", "cmdESC"},
                                {"=状态", Cell("Text2", 6), "=看门狗", "Text3", "=接收", "Text4", "NowDis"},
                                {"cmdGetSys", "cmdSetPara", Cell("ProgressBar", 4), "lb_ProgProc"},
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
                                       {"", "txtPallTime"},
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
                                         {"bt_FindUpdataFile", "bt_Updata", "bt_AQAuto"},
                                         {"cmd_DownOrderInfo", "cmd_DownOAPara", "Cmd_TransPara"},
                                     });
}

// The 11 analog input channels as a table, with the edit and calibration
// buttons beside it.
std::vector<Box> aiPage() {
    std::vector<Row> table = {{"", "=传感器类型", "=测量值", "=零点数据", "=满度数据", "=工程校准", "=通道使能"}};
    for (int i = 0; i < 11; ++i)
        table.push_back({at("chanl", i), at("ChnlSensor", i), at("ChnlDis", i), at("ChnlDis", 11 + i),
                         at("ChnlDis", 22 + i), at("prjTxt", i), at("cmdChnlEnable", i)});
    std::vector<Row> alarms = {{"=AI0~7", "=上限报警", "=下限报警", "=内部校准"}};
    for (int i = 0; i < 8; ++i)
        alarms.push_back({at("sapAI", i), at("txt_AIUp", i), at("txt_AIDown", i), at("txt_LeiCkeck", i)});
    alarms.push_back({"cmd_ReadAIWarning", "cmd_WriteAIWarning", "cmdFreshAI", "Cmd_LeiCheck"});
    return {
        Box::titled("通道设置 区域", table).at(0, 0, 2, 1),
        Box::titled("零点与满度", {
                                      {Cell("fraMeasMode", 3)},
                                      {Cell("fraSensorMode", 2), "Command3"},
                                      {"cmdSetZero", "cmdSetFull", "cmdWriteprj"},
                                      {"cmdZFSave", "cmdZFCancel", "cmdEnter"},
                                      {"cmdLeft", "cmdRight"},
                                      {"=冷端平均", "Text_Average", "Cmd_Wtite_Temprature"},
                                  })
            .at(0, 1),
        Box::titled("报警与内部校准", alarms).at(1, 1),
    };
}

std::vector<Box> aqPage() {
    std::vector<Row> table = {{"", "=输出值", "=设定值", "", "=通道类型", "=AQ转DQ", "=零点V", "=满度V", "=零点mA",
                               "=满度mA", "", "", "=工程校准"}};
    for (int i = 0; i < 8; ++i)
        table.push_back({"=AQ" + std::to_string(i), at("txtAQ", i), at("txtAQ_Set", i), at("lbl_unit1", i),
                         at("ComboType2", i), at("cmdDQ3", i), at("txt_AQV", i), at("txt_AQV", 8 + i),
                         at("txt_AQM", i), at("txt_AQM", 8 + i), at("lbl_unit0", i), at("lbl_unit0", 8 + i),
                         at("txt_AQjust", i)});
    return {
        Box::titled("AQ设置 区域", table).at(0, 0, 2, 1),
        Box::titled("AQ输出值", {{"cmdSetAO", "Cmd_AQ_Unit"}}).at(0, 1),
        Box::titled("AQ转DQ", {{Cell("fraAQType", 2)}, {"bt_WriteAQType", "bt_FreshDQ"}}).at(1, 1),
        Box::titled("AQ工程校准值", {{"bt_ReadAQZeroFull", "bt_AQAdjust"}, {"bt_WriteOrOut(0..1)"},
                                     {"bt_WriteOrOut(2..3)"}})
            .at(2, 1),
    };
}

std::vector<Box> ioPage() {
    return {
        Box::titled("灯板/DIDO/RAM 测试区域",
                    {
                        {"=DI", "shpDI(0..2)", "Label35(6)", "shpDI(3)", "cmdDO(0..1)"},
                        {"LightState(0..5)"},
                        {"LightState(6..11)"},
                        {"LightState(12..17)"},
                        {"cmdCheckLight", "cmdStopCheck", "bt_CheckRAM"},
                        {"=RAM灯", "ram_sap(0..7)"},
                    })
            .at(0, 0, 2, 1),
        Box::titled("实时时钟", {
                                    {"=日期", "clkDate", "=时间", "clkTime"},
                                    {"=星期", "Combo_WeekDay"},
                                    {"cmdWrclock", "cmdReclock", "cmdNowclock"},
                                })
            .at(0, 1),
        Box::titled("功能区", {{"bt_RunStop", "cmdClearCode"}}).at(1, 1),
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
             Box::titled("Flash参数指示", {{"shpFlash(0..7)"}, {"shpFlash(8..15)"}}).at(2, 1),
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
    l.hints.chars = {
        {"txtIp", 3},          {"txtSubNet", 3},     {"txtGate", 3},       {"txt_MAC", 2},
        {"txtModuleAddr", 4},  {"txt_HardAddr", 4},  {"txtInnerVersion", 5}, {"Text3", 5},
        {"Text4", 5},          {"txtSeries", 6},     {"uPortTxt", 6},      {"cpuTxt", 6},
        {"txtDIPrevent", 6},   {"txtTempComp", 6},   {"ScanCtrl", 6},      {"ScanInterval", 6},
        {"txt_RSDataTime", 5}, {"txtSubErr", 5},     {"txtSubcommIntv", 5}, {"txtSubWaitTime", 5},
        {"Text_ErrorTimeComm2", 5}, {"Text_InterTimeComm2", 5}, {"Text_WaitTimeComm2", 5},
        {"txtCellPressure", 6}, {"ChnlDis", 8},      {"prjTxt", 6},        {"txt_AIUp", 7},
        {"txt_AIDown", 7},     {"txt_LeiCkeck", 7},  {"Text_Average", 6},  {"txtAQ", 7},
        {"txtAQ_Set", 5},      {"txt_AQV", 7},       {"txt_AQM", 7},       {"txt_AQjust", 6},
    };
    l.hints.annotate["ComPort"] = [comPath = std::move(comPath)](const std::string& item) -> std::string {
        const int n = comPortNumber(item);
        if (n <= 0 || !comPath) return {};
        return comPath(n);
    };
    l.width = 1360;
    l.height = 740;
    return l;
}

}  // namespace qmx::gui
