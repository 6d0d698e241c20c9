#include "gui/channels_layout.h"

#include <string>
#include <utility>

#include "ui/keys.h"

namespace qmx::gui::channels_layout {

using layout::Box;
using layout::Cell;
using layout::element;
using layout::Row;

namespace {

constexpr const char* kAIPage = "AI通道";

}  // namespace

// The 11 analog input channels as a table, the alarm limits and internal
// calibration values of channels 0 to 7 in its last columns, each column's
// button under it; the edit buttons beside it.
layout::Page aiPage(Cell aboveZeroFull) {
    std::vector<Row> table = {{"", "=传感器类型", "=测量值", "=零点数据", "=满度数据", "=工程校准", "=通道使能",
                               "=上限报警", "=下限报警", "=内部校准"}};
    for (int i = 0; i < 11; ++i) {
        Row row{element("chanl", i),   element("ChnlSensor", i),    element("ChnlDis", i),
                element("ChnlDis", 11 + i), element("ChnlDis", 22 + i), element("prjTxt", i),
                element("cmdChnlEnable", i)};
        if (i < 8)
            for (const char* name : {"txt_AIUp", "txt_AIDown", "txt_LeiCkeck"}) row.push_back(element(name, i));
        table.push_back(row);
    }
    table.push_back({"", "", "=冷端平均", "Text_Average", "Cmd_Wtite_Temprature", "cmdWriteprj", "",
                     "cmd_ReadAIWarning", "cmd_WriteAIWarning", "Cmd_LeiCheck"});
    // Across the three columns of the edit buttons.
    aboveZeroFull.colSpan = 3;
    return {kAIPage,
            {
                Box::titled("通道设置 区域", table).at(0, 0, 2, 1),
                Box::titled("零点与满度", {
                                              {std::move(aboveZeroFull)},
                                              {Cell("fraSensorMode", 2), "Command3"},
                                              {"cmdSetZero", "cmdSetFull"},
                                              {"cmdZFSave", "cmdZFCancel", "cmdEnter"},
                                              {"cmdLeft", "cmdRight"},
                                          })
                    .at(0, 1),
            }};
}

// The kinds with the zero and full points (a channel's voltage and current
// boxes share a cell, one of them shown by its kind), the switch outputs,
// the engineering values, the output values with their read-back.
layout::Page aqPage() {
    std::vector<Row> setup = {{"", "=通道类型", "=零点", "", "=满度", ""}};
    for (int i = 0; i < 8; ++i)
        setup.push_back({"=AQ" + std::to_string(i), element("ComboType2", i),
                         element("txt_AQV", i) + "/" + element("txt_AQM", i), element("lbl_unit0", i),
                         element("txt_AQV", 8 + i) + "/" + element("txt_AQM", 8 + i), element("lbl_unit0", 8 + i)});
    setup.push_back(layout::strip({"fraAQType", "bt_ReadAQType", "bt_WriteAQType", "bt_ReadAQZeroFull"}));
    setup.push_back(layout::strip({"bt_WriteOrOut(0..3)"}));
    std::vector<Row> values = {{"", "=设定值", "=输出值", ""}};
    for (int i = 0; i < 8; ++i)
        values.push_back(
            {"=AQ" + std::to_string(i), element("txtAQ_Set", i), element("txtAQ", i), element("lbl_unit1", i)});
    values.push_back(layout::strip({"cmdSetAO", "Cmd_AQ_Unit"}));
    std::vector<Row> adjust;
    for (int i = 0; i < 8; i += 2)
        adjust.push_back({"=AQ" + std::to_string(i), element("txt_AQjust", i), "=AQ" + std::to_string(i + 1),
                          element("txt_AQjust", i + 1)});
    adjust.push_back(layout::strip({"bt_AQAdjust"}));
    return {"AQ通道",
            {
                Box::titled("AQ设置 区域", setup).at(0, 0, 2, 1),
                Box::titled("AQ输出值", values).at(0, 1, 2, 1),
                Box::titled("AQ转DQ", {{"cmdDQ3(0..3)"}, {"cmdDQ3(4..7)"}, layout::strip({"bt_FreshDQ"})}).at(0, 2),
                Box::titled("AQ工程校准值", adjust).at(1, 2),
            }};
}

layout::Page ioPage() {
    // The lamp buttons as the board holds them: slaves 1 to 8 and the run
    // lamp above, slaves 9 to 16 and the Ethernet speed lamp below.
    return {"DI/DO/灯板/时钟",
            {
                Box::titled("灯板/DIDO/RAM 测试区域",
                            {
                                layout::strip({"=DI0", "shpDI(0)", "=DI1", "shpDI(1)", "=DI2", "shpDI(2)",
                                               "Label35(6)", "shpDI(3)", "cmdDO(0..1)"}),
                                layout::strip({"LightState(0..7)", "LightState(16)"}),
                                layout::strip({"LightState(8..15)", "LightState(17)"}),
                                layout::strip({"cmdCheckLight", "cmdStopCheck"}),
                                layout::strip({"bt_CheckRAM", "=RAM灯", "ram_sap(0..7)"}),
                                layout::strip({"=AI0~7", "sapAI(0..7)", "cmdFreshAI"}),
                            })
                    .at(0, 0, 2, 1),
                Box::titled("实时时钟", {
                                            {"=日期", "clkDate", "=时间", "clkTime"},
                                            {"=星期", "Combo_WeekDay"},
                                            {"cmdReclock", "cmdWrclock", "cmdNowclock"},
                                        })
                    .at(0, 1),
                Box::titled("功能区", {{"=强制运行", "bt_RunStop", "cmdClearCode"}}).at(1, 1),
            }};
}

layout::Hints hints() {
    using layout::kInt16Text, layout::kInt32Text;
    layout::Hints h;
    h.dateOnly = {"clkDate"};
    h.timeOnly = {"clkTime"};
    h.backColorLamps = {"sapAI", "ram_sap"};
    // The longest text each box is given to show: readings and values at
    // the extremes of their types.
    h.longest = {
        {"ChnlDis", {kInt32Text, "-1.234567E-38"}},
        {"prjTxt", {kInt16Text}},
        {"txt_LeiCkeck", {kInt16Text}},
        {"txt_AIUp", {kInt16Text}},
        {"txt_AIDown", {kInt16Text}},
        {"Text_Average", {"-1000", "Error"}},
        {"txtAQ", {"-32.768"}},
        {"txtAQ_Set", {"19.999"}},
        {"txt_AQV", {"-32.768"}},
        {"txt_AQM", {"-32.768"}},
        {"txt_AQjust", {kInt16Text}},
        // The units and the enable buttons' captions change with what the
        // device holds; the output kinds come with the first display.
        {"lbl_unit0", {"V", "mA"}},
        {"lbl_unit1", {"V", "mA"}},
        {"cmdChnlEnable", {"Enabled", "Disabled"}},
        {"ComboType2", {"电压输出", "电流输出", "开关量输出"}},
    };
    return h;
}

// The zero/full edit mode lives on the analog input page: its keys bring
// the page up, the edit keys only while the mode is on (its cancel button
// is enabled exactly then).
std::vector<layout::KeyPage> keyPages() {
    std::vector<layout::KeyPage> out;
    for (int key : {ui::KeyF8, ui::KeyF9}) out.push_back({key, kAIPage, ""});
    for (int key : {ui::KeyReturn, ui::KeyLeft, ui::KeyRight, ui::KeyF2, ui::KeyEscape})
        out.push_back({key, kAIPage, "cmdZFCancel"});
    return out;
}

}  // namespace qmx::gui::channels_layout
