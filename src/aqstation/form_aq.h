/*
 * Declares the AQ station's window as a ui::Form. Each control is a member handed the form and its
 * name, singly or as an array addressed by element index. The members are built first, in
 * declaration order. The constructor body then sets captions, disables the per-channel type lists
 * and output boxes, selects the automatic mode, hides two buttons and starts both timers, calling
 * endDesign last.
 */
#pragma once
// The AQ station's window "AQ检测": the channel types, the output values,
// the current, voltage and DQ result rows with the zero and full values,
// the reference modules' addresses, the three button groups, the status
// line and the station's two timers. Index of an array = channel 0..7.
#include "platform/event_loop.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer_control.h"

namespace qmx::aqstation {

class FormAQ : public ui::Form {
public:
    // "Form_AQ" is the name viewOf and the hooks' "Window.control" steps look this window up by.
    explicit FormAQ(platform::EventLoop& loop) : ui::Form("Form_AQ"), loop_(loop) {
        setCaption("AQ检测");
        // Eight channels, 0 to 7, matching the eight-element arrays; each channel's label shows
        // its own number.
        for (int i = 0; i < 8; ++i) {
            cbAQType[i].setEnabled(false);
            txt_AQOut[i].setEnabled(false);
            Label3[i].setCaption(std::to_string(i));
        }
        txtIpM.setEnabled(false);
        txtIpV.setEnabled(false);
        AutoManual[0].setCaption("自动");
        AutoManual[1].setCaption("手动");
        // Automatic is the mode at start; the step "Form_AQ.AutoManual(1)" selects manual instead.
        AutoManual[0].setValue(true);
        SpecalDQ.setCaption("专用DQ型");
        SetMA.setCaption("设置电流型");
        SetVStyle.setCaption("设置电压型");
        SetDQStyle.setCaption("设置DQ型");
        AutoAdjustM.setCaption("自动校准");
        AutoAdjustV.setCaption("自动校准");
        ManualAdjustM.setCaption("校准零点");
        ManualAdjustV.setCaption("校准零点");
        ManualAdjustMF.setCaption("校准满度");
        ManualAdjustVF.setCaption("校准满度");
        WriteTFM.setCaption("写零满");
        WriteTFV.setCaption("写零满");
        AutoCheck.setCaption("自动验证");
        SetVAutoCheck.setCaption("自动验证");
        DQAutoCheck.setCaption("自动验证");
        ManualCheck20mA.setCaption("验证20");
        ManualCheck10mA.setCaption("验证10");
        ManualCheckM.setCaption("验证0");
        ManualCheck10V.setCaption("验证10");
        ManualCheckV.setCaption("验证5");
        ManualCheckDQF.setCaption("高验证");
        ManualCheckDQ.setCaption("低验证");
        Change[0].setCaption(" 别忘了换跳线帽！");
        Change[2].setCaption(" 别忘了换跳线帽！");
        Change[3].setCaption("别忘了换跳线帽！");
        Command10.setCaption("统一设置");
        // Both all-channel buttons start hidden. A scheduled step still reaches them, since
        // runStep calls a button's onClick without checking its visibility.
        Command10.setVisible(false);
        Command3.setCaption("全部设置");
        Command3.setVisible(false);
        Timer1.setInterval(500);
        Timer1.setEnabled(true);
        Timer2.setInterval(3000);
        Timer2.setEnabled(true);
        endDesign();
    }

private:
    // Declared before Timer1 and Timer2 so it is bound before their initializers use it; members
    // initialize in declaration order.
    platform::EventLoop& loop_;

public:
    ui::ControlArray<ui::ComboBox> cbAQType{*this, "cbAQType", 8};
    ui::ControlArray<ui::Label> Label3{*this, "Label3", 8};
    ui::ControlArray<ui::TextBox> txt_AQOut{*this, "txt_AQOut", 8};

    // current: zero, full, 20, 10 and 0 mA
    ui::ControlArray<ui::TextBox> AQZ_M{*this, "AQZ_M", 8};
    ui::ControlArray<ui::TextBox> AQF_M{*this, "AQF_M", 8};
    ui::ControlArray<ui::TextBox> AQ_M_20{*this, "AQ_M_20", 8};
    ui::ControlArray<ui::TextBox> AQ_M_10{*this, "AQ_M_10", 8};
    ui::ControlArray<ui::TextBox> AQ_M_0{*this, "AQ_M_0", 8};
    // voltage: zero, full, 10 and 5 V
    ui::ControlArray<ui::TextBox> AQZ_V{*this, "AQZ_V", 8};
    ui::ControlArray<ui::TextBox> AQF_V{*this, "AQF_V", 8};
    ui::ControlArray<ui::TextBox> AQ_V_10{*this, "AQ_V_10", 8};
    ui::ControlArray<ui::TextBox> AQ_V_5{*this, "AQ_V_5", 8};
    // DQ: high and low
    ui::ControlArray<ui::TextBox> AQ_F_0{*this, "AQ_F_0", 8};
    ui::ControlArray<ui::TextBox> AQ_T_0{*this, "AQ_T_0", 8};

    ui::TextBox txtIpM{*this, "txtIpM"};
    ui::TextBox txtIpV{*this, "txtIpV"};

    // current group
    ui::CommandButton SetMA{*this, "SetMA"};
    // Element 0 is automatic and 1 manual, as the constructor captions them.
    ui::ControlArray<ui::OptionButton> AutoManual{*this, "AutoManual", 2};
    ui::CommandButton AutoAdjustM{*this, "AutoAdjustM"};
    ui::CommandButton AutoCheck{*this, "AutoCheck"};
    ui::CommandButton ManualCheck20mA{*this, "ManualCheck20mA"};
    ui::CommandButton ManualAdjustMF{*this, "ManualAdjustMF"};
    ui::CommandButton ManualCheck10mA{*this, "ManualCheck10mA"};
    ui::CommandButton ManualAdjustM{*this, "ManualAdjustM"};
    ui::CommandButton ManualCheckM{*this, "ManualCheckM"};
    ui::CommandButton WriteTFM{*this, "WriteTFM"};
    // voltage group
    ui::CommandButton SetVStyle{*this, "SetVStyle"};
    ui::CommandButton AutoAdjustV{*this, "AutoAdjustV"};
    ui::CommandButton SetVAutoCheck{*this, "SetVAutoCheck"};
    ui::CommandButton ManualAdjustVF{*this, "ManualAdjustVF"};
    ui::CommandButton ManualCheck10V{*this, "ManualCheck10V"};
    ui::CommandButton ManualAdjustV{*this, "ManualAdjustV"};
    ui::CommandButton ManualCheckV{*this, "ManualCheckV"};
    ui::CommandButton WriteTFV{*this, "WriteTFV"};
    // DQ group
    ui::CommandButton SetDQStyle{*this, "SetDQStyle"};
    ui::CheckBox SpecalDQ{*this, "SpecalDQ"};
    ui::CommandButton ManualCheckDQF{*this, "ManualCheckDQF"};
    ui::CommandButton DQAutoCheck{*this, "DQAutoCheck"};
    ui::CommandButton ManualCheckDQ{*this, "ManualCheckDQ"};
    // reminders to move the jumper caps, one per group
    ui::ControlArray<ui::Label> Change{*this, "Change", {0, 2, 3}};

    ui::TextBox Text1{*this, "Text1"};
    ui::ProgressBar AutoProgressBar{*this, "AutoProgressBar"};
    ui::CommandButton Command10{*this, "Command10"};
    ui::CommandButton Command3{*this, "Command3"};

    // Both timers run on loop_, so the loop given to the constructor must outlive the form.
    ui::Timer Timer1{*this, "Timer1", loop_};  // the station's job pump
    ui::Timer Timer2{*this, "Timer2", loop_};  // its reply time-out
};

}  // namespace qmx::aqstation
