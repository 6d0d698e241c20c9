// The copy of the main window's system parameters into the record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "syswrite_rig.h"

namespace qmx::mainwin {
namespace {

using testing::SysWriteRig;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Boxes that every copy reads, holding valid values.
void fillBoxes(SysWriteRig& r) {
    // Every box gets a value inside its field's range, so a case that edits one box can only fail,
    // or change the record, through that box.
    auto& f = r.f;
    f.txtModuleAddr.setText("1");
    f.txtSeries.setText("12");
    // All four IP segments get 10, which differs from the 1, 2, 3, 4 that the refusal test seeds
    // into the record.
    for (int i = 0; i < 4; ++i) f.txtIp[i].setText("10");
    f.txtDIPrevent.setText("10");
    f.txtTempComp.setText("0");
    f.datePicker.setDate(2016, 5, 9);
    // The hour 8 set here is what the record's ProdHour shows after a copy that took the time.
    f.timePicker.setTime(8, 30, 0);
    for (auto* t : {&f.uPortTxt, &f.cpuTxt, &f.txtSubErr, &f.txtSubcommIntv, &f.txtSubWaitTime, &f.ScanCtrl,
                    &f.ScanInterval})
        t->setText("1");
    // Both packet gaps are 5, so a case that changes one gap and still expects 5 for the other
    // shows that each box is read on its own.
    f.txt_RSDataTime[0].setText("5");
    f.txt_RSDataTime[1].setText("5");
}

// Each port's two bytes are compared whole, so a selection that spills into bits it does not own
// fails its case.
TEST(ChangeParameter, PortSettingsTakeEachSelectedListAndKeepTheRest) {
    struct Case {
        const char* name;
        std::uint8_t line, proto;
        int parity, data, stop, baud, protocol;  // -1: no selection
        std::uint8_t wantLine, wantProto;
    } cases[] = {
        {"all selected", 0x03, 0x01, 2, 1, 1, 4, 3, 0xB4, 0x03},
        {"mark parity with ModbusRTU", 0x03, 0x01, 4, 0, 0, 3, 1, 0xC3, 0x11},
        {"space parity clears mark", 0xC3, 0x11, 3, 0, 0, 3, 1, 0xC3, 0x01},
        {"baud lowered from 9600 to 1200 without parity", 0x03, 0x01, -1, -1, -1, 0, -1, 0x00, 0x01},
        {"baud code the list cannot show is kept", 0x6C, 0x02, 1, 1, 0, -1, 2, 0x6C, 0x02},
        {"nothing selected keeps both bytes", 0xF7, 0x1F, -1, -1, -1, -1, -1, 0xF7, 0x1F},
        {"protocol alone", 0x43, 0x01, -1, -1, -1, -1, 6, 0x43, 0x06},
        {"mark kept with protocol alone", 0xC3, 0x11, -1, -1, -1, -1, 2, 0xC3, 0x12},
    };
    // Each case builds a fresh rig, so record bytes and list selections from one case never reach
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SysWriteRig r;
        fillBoxes(r);
        // The record's port 1 starts from the case's bytes, so each expectation shows which bits a
        // selection replaces and which the copy keeps. For example, with nothing selected, 0xF7
        // and 0x1F come back unchanged.
        r.st.SysInfo.PortCfg[1] = {c.line, c.proto};
        // Index -1 leaves a list with no selection, and the copy must answer that by keeping the
        // record's bits.
        r.f.Combo6[1].setListIndex(c.parity);
        r.f.Combo7[1].setListIndex(c.data);
        r.f.Combo8[1].setListIndex(c.stop);
        r.f.Combo9[1].setListIndex(c.baud);
        r.f.Combo10[1].setListIndex(c.protocol);
        r.sw.ChangeParameter();
        EXPECT_EQ(r.st.SysInfo.PortCfg[1].LineCfg, c.wantLine);
        EXPECT_EQ(r.st.SysInfo.PortCfg[1].ProtoCfg, c.wantProto);
        // An empty log means the copy met no box it refused.
        EXPECT_THAT(r.logTags(), IsEmpty());
    }
}

TEST(ChangeParameter, ListsAndRangedBoxes) {
    struct Case {
        const char* name;
        std::function<void(SysWriteRig&)> setup;
        std::function<void(const common::SysInfoRecord&)> check;
    } cases[] = {
        {"filter list empty keeps the rate byte",
         [](SysWriteRig& r) {
             // With no filter selection, the whole byte 0x27 must survive, not only part of it.
             r.st.SysInfo.ADRate = 0x27;
             r.f.ComboADFilter.setListIndex(-1);
         },
         [](const auto& s) { EXPECT_EQ(s.ADRate, 0x27); }},
        {"no filter, rate 3",
         [](SysWriteRig& r) {
             r.f.ComboADFilter.setListIndex(0);
             // Filter off and rate index 3 give exactly 0x03, so the rate index alone fills the
             // byte.
             r.f.ComboADRate.setListIndex(3);
         },
         [](const auto& s) { EXPECT_EQ(s.ADRate, 0x03); }},
        {"filter on, its rate list empty keeps the rate",
         [](SysWriteRig& r) {
             r.st.SysInfo.ADRate = 0x06;
             r.f.ComboADFilter.setListIndex(1);
             // With the filter on and its own rate list empty, 0x06 becomes 0x16. The filter
             // selection adds 0x10, and the low part keeps the record's 6.
             r.f.ComboADRate1.setListIndex(-1);
         },
         [](const auto& s) { EXPECT_EQ(s.ADRate, 0x16); }},
        {"master/slave list empty keeps its byte",
         [](SysWriteRig& r) {
             r.st.SysInfo.MasterSlave = {0, 2};
             r.f.ComboMS[0].setListIndex(1);
             // The first entry takes its selection (1), while the unselected second entry keeps
             // the record's 2.
             r.f.ComboMS[1].setListIndex(-1);
         },
         [](const auto& s) { EXPECT_THAT(s.MasterSlave, ElementsAre(1, 2)); }},
        {"year 3500 is sent as 1900",
         [](SysWriteRig& r) { r.f.datePicker.setDate(3500, 2, 3); },
         [](const auto& s) {
             EXPECT_EQ(s.ProdYear, 1900);
             EXPECT_EQ(s.ProdMonth, 2);
             EXPECT_EQ(s.ProdDay, 3);
         }},
        {"a date the window could not show keeps the record's",
         [](SysWriteRig& r) {
             r.st.SysInfo.ProdYear = 1000;
             r.st.SysInfo.ProdMonth = 4;
             r.st.SysInfo.ProdDay = 5;
             // With DateShown false, the three date fields keep 1000, 4 and 5, but ProdHour still
             // becomes 8 from the time picker. The date and the time are therefore taken
             // separately.
             r.st.SysInfoShown.DateShown = false;
         },
         [](const auto& s) {
             EXPECT_EQ(s.ProdYear, 1000);
             EXPECT_EQ(s.ProdMonth, 4);
             EXPECT_EQ(s.ProdDay, 5);
             EXPECT_EQ(s.ProdHour, 8);
         }},
        {"DI debounce goes out as a 16-bit number",
         [](SysWriteRig& r) { r.f.txtDIPrevent.setText("300"); },
         [](const auto& s) { EXPECT_THAT(s.DIPrevent, ElementsAre(0x2C, 0x01)); }},
        {"every box takes the bounds of its field as they stand",
         [](SysWriteRig& r) {
             // Each box is set to an end of its field's range, and all of them pass whole. This
             // includes 65535 going out as FF FF and -32768 for the signed compensation.
             auto& f = r.f;
             f.txtModuleAddr.setText("255");
             f.txtSeries.setText("9999");
             f.txtDIPrevent.setText("65535");
             f.txtTempComp.setText("-32768");
             f.uPortTxt.setText("65535");
             f.cpuTxt.setText("0");
             f.txtSubErr.setText("255");
             f.txtSubcommIntv.setText("12");
             f.txtSubWaitTime.setText("65535");
             f.ScanCtrl.setText("0");
             f.ScanInterval.setText("65535");
             f.txt_RSDataTime[0].setText("255");
             f.txt_RSDataTime[1].setText("0");
         },
         [](const auto& s) {
             EXPECT_EQ(s.ModuleAddr, 255);
             EXPECT_EQ(s.Series, 9999);
             EXPECT_THAT(s.DIPrevent, ElementsAre(0xFF, 0xFF));
             EXPECT_EQ(s.TempComp, -32768);
             EXPECT_EQ(s.UdpPort, 65535);
             EXPECT_EQ(s.CpuType, 0);
             EXPECT_EQ(s.SubErr, 255);
             EXPECT_EQ(s.SubIntv, 12);
             EXPECT_EQ(s.SubWait, 65535);
             EXPECT_EQ(s.RecoverCtrl, 0);
             EXPECT_EQ(s.RecoverInterval, 65535);
             EXPECT_THAT(s.PacketGap, ElementsAre(255, 0));
         }},
        {"a whole number written another way is that number",
         [](SysWriteRig& r) {
             // Exponent form, a leading plus, surrounding blanks and a zero fraction are all
             // accepted, because each reads as a whole number: 1e2 is 100, +7 is 7, " 12 " is 12
             // and 12.0 is 12.
             r.f.txtModuleAddr.setText("1e2");
             r.f.txt_RSDataTime[1].setText("+7");
             r.f.txtDIPrevent.setText(" 12 ");
             r.f.txtSeries.setText("12.0");
         },
         [](const auto& s) {
             EXPECT_EQ(s.ModuleAddr, 100);
             EXPECT_THAT(s.PacketGap, ElementsAre(5, 7));
             EXPECT_THAT(s.DIPrevent, ElementsAre(12, 0));
             EXPECT_EQ(s.Series, 12);
         }},
    };
    // The setup runs after fillBoxes, so it overrides only the boxes and record fields it names.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SysWriteRig r;
        fillBoxes(r);
        c.setup(r);
        r.sw.ChangeParameter();
        c.check(r.st.SysInfo);
        EXPECT_THAT(r.logTags(), IsEmpty());
    }
}

TEST(ChangeParameter, ColdFlagsChangeOnlyWhenTheSelectionChanged) {
    struct Case {
        std::uint8_t flags;
        int shown, picked;
        std::uint8_t want;
    } cases[] = {
        {0x04, 0, 0, 0x04},   // one of the two bits: shown NO, written back as it was
        {0xC4, 1, 1, 0xC4},
        {0x04, 0, 1, 0x44},   // changed to YES
        {0x46, 1, 0, 0x02},   // changed to NO
        {0x46, 1, -1, 0x46},  // no selection
    };
    for (const auto& c : cases) {
        SysWriteRig r;
        fillBoxes(r);
        // Each case seeds the flags byte together with the index the window showed (shown) and the
        // one now picked.
        r.st.SysInfo.ColdFlags = c.flags;
        r.st.SysInfoShown.ColdIndex = static_cast<std::int16_t>(c.shown);
        r.f.ComboCold.setListIndex(c.picked);
        // From the table: 0x04 with shown and picked both 0 stays 0x04. Picking 1 over a shown 0
        // sets 0x40, giving 0x44. Picking 0 over a shown 1 clears 0x44 from 0x46, leaving 0x02.
        // With no selection, 0x46 is kept.
        r.sw.ChangeParameter();
        EXPECT_EQ(r.st.SysInfo.ColdFlags, c.want) << int(c.flags) << " " << c.picked;
    }
}

// Every box the copy cannot take into its field as it stands is named with
// the field's range, and the record keeps all it held, the fields before
// that box included: a value outside the field is never cut to fit, nor
// left at the device's old value.
TEST(ChangeParameter, ABoxItsFieldCannotHoldIsNamedAndTheRecordKeepsAllItHeld) {
    // Every refusal message is the field's name and range followed by this fixed ending, which is
    // checked at the message comparison below.
    const char* tail = "，参数未写入！请核查后再操作";
    using Box = std::function<ui::TextBox&(app::Form1Controls&)>;
    struct Case {
        const char* text;
        Box box;
        std::string message;
    } cases[] = {
        {"-5", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtModuleAddr; }, "软地址应为0到255之间的数"},
        {"300", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtModuleAddr; }, "软地址应为0到255之间的数"},
        {"3000000000", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtModuleAddr; }, "软地址应为0到255之间的数"},
        {"70000", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtSeries; }, "序列应为0到9999之间的数"},
        {"-1", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtSeries; }, "序列应为0到9999之间的数"},
        {"256", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtIp[3]; }, "IP地址(第4段)应为0到255之间的数"},
        {"", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtIp[0]; }, "IP地址(第1段)应为0到255之间的数"},
        {"1O", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtDIPrevent; }, "DI防抖(ms)应为0到65535之间的数"},
        {"70000", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtDIPrevent; },
         "DI防抖(ms)应为0到65535之间的数"},
        {"-1", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtDIPrevent; }, "DI防抖(ms)应为0到65535之间的数"},
        {"40000", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtTempComp; }, "冷校准应为-32768到32767之间的数"},
        {"65536", [](app::Form1Controls& f) -> ui::TextBox& { return f.uPortTxt; }, "UDP端口应为0到65535之间的数"},
        {"abc", [](app::Form1Controls& f) -> ui::TextBox& { return f.uPortTxt; }, "UDP端口应为0到65535之间的数"},
        {"-1", [](app::Form1Controls& f) -> ui::TextBox& { return f.cpuTxt; }, "CPU应为0到65535之间的数"},
        {"256", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtSubErr; }, "串口1设置 错误数应为0到255之间的数"},
        {"1e10", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtSubErr; }, "串口1设置 错误数应为0到255之间的数"},
        {"70000", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtSubcommIntv; },
         "串口1设置 通信间隔 ms应为0到65535之间的数"},
        {"x", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtSubWaitTime; },
         "串口1设置 等待时间ms应为0到65535之间的数"},
        {"65536", [](app::Form1Controls& f) -> ui::TextBox& { return f.ScanCtrl; }, "自恢复控制字应为0到65535之间的数"},
        {"-0.6", [](app::Form1Controls& f) -> ui::TextBox& { return f.ScanInterval; },
         "自恢复间隔应为0到65535之间的整数"},
        // Each of these reads as a number inside the field by the number it
        // starts with, or rounded: a typo would become a bus address.
        {"2x", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtModuleAddr; }, "软地址应为0到255之间的数"},
        {"1OO", [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_RSDataTime[0]; },
         "串口1设置 数据包间隔(ms)应为0到255之间的数"},
        {"-", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtSeries; }, "序列应为0到9999之间的数"},
        {"2.7", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtModuleAddr; }, "软地址应为0到255之间的整数"},
        {"2.7", [](app::Form1Controls& f) -> ui::TextBox& { return f.txtDIPrevent; },
         "DI防抖(ms)应为0到65535之间的整数"},
        {"256", [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_RSDataTime[0]; },
         "串口1设置 数据包间隔(ms)应为0到255之间的数"},
        {"-1", [](app::Form1Controls& f) -> ui::TextBox& { return f.txt_RSDataTime[1]; },
         "串口2设置 数据包间隔(ms)应为0到255之间的数"},
    };
    // The cases cover negatives, values past the field, empty text, letters, typo digits such as
    // 1O, and fractions; the fraction messages use different range wording from the other cases.
    for (const auto& c : cases) {
        SysWriteRig r;
        r.f.show();
        ui::TextBox& box = c.box(r.f);
        SCOPED_TRACE(box.displayName() + " \"" + c.text + "\"");
        fillBoxes(r);
        // Module address and UDP port are refilled with valid values unless they are the box under
        // test, so the case's box is the only one that can be refused.
        r.f.txtModuleAddr.setText(&box == &r.f.txtModuleAddr ? c.text : "42");
        r.f.uPortTxt.setText(&box == &r.f.uPortTxt ? c.text : "100");
        box.setEnabled(true);
        box.setText(c.text);
        auto& s = r.st.SysInfo;
        s.ModuleAddr = 9;
        s.UdpPort = 6;
        s.IpAddr = {1, 2, 3, 4};
        s.PacketGap = {7, 8};

        // The copy answers false and shows exactly one message with the given title.
        EXPECT_FALSE(r.sw.ChangeParameter());
        ASSERT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_EQ(r.dialogs.messages().back().text, c.message + tail);
        EXPECT_EQ(r.dialogs.messages().back().title, "提示");
        // Focus goes to the refused box, and its text is left exactly as typed.
        EXPECT_EQ(r.f.activeControl(), &box);
        EXPECT_EQ(box.text(), c.text);
        // Neither the fields before the box nor those after it changed.
        EXPECT_EQ(s.ModuleAddr, 9);
        EXPECT_EQ(s.UdpPort, 6);
        EXPECT_THAT(s.IpAddr, ElementsAre(1, 2, 3, 4));
        EXPECT_THAT(s.PacketGap, ElementsAre(7, 8));
        // ProdHour stays 0, so the time picker's 8 was not taken either: a refusal writes no field
        // at all.
        EXPECT_EQ(s.ProdHour, 0);
        // A refusal leaves a single log entry, tagged with the copy's name and its window.
        EXPECT_THAT(r.logTags(), ElementsAre("ChangeParameter(Form1)"));
    }

    // A copy that converts says nothing and takes every box.
    SysWriteRig r;
    fillBoxes(r);
    r.f.txtModuleAddr.setText("42");
    // With every box valid, the copy returns true, takes 42 and the hour 8, and shows and logs
    // nothing.
    EXPECT_TRUE(r.sw.ChangeParameter());
    EXPECT_EQ(r.st.SysInfo.ModuleAddr, 42);
    EXPECT_EQ(r.st.SysInfo.ProdHour, 8);
    EXPECT_THAT(r.dialogs.messages(), IsEmpty());
    EXPECT_THAT(r.logTags(), IsEmpty());
}

}  // namespace
}  // namespace qmx::mainwin
