// The dump of a whole window against a hand-written table.
#include <gtest/gtest.h>

#include "platform/virtual_loop.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/date_picker.h"
#include "ui/dump.h"
#include "ui/form.h"
#include "ui/timer_control.h"

namespace qmx::ui {
namespace {

// A window built for the dump. The constructor body sets design-time values and then calls
// endDesign. Members are initialised in declaration order, so loop_ is bound before Timer2 reads
// it in its initialiser.
class DumpWin : public Form {
public:
    explicit DumpWin(platform::EventLoop& loop) : Form("Form1"), loop_(loop) {
        setCaption("设置软件 V1.4.1");
        setKeyPreview(true);
        fraComm.setCaption("通信方式");
        optComm[0].setCaption("串行通信");
        optComm[1].setCaption("网络通信");
        ComPort.addItem("COM1");
        ComPort.addItem("COM3");
        ComPort.setEnabled(false);
        ComPort.setVisible(false);
        Text2.setFontBold(true);
        Text2.setText("确保接线无误后，选择通信方式，点击“开始”按钮");
        cmdGetSys.setCaption("取参数");
        cmdGetSys.setEnabled(false);
        // The tooltip holds two double quotes and a trailing backslash. In the expected table each
        // one is written with a backslash in front, which gives the C++ literal \\\"系统\\\" and a
        // final \\\\.
        cmdGetSys.setToolTipText("读 \"系统\" 参数\\");
        ckProfibus.setCaption("关闭");
        shpDI.setFillColor(colors::ButtonFace);
        lb_ProgProc.setCaption("100.0%");
        lb_ProgProc.setVisible(false);
        ProgressBar.setMax(1);
        ProgressBar.setVisible(false);
        // Only the date is set here. The setTime call in the test later adds 09:05:07, and the
        // dump shows 1976-04-05 09:05:07, so setting the time keeps the date.
        clkDate.setDate(1976, 4, 5);
        Timer2.setInterval(20000);
        Timer2.setEnabled(false);
        endDesign();
    }

private:
    platform::EventLoop& loop_;

public:
    Frame fraComm{*this, "fraComm"};
    // Two elements inside fraComm. The dump names them optComm(0) and optComm(1), each with
    // Container=fraComm.
    ControlArray<OptionButton> optComm{fraComm, "optComm", 2};
    ComboBox ComPort{*this, "ComPort"};
    TextBox Text2{*this, "Text2"};
    CommandButton cmdGetSys{*this, "cmdGetSys"};
    CheckBox ckProfibus{*this, "ckProfibus"};
    Shape shpDI{*this, "shpDI"};
    Label lb_ProgProc{*this, "lb_ProgProc"};
    // The member has the same name as its type, so the type is written with ui:: to name the class
    // and not the member.
    ui::ProgressBar ProgressBar{*this, "ProgressBar"};
    DTPicker clkDate{*this, "clkDate"};
    Timer Timer2{*this, "Timer2", loop_};
};

// The window is shown, so it is loaded, and then changed at run time. The dump is then compared
// with the literal table. It has one line per object: the form first, then the controls in
// declaration order, with array elements in index order. Properties left alone keep their
// defaults, such as System(...) colours and an empty ToolTipText.
TEST(Dump, WholeWindowMatchesTheTable) {
    platform::VirtualLoop loop;
    DumpWin w(loop);
    w.show();
    w.optComm[0].setValue(true);
    // Selecting index 1 also sets the combo's Text, which the dump shows as "COM3".
    w.ComPort.setListIndex(1);
    w.ckProfibus.setValue(1);
    w.ckProfibus.setCaption("开启");
    // An explicit RGB colour is dumped as RGB(r,g,b), while system colours are dumped as
    // System(name).
    w.shpDI.setFillColor(Color::rgb(0, 255, 0));
    w.clkDate.setTime(9, 5, 7);
    // This focus is what gives the form line ActiveControl="Text2".
    w.Text2.setFocus();

    const std::string expected =
        "Form Form1 Caption=\"设置软件 V1.4.1\" Loaded=True Visible=True Enabled=True KeyPreview=True "
        "ActiveControl=\"Text2\"\n"
        "Frame fraComm Container=Form1 Caption=\"通信方式\" Enabled=True Visible=True "
        "BackColor=System(ButtonFace) ForeColor=System(ButtonText) FontBold=False ToolTipText=\"\"\n"
        "OptionButton optComm(0) Container=fraComm Caption=\"串行通信\" Value=True Enabled=True Visible=True "
        "BackColor=System(ButtonFace) ForeColor=System(ButtonText) FontBold=False ToolTipText=\"\"\n"
        "OptionButton optComm(1) Container=fraComm Caption=\"网络通信\" Value=False Enabled=True Visible=True "
        "BackColor=System(ButtonFace) ForeColor=System(ButtonText) FontBold=False ToolTipText=\"\"\n"
        "ComboBox ComPort Container=Form1 Text=\"COM3\" ListIndex=1 List=[\"COM1\",\"COM3\"] Enabled=False "
        "Visible=False BackColor=System(Window) ForeColor=System(WindowText) FontBold=False ToolTipText=\"\"\n"
        "TextBox Text2 Container=Form1 Text=\"确保接线无误后，选择通信方式，点击“开始”按钮\" SelStart=0 "
        "SelLength=0 Enabled=True Visible=True BackColor=System(Window) ForeColor=System(WindowText) "
        "FontBold=True ToolTipText=\"\"\n"
        "CommandButton cmdGetSys Container=Form1 Caption=\"取参数\" Enabled=False Visible=True "
        "BackColor=System(ButtonFace) ForeColor=System(ButtonText) FontBold=False "
        "ToolTipText=\"读 \\\"系统\\\" 参数\\\\\"\n"
        "CheckBox ckProfibus Container=Form1 Caption=\"开启\" Value=1 Enabled=True Visible=True "
        "BackColor=System(ButtonFace) ForeColor=System(ButtonText) FontBold=False ToolTipText=\"\"\n"
        "Shape shpDI Container=Form1 Visible=True FillColor=RGB(0,255,0) BackColor=System(Window)\n"
        "Label lb_ProgProc Container=Form1 Caption=\"100.0%\" Enabled=True Visible=False "
        "BackColor=System(ButtonFace) ForeColor=System(ButtonText) FontBold=False ToolTipText=\"\"\n"
        "ProgressBar ProgressBar Container=Form1 Min=0 Max=1 Value=0 Enabled=True Visible=False\n"
        "DTPicker clkDate Container=Form1 Value=1976-04-05 09:05:07 Enabled=True Visible=True "
        "BackColor=System(Window) ForeColor=System(WindowText) FontBold=False ToolTipText=\"\"\n"
        "Timer Timer2 Container=Form1 Interval=20000 Enabled=False\n";
    EXPECT_EQ(dumpForm(w), expected);
}

// Dumping a window that was never touched leaves it unloaded. Reading a control's property would
// load it (see ReadingAPropertyLoadsToo). The form line then reports Loaded=False, Visible=False
// and an empty ActiveControl.
TEST(Dump, DoesNotLoadTheWindow) {
    platform::VirtualLoop loop;
    DumpWin w(loop);
    const std::string text = dumpForm(w);
    EXPECT_FALSE(w.loaded());
    // Only the first line, up to the first newline, is compared, because that is the form's own
    // line.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "Form Form1 Caption=\"设置软件 V1.4.1\" Loaded=False Visible=False Enabled=True "
              "KeyPreview=True ActiveControl=\"\"");
}

// In formatProperty, a whole double drops its ".0" (12.0 becomes "12") and a fractional one is
// kept (2.5). Dates are zero-padded to YYYY-MM-DD HH:MM:SS. An empty list gives "[]". Strings are
// quoted, with a newline and a tab escaped as \n and \t.
TEST(Dump, NumbersAndDatesInTheirShortForm) {
    EXPECT_EQ(formatProperty(PropertyValue{2.5}), "2.5");
    EXPECT_EQ(formatProperty(PropertyValue{12.0}), "12");
    EXPECT_EQ(formatProperty(PropertyValue{std::int64_t{-1}}), "-1");
    EXPECT_EQ(formatProperty(PropertyValue{DateTime{1601, 1, 2, 23, 59, 0}}), "1601-01-02 23:59:00");
    EXPECT_EQ(formatProperty(PropertyValue{std::vector<std::string>{}}), "[]");
    EXPECT_EQ(formatProperty(PropertyValue{std::string("a\nb\tc")}), "\"a\\nb\\tc\"");
}

}  // namespace
}  // namespace qmx::ui
