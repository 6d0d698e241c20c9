#include <cstdio>
#include <string>

#include "channels/channels_panel.h"
#include "images/param_text.h"
#include "images/production.h"
#include "common/text.h"

namespace qmx::images {

using common::trimBlanks;

namespace {

std::string twoDigits(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::string uploadTime(const std::tm& t) {
    return std::to_string(t.tm_year + 1900) + "-" + twoDigits(t.tm_mon + 1) + "-" + twoDigits(t.tm_mday) + " " +
           twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" + twoDigits(t.tm_sec);
}

template <class Array, class Get>
std::string joined(const Array& a, int count, const char* sep, Get get) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += sep;
        out += get(a[i]);
    }
    return out;
}

}  // namespace

bool Production::TransInfo() {
    return common::guarded(log_, "TransInfo(Form1)", [&] {
        auto& f = f_;
        auto item = [&](std::string_view key, std::string_view value) { Trans_Param(st_.UploadText, log_, key, value); };
        auto groupEnd = [&] { item(kGroupBreakKey, ""); };
        auto text = [](const auto& c) { return c.text(); };

        // header
        item("员工编号", st_.OrderEmployee);
        item("设备编号", f.lblNUM.text());
        item("上传时间", uploadTime(localNow()));
        if (!st_.OrderBinFile.empty()) item("Bin文件名称", st_.OrderBinFile);
        if (!st_.OrderBinVersion.empty()) item("Bin版本号", st_.SysInfo.BinVer);
        if (!st_.OrderBootVersion.empty()) item("Boot版本号", st_.SysInfo.BootVer);
        groupEnd();

        // identity
        item("设备序列号", f.lblNUM.text());
        item("序列号", f.txtSeries.text());
        item("版本号", f.lblVersion.caption());
        item("模块地址", f.txtModuleAddr.text());
        item("硬地址", f.txt_HardAddr.text());
        item("内部版本号", f.txtInnerVersion.text());
        item("DeviceID号", f.txtDevID.text());
        item("PD_Tag标识", f.txtPD_Tag.text());
        groupEnd();

        // network
        item("IP地址", joined(f.txtIp, 4, ".", text));
        item("MAC地址", joined(f.txt_MAC, 6, "-", text));
        groupEnd();

        // serial ports
        for (int p = 0; p < 2; ++p) {
            const std::string n = std::to_string(p);
            item(n + "号串口检验位", f.Combo6[p].text());
            item(n + "号串口数据位", f.Combo7[p].text());
            item(n + "号串口停止位", f.Combo8[p].text());
            item(n + "号串口波特率", f.Combo9[p].text());
            item(n + "号串口通讯协议", f.Combo10[p].text());
            item(n + "号串口主从模式", f.ComboMS[p].text());
            groupEnd();
        }

        // analog settings
        item("电池电压", f.txtCellPressure.text());
        item("STB宽度", f.txtPallTime.text());
        item("温度补偿", f.ComboCold.text());
        item("冷校准", f.txtTempComp.text());
        item("滤波方式", f.ComboADFilter.text());
        if (f.ComboADRate.visible())
            item("转换速率", f.ComboADRate.text());
        else if (f.ComboADRate1.visible())
            item("转换速率", f.ComboADRate1.text());
        item("DI防抖时间", f.txtDIPrevent.text());
        groupEnd();

        // production time
        item("生产时间", std::to_string(f.datePicker.year()) + "-" + std::to_string(f.datePicker.month()) + "-" +
                             std::to_string(f.datePicker.day()) + "-" + std::to_string(f.timePicker.hour()) + "-" +
                             std::to_string(f.timePicker.minute()) + "-" + std::to_string(f.timePicker.second()));
        groupEnd();

        // slave communication
        item("UDP端口号", f.uPortTxt.text());
        item("从设备最大错误次数", f.txtSubErr.text());
        item("从设备通讯时间间隔", f.txtSubcommIntv.text());
        item("从设备最大等待时间", f.txtSubWaitTime.text());
        item("从设备自恢复扫描控制字", f.ScanCtrl.text());
        item("从设备自恢复扫描时间间隔", f.ScanInterval.text());
        groupEnd();

        // channels, one group per row
        auto channelGroup = [&](const char* suffix, int count, auto value) {
            for (int n = 0; n < count; ++n) item(std::to_string(n) + suffix, value(n));
            groupEnd();
        };
        channelGroup("路AI通道类型", 11, [&](int n) { return f.ChnlSensor[n].text(); });
        channelGroup("路AI工程校准值", 11, [&](int n) { return f.prjTxt[n].text(); });
        channelGroup("路AI内部校准值", 8, [&](int n) { return f.txt_LeiCkeck[n].text(); });
        channelGroup("路AI实时值", 11, [&](int n) { return trimBlanks(f.ChnlDis[n].text()); });
        channelGroup("路AI通道零点值", 11, [&](int n) { return f.ChnlDis[n + 11].text(); });
        channelGroup("路AI通道满度值", 11, [&](int n) { return f.ChnlDis[n + 22].text(); });
        channelGroup("路AI通道是否有效", 11, [&](int n) { return f.cmdChnlEnable[n].caption(); });
        channelGroup("路AI通道上限报警值", 8, [&](int n) { return f.txt_AIUp[n].text(); });
        channelGroup("路AI通道下限报警值", 8, [&](int n) { return f.txt_AIDown[n].text(); });
        channelGroup("路AQ通道类型", 8, [&](int n) { return f.ComboType2[n].text(); });
        channelGroup("路AQ零点电流值", 8, [&](int n) { return f.txt_AQM[n].text(); });
        channelGroup("路AQ满度电流值", 8, [&](int n) { return f.txt_AQM[n + 8].text(); });
        channelGroup("路AQ零点电压值", 8, [&](int n) { return f.txt_AQV[n].text(); });
        channelGroup("路AQ满度电压值", 8, [&](int n) { return f.txt_AQV[n + 8].text(); });
        channelGroup("路AQ通道工程校准值", 8, [&](int n) { return f.txt_AQjust[n].text(); });

        // verification results: only the channels that have one, and a
        // break only after a group that wrote something
        const std::pair<const char*, const aqstation::Texts8*> results[] = {
            {"路AQ通道0mA验证值", &st_.AQResultM0},   {"路AQ通道10mA验证值", &st_.AQResultM10},
            {"路AQ通道20mA验证值", &st_.AQResultM20}, {"路AQ通道5V验证值", &st_.AQResultV5},
            {"路AQ通道10V验证值", &st_.AQResultV10},  {"路DQ通道低电平验证值", &st_.AQResultT0},
            {"路DQ通道高电平验证值", &st_.AQResultF0},
        };
        for (const auto& [suffix, texts] : results) {
            bool any = false;
            for (int n = 0; n < 8; ++n) {
                const std::string& v = (*texts)[static_cast<std::size_t>(n)];
                if (v.empty()) continue;
                item(std::to_string(n) + suffix, v);
                any = true;
            }
            if (any) groupEnd();
        }
    });
}

}  // namespace qmx::images
