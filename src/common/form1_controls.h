#pragma once
// The main window's controls as the window is designed: every control under
// its own name, with the captions, list items, states, colours and timer
// settings it has before any code runs. The link (one layer below the main
// window) and the main window's own classes both work on these members, so
// the inventory lives here and not with either of them.
//
// Adding a control is adding a member (and its design values in the
// constructor). Members are declared in the order the window creates them;
// a frame comes before what it holds. The option groups sit in frames of
// their own, because option buttons group by container.
//
// The window starts unloaded, as every window does; the start-up handler
// (Form_Load) is wired by the main window class, not here.
#include <cstdint>
#include <string>

#include "platform/event_loop.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/date_picker.h"
#include "ui/form.h"
#include "ui/timer_control.h"

namespace qmx::common {

class Form1Controls : public ui::Form {
public:
    explicit Form1Controls(platform::EventLoop& loop);

private:
    // Declared first: the timers below are built on it.
    platform::EventLoop& loop_;

public:
    // ---- command area: link choice, start and stop, status line
    ui::Frame fraComm{*this, "fraComm"};
    ui::ControlArray<ui::OptionButton> optComm{fraComm, "optComm", 2};
    ui::ComboBox ComPort{*this, "ComPort"};
    ui::ComboBox cmbDevice{*this, "cmbDevice"};
    ui::CommandButton StartRun{*this, "StartRun"};
    ui::CommandButton cmdStop{*this, "cmdStop"};
    ui::CommandButton cmdPause{*this, "cmdPause"};
    ui::CommandButton cmdESC{*this, "cmdESC"};
    ui::TextBox Text2{*this, "Text2"};  // status line
    ui::TextBox Text3{*this, "Text3"};  // receive-watchdog expiries
    ui::TextBox Text4{*this, "Text4"};  // replies received
    ui::Label NowDis{*this, "NowDis"};  // clock
    ui::ProgressBar ProgressBar{*this, "ProgressBar"};
    ui::Label lb_ProgProc{*this, "lb_ProgProc"};
    ui::CommandButton cmdGetSys{*this, "cmdGetSys"};
    ui::CommandButton cmdSetPara{*this, "cmdSetPara"};

    // ---- image files, firmware, production service
    ui::TextBox txtISOAddr{*this, "txtISOAddr"};
    ui::CommandButton cmdSave{*this, "cmdSave"};
    ui::CommandButton cmdRead{*this, "cmdRead"};
    ui::CommandButton ReadTxt{*this, "ReadTxt"};
    ui::CommandButton ReadTxtAndDown{*this, "ReadTxtAndDown"};
    ui::CommandButton bt_FindUpdataFile{*this, "bt_FindUpdataFile"};
    ui::CommandButton bt_Updata{*this, "bt_Updata"};
    ui::CommandButton cmd_DownOrderInfo{*this, "cmd_DownOrderInfo"};
    ui::CommandButton cmd_DownOAPara{*this, "cmd_DownOAPara"};
    ui::CommandButton Cmd_TransPara{*this, "Cmd_TransPara"};
    ui::CommandButton bt_AQAuto{*this, "bt_AQAuto"};

    // ---- system information
    ui::TextBox lblNUM{*this, "lblNUM"};  // serial number (a text box, despite its name)
    ui::TextBox txtDeviceType{*this, "txtDeviceType"};
    ui::TextBox txthardwarenum{*this, "txthardwarenum"};
    ui::TextBox txtSeries{*this, "txtSeries"};
    ui::TextBox txtModuleAddr{*this, "txtModuleAddr"};
    ui::TextBox txt_HardAddr{*this, "txt_HardAddr"};
    ui::TextBox txtInnerVersion{*this, "txtInnerVersion"};
    ui::Label lblVersion{*this, "lblVersion"};
    ui::Label lb_BookNo{*this, "lb_BookNo"};
    ui::TextBox txtDevID{*this, "txtDevID"};
    ui::TextBox txtPD_Tag{*this, "txtPD_Tag"};
    ui::ControlArray<ui::TextBox> txtIp{*this, "txtIp", 4};
    ui::ControlArray<ui::TextBox> txtSubNet{*this, "txtSubNet", 4};
    ui::ControlArray<ui::TextBox> txtGate{*this, "txtGate", 4};
    ui::CommandButton bt_NetGate{*this, "bt_NetGate"};
    ui::ControlArray<ui::TextBox> txt_MAC{*this, "txt_MAC", 6};
    ui::Frame fraMAC{*this, "fraMAC"};
    ui::ControlArray<ui::OptionButton> ophandornot{fraMAC, "ophandornot", 2};
    ui::CommandButton bt_MAC{*this, "bt_MAC"};
    ui::DTPicker datePicker{*this, "datePicker"};
    ui::DTPicker timePicker{*this, "timePicker"};
    ui::TextBox txtDIPrevent{*this, "txtDIPrevent"};
    ui::TextBox txtTempComp{*this, "txtTempComp"};
    ui::ComboBox ComboCold{*this, "ComboCold"};
    ui::ComboBox ComboADFilter{*this, "ComboADFilter"};
    ui::ComboBox ComboADRate{*this, "ComboADRate"};
    ui::ComboBox ComboADRate1{*this, "ComboADRate1"};
    ui::TextBox ScanCtrl{*this, "ScanCtrl"};
    ui::TextBox ScanInterval{*this, "ScanInterval"};
    ui::TextBox uPortTxt{*this, "uPortTxt"};
    ui::TextBox cpuTxt{*this, "cpuTxt"};
    ui::TextBox txtCellPressure{*this, "txtCellPressure"};
    ui::TextBox txtPallTime{*this, "txtPallTime"};
    // device serial ports 1 (index 0) and 2 (index 1)
    ui::ControlArray<ui::ComboBox> ComboMS{*this, "ComboMS", 2};
    ui::ControlArray<ui::ComboBox> Combo6{*this, "Combo6", 2};
    ui::ControlArray<ui::ComboBox> Combo7{*this, "Combo7", 2};
    ui::ControlArray<ui::ComboBox> Combo8{*this, "Combo8", 2};
    ui::ControlArray<ui::ComboBox> Combo9{*this, "Combo9", 2};
    ui::ControlArray<ui::ComboBox> Combo10{*this, "Combo10", 2};
    ui::ControlArray<ui::TextBox> txt_RSDataTime{*this, "txt_RSDataTime", 2};
    ui::TextBox txtSubErr{*this, "txtSubErr"};
    ui::TextBox txtSubcommIntv{*this, "txtSubcommIntv"};
    ui::TextBox txtSubWaitTime{*this, "txtSubWaitTime"};
    ui::TextBox Text_ErrorTimeComm2{*this, "Text_ErrorTimeComm2"};
    ui::TextBox Text_InterTimeComm2{*this, "Text_InterTimeComm2"};
    ui::TextBox Text_WaitTimeComm2{*this, "Text_WaitTimeComm2"};
    // flash parameter lamps, the parameter pages and the stored parameters
    ui::ControlArray<ui::Shape> shpFlash{*this, "shpFlash", 16};
    ui::CommandButton btSlaveShow{*this, "btSlaveShow"};
    ui::CommandButton btShowZigBee{*this, "btShowZigBee"};
    ui::CommandButton btReadProfibus{*this, "btReadProfibus"};
    ui::CheckBox ckProfibus{*this, "ckProfibus"};
    ui::CommandButton Command_Store{*this, "Command_Store"};
    ui::CommandButton Command_Resume{*this, "Command_Resume"};
    ui::CommandButton Cmd_SetDefault{*this, "Cmd_SetDefault"};
    ui::ControlArray<ui::CheckBox> Check_SysParam{*this, "Check_SysParam", 8};
    ui::CommandButton Cmd_ResumeParam{*this, "Cmd_ResumeParam"};

    // ---- analog input channels 0 to 10
    ui::ControlArray<ui::Label> chanl{*this, "chanl", 11};
    ui::ControlArray<ui::ComboBox> ChnlSensor{*this, "ChnlSensor", 11};
    // 0..10 live readings, 11..21 zero values, 22..32 full values
    ui::ControlArray<ui::TextBox> ChnlDis{*this, "ChnlDis", 33};
    ui::ControlArray<ui::TextBox> prjTxt{*this, "prjTxt", 11};
    ui::ControlArray<ui::CommandButton> cmdChnlEnable{*this, "cmdChnlEnable", 11};
    ui::ControlArray<ui::TextBox> txt_LeiCkeck{*this, "txt_LeiCkeck", 8};
    ui::Frame fraMeasMode{*this, "fraMeasMode"};
    ui::OptionButton Option1{fraMeasMode, "Option1"};
    ui::OptionButton Option2{fraMeasMode, "Option2"};
    ui::OptionButton Option3{fraMeasMode, "Option3"};
    ui::Frame fraSensorMode{*this, "fraSensorMode"};
    ui::OptionButton opSingle{fraSensorMode, "opSingle"};
    ui::OptionButton opUnion{fraSensorMode, "opUnion"};
    ui::CommandButton Command3{*this, "Command3"};
    ui::CommandButton cmdWriteprj{*this, "cmdWriteprj"};
    ui::CommandButton cmdSetZero{*this, "cmdSetZero"};
    ui::CommandButton cmdSetFull{*this, "cmdSetFull"};
    ui::CommandButton cmdZFSave{*this, "cmdZFSave"};
    ui::CommandButton cmdZFCancel{*this, "cmdZFCancel"};
    ui::CommandButton cmdLeft{*this, "cmdLeft"};
    ui::CommandButton cmdRight{*this, "cmdRight"};
    ui::CommandButton cmdEnter{*this, "cmdEnter"};
    ui::TextBox Text_Average{*this, "Text_Average"};
    ui::CommandButton Cmd_Wtite_Temprature{*this, "Cmd_Wtite_Temprature"};
    ui::CommandButton Cmd_LeiCheck{*this, "Cmd_LeiCheck"};
    ui::ControlArray<ui::TextBox> txt_AIUp{*this, "txt_AIUp", 8};
    ui::ControlArray<ui::TextBox> txt_AIDown{*this, "txt_AIDown", 8};
    ui::ControlArray<ui::Shape> sapAI{*this, "sapAI", 8};
    ui::CommandButton cmd_ReadAIWarning{*this, "cmd_ReadAIWarning"};
    ui::CommandButton cmd_WriteAIWarning{*this, "cmd_WriteAIWarning"};
    ui::CommandButton cmdFreshAI{*this, "cmdFreshAI"};

    // ---- analog outputs 0 to 7
    ui::ControlArray<ui::TextBox> txtAQ{*this, "txtAQ", 8};
    ui::ControlArray<ui::TextBox> txtAQ_Set{*this, "txtAQ_Set", 8};
    ui::ControlArray<ui::Label> lbl_unit1{*this, "lbl_unit1", 8};
    ui::CommandButton cmdSetAO{*this, "cmdSetAO"};
    ui::CommandButton Cmd_AQ_Unit{*this, "Cmd_AQ_Unit"};
    ui::ControlArray<ui::ComboBox> ComboType2{*this, "ComboType2", 8};
    ui::Frame fraAQType{*this, "fraAQType"};
    ui::OptionButton OpAqUnion{fraAQType, "OpAqUnion"};
    ui::OptionButton OpAqSingle{fraAQType, "OpAqSingle"};
    ui::CommandButton bt_WriteAQType{*this, "bt_WriteAQType"};
    ui::ControlArray<ui::CommandButton> cmdDQ3{*this, "cmdDQ3", 8};
    ui::CommandButton bt_FreshDQ{*this, "bt_FreshDQ"};
    // i and i + 8: zero and full value of AQ channel i
    ui::ControlArray<ui::TextBox> txt_AQV{*this, "txt_AQV", 16};
    ui::ControlArray<ui::TextBox> txt_AQM{*this, "txt_AQM", 16};
    ui::ControlArray<ui::Label> lbl_unit0{*this, "lbl_unit0", 16};
    ui::CommandButton bt_ReadAQZeroFull{*this, "bt_ReadAQZeroFull"};
    ui::ControlArray<ui::CommandButton> bt_WriteOrOut{*this, "bt_WriteOrOut", 4};
    ui::ControlArray<ui::TextBox> txt_AQjust{*this, "txt_AQjust", 8};
    ui::CommandButton bt_AQAdjust{*this, "bt_AQAdjust"};

    // ---- digital inputs and outputs, lamps, RAM test, device program
    ui::ControlArray<ui::Shape> shpDI{*this, "shpDI", 4};
    ui::ControlArray<ui::Label> Label35{*this, "Label35", {6}};
    ui::ControlArray<ui::CommandButton> cmdDO{*this, "cmdDO", 2};
    ui::ControlArray<ui::CommandButton> LightState{*this, "LightState", 18};
    ui::CommandButton cmdCheckLight{*this, "cmdCheckLight"};
    ui::CommandButton cmdStopCheck{*this, "cmdStopCheck"};
    ui::CommandButton bt_CheckRAM{*this, "bt_CheckRAM"};
    ui::ControlArray<ui::Shape> ram_sap{*this, "ram_sap", 8};
    ui::CommandButton cmdClearCode{*this, "cmdClearCode"};
    ui::CommandButton bt_RunStop{*this, "bt_RunStop"};

    // ---- device clock
    ui::DTPicker clkDate{*this, "clkDate"};
    ui::DTPicker clkTime{*this, "clkTime"};
    ui::ComboBox Combo_WeekDay{*this, "Combo_WeekDay"};
    ui::CommandButton cmdWrclock{*this, "cmdWrclock"};
    ui::CommandButton cmdReclock{*this, "cmdReclock"};
    ui::CommandButton cmdNowclock{*this, "cmdNowclock"};

    // ---- timers
    ui::Timer Timer1{*this, "Timer1", loop_};                  // job pump
    ui::Timer Timer2{*this, "Timer2", loop_};                  // reply time-out
    ui::Timer timMscon{*this, "timMscon", loop_};              // receive watchdog
    ui::Timer timCheckDevice{*this, "timCheckDevice", loop_};  // device presence
    ui::Timer Sleep_Timer{*this, "Sleep_Timer", loop_};        // firmware pause
    ui::Timer ProgressTimer{*this, "ProgressTimer", loop_};
    ui::Timer DisTimer{*this, "DisTimer", loop_};              // clock display
    ui::Timer Time2Start{*this, "Time2Start", loop_};          // start-up delay
};

// The progress bar of the main window with its percentage label, for runs
// that take a while (firmware download, RAM test). Neither traps a failure:
// it reaches the caller's trap.
//
// Shows the bar at 1 of `max` with "0.0%"; with `startTimer` the progress
// timer then advances it once a second.
void ProgressStart(Form1Controls& f, std::int16_t max, bool startTimer);
// Advances the bar by `step`; at the maximum it shows "100%" and brings the
// window to the front.
void ProgressStep(Form1Controls& f, std::int16_t step);

// A newly linked device: the eight analogue-output type lists get their
// three kinds again and the unit labels beside them are blanked until its
// types are read.
void ResetAQTypes(Form1Controls& f);

// The label text for `value` of `max`: the percentage rounded to one
// decimal and written the way the platform writes a plain number (a blank
// before a positive number, no ".0", no zero before the point of a number
// below 1), then "%": 2 of 9 gives " 22.2%", 3 of 6 gives " 50%".
std::string ProgressPercentText(double value, double max);

}  // namespace qmx::common
