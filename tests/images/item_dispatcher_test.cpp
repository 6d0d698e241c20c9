// The dispatcher on the program's window: every key of its table lands in
// its control or variable, the handlers of the changed lists run, and a
// value that cannot be applied shows its message and leaves one log line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image_rig.h"

namespace qmx::images {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ImageRig;

// A key made of a number and a suffix, for the numbers in [from, to], and
// what the window shows of it afterwards.
struct Numbered {
    // The number goes before the suffix, so from 0 to 3 with '段IP地址' gives the keys '0段IP地址' to
    // '3段IP地址'.
    const char* suffix;
    int from, to;
    // Takes the rig and the number and returns the text the window shows for that key.
    std::function<std::string(ImageRig&, int)> read;
};

// Every numbered key from 'from' to 'to' is set to 300+i and read back from its box. The AQ full
// keys and the AI zero and full keys reach later slots of the same arrays through an offset. One
// number past each range is then set to 999, and the final checks expect no message or log line
// from it.
TEST(ItemDispatcher, EveryTextKeyLandsInItsControl) {
    ImageRig r;
    auto& f = r.f;
    // Builds a reader from a pointer to a ControlArray member and an offset, so one helper covers
    // every array. For example, '3号AQ通道满度的电流值' with offset 8 is read from txt_AQM[11].
    auto box = [](ui::ControlArray<ui::TextBox> app::Form1Controls::*arr, int offset) {
        return [arr, offset](ImageRig& r, int i) { return (r.f.*arr)[i + offset].text(); };
    };
    const Numbered numbered[] = {
        {"段IP地址", 0, 3, box(&app::Form1Controls::txtIp, 0)},
        {"段MAC地址", 0, 5, box(&app::Form1Controls::txt_MAC, 0)},
        {"路AI工程校准值", 0, 10, box(&app::Form1Controls::prjTxt, 0)},
        {"路AI内部校准值", 0, 7, box(&app::Form1Controls::txt_LeiCkeck, 0)},
        {"路AI实时值", 0, 10, box(&app::Form1Controls::ChnlDis, 0)},
        {"路AI上限报警值", 0, 7, box(&app::Form1Controls::txt_AIUp, 0)},
        {"路AI下限报警值", 0, 7, box(&app::Form1Controls::txt_AIDown, 0)},
        {"号AQ通道零点的电流值", 0, 7, box(&app::Form1Controls::txt_AQM, 0)},
        {"号AQ通道满度的电流值", 0, 7, box(&app::Form1Controls::txt_AQM, 8)},
        {"号AQ通道零点的电压值", 0, 7, box(&app::Form1Controls::txt_AQV, 0)},
        {"号AQ通道满度的电压值", 0, 7, box(&app::Form1Controls::txt_AQV, 8)},
        {"号AQ通道工程校准值", 0, 7, box(&app::Form1Controls::txt_AQjust, 0)},
        {"路AI通道零点", 0, 10, box(&app::Form1Controls::ChnlDis, 11)},
        {"路AI通道满度", 0, 10, box(&app::Form1Controls::ChnlDis, 22)},
    };
    for (const auto& n : numbered) {
        for (int i = n.from; i <= n.to; ++i) {
            const std::string value = std::to_string(300 + i);
            r.set(std::to_string(i) + n.suffix, value);
            EXPECT_EQ(n.read(r, i), value) << i << n.suffix;
        }
        // one past the range names nothing
        r.set(std::to_string(n.to + 1) + n.suffix, "999");
    }
    // Each key without a number is set to '值' followed by the key itself. Every key thus gets a
    // distinct value, and a wrong target shows as a mismatch. The last four are read from the
    // state's order fields, not from controls.
    struct Fixed {
        const char* key;
        std::function<std::string()> read;
    } fixed[] = {
        {"硬件版号", [&] { return f.txthardwarenum.text(); }},
        {"序列号", [&] { return f.txtSeries.text(); }},
        {"版本号", [&] { return f.lblVersion.caption(); }},
        {"模块地址", [&] { return f.txtModuleAddr.text(); }},
        {"内部版本号", [&] { return f.txtInnerVersion.text(); }},
        {"硬地址", [&] { return f.txt_HardAddr.text(); }},
        {"DeviceID号", [&] { return f.txtDevID.text(); }},
        {"PD_Tag标识", [&] { return f.txtPD_Tag.text(); }},
        {"电池电压", [&] { return f.txtCellPressure.text(); }},
        {"STB宽度", [&] { return f.txtPallTime.text(); }},
        {"冷校准", [&] { return f.txtTempComp.text(); }},
        {"DI防抖时间", [&] { return f.txtDIPrevent.text(); }},
        {"UDP端口", [&] { return f.uPortTxt.text(); }},
        {"从设备最大错误次数", [&] { return f.txtSubErr.text(); }},
        {"从设备通讯时间间隔", [&] { return f.txtSubcommIntv.text(); }},
        {"从设备最大等待时间", [&] { return f.txtSubWaitTime.text(); }},
        {"从设备自恢复扫描控制字", [&] { return f.ScanCtrl.text(); }},
        {"从设备自恢复扫描时间间隔", [&] { return f.ScanInterval.text(); }},
        {"员工编号", [&] { return r.st.OrderEmployee; }},
        {"Bin文件名称", [&] { return r.st.OrderBinFile; }},
        {"Bin版本号", [&] { return r.st.OrderBinVersion; }},
        {"Boot版本号", [&] { return r.st.OrderBootVersion; }},
    };
    for (const auto& k : fixed) {
        r.set(k.key, std::string("值") + k.key);
        EXPECT_EQ(k.read(), std::string("值") + k.key) << k.key;
    }
    // a key the table lacks, or that differs in case or by a space
    r.set("其它信息", "0");
    r.set("deviceid号", "x");
    r.set("硬件版号 ", "x");
    // The controls still hold the values set above, so the near-miss keys matched nothing. The
    // lookup is exact in case and spacing.
    EXPECT_EQ(f.txtDevID.text(), "值DeviceID号");
    EXPECT_EQ(f.txthardwarenum.text(), "值硬件版号");
    EXPECT_THAT(r.messages(), IsEmpty());
    EXPECT_THAT(r.logLines(), IsEmpty());
}

// Lists are set by item text, not by index. The expected indexes follow the lists that the rig's
// start-up filling put in place.
TEST(ItemDispatcher, ListsTakeTheCodeOfTheirTextAndTheirHandlersRun) {
    ImageRig r;
    auto& f = r.f;
    // parity, data bits, stop bits, baud, protocol, master/slave of both ports
    for (int p = 0; p < 2; ++p) {
        const std::string n = std::to_string(p);
        r.set(n + "号串口检验位", "Mark验");
        r.set(n + "号串口数据位", "7位");
        r.set(n + "号串口停止位", "2位");
        r.set(n + "号串口波特率", "4800bps");
        r.set(n + "号串口通讯协议", "OMRON");
        r.set(n + "号串口主从模式", "主");
        EXPECT_EQ(f.Combo6[p].listIndex(), 4);
        EXPECT_EQ(f.Combo7[p].listIndex(), 1);
        EXPECT_EQ(f.Combo8[p].listIndex(), 1);
        EXPECT_EQ(f.Combo9[p].listIndex(), 2);
        EXPECT_EQ(f.txt_RSDataTime[p].text(), "8");  // the baud list's handler
        EXPECT_EQ(f.Combo10[p].listIndex(), 6);
        EXPECT_EQ(f.ComboMS[p].listIndex(), 1);
    }
    // a text of another list still gives its code; an unknown text item 0
    r.set("0号串口检验位", "9600bps");
    // 9600bps is a baud text, yet the parity list receives index 3. The text's code is found
    // without regard to which list receives it.
    EXPECT_EQ(f.Combo6[0].listIndex(), 3);
    r.set("0号串口检验位", "偶校验 ");
    // A trailing space makes the text unknown. Index 0 is selected, and no message is shown.
    EXPECT_EQ(f.Combo6[0].listIndex(), 0);

    r.set("温度补偿", "YES");
    // The text 'YES' selects index 1 in the cold list.
    EXPECT_EQ(f.ComboCold.listIndex(), 1);

    // the filter's own texts; its handler shows the matching rate list, and
    // the rate goes to the list shown
    r.set("滤波方式", "滤波");
    EXPECT_EQ(f.ComboADFilter.listIndex(), 1);
    EXPECT_TRUE(f.ComboADRate1.visible());
    EXPECT_FALSE(f.ComboADRate.visible());
    // While the filter is on, the rate lands in ComboADRate1. After switching to no filter, the
    // next rate lands in ComboADRate, and ComboADRate1 keeps its index 3.
    r.set("转换速率", "30Hz 1.2/1.4s");
    EXPECT_EQ(f.ComboADRate1.listIndex(), 3);
    r.set("滤波方式", "无滤波");
    EXPECT_TRUE(f.ComboADRate.visible());
    r.set("转换速率", "1.88Hz 4.8/5.6s");
    EXPECT_EQ(f.ComboADRate.listIndex(), 7);
    EXPECT_EQ(f.ComboADRate1.listIndex(), 3);
    // '4次滤波' selects index 1, the same as '滤波'.
    r.set("滤波方式", "4次滤波");
    EXPECT_EQ(f.ComboADFilter.listIndex(), 1);

    // sensor types: the window's texts and the older ones
    const std::pair<const char*, int> sensors[] = {{"0~50mv", 16}, {"Ni120", 17}, {"", 16}, {"R200K", 17},
                                                   {"0~20mA", 25}, {"PT100", 13},  {"k", 0}};
    for (const auto& [text, code] : sensors) {
        r.set("10路AI通道类型", text);
        EXPECT_EQ(f.ChnlSensor[10].listIndex(), code) << text;
    }
    // a voltage-group type shows the channel's voltage zero and full
    r.st.VZero[4] = 1111;
    r.st.VFull[4] = 2222;
    // The type handler copies the state's voltage zero and full into ChnlDis[15] (11+4) and
    // ChnlDis[26] (22+4).
    r.set("4路AI通道类型", "0~5V");
    EXPECT_EQ(f.ChnlDis[15].text(), "1111");
    EXPECT_EQ(f.ChnlDis[26].text(), "2222");

    for (int i = 0; i < 8; ++i) {
        r.set(std::to_string(i) + "号AQ通道类型", "开关量输出");
        // '开关量输出' selects index 2 in each of the eight AQ type lists.
        EXPECT_EQ(f.ComboType2[i].listIndex(), 2) << i;
    }
    EXPECT_THAT(r.messages(), IsEmpty());
}

TEST(ItemDispatcher, VariablesAndTheirConversions) {
    ImageRig r;
    auto& st = r.st;
    // the serial number's two rows; its change handler derives the model
    r.set("设备序列号", "196240305000123");
    EXPECT_EQ(r.f.lblNUM.text(), "196240305000123");
    EXPECT_EQ(st.OrderDeviceNo, "196240305000123");
    EXPECT_EQ(r.f.txtDeviceType.text(), "ZNB4000");

    // The surrounding spaces are trimmed, and the fifth part is ignored because there are only
    // four boxes.
    r.set("IP地址", " 10.1.2.3.99 ");
    EXPECT_EQ(r.f.txtIp[0].text(), "10");
    EXPECT_EQ(r.f.txtIp[3].text(), "3");
    // The MAC address is split on '-' into six boxes.
    r.set("MAC地址", "A1-B2-C3-D4-E5-F6");
    EXPECT_EQ(r.f.txt_MAC[0].text(), "A1");
    EXPECT_EQ(r.f.txt_MAC[5].text(), "F6");

    // The shown box is ChnlDis[16] (11+5), and both the current and the voltage arrays take the
    // number.
    r.set("5路AI通道零点", "1234");
    EXPECT_EQ(r.f.ChnlDis[16].text(), "1234");
    EXPECT_EQ(st.IZero[5], 1234);
    EXPECT_EQ(st.VZero[5], 1234);
    r.set("10路AI通道满度", "-7");
    EXPECT_EQ(st.IFull[10], -7);
    EXPECT_EQ(st.VFull[10], -7);

    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        r.set(n + "路AI通道0~5V型零点", std::to_string(10 + i));
        r.set(n + "路AI通道0~5V型满度", std::to_string(20 + i));
        r.set(n + "路AI通道0~20mA型零点", std::to_string(30 + i));
        r.set(n + "路AI通道0~20mA型满度", std::to_string(40 + i));
        const auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(st.VZero[k], 10 + i);
        EXPECT_EQ(st.VFull[k], 20 + i);
        EXPECT_EQ(st.IZero[k], 30 + i);
        EXPECT_EQ(st.IFull[k], 40 + i);
    }

    // Only the exact text '10000' sets 10000. '10000.0', ' 10000' and '0' each give 11056.
    for (const auto& [text, base] : std::vector<std::pair<const char*, int>>{
             {"10000", 10000}, {"10000.0", 11056}, {" 10000", 11056}, {"0", 11056}}) {
        r.set("AI零点满度基准值", text);
        EXPECT_EQ(st.ZeroFullBase, base) << text;
    }

    // Only the exact 'Disabled' disables; lowercase 'disabled' and '0' both enable. The caption
    // and back colour follow each change, and bold stays off.
    for (const auto& [text, on] : std::vector<std::pair<const char*, bool>>{
             {"Disabled", false}, {"disabled", true}, {"Disabled", false}, {"0", true}}) {
        r.set("2路AI通道是否有效", text);
        EXPECT_EQ(st.SysInfo.ChnlEnable[2], on ? 1 : 0) << text;
        EXPECT_EQ(r.f.cmdChnlEnable[2].caption(), on ? "Enabled" : "Disabled");
        EXPECT_EQ(r.f.cmdChnlEnable[2].backColor(), on ? ui::colors::Green : ui::colors::ButtonFace);
        EXPECT_FALSE(r.f.cmdChnlEnable[2].fontBold());
    }

    // The department number is parsed as a number, so its leading zero is dropped.
    r.set("部门编号", "010");
    EXPECT_EQ(st.OrderDept, "10");

    r.set("生产时间 年月日", "2023-12-31");
    // Dates and times are split on '-', and a second without a leading zero is accepted.
    r.set("生产时间 时分秒", "23-59-7");
    EXPECT_EQ(r.f.datePicker.year(), 2023);
    EXPECT_EQ(r.f.datePicker.month(), 12);
    EXPECT_EQ(r.f.datePicker.day(), 31);
    EXPECT_EQ(r.f.timePicker.hour(), 23);
    EXPECT_EQ(r.f.timePicker.minute(), 59);
    EXPECT_EQ(r.f.timePicker.second(), 7);

    // verification results: both forms of the key, channels 0 to 7 only
    r.set("3号AQ通道自动验证5V电压值", "5.001");
    EXPECT_EQ(st.AQResultV5[3], "5.001");
    r.set("3号AI通道自动验证5V电压值", "4.999");
    EXPECT_EQ(st.AQResultV5[3], "4.999");
    r.set("7号AQ通道自动验证DQ高值", "H");
    r.set("7号AI通道自动验证0mA电流值", "0.002");
    EXPECT_EQ(st.AQResultF0[7], "H");
    EXPECT_EQ(st.AQResultM0[7], "0.002");
    // Channel 8 is past the eight results, so neither form stores 'never' anywhere.
    r.set("8号AQ通道自动验证DQ高值", "never");
    r.set("8号AI通道自动验证DQ高值", "never");
    for (const auto* arr : {&st.AQResultM0, &st.AQResultM10, &st.AQResultM20, &st.AQResultV5, &st.AQResultV10,
                            &st.AQResultT0, &st.AQResultF0})
        for (const auto& v : *arr) EXPECT_NE(v, "never");
    EXPECT_THAT(r.messages(), IsEmpty());
}

// Each case starts from known values, applies one bad pair and expects exactly the BadItemText
// message and one log line tagged SetParamItem(Form1). Parts applied before the failure stay;
// everything else keeps its starting value.
TEST(ItemDispatcher, AFailingValueShowsItsMessageLogsOnceAndKeepsWhatWasWritten) {
    struct Case {
        const char* key;
        const char* value;
        std::function<void(ImageRig&)> check;
    };
    const Case cases[] = {
        {"IP地址", "10.1.2",
         [](ImageRig& r) {
             // Three parts fill boxes 0 to 2, and box 3 keeps its old text.
             EXPECT_EQ(r.f.txtIp[2].text(), "2");
             EXPECT_EQ(r.f.txtIp[3].text(), "keep");
         }},
        {"MAC地址", "A1-B2", [](ImageRig& r) { EXPECT_EQ(r.f.txt_MAC[2].text(), "keep"); }},
        {"5路AI通道零点", "x",
         [](ImageRig& r) {
             EXPECT_EQ(r.f.ChnlDis[16].text(), "x");  // shown, then reported
             // The non-numeric value reaches the box but neither array.
             EXPECT_EQ(r.st.IZero[5], 77);
             EXPECT_EQ(r.st.VZero[5], 77);
         }},
        {"0路AI通道0~5V型零点", "99999999999", [](ImageRig& r) { EXPECT_EQ(r.st.VZero[0], 77); }},
        // a code past the list's end: 9600bps is 3, the data-bit list has 2
        {"0号串口数据位", "9600bps", [](ImageRig& r) { EXPECT_EQ(r.f.Combo7[0].listIndex(), 0); }},
        {"部门编号", "abc", [](ImageRig& r) { EXPECT_EQ(r.st.OrderDept, "12"); }},
        {"部门编号", "40000", [](ImageRig& r) { EXPECT_EQ(r.st.OrderDept, "12"); }},
        {"生产时间 年月日", "2023-2-30", [](ImageRig& r) { EXPECT_EQ(r.f.datePicker.month(), 6); }},
        {"生产时间 年月日", "yesterday", [](ImageRig& r) { EXPECT_EQ(r.f.datePicker.month(), 6); }},
        {"生产时间 时分秒", "24-0-0", [](ImageRig& r) { EXPECT_EQ(r.f.timePicker.hour(), 1); }},
    };
    for (const auto& c : cases) {
        ImageRig r;
        // These starting values are what each case's check expects to survive the failure.
        for (int i = 0; i < 6; ++i) r.f.txt_MAC[i].setText("keep");
        r.f.txtIp[3].setText("keep");
        r.f.Combo7[0].setListIndex(0);
        r.st.IZero[5] = r.st.VZero[5] = r.st.VZero[0] = 77;
        r.st.OrderDept = "12";
        r.f.datePicker.setDate(2020, 6, 1);
        r.f.timePicker.setTime(1, 2, 3);

        r.set(c.key, c.value);
        EXPECT_THAT(r.messages(), ElementsAre(BadItemText(c.key, c.value))) << c.key << c.value;
        // This pins the message format: a fixed prefix, then the key and the value joined by ' 和
        // '.
        EXPECT_EQ(BadItemText(c.key, c.value), std::string("传入参数有错误: ") + c.key + " 和 " + c.value);
        EXPECT_THAT(r.logTags(), ElementsAre("SetParamItem(Form1)")) << c.key;
        c.check(r);
    }
}

}  // namespace
}  // namespace qmx::images
