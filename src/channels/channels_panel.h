/*
 * Holds the main window's channel and device-tool controls and gives each its starting caption and
 * enabled state. Each member is bound by name to the form passed in, and the option buttons are
 * bound to their frame instead. The constructor body runs only after every member exists, so it
 * can caption and disable them. Most action buttons start disabled; the clock controls, for
 * example, are enabled by the clock reply decode in DeviceTools. DeviceTools also reads the
 * run/stop button's back color to decide which way to switch the device program.
 */
#pragma once
// The channel calibration and I/O services on the main window: the table
// of the 11 analog input channels with its edit and calibration buttons,
// the alarm limits and internal calibration values, the 8 analog outputs
// with their kinds, AQ-to-DQ switches and zero/full values, the digital
// inputs and outputs, the lamps, the RAM test, the device program's run
// state and the device clock.
#include <string>

#include "ui/color.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/date_picker.h"
#include "ui/form.h"

namespace qmx::channels {

struct ChannelsPanel {
    explicit ChannelsPanel(ui::Form& form) : form_(form) {
        // Sets a button's caption and enabled state in one call; the button is enabled unless the
        // third argument says otherwise.
        auto button = [](ui::CommandButton& b, const char* text, bool enabled = true) {
            b.setCaption(text);
            b.setEnabled(enabled);
        };
        // A generic lambda, so one helper disables every control in any ControlArray, whatever the
        // control type.
        auto disable = [](auto& array) { array.forEach([](auto& c) { c.setEnabled(false); }); };

        // ---- analog input channels
        for (int i = 0; i < 11; ++i) chanl[i].setCaption("通道" + std::to_string(i));
        // The sensor combos, all 33 reading, zero and full cells, and the 11 enable buttons start
        // disabled.
        disable(ChnlSensor);
        disable(ChnlDis);
        disable(cmdChnlEnable);
        fraSensorMode.setCaption("传感器类型");
        opSingle.setCaption("单独");
        opUnion.setCaption("统一");
        opSingle.setEnabled(false);
        opUnion.setEnabled(false);
        // Of the calibration buttons, only cmdWriteprj starts enabled; the zero/full edit buttons,
        // the cursor moves and Enter start disabled.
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
        // The 8 AI alarm shapes start white in both back and fill color.
        sapAI.forEach([](ui::Shape& s) {
            s.setBackColor(ui::colors::White);
            s.setFillColor(ui::colors::White);
        });
        button(cmd_ReadAIWarning, "读取", false);
        button(cmd_WriteAIWarning, "写入", false);
        button(cmdFreshAI, "刷新AI状态", false);

        // ---- analog outputs
        txtAQ_Set.forEach([](ui::TextBox& t) { t.setText("10"); });
        // All eight AQ set boxes start at "10".
        button(cmdSetAO, " AQ 设置", false);
        // Cmd_AQ_Unit and the two AQ kind buttons start enabled, while the AQ set button stays
        // disabled.
        button(Cmd_AQ_Unit, "统一");
        fraAQType.setCaption("AQ类型设置");
        OpAqUnion.setCaption("统一");
        OpAqSingle.setCaption("单独");
        OpAqUnion.setEnabled(false);
        OpAqSingle.setEnabled(false);
        button(bt_ReadAQType, "读类型");
        button(bt_WriteAQType, "写类型");
        // The temporary string lives until the end of the full expression, so its c_str() stays
        // valid for the call; for example, i = 3 gives "DQ3".
        for (int i = 0; i < 8; ++i) button(cmdDQ3[i], ("DQ" + std::to_string(i)).c_str(), false);
        button(bt_FreshDQ, "刷新DQ", false);
        disable(txt_AQV);
        disable(txt_AQM);
        // All 16 unit labels, one for each zero and full cell, read "mA".
        lbl_unit0.forEach([](ui::Label& l) { l.setCaption("mA"); });
        button(bt_ReadAQZeroFull, "读零满", false);
        // The order matches bt_WriteOrOut's indexes 0 to 3: output zero, output full, write zero,
        // write full.
        static const char* const kZeroFull[4] = {"输出零点", "输出满度", "写零点", "写满度"};
        for (int i = 0; i < 4; ++i) button(bt_WriteOrOut[i], kZeroFull[i], false);
        disable(txt_AQjust);
        button(bt_AQAdjust, "校准设置", false);

        // ---- digital I/O, lamps, RAM test, device program
        shpDI.forEach([](ui::Shape& s) { s.setFillColor(ui::colors::ButtonFace); });
        // Only index 6 of Label35 is addressed, and it is captioned DI3.
        Label35[6].setCaption("DI3");
        // Both DO buttons start enabled.
        button(cmdDO[0], "DO0");
        button(cmdDO[1], "DO1");
        // Lamp buttons: slaves 1 to 8 and "run" on the upper row, slaves 9 to
        // 16 and the Ethernet speed on the lower one.
        for (int i = 0; i < 16; ++i) {
            // Slaves are numbered from 1 and padded to two digits; for example, i = 0 gives "从01"
            // and i = 9 gives "从10".
            const int slave = i + 1;
            LightState[i].setCaption(std::string("从") + (slave < 10 ? "0" : "") + std::to_string(slave));
        }
        LightState[16].setCaption("运行");
        LightState[17].setCaption("SPD");
        LightState[17].setToolTipText("以太网10M/100M");
        // All 18 lamp buttons start in the inactive-border system color, which is neither of the
        // two colors that the lamp decodes paint.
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
        // The run/stop button has no caption; RunStop and decodeRunStopEcho use its back color as
        // the run state.
        button(bt_RunStop, "", false);

        // ---- device clock
        clkDate.setEnabled(false);
        clkTime.setEnabled(false);
        button(cmdWrclock, "设置", false);
        button(cmdReclock, "读取", false);
        button(cmdNowclock, "初始化", false);
    }
    // The panel holds a reference to the form and a named binding for each control, so copying and
    // assignment are removed.
    ChannelsPanel(const ChannelsPanel&) = delete;
    ChannelsPanel& operator=(const ChannelsPanel&) = delete;

private:
    // form_ must stay declared above every control member, because their default initializers use
    // it and members are initialized in declaration order; if it were moved below them, each
    // control would bind to an uninitialized reference.
    ui::Form& form_;

public:
    // ---- analog input channels 0 to 10
    ui::ControlArray<ui::Label> chanl{form_, "chanl", 11};
    ui::ControlArray<ui::ComboBox> ChnlSensor{form_, "ChnlSensor", 11};
    // 0..10 live readings, 11..21 zero values, 22..32 full values
    ui::ControlArray<ui::TextBox> ChnlDis{form_, "ChnlDis", 33};
    ui::ControlArray<ui::TextBox> prjTxt{form_, "prjTxt", 11};
    ui::ControlArray<ui::CommandButton> cmdChnlEnable{form_, "cmdChnlEnable", 11};
    ui::ControlArray<ui::TextBox> txt_LeiCkeck{form_, "txt_LeiCkeck", 8};
    ui::Frame fraSensorMode{form_, "fraSensorMode"};
    // Bound to the frame rather than the form, so fraSensorMode must be declared first.
    ui::OptionButton opSingle{fraSensorMode, "opSingle"};
    ui::OptionButton opUnion{fraSensorMode, "opUnion"};
    ui::CommandButton Command3{form_, "Command3"};
    ui::CommandButton cmdWriteprj{form_, "cmdWriteprj"};
    ui::CommandButton cmdSetZero{form_, "cmdSetZero"};
    ui::CommandButton cmdSetFull{form_, "cmdSetFull"};
    ui::CommandButton cmdZFSave{form_, "cmdZFSave"};
    ui::CommandButton cmdZFCancel{form_, "cmdZFCancel"};
    ui::CommandButton cmdLeft{form_, "cmdLeft"};
    ui::CommandButton cmdRight{form_, "cmdRight"};
    ui::CommandButton cmdEnter{form_, "cmdEnter"};
    ui::TextBox Text_Average{form_, "Text_Average"};
    ui::CommandButton Cmd_Wtite_Temprature{form_, "Cmd_Wtite_Temprature"};
    ui::CommandButton Cmd_LeiCheck{form_, "Cmd_LeiCheck"};
    ui::ControlArray<ui::TextBox> txt_AIUp{form_, "txt_AIUp", 8};
    ui::ControlArray<ui::TextBox> txt_AIDown{form_, "txt_AIDown", 8};
    ui::ControlArray<ui::Shape> sapAI{form_, "sapAI", 8};
    ui::CommandButton cmd_ReadAIWarning{form_, "cmd_ReadAIWarning"};
    ui::CommandButton cmd_WriteAIWarning{form_, "cmd_WriteAIWarning"};
    ui::CommandButton cmdFreshAI{form_, "cmdFreshAI"};

    // ---- analog outputs 0 to 7
    ui::ControlArray<ui::TextBox> txtAQ{form_, "txtAQ", 8};
    ui::ControlArray<ui::TextBox> txtAQ_Set{form_, "txtAQ_Set", 8};
    ui::ControlArray<ui::Label> lbl_unit1{form_, "lbl_unit1", 8};
    ui::CommandButton cmdSetAO{form_, "cmdSetAO"};
    ui::CommandButton Cmd_AQ_Unit{form_, "Cmd_AQ_Unit"};
    ui::ControlArray<ui::ComboBox> ComboType2{form_, "ComboType2", 8};
    ui::Frame fraAQType{form_, "fraAQType"};
    // Bound to fraAQType, which is declared just above for the same reason.
    ui::OptionButton OpAqUnion{fraAQType, "OpAqUnion"};
    ui::OptionButton OpAqSingle{fraAQType, "OpAqSingle"};
    ui::CommandButton bt_ReadAQType{form_, "bt_ReadAQType"};
    ui::CommandButton bt_WriteAQType{form_, "bt_WriteAQType"};
    ui::ControlArray<ui::CommandButton> cmdDQ3{form_, "cmdDQ3", 8};
    ui::CommandButton bt_FreshDQ{form_, "bt_FreshDQ"};
    // i and i + 8: zero and full value of AQ channel i
    ui::ControlArray<ui::TextBox> txt_AQV{form_, "txt_AQV", 16};
    ui::ControlArray<ui::TextBox> txt_AQM{form_, "txt_AQM", 16};
    ui::ControlArray<ui::Label> lbl_unit0{form_, "lbl_unit0", 16};
    ui::CommandButton bt_ReadAQZeroFull{form_, "bt_ReadAQZeroFull"};
    ui::ControlArray<ui::CommandButton> bt_WriteOrOut{form_, "bt_WriteOrOut", 4};
    ui::ControlArray<ui::TextBox> txt_AQjust{form_, "txt_AQjust", 8};
    ui::CommandButton bt_AQAdjust{form_, "bt_AQAdjust"};

    // ---- digital inputs and outputs, lamps, RAM test, device program
    ui::ControlArray<ui::Shape> shpDI{form_, "shpDI", 4};
    ui::ControlArray<ui::Label> Label35{form_, "Label35", {6}};
    ui::ControlArray<ui::CommandButton> cmdDO{form_, "cmdDO", 2};
    // Indexes 0 to 15 are slaves 1 to 16, 16 is run and 17 is SPD; they match the 18 entries of
    // ChannelsState::LampState.
    ui::ControlArray<ui::CommandButton> LightState{form_, "LightState", 18};
    ui::CommandButton cmdCheckLight{form_, "cmdCheckLight"};
    ui::CommandButton cmdStopCheck{form_, "cmdStopCheck"};
    ui::CommandButton bt_CheckRAM{form_, "bt_CheckRAM"};
    // One shape for each bit of the RAM test result byte.
    ui::ControlArray<ui::Shape> ram_sap{form_, "ram_sap", 8};
    ui::CommandButton cmdClearCode{form_, "cmdClearCode"};
    ui::CommandButton bt_RunStop{form_, "bt_RunStop"};

    // ---- device clock
    ui::DTPicker clkDate{form_, "clkDate"};
    ui::DTPicker clkTime{form_, "clkTime"};
    // Its list index runs from 0 to 6, with Monday at 0, as weekDayIndex maps it.
    ui::ComboBox Combo_WeekDay{form_, "Combo_WeekDay"};
    ui::CommandButton cmdWrclock{form_, "cmdWrclock"};
    ui::CommandButton cmdReclock{form_, "cmdReclock"};
    ui::CommandButton cmdNowclock{form_, "cmdNowclock"};
};

}  // namespace qmx::channels
