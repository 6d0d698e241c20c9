// The stop button's link reset, compared control by control with what the
// reset is to leave behind. Every control in the table is first set to
// something else, so each row shows a change the reset made.
#include <gtest/gtest.h>

#include <variant>

#include "link_rig.h"
#include "ui/controls.h"
#include "ui/date_picker.h"

namespace qmx::link::testing {
namespace {

using ui::Color;
using ui::PropertyValue;
namespace colors = ui::colors;

struct Row {
    std::string name;
    int index;
    std::string prop;
    PropertyValue want;
};

// Finds the control, then walks every (name, value) pair its describe callback reports and keeps
// the one whose name matches the row's property; if a name were reported twice the last one wins.
// Throwing on a missing control or property makes a mistyped table row fail loudly instead of
// comparing a default-constructed PropertyValue.
PropertyValue get(ui::Form& f, const Row& r) {
    ui::Control* c = f.findControl(r.name, r.index);
    if (!c) throw std::runtime_error("no control " + r.name);
    PropertyValue out;
    bool found = false;
    c->describe([&](std::string_view name, const PropertyValue& v) {
        if (name == r.prop) {
            out = v;
            found = true;
        }
    });
    if (!found) throw std::runtime_error("no property " + r.prop + " on " + r.name);
    return out;
}

// Puts a value other than the wanted one into the property.
void dirty(ui::Form& f, const Row& r) {
    // The row's property name picks the setter. Boolean properties get the negation of the wanted
    // value, so they differ whatever the table wants; colours get one fixed colour, and texts and
    // captions get "dirty".
    ui::Control* c = f.findControl(r.name, r.index);
    auto* w = dynamic_cast<ui::Widget*>(c);
    // For the ProgressBar row wanting Visible false this shows the bar, so the reset has to hide
    // it again.
    if (r.prop == "Visible") w->setVisible(!std::get<bool>(r.want));
    else if (r.prop == "Enabled") w->setEnabled(!std::get<bool>(r.want));
    else if (r.prop == "FontBold") w->setFontBold(!std::get<bool>(r.want));
    else if (r.prop == "BackColor") w->setBackColor(Color::rgb(1, 2, 3));
    else if (r.prop == "FillColor") dynamic_cast<ui::Shape*>(c)->setFillColor(Color::rgb(1, 2, 3));
    else if (r.prop == "Text") {
        if (auto* t = dynamic_cast<ui::TextBox*>(c)) t->setText("dirty");
        else dynamic_cast<ui::ComboBox*>(c)->setText("dirty");
    } else if (r.prop == "Caption") {
        if (auto* l = dynamic_cast<ui::Label*>(c)) l->setCaption("dirty");
        else dynamic_cast<ui::CommandButton*>(c)->setCaption("dirty");
    } else if (r.prop == "Value") {
        // Option1 is cleared because the table wants it set; the ProgressBar's value becomes 1
        // against a wanted 0.0.
        if (auto* o = dynamic_cast<ui::OptionButton*>(c)) o->setValue(false);
        else if (auto* p = dynamic_cast<ui::ProgressBar*>(c)) p->setValue(1);
        else if (auto* d = dynamic_cast<ui::DTPicker*>(c)) {
            // A picker gets a date and time unlike the 1976-04-05 00:00:00 that the test checks
            // after the reset.
            d->setDate(2020, 2, 3);
            d->setTime(4, 5, 6);
        }
    } else if (r.prop == "Max") {
        dynamic_cast<ui::ProgressBar*>(c)->setMax(7);
    }
}

// Builds the expected state after the reset, grouped under numbered headings. The same control and
// property may appear in more than one row with the same wanted value (ChnlDis Visible, for
// example); that is harmless, since each row is dirtied and checked on its own.
std::vector<Row> resetTable() {
    std::vector<Row> t;
    auto add = [&](const std::string& n, int i, const std::string& p, PropertyValue v) { t.push_back({n, i, p, v}); };
    auto range = [&](const std::string& n, int from, int to, const std::string& p, PropertyValue v) {
        // Both ends are included: range("ChnlDis", 0, 32, ...) yields 33 rows.
        for (int i = from; i <= to; ++i) add(n, i, p, v);
    };
    // Wanted texts are always std::string, here and in the explicit std::string(...) wraps, so
    // each row holds the string alternative of the variant rather than depending on how a const
    // char* would convert.
    const std::string empty;
    // 1: hidden channel rows shown again
    for (int i : {9, 10}) {
        add("chanl", i, "Visible", true);
        add("ChnlSensor", i, "Visible", true);
        add("prjTxt", i, "Visible", true);
        add("cmdChnlEnable", i, "Visible", true);
    }
    // ChnlDis is used as three rows of 11 cells (0–10, 11–21, 22–32), so these are channels 9 and
    // 10 in each row. The ranges 4–7, 15–18 and 26–29 below likewise cover channels 4 to 7 in each
    // row.
    for (int i : {9, 10, 20, 21, 31, 32}) add("ChnlDis", i, "Visible", true);
    range("ChnlSensor", 4, 7, "Visible", true);
    range("prjTxt", 4, 7, "Visible", true);
    range("ChnlDis", 4, 7, "Visible", true);
    range("ChnlDis", 15, 18, "Visible", true);
    range("ChnlDis", 26, 29, "Visible", true);
    range("txt_LeiCkeck", 4, 7, "Visible", true);
    range("cmdChnlEnable", 4, 7, "Visible", true);
    // 2
    add("shpDI", 3, "Visible", true);
    add("Label35", 6, "Visible", true);
    add("Label35", 6, "Caption", std::string("DI3"));
    // 3, 4, 5
    range("shpFlash", 0, 15, "BackColor", colors::White);
    range("txt_LeiCkeck", 0, 7, "Text", empty);
    for (const char* n : {"clkDate", "clkTime", "cmdWrclock", "cmdReclock", "cmdNowclock"}) add(n, -1, "Enabled", false);
    // 7, 9
    for (const char* n : {"txtSubErr", "txtSubcommIntv", "txtSubWaitTime"}) add(n, -1, "Text", empty);
    add("StartRun", -1, "Enabled", true);
    add("cmdStop", -1, "Enabled", false);
    // 12, 13 (serial link)
    range("optComm", 0, 1, "Enabled", true);
    add("OpAqSingle", -1, "Enabled", false);
    add("OpAqUnion", -1, "Enabled", false);
    add("ComPort", -1, "Enabled", true);
    // 14
    for (const char* n : {"lblNUM", "txthardwarenum", "txtSeries", "txtInnerVersion", "txtModuleAddr", "txtDevID",
                          "txtPD_Tag", "txtPallTime", "txt_HardAddr", "txtCellPressure"})
        add(n, -1, "Text", empty);
    add("lblVersion", -1, "Caption", empty);
    range("txt_AQjust", 0, 7, "Text", empty);
    // 15, 16, 18
    for (const char* n : {"bt_AQAdjust", "Option2", "Option3", "ComboCold"}) add(n, -1, "Enabled", false);
    add("ComboCold", -1, "Text", empty);
    add("txtTempComp", -1, "Text", empty);
    range("ChnlDis", 0, 32, "Text", empty);
    range("bt_WriteOrOut", 0, 3, "Enabled", false);
    add("bt_ReadAQZeroFull", -1, "Enabled", false);
    // 19, 21, 22, 23, 24
    for (const char* n : {"Combo6", "Combo7", "Combo8", "Combo9", "Combo10", "ComboMS"}) {
        range(n, 0, 1, "Text", empty);
        range(n, 0, 1, "Enabled", false);
    }
    for (const char* n : {"ComboADFilter", "ComboADRate1", "ComboADRate"}) {
        add(n, -1, "Text", empty);
        add(n, -1, "Enabled", false);
    }
    range("ChnlSensor", 0, 10, "Text", empty);
    range("ChnlSensor", 0, 10, "Enabled", false);
    range("txtAQ", 0, 7, "Text", empty);
    range("txtAQ_Set", 0, 7, "Text", std::string("10"));
    range("shpDI", 0, 3, "FillColor", colors::ButtonFace);
    for (const char* n : {"datePicker", "timePicker", "opSingle", "opUnion"}) add(n, -1, "Enabled", false);
    range("ophandornot", 0, 1, "Enabled", false);
    // 25
    add("Text4", -1, "Text", std::string("0"));
    add("Text3", -1, "Text", std::string("0"));
    // 26
    for (const char* n : {"cmdGetSys", "cmdSetPara", "cmdClearCode", "cmdCheckLight", "cmdStopCheck", "cmdFreshAI",
                          "cmd_ReadAIWarning", "cmd_WriteAIWarning", "Command3", "cmdSetZero", "cmdSetFull",
                          "btSlaveShow", "btShowZigBee", "btReadProfibus"})
        add(n, -1, "Enabled", false);
    range("cmdDO", 0, 1, "Enabled", false);
    // 27, 28
    range("cmdChnlEnable", 0, 10, "Enabled", false);
    range("cmdChnlEnable", 0, 10, "BackColor", colors::ButtonFace);
    range("cmdChnlEnable", 0, 10, "FontBold", false);
    range("cmdChnlEnable", 0, 10, "Caption", empty);
    range("prjTxt", 0, 10, "Text", empty);
    range("ComboType2", 0, 7, "Text", empty);
    range("txt_AQM", 0, 15, "Text", empty);
    range("txt_AQV", 0, 15, "Text", empty);
    // 29
    for (const char* n : {"cmdSave", "bt_FindUpdataFile", "cmdPause", "cmdRead", "ReadTxtAndDown", "bt_Updata",
                          "bt_RunStop", "cmdSetAO", "cmdZFSave", "cmdZFCancel", "cmdRight", "cmdLeft", "cmdEnter",
                          "cmdWriteprj"})
        add(n, -1, "Enabled", false);
    add("cmdPause", -1, "Caption", std::string("暂停"));
    add("cmdSave", -1, "Visible", true);
    add("cmdRead", -1, "Visible", true);
    add("Option1", -1, "Value", true);
    // 30
    range("txtIp", 0, 3, "Text", empty);
    range("txt_MAC", 0, 5, "Text", empty);
    for (const char* n : {"Text2", "uPortTxt", "cpuTxt"}) add(n, -1, "Text", empty);
    range("txt_RSDataTime", 0, 1, "Text", empty);
    // 31, 32
    range("LightState", 0, 17, "BackColor", colors::ScrollBar);
    for (const char* n : {"ScanCtrl", "ScanInterval", "txtDIPrevent"}) add(n, -1, "Text", empty);
    add("bt_AQAuto", -1, "Enabled", false);
    // 33, 34
    add("ProgressBar", -1, "Max", 1.0);
    add("ProgressBar", -1, "Value", 0.0);
    // This is the only Visible row that wants false.
    add("ProgressBar", -1, "Visible", false);
    range("ram_sap", 0, 7, "BackColor", colors::White);
    range("sapAI", 0, 7, "BackColor", colors::White);
    return t;
}

// Formats a value for the failure message. Strings are quoted so that an empty text shows as ""
// rather than as nothing.
std::string show(const PropertyValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) return "\"" + x + "\"";
            else if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
            else if constexpr (std::is_same_v<T, Color>) return x.toString();
            else if constexpr (std::is_arithmetic_v<T>) return std::to_string(x);
            else return "?";
        },
        v);
}

TEST(LinkReset, EveryControlAsBeforeTheStart) {
    LinkRig r;
    // Starting the pump with jobs 55 and 56 and letting it run puts the link into a live state,
    // with the port open and timers running, before the stop.
    r.startPump({55, 56});
    r.run(350);
    const auto table = resetTable();
    // Every row is dirtied before the stop, so a row that passes proves the reset wrote that
    // property.
    for (const auto& row : table) dirty(r.f, row);
    chooseLink(r.f, 0);  // dirtying cleared nothing of the link choice
    // The counters and texts get non-zero values so that the zero checks below can only pass if
    // the reset cleared them.
    r.st.SerialReplyCount = 7;
    r.st.NetReplyCount = 3;
    r.st.WatchdogCount = 2;
    r.st.OrderText = "order";
    r.st.FinalTestText = "final";
    r.f.Sleep_Timer.setEnabled(true);

    r.link.cmdStop_Click();

    // EXPECT rather than ASSERT, so every row the reset missed is reported in one run.
    for (const auto& row : table) {
        const PropertyValue got = get(r.f, row);
        EXPECT_TRUE(got == row.want) << row.name << "(" << row.index << ")." << row.prop << " is " << show(got)
                                     << ", want " << show(row.want);
    }
    // The date and time pickers read 1976-04-05 and 00:00:00.
    EXPECT_EQ(r.f.datePicker.year(), 1976);
    EXPECT_EQ(r.f.datePicker.month(), 4);
    EXPECT_EQ(r.f.datePicker.day(), 5);
    EXPECT_EQ(r.f.timePicker.hour(), 0);
    EXPECT_EQ(r.f.timePicker.minute(), 0);
    EXPECT_EQ(r.f.timePicker.second(), 0);
    // Link state.
    EXPECT_FALSE(r.comm1.isOpen());
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    EXPECT_EQ(r.st.SerialReplyCount, 0);
    EXPECT_EQ(r.st.NetReplyCount, 0);
    EXPECT_EQ(r.st.WatchdogCount, 0);
    EXPECT_EQ(r.st.OrderText, "");
    EXPECT_EQ(r.st.FinalTestText, "");
    // Sleep_Timer is included because it was switched on just before the stop.
    for (ui::Timer* t : {&r.f.Timer1, &r.f.Timer2, &r.f.timMscon, &r.f.timCheckDevice, &r.f.Sleep_Timer})
        EXPECT_FALSE(t->enabled()) << t->name();
    // Nothing runs afterwards.
    const auto sent = r.commands().size();
    r.run(3000);
    EXPECT_EQ(r.commands().size(), sent);
    EXPECT_TRUE(r.logLines().empty());
}

// Stopping the network link closes both sockets, empties the device record while keeping it in the
// list, and empties and hides the device combo.
TEST(LinkReset, NetworkLinkEmptiesTheDeviceList) {
    LinkRig r;
    chooseLink(r.f, 1);
    // Binding to port 0 on loopback takes any free port, so the socket is open before the stop.
    r.link.discoverySocket().bind(0, "127.0.0.1");
    r.link.serviceSocket().bind(0, "127.0.0.1");
    r.st.DeviceList.push_back(DeviceRecord{{192, 168, 0, 5}});
    r.f.cmbDevice.addItem("192.168.0.5");
    r.f.cmbDevice.addItem("192.168.0.6");
    r.f.cmbDevice.setVisible(true);
    r.f.ComPort.setEnabled(false);
    r.f.Text2.setText("x");
    r.link.cmdStop_Click();
    EXPECT_FALSE(r.link.discoverySocket().isOpen());
    EXPECT_FALSE(r.link.serviceSocket().isOpen());
    // ASSERT, so that DeviceList[0] below is never read from an empty list.
    ASSERT_EQ(r.st.DeviceList.size(), 1u);
    EXPECT_TRUE(r.st.DeviceList[0].empty());
    EXPECT_EQ(r.f.cmbDevice.listCount(), 0);
    EXPECT_FALSE(r.f.cmbDevice.visible());
    // ComPort was disabled before the stop and stays disabled. In the serial test the reset leaves
    // it enabled, so this part of the reset differs between the two links.
    EXPECT_FALSE(r.f.ComPort.enabled());
    EXPECT_EQ(r.f.Text2.text(), "");
}

TEST(LinkReset, EveryStepIsCarriedOutAndNoneFails) {
    // The subsystems' shares of the reset (the ZigBee window's among
    // them) all run, and none logs a failure.
    LinkRig r;
    // An empty pump still starts the link, so the stop goes through every subsystem's share of the
    // reset.
    r.startPump({});
    r.run(310);
    r.link.cmdStop_Click();
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_FALSE(r.comm1.isOpen());
    // These two values are the same ones the full table wants, checked here after a shorter run.
    EXPECT_EQ(r.f.Text3.text(), "0");
    EXPECT_EQ(r.f.cmdPause.caption(), "暂停");
    EXPECT_TRUE(r.logLines().empty());
}

}  // namespace
}  // namespace qmx::link::testing
