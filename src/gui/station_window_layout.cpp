#include "gui/station_window_layout.h"

#include <string>

namespace qmx::gui {

using layout::Box;
using layout::Cell;
using layout::Row;

namespace {

// A result row: its label, then the eight channels.
Row channels(const char* label, const char* name) { return {std::string("=") + label, std::string(name) + "(0..7)"}; }

}  // namespace

layout::WindowLayout stationWindowLayout() {
    layout::WindowLayout l;
    // Eight channels in each frame: their names carry the frame and the
    // channel.
    l.header = {Box::titled("AQ通道类型", {{"cbAQType(0..7)"}}).qualified().at(0, 0)};
    // Beside the buttons, so that every frame is in view on a 1366x768
    // screen with a title bar and a desktop panel.
    const Box outputs = Box::titled("AQ输出值", {{"Label3(0..7)"}, {"txt_AQOut(0..7)"}}).qualified();
    const Box current = Box::titled("AQ电流(mA)", {channels("零", "AQZ_M"), channels("满", "AQF_M"),
                                                   channels("20", "AQ_M_20"), channels("10", "AQ_M_10"),
                                                   channels("0", "AQ_M_0")})
                            .qualified();
    const Box voltage = Box::titled("AQ电压(V)", {channels("零", "AQZ_V"), channels("满", "AQF_V"),
                                                 channels("10", "AQ_V_10"), channels("5", "AQ_V_5")})
                            .qualified();
    const Box dq =
        Box::titled("DQ高低电平", {channels("高", "AQ_F_0"), channels("低", "AQ_T_0")}).qualified();
    const Box hosts = Box::titled("检测设备IP地址", {{"=电流", "txtIpM", "=电压", "txtIpV"}});
    // Each button group in the order of its frame, two columns, its
    // reminder last.
    const Box currentButtons = Box::titled("电流", {
                                                       layout::strip({"SetMA", "AutoManual(0)", "AutoManual(1)"}),
                                                       {"AutoAdjustM", "AutoCheck"},
                                                       {"ManualCheck20mA", "ManualAdjustMF"},
                                                       {"ManualCheck10mA", "ManualAdjustM"},
                                                       {"ManualCheckM", "WriteTFM"},
                                                       {Cell("Change(0)", 2)},
                                                   });
    const Box voltageButtons = Box::titled("电压", {
                                                       {"SetVStyle", "AutoAdjustV"},
                                                       {"SetVAutoCheck", "ManualAdjustVF"},
                                                       {"ManualCheck10V", "ManualAdjustV"},
                                                       {"ManualCheckV", "WriteTFV"},
                                                       {Cell("Change(2)", 2)},
                                                   });
    const Box dqButtons = Box::titled("DQ", {
                                               {"SetDQStyle", "SpecalDQ"},
                                               {"ManualCheckDQF", "DQAutoCheck"},
                                               {"ManualCheckDQ", ""},
                                               {Cell("Change(3)", 2)},
                                           });
    const Box status = Box::titled("状态", {{"Text1"}, {"AutoProgressBar"}, {"Command10", "Command3"}});
    l.pages = {{"AQ检测",
                {
                    current.at(0, 0),
                    currentButtons.at(0, 1),
                    outputs.at(0, 2),
                    voltage.at(1, 0),
                    voltageButtons.at(1, 1),
                    dq.at(2, 0),
                    dqButtons.at(2, 1),
                    hosts.at(3, 0),
                    // Spanning an empty column puts the boxes on one grid,
                    // so that each button group stands level with its frame.
                    status.at(3, 1, 1, 2),
                }}};
    const std::vector<std::string> reading{"-65.536"};
    for (const char* name : {"AQZ_M", "AQF_M", "AQ_M_20", "AQ_M_10", "AQ_M_0", "AQZ_V", "AQF_V", "AQ_V_10",
                             "AQ_V_5", "AQ_F_0", "AQ_T_0"})
        l.hints.longest[name] = reading;
    // A point's nominal value, as wide as the readings under it.
    l.hints.longest["txt_AQOut"] = {"20", "20.000"};
    l.hints.longest["txtIpM"] = {"255.255.255.255"};
    l.hints.longest["txtIpV"] = {"255.255.255.255"};
    l.hints.longest["Text1"] = {"自动验证未完成：有读数丢失", "正在读测试设备AI数据，请等待"};
    // Two buttons the station keeps hidden.
    l.hints.noRoom = {"Command10", "Command3"};
    // Every frame in view at once on a 1366x768 screen, with a title bar
    // and a desktop panel of 30 px.
    l.width = 1160;
    l.height = 700;
    l.noMaximise = true;
    l.centred = true;
    return l;
}

}  // namespace qmx::gui
