/*
 * Registers the system-information controls with the image item registry, so an image file can be
 * saved from and imported into them and a record file written from them. Image items pair a reader
 * with a writer, record items carry only a reader, and each sits under a group, an index and a key
 * text that the files use. The readers and writers keep references to the panel's controls and
 * read or set them only when the registry calls them. Two facts and one import step are registered
 * as well.
 */
#include "mainwin/image_items.h"

#include <string>
#include <utility>

#include "common/text.h"

namespace qmx::mainwin {

using images::ImageGroup;
using images::ItemValue;
using images::RecordGroup;

namespace {

// No padding: (7, 5, 9) gives "7-5-9".
std::string dash3(int a, int b, int c) {
    return std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c);
}

// Joins the first `count` boxes' texts with `sep`: texts "a" and "b" with "." give "a.b"; a count
// of 0 gives "".
template <class Boxes>
std::string joined(const Boxes& boxes, int count, const char* sep) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += sep;
        out += boxes[i].text();
    }
    return out;
}

}  // namespace

void registerMainWindowImageItems(images::ImageItemRegistry& items, SysInfoPanel& f) {
    // n(1, "号串口波特率") gives "1号串口波特率".
    auto n = [](int i, const char* suffix) { return std::to_string(i) + suffix; };
    auto item = [&items](ImageGroup group, int index, std::string key, images::ItemReader read,
                         images::ItemWriter write) {
        items.addImageItem({group, index, std::move(key), std::move(read), std::move(write)});
    };
    auto record = [&items](RecordGroup group, int index, std::string key, images::ItemReader read) {
        items.addRecordItem({group, index, std::move(key), std::move(read)});
    };
    // Each reader returns the control's text at the moment of the call.
    auto textOf = [](ui::TextBox& box) { return [&box]() -> std::optional<std::string> { return box.text(); }; };
    auto listTextOf = [](ui::ComboBox& list) {
        return [&list]() -> std::optional<std::string> { return list.text(); };
    };
    auto setText = [](ui::TextBox& box) { return [&box](const ItemValue& v) { box.setText(v.text()); }; };
    // The value's list code becomes the list index, so a list's item order is the code the files
    // store.
    auto setCode = [](ui::ComboBox& list) { return [&list](const ItemValue& v) { list.setListIndex(v.listCode()); }; };
    // The box with its text in both files, under one key.
    auto box = [&](ImageGroup group, RecordGroup inRecord, int index, const char* key, ui::TextBox& b) {
        item(group, index, key, textOf(b), setText(b));
        record(inRecord, index, key, textOf(b));
    };

    // Facts read the current texts of the serial-number and device-type boxes on each call.
    items.addFact(images::ItemFact::SerialNumber, [&f] { return f.lblNUM.text(); });
    items.addFact(images::ItemFact::DeviceType, [&f] { return f.txtDeviceType.text(); });
    // The MAC boxes of an image go to the device as imported, not generated.
    items.addImportStep(images::ImportStep::FileChosen, [&f] { f.ophandornot[0].setValue(true); });

    // ---- identity
    record(RecordGroup::Header, 1, "设备编号", textOf(f.lblNUM));
    box(ImageGroup::Identity, RecordGroup::Identity, 0, "设备序列号", f.lblNUM);
    item(ImageGroup::Identity, 1, "硬件版号", textOf(f.txthardwarenum), setText(f.txthardwarenum));
    box(ImageGroup::Identity, RecordGroup::Identity, 2, "序列号", f.txtSeries);
    item(ImageGroup::Identity, 3, "版本号", [&f]() -> std::optional<std::string> { return f.lblVersion.caption(); },
         [&f](const ItemValue& v) { f.lblVersion.setCaption(v.text()); });
    record(RecordGroup::Identity, 3, "版本号", [&f]() -> std::optional<std::string> { return f.lblVersion.caption(); });
    box(ImageGroup::Identity, RecordGroup::Identity, 4, "模块地址", f.txtModuleAddr);
    box(ImageGroup::Identity, RecordGroup::Identity, 5, "硬地址", f.txt_HardAddr);
    box(ImageGroup::Identity, RecordGroup::Identity, 6, "内部版本号", f.txtInnerVersion);
    box(ImageGroup::Identity, RecordGroup::Identity, 7, "DeviceID号", f.txtDevID);
    box(ImageGroup::Identity, RecordGroup::Identity, 8, "PD_Tag标识", f.txtPD_Tag);

    // ---- network: part by part in the image, whole in the order texts and
    // the record. A whole value with fewer parts than boxes fails after the
    // boxes it has parts for; parts beyond the last box are ignored.
    item(ImageGroup::Ip, -1, "IP地址", nullptr, [&f](const ItemValue& v) {
        for (int i = 0; i < 4; ++i) f.txtIp[i].setText(v.part(".", i));
    });
    item(ImageGroup::Mac, -1, "MAC地址", nullptr, [&f](const ItemValue& v) {
        for (int i = 0; i < 6; ++i) f.txt_MAC[i].setText(v.part("-", i));
    });
    // The per-part items (0 to 3) are both read and written, so an image file holds the address
    // part by part.
    for (int i = 0; i < 4; ++i) item(ImageGroup::Ip, i, n(i, "段IP地址"), textOf(f.txtIp[i]), setText(f.txtIp[i]));
    for (int i = 0; i < 6; ++i)
        item(ImageGroup::Mac, i, n(i, "段MAC地址"), textOf(f.txt_MAC[i]), setText(f.txt_MAC[i]));
    // The record gets the whole address, joined from the four boxes.
    record(RecordGroup::Network, 0, "IP地址", [&f]() -> std::optional<std::string> { return joined(f.txtIp, 4, "."); });
    record(RecordGroup::Network, 1, "MAC地址",
           [&f]() -> std::optional<std::string> { return joined(f.txt_MAC, 6, "-"); });

    // ---- the two serial ports
    for (int p = 0; p < 2; ++p) {
        // Port 0 and port 1 get their own groups; within a port the index runs 0 to 5 in the order
        // of `lists`, with keys such as "0号串口检验位".
        const auto group = p == 0 ? ImageGroup::SerialPort0 : ImageGroup::SerialPort1;
        const auto inRecord = p == 0 ? RecordGroup::SerialPort0 : RecordGroup::SerialPort1;
        const std::pair<const char*, ui::ComboBox*> lists[] = {
            {"号串口检验位", &f.Combo6[p]},   {"号串口数据位", &f.Combo7[p]},   {"号串口停止位", &f.Combo8[p]},
            {"号串口波特率", &f.Combo9[p]},   {"号串口通讯协议", &f.Combo10[p]}, {"号串口主从模式", &f.ComboMS[p]}};
        int index = 0;
        for (const auto& [suffix, list] : lists) {
            item(group, index, n(p, suffix), listTextOf(*list), setCode(*list));
            record(inRecord, index, n(p, suffix), listTextOf(*list));
            ++index;
        }
    }

    // ---- device settings
    box(ImageGroup::Device, RecordGroup::Analog, 0, "电池电压", f.txtCellPressure);
    box(ImageGroup::Device, RecordGroup::Analog, 1, "STB宽度", f.txtPallTime);
    item(ImageGroup::Device, 2, "温度补偿", listTextOf(f.ComboCold), setCode(f.ComboCold));
    record(RecordGroup::Analog, 2, "温度补偿", listTextOf(f.ComboCold));
    // The image keeps the value without its blanks, the record as shown.
    item(ImageGroup::Device, 3, "冷校准",
         [&f]() -> std::optional<std::string> { return common::trimBlanks(f.txtTempComp.text()); },
         setText(f.txtTempComp));
    record(RecordGroup::Analog, 3, "冷校准", textOf(f.txtTempComp));
    item(ImageGroup::Device, 4, "滤波方式", listTextOf(f.ComboADFilter), setCode(f.ComboADFilter));
    record(RecordGroup::Analog, 4, "滤波方式", listTextOf(f.ComboADFilter));
    // The rate of the list shown; an imported rate goes to the list of the
    // filter state the window shows, so that a saved filter-on rate comes
    // back.
    auto rate = [&f]() -> std::optional<std::string> {
        if (f.ComboADRate.visible()) return f.ComboADRate.text();
        if (f.ComboADRate1.visible()) return f.ComboADRate1.text();
        return std::nullopt;
    };
    item(ImageGroup::Device, 5, "转换速率", rate, [&f](const ItemValue& v) {
        (f.ComboADFilter.listIndex() == 1 ? f.ComboADRate1 : f.ComboADRate).setListIndex(v.listCode());
    });
    record(RecordGroup::Analog, 5, "转换速率", rate);
    box(ImageGroup::Device, RecordGroup::Analog, 6, "DI防抖时间", f.txtDIPrevent);

    // ---- production time
    item(ImageGroup::ProductionTime, 0, "生产时间 年月日",
         [&f]() -> std::optional<std::string> {
             return dash3(f.datePicker.year(), f.datePicker.month(), f.datePicker.day());
         },
         [&f](const ItemValue& v) {
             const auto d = v.threeNumbers();
             f.datePicker.setDate(d[0], d[1], d[2]);
         });
    item(ImageGroup::ProductionTime, 1, "生产时间 时分秒",
         [&f]() -> std::optional<std::string> {
             return dash3(f.timePicker.hour(), f.timePicker.minute(), f.timePicker.second());
         },
         [&f](const ItemValue& v) {
             const auto t = v.threeNumbers();
             f.timePicker.setTime(t[0], t[1], t[2]);
         });
    // The record holds date and time as one text of six dash-separated numbers.
    record(RecordGroup::ProductionTime, 0, "生产时间", [&f]() -> std::optional<std::string> {
        return dash3(f.datePicker.year(), f.datePicker.month(), f.datePicker.day()) + "-" +
               dash3(f.timePicker.hour(), f.timePicker.minute(), f.timePicker.second());
    });

    // ---- slave communication
    item(ImageGroup::Slaves, 0, "UDP端口", textOf(f.uPortTxt), setText(f.uPortTxt));
    record(RecordGroup::Slaves, 0, "UDP端口号", textOf(f.uPortTxt));
    box(ImageGroup::Slaves, RecordGroup::Slaves, 1, "从设备最大错误次数", f.txtSubErr);
    box(ImageGroup::Slaves, RecordGroup::Slaves, 2, "从设备通讯时间间隔", f.txtSubcommIntv);
    box(ImageGroup::Slaves, RecordGroup::Slaves, 3, "从设备最大等待时间", f.txtSubWaitTime);
    box(ImageGroup::Slaves, RecordGroup::Slaves, 4, "从设备自恢复扫描控制字", f.ScanCtrl);
    box(ImageGroup::Slaves, RecordGroup::Slaves, 5, "从设备自恢复扫描时间间隔", f.ScanInterval);
}

}  // namespace qmx::mainwin
