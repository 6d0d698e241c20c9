/*
 * Applies the main window's design-time state in one constructor pass, over controls that the
 * member initializers have already created and placed in their parents. It also supplies the
 * progress and output-type helpers that later code calls on the same Form1Controls. The
 * constructor works section by section, setting captions, enabled and visible flags, default
 * values, colours and timer intervals, and ends with endDesign. ProgressStart has to run before
 * ProgressStep, because it sets the maximum and the starting value that each step adds to;
 * ProgressStep formats its label through ProgressPercentText.
 */
#include "common/form1_controls.h"

#include <cmath>
#include <string>

#include "common/error_log.h"

namespace qmx::common {

namespace {

// Sets the caption and the enabled flag together; enabled defaults to true, so only the buttons
// that start disabled pass false.
void button(ui::CommandButton& b, const char* text, bool enabled = true) {
    b.setCaption(text);
    b.setEnabled(enabled);
}

// Works on any control array whose element has setEnabled, which covers the text boxes, combo
// boxes, option buttons and command buttons below.
template <class T>
void disableAll(ui::ControlArray<T>& a) {
    a.forEach([](T& c) { c.setEnabled(false); });
}

}  // namespace

// By the time this body runs, every member already exists under its name; the body only overwrites
// design values.
Form1Controls::Form1Controls(platform::EventLoop& loop) : ui::Form("Form1"), loop_(loop) {
    setCaption(kAppTitle);  // the start-up composes the real caption
    setKeyPreview(true);    // the key map sees every key, wherever the focus is

    // ---- command area
    fraComm.setCaption("通信方式");
    optComm[0].setCaption("串行通信");
    optComm[1].setCaption("网络通信");
    ComPort.setVisible(false);
    ComPort.setEnabled(false);
    cmbDevice.setVisible(false);  // shown by the first device announcement
    button(StartRun, "通讯开始");
    button(cmdStop, "停止通讯", false);
    button(cmdPause, "暂停", false);
    button(cmdESC, "退出(ESC)");
    Text3.setText("0");
    Text4.setText("0");
    // A maximum of 1 keeps the bar valid until ProgressStart sets a run's own maximum.
    ProgressBar.setMax(1);
    ProgressBar.setVisible(false);
    lb_ProgProc.setCaption("100.0%");
    lb_ProgProc.setVisible(false);
    button(cmdGetSys, "取参数", false);
    button(cmdSetPara, "置参数(F7)", false);

    // ---- image files, firmware, production service: this edition keeps
    // them disabled (the production buttons are hidden at start-up)
    txtISOAddr.setEnabled(false);
    button(cmdSave, "保存为镜像", false);
    button(cmdRead, "浏览镜像", false);
    button(ReadTxt, "导入参数", false);
    button(ReadTxtAndDown, "导入并下载", false);
    button(bt_FindUpdataFile, "浏览升级文件", false);
    button(bt_Updata, "升级", false);
    button(cmd_DownOrderInfo, "下订单参数");
    button(cmd_DownOAPara, "下载终调参数");
    button(Cmd_TransPara, "上传参数");
    button(bt_AQAuto, "自动校准AQ", false);

    // ---- system information
    txtDevID.setEnabled(false);
    txtPD_Tag.setEnabled(false);
    button(bt_NetGate, "下载网关信息");
    disableAll(txt_MAC);
    fraMAC.setCaption("MAC");
    ophandornot[0].setCaption("手动MAC");
    ophandornot[1].setCaption("自动MAC");
    // The manual option is selected before the group is disabled, so it is the choice shown even
    // though neither option can be changed.
    ophandornot[0].setValue(true);
    disableAll(ophandornot);
    button(bt_MAC, "修改MAC", false);
    datePicker.setDate(1976, 4, 5);
    datePicker.setTime(0, 0, 0);
    datePicker.setEnabled(false);
    timePicker.setDate(1976, 4, 5);
    timePicker.setTime(0, 0, 0);
    timePicker.setEnabled(false);
    ComboADFilter.setEnabled(false);
    ComboADRate.setEnabled(false);
    ComboADRate1.setEnabled(false);
    disableAll(ComboMS);
    disableAll(Combo6);
    disableAll(Combo7);
    disableAll(Combo8);
    disableAll(Combo9);
    disableAll(Combo10);
    // Nine lamps stand beside a caption or a page button; the rest are
    // drawn but never shown.
    for (int i = 0; i < 16; ++i) {
        shpFlash[i].setBackColor(ui::colors::White);
        shpFlash[i].setFillColor(ui::colors::White);
        // Indices 0 to 7 and 14 are the nine shown lamps; 8 to 13 and 15 stay hidden.
        const bool shown = i <= 7 || i == 14;
        shpFlash[i].setVisible(shown);
    }
    button(btSlaveShow, "查看从设备", false);
    button(btShowZigBee, "查看ZigBee参数", false);
    button(btReadProfibus, " Profibus 状态读", false);
    ckProfibus.setCaption("关闭");
    button(Command_Store, "保存参数", false);
    button(Command_Resume, "恢复参数", false);
    button(Cmd_SetDefault, "恢复默认参数", false);
    static const char* const kGroups[8] = {"恢复控制参数", "SM掉电保持区", "从设备参数",
                                           "恢复描述参数", "恢复设备参数", "恢复转发参数",
                                           "ZigBee参数",   "恢复冗余参数"};
    // Check box i gets caption i of kGroups, so the order of that list fixes which box names which
    // group.
    for (int i = 0; i < 8; ++i) Check_SysParam[i].setCaption(kGroups[i]);
    button(Cmd_ResumeParam, "恢复选中参数");

    // ---- analog input channels
    for (int i = 0; i < 11; ++i) chanl[i].setCaption("通道" + std::to_string(i));
    disableAll(ChnlSensor);
    disableAll(ChnlDis);
    disableAll(cmdChnlEnable);
    fraMeasMode.setCaption("显示");
    Option1.setCaption("温度(F4)");
    Option2.setCaption("A/D(F5)");
    Option3.setCaption("电压(F6)");
    // The temperature view is the selected display mode at start.
    Option1.setValue(true);
    fraSensorMode.setCaption("传感器类型");
    opSingle.setCaption("单独");
    opUnion.setCaption("统一");
    opSingle.setEnabled(false);
    opUnion.setEnabled(false);
    button(Command3, "设 置", false);
    button(cmdWriteprj, "校  准");
    button(cmdSetZero, "零点(F8)", false);
    button(cmdSetFull, "满度(F9)", false);
    button(cmdZFSave, "保存(F2)", false);
    button(cmdZFCancel, "取消ESC", false);
    button(cmdLeft, "左移(<-)", false);
    button(cmdRight, "右移(->)", false);
    button(cmdEnter, "确定(Enter)", false);
    Text_Average.setText("0");
    button(Cmd_Wtite_Temprature, "计算写入", false);
    button(Cmd_LeiCheck, "内部校准", false);
    sapAI.forEach([](ui::Shape& s) {
        s.setBackColor(ui::colors::White);
        s.setFillColor(ui::colors::White);
    });
    button(cmd_ReadAIWarning, "读取", false);
    button(cmd_WriteAIWarning, "写入", false);
    button(cmdFreshAI, "刷新AI状态", false);

    // ---- analog outputs
    txtAQ_Set.forEach([](ui::TextBox& t) { t.setText("10"); });
    button(cmdSetAO, " AQ 设置", false);
    button(Cmd_AQ_Unit, "统一");
    fraAQType.setCaption("AQ类型设置");
    OpAqUnion.setCaption("统一");
    OpAqSingle.setCaption("单独");
    OpAqUnion.setEnabled(false);
    OpAqSingle.setEnabled(false);
    button(bt_WriteAQType, "写类型");
    // The temporary string lives until the end of the full expression, so its c_str stays valid
    // for the whole button call; the captions read "DQ0" to "DQ7".
    for (int i = 0; i < 8; ++i) button(cmdDQ3[i], ("DQ" + std::to_string(i)).c_str(), false);
    button(bt_FreshDQ, "刷新DQ", false);
    disableAll(txt_AQV);
    disableAll(txt_AQM);
    lbl_unit0.forEach([](ui::Label& l) { l.setCaption("mA"); });
    button(bt_ReadAQZeroFull, "读零满", false);
    static const char* const kZeroFull[4] = {"输出零点", "输出满度", "写入零点", "写入满度"};
    for (int i = 0; i < 4; ++i) button(bt_WriteOrOut[i], kZeroFull[i], false);
    disableAll(txt_AQjust);
    button(bt_AQAdjust, "校准设置", false);

    // ---- digital I/O, lamps, RAM test, device program
    shpDI.forEach([](ui::Shape& s) { s.setFillColor(ui::colors::ButtonFace); });
    // The array is declared with the index list {6}, and index 6 is the element captioned here.
    Label35[6].setCaption("DI3");
    button(cmdDO[0], "DO0");
    button(cmdDO[1], "DO1");
    // Lamp buttons: slaves 1 to 8 and "run" on the upper row, slaves 9 to
    // 16 and the Ethernet speed on the lower one.
    for (int i = 0; i < 16; ++i) {
        const int slave = i + 1;
        // Numbers below 10 get a leading zero, so slave 1 reads "从01" and slave 16 reads "从16".
        LightState[i].setCaption(std::string("从") + (slave < 10 ? "0" : "") + std::to_string(slave));
    }
    // Indices 16 and 17 follow the sixteen slave lamps.
    LightState[16].setCaption("运行");
    LightState[17].setCaption("SPD");
    LightState[17].setToolTipText("以太网10M/100M");
    LightState.forEach([](ui::CommandButton& b) {
        b.setBackColor(ui::Color::system(ui::SystemColor::InactiveBorder));
    });
    button(cmdCheckLight, "启动灯板检测", false);
    button(cmdStopCheck, "停止灯板检测", false);
    button(bt_CheckRAM, "启动RAM检测", false);
    ram_sap.forEach([](ui::Shape& s) {
        s.setBackColor(ui::colors::White);
        s.setFillColor(ui::colors::White);
    });
    button(cmdClearCode, "清除指令", false);
    button(bt_RunStop, "", false);

    // ---- device clock
    clkDate.setEnabled(false);
    clkTime.setEnabled(false);
    button(cmdWrclock, "设置", false);
    button(cmdReclock, "读取", false);
    button(cmdNowclock, "初始化", false);

    // ---- timers; "no interval" is 0, which never ticks
    Timer1.setInterval(0);
    Timer1.setEnabled(false);
    Timer2.setInterval(20000);
    Timer2.setEnabled(false);
    timMscon.setInterval(0);
    timMscon.setEnabled(false);
    timCheckDevice.setInterval(10000);
    timCheckDevice.setEnabled(false);
    Sleep_Timer.setInterval(1000);
    Sleep_Timer.setEnabled(false);
    ProgressTimer.setInterval(1000);
    // ProgressTimer and DisTimer are the only two timers enabled at design time; all the others
    // wait for code to start them.
    ProgressTimer.setEnabled(true);
    DisTimer.setInterval(1000);
    DisTimer.setEnabled(true);
    Time2Start.setInterval(500);
    Time2Start.setEnabled(false);

    // Called last, after every design value has been set.
    endDesign();
}

std::string ProgressPercentText(double value, double max) {
    // "#0.0" rounds halves away from zero; the text is then read back as a
    // number, so only tenths survive.
    const double tenths = std::round(value / max * 100.0 * 10.0);
    const long long t = static_cast<long long>(tenths);
    // Splits the absolute value into whole and tenth, and the sign goes into the prefix: 222 gives
    // 22 and 2.
    const long long whole = (t < 0 ? -t : t) / 10;
    const long long tenth = (t < 0 ? -t : t) % 10;
    std::string s = t < 0 ? "-" : " ";
    // A whole part of 0 is dropped when there is a tenth, so 5 tenths gives " .5%"; 0 tenths gives
    // " 0%", and 500 tenths gives " 50%" with no ".0".
    if (whole != 0 || tenth == 0) s += std::to_string(whole);
    if (tenth != 0) s += "." + std::to_string(tenth);
    return s + "%";
}

// Item slots 0 to 2 are rewritten for each of the eight channels; lbl_unit0 entries i and i + 8
// are the zero and full labels of channel i.
void ResetAQTypes(Form1Controls& f) {
    for (int i = 0; i < 8; ++i) {
        f.ComboType2[i].setList(0, "电压输出");
        f.ComboType2[i].setList(1, "电流输出");
        f.ComboType2[i].setList(2, "开关量输出");
        f.lbl_unit0[i].setCaption("");
        f.lbl_unit0[i + 8].setCaption("");
        f.lbl_unit1[i].setCaption("");
    }
}

void ProgressStart(Form1Controls& f, std::int16_t max, bool startTimer) {
    f.ProgressBar.setMax(max);
    // The bar starts at 1, not 0, and ProgressStep adds to that value.
    f.ProgressBar.setValue(1);
    f.ProgressBar.setVisible(true);
    f.lb_ProgProc.setVisible(true);
    f.lb_ProgProc.setCaption("0.0%");
    // Without startTimer the timer's enabled state is left unchanged, and the constructor has
    // already enabled it.
    if (startTimer) f.ProgressTimer.setEnabled(true);
}

void ProgressStep(Form1Controls& f, std::int16_t step) {
    // The sum is taken in float, and the new value must stay strictly below the maximum to advance
    // the bar: with max 10 and value 8, a step of 1 gives 9 and " 90%", while another step reaches
    // 10 and takes the else branch.
    const float next = static_cast<float>(f.ProgressBar.value()) + static_cast<float>(step);
    if (f.ProgressBar.max() > next) {
        f.ProgressBar.setValue(next);
        f.lb_ProgProc.setCaption(ProgressPercentText(f.ProgressBar.value(), f.ProgressBar.max()));
        f.lb_ProgProc.refresh();
    } else {
        // This text has no leading blank, unlike the text ProgressPercentText would give for 100.
        f.lb_ProgProc.setCaption("100%");
        // Clamps the bar, so a step that overshoots the maximum never leaves it above max.
        f.ProgressBar.setValue(f.ProgressBar.max());
        f.show();
    }
}

}  // namespace qmx::common
