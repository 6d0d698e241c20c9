// The device record: every group in its order, what a blank box becomes,
// the items that depend on the order and the window.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "production_rig.h"

namespace qmx::images::testing {
namespace {

// Every item in the record is built on this separator, so the test's expected text matches the
// program's separator byte for byte.
const std::string kSep = "\xE2\x82\xAC";  // U+20AC, what CP936 0x80 decodes to

// One record item: key, separator, value, a bar, then CRLF; it("A", "1") gives "A€1|\r\n".
std::string it(const std::string& k, const std::string& v) { return k + kSep + v + "|\r\n"; }
// The break line closing each group; itemsOf reads it back as the item {"~", ""}.
const std::string kBreak = "~\r\n";

// A window with a distinct value in every box the record reads.
void fillWindow(ProductionRig& r) {
    auto& f = r.f;
    auto& st = r.st;
    st.OrderEmployee = "E7";
    st.OrderBinFile = "main.bin";
    st.OrderBinVersion = "2.1";
    st.OrderBootVersion = "1.8";
    // The device's versions differ from the order's 2.1 and 1.8, so the golden record shows that
    // the header's Bin and Boot versions come from the device.
    st.SysInfo.BinVer = "2.0";
    st.SysInfo.BootVer = "1.7";
    f.lblNUM.setText("SN123");
    f.txtSeries.setText("S1");
    f.lblVersion.setCaption("V3");
    f.txtModuleAddr.setText("12");
    f.txt_HardAddr.setText("7");
    f.txtInnerVersion.setText("301");
    f.txtDevID.setText("D9");
    f.txtPD_Tag.setText("TAG");
    // The four address boxes come out joined by dots and the six MAC boxes by dashes.
    const char* ip[] = {"192", "168", "0", "5"};
    for (int i = 0; i < 4; ++i) f.txtIp[i].setText(ip[i]);
    const char* mac[] = {"00", "11", "22", "33", "44", "AB"};
    for (int i = 0; i < 6; ++i) f.txt_MAC[i].setText(mac[i]);
    const char* port[2][6] = {{"无", "8", "1", "9600", "MODBUS", "主"}, {"偶", "7", "2", "19200", "FREE", "从"}};
    for (int p = 0; p < 2; ++p) {
        f.Combo6[p].setText(port[p][0]);
        f.Combo7[p].setText(port[p][1]);
        f.Combo8[p].setText(port[p][2]);
        f.Combo9[p].setText(port[p][3]);
        f.Combo10[p].setText(port[p][4]);
        f.ComboMS[p].setText(port[p][5]);
    }
    f.txtCellPressure.setText("3.6");
    f.txtPallTime.setText("10");
    f.ComboCold.setText("开");
    // The padding here and on ChnlDis shows which values are trimmed: the record keeps " 25 " as
    // it stands.
    f.txtTempComp.setText(" 25 ");
    f.ComboADFilter.setText("F1");
    // The hidden first rate box holds a text that must not appear; only the visible second box's
    // "60Hz" is written.
    f.ComboADRate.setText("hidden");
    f.ComboADRate.setVisible(false);
    f.ComboADRate1.setText("60Hz");
    f.ComboADRate1.setVisible(true);
    f.txtDIPrevent.setText("5");
    // The production time comes out unpadded, as "2016-6-24-9-5-0".
    f.datePicker.setDate(2016, 6, 24);
    f.timePicker.setTime(9, 5, 0);
    f.uPortTxt.setText("502");
    f.txtSubErr.setText("3");
    f.txtSubcommIntv.setText("100");
    f.txtSubWaitTime.setText("1000");
    f.ScanCtrl.setText("1");
    f.ScanInterval.setText("60");
    // ChnlDis holds three bands of 11 boxes: 0 to 10 give the real-time values, 11 to 21 the zero
    // values, 22 to 32 the full-scale values.
    for (int n = 0; n < 11; ++n) {
        const auto s = std::to_string(n);
        f.ChnlSensor[n].setText("S" + s);
        f.prjTxt[n].setText("P" + s);
        f.ChnlDis[n].setText(" R" + s + " ");
        f.ChnlDis[n + 11].setText("Z" + s + " ");
        f.ChnlDis[n + 22].setText("F" + s);
        f.cmdChnlEnable[n].setCaption(n % 2 ? "Disabled" : "Enabled");
    }
    // These rows have 8 channels; txt_AQM and txt_AQV hold zero values at 0 to 7 and full-scale
    // values at 8 to 15.
    for (int n = 0; n < 8; ++n) {
        const auto s = std::to_string(n);
        f.txt_LeiCkeck[n].setText("L" + s);
        f.txt_AIUp[n].setText("U" + s);
        f.txt_AIDown[n].setText("D" + s);
        f.ComboType2[n].setText("T" + s);
        f.txt_AQM[n].setText("MZ" + s);
        f.txt_AQM[n + 8].setText("MF" + s);
        f.txt_AQV[n].setText("VZ" + s);
        f.txt_AQV[n + 8].setText("VF" + s);
        f.txt_AQjust[n].setText("J" + s);
    }
    // Only results that are set become verification items, each group followed by a break.
    st.AQResultM0[2] = "4.01";
    st.AQResultM0[5] = "3.99";
    st.AQResultF0[7] = "OK";
}

TEST(TransInfo, FullWindowGivesTheGoldenRecord) {
    ProductionRig r;
    fillWindow(r);
    ASSERT_TRUE(r.p.TransInfo());

    // With the three order firmware values set, the header has six items rather than three.
    std::string want = it("员工编号", "E7") + it("设备编号", "SN123") + it("上传时间", "2027-02-01 09:05:03") +
                       it("Bin文件名称", "main.bin") + it("Bin版本号", "2.0") + it("Boot版本号", "1.7") + kBreak;
    want += it("设备序列号", "SN123") + it("序列号", "S1") + it("版本号", "V3") + it("模块地址", "12") +
            it("硬地址", "7") + it("内部版本号", "301") + it("DeviceID号", "D9") + it("PD_Tag标识", "TAG") + kBreak;
    want += it("IP地址", "192.168.0.5") + it("MAC地址", "00-11-22-33-44-AB") + kBreak;
    want += it("0号串口检验位", "无") + it("0号串口数据位", "8") + it("0号串口停止位", "1") +
            it("0号串口波特率", "9600") + it("0号串口通讯协议", "MODBUS") + it("0号串口主从模式", "主") + kBreak;
    want += it("1号串口检验位", "偶") + it("1号串口数据位", "7") + it("1号串口停止位", "2") +
            it("1号串口波特率", "19200") + it("1号串口通讯协议", "FREE") + it("1号串口主从模式", "从") + kBreak;
    want += it("电池电压", "3.6") + it("STB宽度", "10") + it("温度补偿", "开") + it("冷校准", " 25 ") +
            it("滤波方式", "F1") + it("转换速率", "60Hz") + it("DI防抖时间", "5") + kBreak;
    want += it("生产时间", "2016-6-24-9-5-0") + kBreak;
    want += it("UDP端口号", "502") + it("从设备最大错误次数", "3") + it("从设备通讯时间间隔", "100") +
            it("从设备最大等待时间", "1000") + it("从设备自恢复扫描控制字", "1") +
            it("从设备自恢复扫描时间间隔", "60") + kBreak;
    // channel rows: suffix, channel count, value of channel n
    const std::vector<std::pair<std::string, std::pair<int, std::string (*)(int)>>> rows = {
        {"路AI通道类型", {11, [](int n) { return "S" + std::to_string(n); }}},
        {"路AI工程校准值", {11, [](int n) { return "P" + std::to_string(n); }}},
        {"路AI内部校准值", {8, [](int n) { return "L" + std::to_string(n); }}},
        {"路AI实时值", {11, [](int n) { return "R" + std::to_string(n); }}},
        {"路AI通道零点值", {11, [](int n) { return "Z" + std::to_string(n) + " "; }}},
        {"路AI通道满度值", {11, [](int n) { return "F" + std::to_string(n); }}},
        {"路AI通道是否有效", {11, [](int n) { return std::string(n % 2 ? "Disabled" : "Enabled"); }}},
        {"路AI通道上限报警值", {8, [](int n) { return "U" + std::to_string(n); }}},
        {"路AI通道下限报警值", {8, [](int n) { return "D" + std::to_string(n); }}},
        {"路AQ通道类型", {8, [](int n) { return "T" + std::to_string(n); }}},
        {"路AQ零点电流值", {8, [](int n) { return "MZ" + std::to_string(n); }}},
        {"路AQ满度电流值", {8, [](int n) { return "MF" + std::to_string(n); }}},
        {"路AQ零点电压值", {8, [](int n) { return "VZ" + std::to_string(n); }}},
        {"路AQ满度电压值", {8, [](int n) { return "VF" + std::to_string(n); }}},
        {"路AQ通道工程校准值", {8, [](int n) { return "J" + std::to_string(n); }}},
    };
    // Each channel row lists channels 0 to count-1 and ends with a break; real-time values appear
    // trimmed while zero values keep their trailing space.
    for (const auto& [suffix, spec] : rows) {
        for (int n = 0; n < spec.first; ++n) want += it(std::to_string(n) + suffix, spec.second(n));
        want += kBreak;
    }
    want += it("2路AQ通道0mA验证值", "4.01") + it("5路AQ通道0mA验证值", "3.99") + kBreak;
    want += it("7路DQ通道高电平验证值", "OK") + kBreak;

    // The whole record is compared at once, so any change of order, key or break shows here.
    EXPECT_EQ(r.st.UploadText, want);
    // the sources keep their values
    EXPECT_EQ(r.f.txtTempComp.text(), " 25 ");
    EXPECT_EQ(r.f.ChnlDis[0].text(), " R0 ");
}

// The record split back into items; a break is the item {"~", ""}.
std::vector<std::pair<std::string, std::string>> itemsOf(const std::string& text) {
    // Relies on every line ending in CRLF and every non-break line containing the separator.
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t p = 0;
    while (p < text.size()) {
        const auto e = text.find("\r\n", p);
        const std::string line = text.substr(p, e - p);
        p = e + 2;
        if (line == "~") {
            out.emplace_back("~", "");
            continue;
        }
        const auto s = line.find(kSep);
        // The value runs from after the separator to just before the final bar; for "A€1|" the
        // separator starts at 1 and the value is "1".
        out.emplace_back(line.substr(0, s), line.substr(s + kSep.size(), line.size() - s - kSep.size() - 1));
    }
    return out;
}

// One record layout: the order and rate-box settings, and the header size and rate item they
// should produce.
struct Shape {
    const char* name;
    bool orderFirmware;     // the three order values set
    int visibleRate;        // 0 none, 1 ComboADRate, 2 ComboADRate1
    int headerItems;
    bool rateItem;
};

// Cases cover no order firmware, order firmware with the first rate box visible, and only the
// second rate box visible.
TEST(TransInfo, HeaderAndRateItemsFollowTheOrderAndTheWindow) {
    const Shape cases[] = {
        {"no firmware in the order, no rate box", false, 0, 3, false},
        {"firmware in the order, first rate box", true, 1, 6, true},
        {"second rate box only", false, 2, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProductionRig r;
        if (c.orderFirmware) {
            r.st.OrderBinFile = "a.bin";
            r.st.OrderBinVersion = "1";
            r.st.OrderBootVersion = "2";
        }
        r.f.ComboADRate.setVisible(c.visibleRate == 1);
        r.f.ComboADRate1.setVisible(c.visibleRate == 2);
        ASSERT_TRUE(r.p.TransInfo());
        const auto items = itemsOf(r.st.UploadText);
        int header = 0;
        while (items[static_cast<std::size_t>(header)].first != "~") ++header;
        EXPECT_EQ(header, c.headerItems);
        int rates = 0, breaks = 0, all = 0;
        for (const auto& [k, v] : items) {
            rates += k == "转换速率";
            breaks += k == "~";
            all += k != "~";
        }
        EXPECT_EQ(rates, c.rateItem ? 1 : 0);
        // 176 items and 23 breaks, plus the header's and rate's extras
        EXPECT_EQ(all, 176 + (c.headerItems - 3) + (c.rateItem ? 1 : 0));
        // 8 group breaks plus one per channel row; with no verification results there are no
        // further breaks.
        EXPECT_EQ(breaks, 23);
        // without verification results the record ends with a break
        EXPECT_EQ(items.back().first, "~");
        // The last item is channel 7 of the final 8-channel row, directly before the closing
        // break.
        EXPECT_EQ(items[items.size() - 2].first, "7路AQ通道工程校准值");
    }
}

// A blank source, empty or spaces only, becomes "0", while joined boxes that are all empty still
// keep their separators.
TEST(TransInfo, BlankValuesAreWrittenAsZeroAndJoinedBoxesKeepTheirSeparators) {
    ProductionRig r;
    r.st.OrderEmployee = "  ";
    for (int i = 0; i < 4; ++i) r.f.txtIp[i].setText("");
    for (int i = 0; i < 6; ++i) r.f.txt_MAC[i].setText("");
    r.f.txtSeries.setText("");
    r.st.AQResultV5[0] = " ";  // not empty: written, as "0"
    ASSERT_TRUE(r.p.TransInfo());
    const auto items = itemsOf(r.st.UploadText);
    auto valueOf = [&](const std::string& key) {
        for (const auto& [k, v] : items)
            if (k == key) return v;
        return std::string("<none>");
    };
    EXPECT_EQ(valueOf("员工编号"), "0");
    // The record writes "0" without changing the employee value it read.
    EXPECT_EQ(r.st.OrderEmployee, "  ");
    EXPECT_EQ(valueOf("序列号"), "0");
    // Four empty boxes leave only the three dots.
    EXPECT_EQ(valueOf("IP地址"), "...");
    EXPECT_EQ(valueOf("MAC地址"), "-----");
    // A space-only result counts as set, so it is written, and as a blank it becomes "0".
    EXPECT_EQ(valueOf("0路AQ通道5V验证值"), "0");
}

// A failure partway through returns false, keeps what was already appended, and logs one entry
// tagged with the method's name.
TEST(TransInfo, FailureIsLoggedAndLeavesTheRecordAsFarAsBuilt) {
    ProductionRig r;
    r.f.lblNUM.setText("N1");
    // The clock is read for the upload time, the third header item, so the record stops after the
    // first two.
    r.p.localNow = []() -> std::tm { throw Failure("时钟不可用"); };
    EXPECT_FALSE(r.p.TransInfo());
    // The employee is blank by default, hence "0".
    EXPECT_EQ(r.st.UploadText, it("员工编号", "0") + it("设备编号", "N1"));
    EXPECT_EQ(r.logTags(), std::vector<std::string>{"TransInfo(Form1)"});
}

}  // namespace
}  // namespace qmx::images::testing
