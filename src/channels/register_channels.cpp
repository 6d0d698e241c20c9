// The channel services' rows in both tables, their reply rows, and their
// part of the link's events.
#include <string>
#include <utility>

#include "channels/channels.h"
#include "channels/channels_jobs.h"
#include "common/device_constants.h"
#include "link/row_makers.h"
#include "mainwin/sysinfo_jobs.h"

namespace qmx::channels {

using link::Job;
using link::JobRow;
using link::callProc;
using link::OffsetFrom;
using link::PumpEffect;
using link::Reply;
using link::ReplyOrder;
using link::ReplyRow;
using link::Send;
using link::StatusText;
using link::builds;
using link::decodes;
using link::netRow;
using link::replyRow;
using link::runs;
using link::serialRow;
using link::stores;
using link::trapped;
using common::tryStep;

// ===================================================================
// Resets of the channel controls
// ===================================================================

// The link reset, step by step: each runs whatever the one before did.
void Channels::onLinkStopped() {
    auto& f = f_;
    auto show = [](ui::Widget& w) { tryStep([&] { w.setVisible(true); }); };
    auto enable = [](ui::Widget& w, bool on) { tryStep([&] { w.setEnabled(on); }); };
    auto clearText = [](ui::TextBox& t) { tryStep([&] { t.setText(""); }); };
    auto clearCombo = [](ui::ComboBox& c) { tryStep([&] { c.setText(""); }); };

    // The rows that some device types hide, and DI lamp 3.
    show(f.chanl[9]);
    show(f.chanl[10]);
    show(f.ChnlSensor[9]);
    show(f.ChnlSensor[10]);
    show(f.prjTxt[9]);
    show(f.prjTxt[10]);
    for (int i : {9, 10, 20, 21, 31, 32}) show(f.ChnlDis[i]);
    show(f.cmdChnlEnable[9]);
    show(f.cmdChnlEnable[10]);
    for (int i = 4; i <= 7; ++i) {
        show(f.ChnlSensor[i]);
        show(f.prjTxt[i]);
        show(f.ChnlDis[i]);
        show(f.ChnlDis[i + 11]);
        show(f.ChnlDis[i + 22]);
        show(f.txt_LeiCkeck[i]);
        show(f.cmdChnlEnable[i]);
    }
    show(f.shpDI[3]);
    show(f.Label35[6]);
    tryStep([&] { f.Label35[6].setCaption("DI3"); });
    // Internal calibration values and the clock.
    for (int i = 0; i < 8; ++i) clearText(f.txt_LeiCkeck[i]);
    enable(f.clkDate, false);
    enable(f.clkTime, false);
    enable(f.cmdWrclock, false);
    enable(f.cmdReclock, false);
    enable(f.cmdNowclock, false);
    enable(f.OpAqSingle, false);
    enable(f.OpAqUnion, false);
    // Channel values, AQ buttons and settings.
    for (int i = 0; i < 8; ++i) clearText(f.txt_AQjust[i]);
    enable(f.bt_AQAdjust, false);
    for (int i = 0; i <= 32; ++i) clearText(f.ChnlDis[i]);
    for (int i = 0; i < 4; ++i) enable(f.bt_WriteOrOut[i], false);
    enable(f.bt_ReadAQZeroFull, false);
    for (int i = 0; i < 11; ++i) clearCombo(f.ChnlSensor[i]);
    for (int i = 0; i < 8; ++i) {
        clearText(f.txtAQ[i]);
        tryStep([&] { f.txtAQ_Set[i].setText("10"); });
    }
    for (int i = 0; i < 4; ++i) tryStep([&] { f.shpDI[i].setFillColor(ui::colors::ButtonFace); });
    enable(f.opSingle, false);
    enable(f.opUnion, false);
    for (int i = 0; i < 11; ++i) enable(f.ChnlSensor[i], false);
    // Command buttons.
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.cmdClearCode, &f.cmdCheckLight, &f.cmdStopCheck,
                                                            &f.cmdFreshAI, &f.cmd_ReadAIWarning,
                                                            &f.cmd_WriteAIWarning, &f.Command3, &f.cmdSetZero,
                                                            &f.cmdSetFull, &f.cmdDO[0], &f.cmdDO[1]})
        enable(*w, false);
    for (int i = 0; i < 11; ++i) {
        auto& b = f.cmdChnlEnable[i];
        enable(b, false);
        tryStep([&] { b.setBackColor(ui::colors::ButtonFace); });
        tryStep([&] { b.setFontBold(false); });
        tryStep([&] { b.setCaption(""); });
    }
    for (int i = 0; i < 11; ++i) clearText(f.prjTxt[i]);
    for (int i = 0; i < 8; ++i) clearCombo(f.ComboType2[i]);
    for (int i = 0; i < 16; ++i) {
        clearText(f.txt_AQM[i]);
        clearText(f.txt_AQV[i]);
    }
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.bt_RunStop, &f.cmdSetAO, &f.cmdZFSave, &f.cmdZFCancel,
                                                            &f.cmdRight, &f.cmdLeft, &f.cmdEnter, &f.cmdWriteprj})
        enable(*w, false);
    // Lamps.
    for (int i = 0; i < 18; ++i) tryStep([&] { f.LightState[i].setBackColor(ui::colors::ScrollBar); });
    for (int i = 0; i < 8; ++i) {
        tryStep([&] { f.txtAQ_Set[i].setText("10"); });
        clearText(f.txt_AQjust[i]);
    }
    enable(f.bt_AQAdjust, false);
    for (int i = 0; i < 8; ++i) {
        tryStep([&] { f.ram_sap[i].setBackColor(ui::colors::White); });
        tryStep([&] { f.sapAI[i].setBackColor(ui::colors::White); });
    }
}

void Channels::clearChannelTable() {
    for (int i = 0; i <= 32; ++i) f_.ChnlDis[i].setText("");
    for (int i = 0; i < 4; ++i) f_.bt_WriteOrOut[i].setEnabled(false);
    f_.bt_ReadAQZeroFull.setEnabled(false);
}

void Channels::clearSettings() {
    for (int i = 0; i < 11; ++i) f_.ChnlSensor[i].setText("");
    for (int i = 0; i < 8; ++i) {
        f_.txtAQ[i].setText("");
        f_.txtAQ_Set[i].setText("10");
    }
    for (int i = 0; i < 4; ++i) f_.shpDI[i].setFillColor(ui::colors::ButtonFace);
    f_.cmdDO[0].setBackColor(ui::colors::ButtonFace);
    f_.cmdDO[1].setBackColor(ui::colors::ButtonFace);
}

void Channels::disableSettings() {
    f_.opSingle.setEnabled(false);
    f_.opUnion.setEnabled(false);
    for (int i = 0; i < 11; ++i) f_.ChnlSensor[i].setEnabled(false);
}

void Channels::disableCommands() {
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.cmdClearCode, &f_.cmdCheckLight, &f_.cmdStopCheck,
                                                            &f_.cmdFreshAI, &f_.cmd_ReadAIWarning,
                                                            &f_.cmd_WriteAIWarning, &f_.Command3, &f_.cmdSetZero,
                                                            &f_.cmdSetFull, &f_.cmdDO[0],
                                                            &f_.cmdDO[1]})
        w->setEnabled(false);
}

void Channels::clearChannelEnable() {
    for (int i = 0; i < 11; ++i) {
        auto& b = f_.cmdChnlEnable[i];
        b.setEnabled(false);
        b.setBackColor(ui::colors::ButtonFace);
        b.setFontBold(false);
        b.setCaption("");
    }
}

void Channels::clearAQViews() {
    for (int i = 0; i < 8; ++i) f_.ComboType2[i].setText("");
    for (int i = 0; i < 16; ++i) {
        f_.txt_AQM[i].setText("");
        f_.txt_AQV[i].setText("");
    }
}

void Channels::disableEditButtons() {
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.bt_RunStop, &f_.cmdSetAO, &f_.cmdZFSave,
                                                            &f_.cmdZFCancel, &f_.cmdRight, &f_.cmdLeft, &f_.cmdEnter})
        w->setEnabled(false);
}

void Channels::whiteLamps() {
    for (int i = 0; i < 8; ++i) {
        f_.ram_sap[i].setBackColor(ui::colors::White);
        f_.sapAI[i].setBackColor(ui::colors::White);
    }
}

// The zero/full edit mode marks its cell light blue; a device that is gone
// leaves no cell marked.
void Channels::restoreEditCell() {
    const ui::Color mark = ui::Color::palette(9);
    for (int j = 0; j <= 10; ++j) {
        for (int cell : {j + 11, j + 22}) {
            if (f_.ChnlDis[cell].backColor() == mark) {
                f_.ChnlDis[cell].setBackColor(ui::Color::palette(15));
                f_.ChnlDis[cell].setForeColor(ui::Color::palette(0));
                return;
            }
        }
    }
}

// What the channel controls showed of the device linked before.
void Channels::clearDeviceViews() {
    clearChannelTable();
    clearSettings();
    disableSettings();
    disableCommands();
    clearChannelEnable();
    for (int i = 0; i < 11; ++i) f_.prjTxt[i].setText("");
    clearAQViews();
}

void Channels::onDeviceChoosing() {
    f_.cmdReclock.setEnabled(true);
    for (int i = 0; i < 8; ++i) f_.txt_AQjust[i].setText("");
    clearDeviceViews();
    // The edit buttons; the run button keeps its state.
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.cmdSetAO, &f_.cmdZFSave, &f_.cmdZFCancel,
                                                            &f_.cmdRight, &f_.cmdLeft, &f_.cmdEnter, &f_.cmdWriteprj})
        w->setEnabled(false);
    whiteLamps();
    // The live readings of the device chosen before are gone too.
    for (int c = 0; c <= 32; ++c) f_.ChnlDis[c].setText("");
}

void Channels::onChosenDeviceSilent() {
    for (int i = 0; i < 8; ++i) f_.txt_AQjust[i].setText("");
    f_.txtAQ_Set[0].setText("10");
    f_.txtAQ_Set[1].setText("10");
    f_.bt_AQAdjust.setEnabled(false);
    clearDeviceViews();
    disableEditButtons();
    whiteLamps();
    f_.opSingle.setValue(false);
    restoreEditCell();
}

void Channels::onOnlyDeviceSilent() {
    for (int i = 0; i < 8; ++i) f_.txt_AQjust[i].setText("");
    for (int i = 0; i < 8; ++i) f_.txtAQ_Set[i].setText("10");
    clearChannelTable();
    for (int i = 0; i < 11; ++i) f_.prjTxt[i].setText("");
    clearAQViews();
    whiteLamps();
}

void Channels::onDeviceListEmpty() {
    disableSettings();
    disableCommands();
    for (int i = 0; i < 11; ++i) f_.cmdChnlEnable[i].setEnabled(false);
    disableEditButtons();
    whiteLamps();
    f_.opSingle.setValue(false);
    restoreEditCell();
}

// ===================================================================
// Rows
// ===================================================================

namespace {

// Reads of the user block.
JobRow netRead(std::int16_t job, const char* name, StatusText status, std::int32_t sub, std::int32_t waitMs,
               OffsetFrom offset = OffsetFrom::Row) {
    return link::netRow(job, name, status, common::OBJ_USER_BLOCK, sub, Send::Read, {}, waitMs, offset);
}

StatusText text(const char* t) { return StatusText::of(t); }
const StatusText none = StatusText::none();

// The receive watchdog back at its normal time after the RAM test, answered
// or not.
void watchdogToNormal(link::Engine& e) {
    auto& dog = e.panel().timMscon;
    dog.setEnabled(false);
    dog.setInterval(5000);
    dog.setEnabled(true);
}

}  // namespace

void registerChannels(link::Engine& e, Channels& c) {
    auto& sj = e.serialJobs();
    auto& nj = e.netJobs();
    constexpr auto Leave = PumpEffect::Leave;
    constexpr auto Resume = PumpEffect::Resume;
    constexpr auto PumpFirst = ReplyOrder::PumpTextDecode;
    constexpr auto PumpBeforeDecode = ReplyOrder::TextPumpDecode;

    // The AQ engineering values and the self-gain calibration take the
    // device long: the receive watchdog waits longer for them.
    e.setSerialSendWatchdog(10, 5000);
    e.setSerialSendWatchdog(11, 5000);
    e.setNetWriteWatchdog(10, 10000);
    e.setNetWriteWatchdog(11, 10000);

    // ---- serial job rows
    sj.add(serialRow(JOB_READ_ZERO, "JOB_READ_ZERO", none, 2, 7, 51, runs([&c] { c.GetZero(); }), 0));
    sj.add(serialRow(JOB_READ_FULL, "JOB_READ_FULL", none, 3, 7, 51, runs([&c] { c.GetFull(); }), 0));
    sj.add(serialRow(JOB_WRITE_SENSOR_TYPE, "JOB_WRITE_SENSOR_TYPE", text("正在写入传感器类型，请等待"), 5, 18, 18,
                  builds(c.procs, &ChannelProcedures::SetSensorType, "SetSensorType"), 5000));
    sj.add(serialRow(JOB_WRITE_ZERO, "JOB_WRITE_ZERO", text("正在写入零点数据，请等待"), 6, 51, 51, builds(c.procs, &ChannelProcedures::SetZero, "SetZero"),
                  5000));
    sj.add(serialRow(JOB_WRITE_FULL, "JOB_WRITE_FULL", text("正在写入满度数据，请等待"), 7, 51, 51, builds(c.procs, &ChannelProcedures::SetFull, "SetFull"),
                  5000));
    sj.add(serialRow(JOB_CIRCULAR_READ, "JOB_CIRCULAR_READ", text("读AD转换码"), 0, 7, 0, runs([&c] { c.ReadData(); }),
                  0));
    sj.add(serialRow(JOB_READ_PRJVAL, "JOB_READ_PRJVAL", text("读工程校准值"), 18, 7, 29, runs([&c] { c.GetPrjval(); }),
                  0));
    {
        // The request goes out before the status text; the mode is the
        // entry's argument.
        JobRow r = serialRow(JOB_WRITE_SELF_GAIN, "JOB_WRITE_SELF_GAIN", text("正在写入自增益校准值，请等待"), 11, 8,
                             14,
                             [&c](Job& j) {
                                 c.ExecuteSelfGain(static_cast<std::uint8_t>(j.arg));
                                 return true;
                             },
                             20000);
        r.statusLast = true;
        sj.add(std::move(r));
    }
    {
        JobRow r = serialRow(JOB_WRITE_PRJVAL, "JOB_WRITE_PRJVAL", text("写工程校准值"), 17, 29, 29,
                             runs([&c] { c.SetPrjval(); }), 1000);
        // A refused value took the job off the stack already.
        r.keepWhile = [&c] { return c.takePrjvalJobRemoved(); };
        sj.add(std::move(r));
    }
    sj.add(serialRow(JOB_READ_DIDO, "JOB_READ_DIDO", text("读DIDO"), 13, 7, 0, runs([&c] { c.ReadDIDO(); }), 0));
    {
        // The status text follows the request.
        JobRow r = serialRow(JOB_WRITE_DO, "JOB_WRITE_DO", text("正在写入DO数据，请等待"), 14, 8, 8,
                             builds(c.procs, &ChannelProcedures::WriteDo, "WriteDo"), 5000);
        r.statusLast = true;
        sj.add(std::move(r));
    }
    sj.add(serialRow(JOB_READ_CLOCK, "JOB_READ_CLOCK", text("正在读实时时钟"), 19, 7, 15, runs([&c] { c.ReadClock_S(); }),
                  2000));
    sj.add(serialRow(JOB_WRITE_CLOCK, "JOB_WRITE_CLOCK", text("正在写实时时钟"), 20, 15, 15, builds(c.procs, &ChannelProcedures::WriteClock_S, "WriteClock_S"),
                  2000));
    sj.add(serialRow(JOB_READ_LIGHT_STATE, "JOB_READ_LIGHT_STATE", text("正在读取小灯状态"), 23, 7, 25,
                  runs([&c] { c.GetLightState(); }), 2000));
    sj.add(serialRow(JOB_WRITE_LIGHT_STATE, "JOB_WRITE_LIGHT_STATE", text("正在写入小灯状态"), 24, 25, 25,
                  builds(c.procs, &ChannelProcedures::SetLightState, "SetLightState"), 2000));
    {
        // The RAM test runs long: its watchdog is stretched around the wait,
        // the bar shows that something happens, and the status text comes
        // last.
        JobRow r = serialRow(JOB_CHECK_RAM, "JOB_CHECK_RAM", text("正在测试扩展RAM"), 40, 7, 8, builds(c.procs, &ChannelProcedures::CheckRAM, "CheckRAM"), 8000);
        r.watchdog = {8000, true};
        r.statusLast = true;
        r.after = [&c](Job&) { mainwin::ProgressStart(c.shell(), 9, true); };
        r.alsoOnTimeout = [&e](std::int32_t) { watchdogToNormal(e); };
        sj.add(std::move(r));
    }
    sj.add(serialRow(JOB_CLEAR_CODE, "JOB_CLEAR_CODE", text("正在写停止下位机运行并清除下位机指令命令"), 43, 7, 7,
                  builds(c.procs, &ChannelProcedures::ClearCode, "ClearCode"), 3000));
    sj.add(serialRow(JOB_CHECK_LIGHT, "JOB_CHECK_LIGHT",
                  StatusText::byArg("正在写使能灯板自动检测功能", "正在写禁止灯板自动检测功能"), 44, 8, 8,
                  builds(c.procs, &ChannelProcedures::CheckLight, "CheckLight"), 2000));
    sj.add(serialRow(JOB_RUN_STOP, "JOB_RUN_STOP", text("正在启动下位机运行或停止状态"), 49, 8, 8, builds(c.procs, &ChannelProcedures::RunStop, "RunStop"),
                  3000));
    sj.add(serialRow(JOB_READ_AI_WARNING, "JOB_READ_AI_WARNING", text("正在刷新AI报警灯状态"), 50, 7, 40,
                  runs([&c] { c.ReadFreshAI(); }), 3000));
    sj.add(serialRow(JOB_WRITE_AI_WARNING, "JOB_WRITE_AI_WARNING", text("正在写AI报警上下限值"), 51, 39, 39,
                  runs([&c] { c.WriteAIWarning(); }), 3000));
    sj.add(serialRow(JOB_WRITE_COLD_CAL, "JOB_WRITE_COLD_CAL", text("正在写入冷端校准值"), 60, 9, 9,
                  [&c](Job& j) {
                      c.buildColdCalWrite(j.row);
                      return true;
                  },
                  1000));
    sj.add(serialRow(JOB_WRITE_LEI_CHECK, "JOB_WRITE_LEI_CHECK", text("正在写入内部AI工程校准值"), 61, 23, 7,
                  [&c](Job& j) {
                      c.buildLeiCheckWrite(j.row);
                      return true;
                  },
                  1000));
    sj.add(serialRow(JOB_READ_LEI_CHECK, "JOB_READ_LEI_CHECK", text("正在读取内部AI工程校准值"), 62, 7, 23, {}, 1000));
    sj.add(serialRow(JOB_READ_AI_MIX_ZEROFULL, "JOB_READ_AI_MIX_ZEROFULL", text("正在读取AI混合型零点满度值"), 89, 7, 267,
                  {}, 1000));
    sj.add(serialRow(JOB_WRITE_AI_MIX_ZEROFULL, "JOB_WRITE_AI_MIX_ZEROFULL", text("正在写入AI混合型零点满度值"), 90, 267,
                  267,
                  [&c](Job& j) {
                      c.buildMixWrite(j.row);
                      return true;
                  },
                  1000));

    // ---- serial reply rows
    e.addSerialReply(2, replyRow("读入零点数据", Leave, ReplyOrder::TextDecodePump, [&c](Reply&) { c.decodeZero(); }));
    e.addSerialReply(3, replyRow("读入满度数据", Leave, ReplyOrder::TextDecodePump, [&c](Reply&) { c.decodeFull(); }));
    e.addSerialReply(5, replyRow("设置传感器类型成功", Resume, ReplyOrder::DecodeTextPump,
                              [&c](Reply&) { c.decodeSensorEcho(); }));
    e.addSerialReply(6, replyRow("写零点数据成功", Resume));
    e.addSerialReply(7, replyRow("写入满度成功", Resume));
    // The poll's replies leave the pump alone, as on the network: a late one
    // must not end a pause or another job's wait.
    e.addSerialReply(8, replyRow("读A/D测量值成功", Leave, ReplyOrder::TextDecodePump, [&c](Reply&) { c.decodeAD(); }));
    e.addSerialReply(9, replyRow("读温度测量值成功", Leave, ReplyOrder::TextDecodePump,
                              [&c](Reply&) { c.decodeTemperatures(); }));
    // The calibration writes bring the watchdog back to its normal time.
    auto watchdogBack = [&e](Reply&) { e.panel().timMscon.setInterval(5000); };
    e.addSerialReply(11, replyRow("执行自增益校准成功", Resume, PumpBeforeDecode, watchdogBack));
    e.addSerialReply(12, replyRow("读电压测量值成功", Leave, ReplyOrder::TextDecodePump,
                               [&c](Reply&) { c.decodeVoltages(); }));
    e.addSerialReply(13, replyRow("读入AO/DI/DO数值", Leave, ReplyOrder::TextDecodePump, [&c](Reply&) { c.decodeDIDO(); }));
    // The echo chooses the text itself.
    e.addSerialReply(14, replyRow(nullptr, Resume, ReplyOrder::DecodeTextPump, [&c](Reply&) { c.decodeDOEcho(); }));
    e.addSerialReply(17, replyRow("置工程校准值成功", Resume));
    e.addSerialReply(18, replyRow("读工程校准值成功", Leave, ReplyOrder::TextDecodePump, [&c](Reply&) { c.decodePrjval(); }));
    e.addSerialReply(19, replyRow("读实时时钟成功", Resume, PumpFirst, [&c](Reply&) { c.decodeClock(false); }));
    e.addSerialReply(20, replyRow("写实时时钟成功", Resume, PumpFirst, [&c](Reply&) { c.decodeClock(true); }));
    e.addSerialReply(23, replyRow("读出小灯状态", Resume, ReplyOrder::TextDecodePump, [&c](Reply&) { c.decodeLamps(); }));
    e.addSerialReply(24, replyRow("写入小灯状态成功", Resume));
    e.addSerialReply(40, replyRow("读测试扩展RAM结束", Resume, PumpFirst, [&e, &c](Reply& r) {
                         watchdogToNormal(e);
                         decodes(c.procs, &ChannelProcedures::DistributeRAMCheck, "DistributeRAMCheck")(r);
                     }));
    e.addSerialReply(43, replyRow("写停止下位机运行并清空下位机程序命令成功", Resume));
    e.addSerialReply(44, replyRow("灯板自动检测通信成功", Resume, PumpFirst, [&e](Reply&) { e.state().JobArg = 0; }));
    e.addSerialReply(49, replyRow("启动成功", Resume, PumpFirst, [&c](Reply&) { c.decodeRunStopEcho(); }));
    e.addSerialReply(50, replyRow("读取AI通道报警灯成功", Resume, PumpFirst, [&c](Reply&) { c.DistributeAIWarning(); }));
    e.addSerialReply(51, replyRow("写入AI通道报警值成功", Resume));
    e.addSerialReply(60, replyRow("写入冷端校准成功", Resume));
    e.addSerialReply(61, replyRow("写入内部工程校准值成功", Resume));
    e.addSerialReply(62, replyRow("读取内部工程校准值成功", Resume, ReplyOrder::TextDecodePump,
                               [&c](Reply&) { c.decodeLeiCheck(); }));
    e.addSerialReply(89, replyRow("读AI混合型零点满度值成功", Resume, ReplyOrder::TextDecodePump,
                               decodes(c.procs, &ChannelProcedures::DistributeAIMixZeroFull, "DistributeAIMixZeroFull")));
    e.addSerialReply(90, replyRow("写AI混合型零点满度值成功", Resume));

    // ---- network job rows
    constexpr auto Store = Send::StoreThenWrite;
    constexpr auto Builder = Send::Builder;
    constexpr auto U = common::OBJ_USER_BLOCK;
    nj.add(netRead(NET_JOB_READ_ZERO, "JOB_READ_ZERO", none, 2, 0));
    nj.add(netRead(NET_JOB_READ_FULL, "JOB_READ_FULL", none, 3, 0));
    nj.add(netRow(NET_JOB_WRITE_SENSOR_TYPE, "JOB_WRITE_SENSOR_TYPE", text("正在写入传感器类型，请等待"), U, 5, Store,
                    stores(c.procs, &ChannelProcedures::StoreSensortype, "StoreSensortype"), 5000));
    nj.add(netRow(NET_JOB_WRITE_ZERO, "JOB_WRITE_ZERO", text("正在写入零点数据，请等待"), U, 6, Store,
                    stores(c.procs, &ChannelProcedures::StoreZeroPoint, "StoreZeroPoint"), 5000));
    nj.add(netRow(NET_JOB_WRITE_FULL, "JOB_WRITE_FULL", text("正在写入满度数据，请等待"), U, 7, Store,
                    stores(c.procs, &ChannelProcedures::StoreFullPoint, "StoreFullPoint"), 5000));
    nj.add(netRead(NET_JOB_READ_PRJVAL, "JOB_READ_PRJVAL", text("读工程校准值"), 4, 0));
    {
        JobRow r = netRow(NET_JOB_WRITE_PRJVAL, "JOB_WRITE_PRJVAL", text("写工程校准值"), U, 8, Builder,
                          runs([&c] { c.StorPrj(); }), 1000);
        r.keepWhile = [&c] { return c.takePrjvalJobRemoved(); };
        nj.add(std::move(r));
    }
    {
        JobRow r = netRow(NET_JOB_WRITE_SELF_GAIN, "JOB_WRITE_SELF_GAIN", text("正在写入自增益校准值，请等待"), U, 11,
                          Store, [&c](Job& j) { return c.StoreSelfGain(static_cast<std::uint8_t>(j.arg)); }, 20000);
        r.statusLast = true;
        nj.add(std::move(r));
    }
    nj.add(netRead(NET_JOB_READ_CLOCK, "JOB_READ_CLOCK", text("读实时时钟"), 5, 0));
    nj.add(netRead(NET_JOB_READ_DIDO, "JOB_READ_DIDO", none, 13, 0));
    {
        JobRow r = netRow(NET_JOB_WRITE_DO, "JOB_WRITE_DO", text("正在写入DO数据，请等待"), U, 14, Store,
                          stores(c.procs, &ChannelProcedures::StoreDOstate, "StoreDOstate"), 5000);
        r.statusLast = true;
        nj.add(std::move(r));
    }
    nj.add(netRow(NET_JOB_WRITE_CLOCK, "JOB_WRITE_CLOCK", text("写实时时钟"), U, 9, Builder,
                    builds(c.procs, &ChannelProcedures::WriteClock_E, "WriteClock_E"), 0));
    nj.add(netRead(NET_JOB_READ_LIGHT_STATE, "JOB_READ_LIGHT_STATE", none, 10, 0));
    nj.add(netRow(NET_JOB_WRITE_LIGHT_STATE, "JOB_WRITE_LIGHT_STATE", text("正在写小灯状态"), U, 12, Store,
                    stores(c.procs, &ChannelProcedures::StoreLightState, "StoreLightState"), 0));
    {
        // The RAM test: the watchdog stretched around the wait and the bar
        // started after the request.
        JobRow r = netRead(NET_JOB_CHECK_RAM, "JOB_CHECK_RAM", text("正在测试扩展RAM"), 18, 8000);
        r.watchdog = {8000, true};
        r.after = [&c](Job&) { mainwin::ProgressStart(c.shell(), 9, true); };
        r.alsoOnTimeout = [&e](std::int32_t) { watchdogToNormal(e); };
        nj.add(std::move(r));
    }
    nj.add(netRow(NET_JOB_CLEAR_CODE, "JOB_CLEAR_CODE", text("正在写停止下位机指令运行并清除指令命令"), U, 22, Builder,
                    builds(c.procs, &ChannelProcedures::ClearCode, "ClearCode"), 3000));
    nj.add(netRow(NET_JOB_CHECK_LIGHT, "JOB_CHECK_LIGHT",
                    StatusText::byArg("正在写使能灯板自动检测功能", "正在写禁止灯板自动检测功能"), U, 23, Builder,
                    builds(c.procs, &ChannelProcedures::CheckLight, "CheckLight"), 2000, OffsetFrom::Entry));
    // Jobs 49, 50 and 51: their pushers set no offset either.
    nj.add(netRow(NET_JOB_RUN_STOP, "JOB_RUN_STOP", text("正在启动下位机运行或停止状态"), U, 25, Builder,
                    builds(c.procs, &ChannelProcedures::RunStop, "RunStop"), 3000));
    nj.add(netRead(NET_JOB_READ_AI_WARNING, "JOB_READ_AI_WARNING", text("正在刷新AI报警灯状态"), 20, 3000));
    nj.add(netRow(NET_JOB_WRITE_AI_WARNING, "JOB_WRITE_AI_WARNING", text("正在写AI上下限报警值"), U, 26, Builder,
                    runs([&c] { c.WriteAIWarning(); }), 3000));
    {
        JobRow r = netRead(NET_JOB_READ_WEEKDAY, "JOB_READ_WEEKDAY", text("正在读实时时钟星期"), 0, 3000);
        r.object = common::OBJ_SM_AREA;
        nj.add(std::move(r));
    }
    nj.add(netRow(NET_JOB_WRITE_WEEKDAY, "JOB_WRITE_WEEKDAY", text("正在写实时时钟星期"), common::OBJ_SM_AREA, 59,
                    Builder, builds(c.procs, &ChannelProcedures::WriteWeekDay_E, "WriteWeekDay_E"), 5000));
    {
        // The idle poll sets its own request and brings the pump back to
        // its normal interval, which ends the short intervals of a download.
        JobRow r;
        r.job = NET_JOB_CIRCULAR_READ;
        r.name = "JOB_CIRCULAR_READ";
        r.object = common::OBJ_USER_BLOCK;
        r.offsetFrom = OffsetFrom::Builder;
        r.send = Send::Builder;
        r.build = runs([&c] { c.CircularRead(); });
        r.pollIntervalFirst = true;
        nj.add(std::move(r));
    }
    nj.add(netRow(NET_JOB_WRITE_LEI_CHECK, "JOB_WRITE_LEI_CHECK", text("正在写入内部AI参数校准值"), U, 27, Builder,
                    runs([&c] { c.buildNetLeiCheckWrite(); }), 1000));
    nj.add(netRead(NET_JOB_READ_LEI_CHECK, "JOB_READ_LEI_CHECK", text("正在读取内部AI参数校准值"), 21, 1000));

    // ---- network read replies
    e.addNetReadReply(U, 2, replyRow("读零点数据成功", Leave, ReplyOrder::TextDecodePump,
                                  [&c](Reply&) { c.DistributeZero(); }));
    e.addNetReadReply(U, 3, replyRow("读满度数据成功", Leave, ReplyOrder::TextDecodePump,
                                  [&c](Reply&) { c.DistributeFull(); }));
    e.addNetReadReply(U, 4, replyRow("读工程校准值成功", Leave, ReplyOrder::TextDecodePump,
                                  [&c](Reply&) { c.DistriPrj(); }));
    {
        ReplyRow r = replyRow("读实时时钟成功", Leave, ReplyOrder::TextDecodePump, [&c](Reply&) { c.decodeNetClock(); });
        r.before = [&c](Reply&) {
            auto& f = c.panel();
            f.clkDate.setEnabled(true);
            f.clkTime.setEnabled(true);
            f.cmdWrclock.setEnabled(true);
            f.cmdReclock.setEnabled(true);
            f.cmdNowclock.setEnabled(true);
        };
        e.addNetReadReply(U, 5, std::move(r));
    }
    e.addNetReadReply(U, 8, replyRow("读A/D值成功", Leave, ReplyOrder::TextDecodePump,
                                  [&c](Reply&) { c.DistributeADMeas(); }));
    e.addNetReadReply(U, 9, replyRow("读温度值成功", Leave, ReplyOrder::TextDecodePump,
                                  [&c](Reply&) { c.DistributeTemMeas(); }));
    e.addNetReadReply(U, 10, replyRow("读小灯状态成功", Leave, ReplyOrder::TextDecodePump,
                                   [&c](Reply&) { c.DistributeLightState(); }));
    e.addNetReadReply(U, 12, replyRow("读电压值成功", Leave, ReplyOrder::TextDecodePump,
                                   [&c](Reply&) { c.DistributeVoltMeas(); }));
    e.addNetReadReply(U, 13, replyRow("读AO/DI/DO值成功", Leave, ReplyOrder::TextDecodePump,
                                   [&c](Reply&) { c.DistributeDIDO(); }));
    e.addNetReadReply(U, 18, replyRow("测试RAM结束", Resume, ReplyOrder::TextDecodePump, [&e, &c](Reply& r) {
                          trapped(c.log(), c.procs, &ChannelProcedures::DistributeRAMCheck, "DistributeRAMCheck")(r);
                          watchdogToNormal(e);
                      }));
    e.addNetReadReply(U, 20, replyRow("读AI上下限报警状态成功", Resume, ReplyOrder::TextDecodePump,
                                   [&c](Reply&) { c.DistributeAIWarning(); }));
    e.addNetReadReply(U, 21, replyRow("读内部AI校准值成功", Resume, ReplyOrder::TextDecodePump,
                                   [&c](Reply&) { c.decodeNetLeiCheck(); }));
    // Object 107 at offset 0: the clock's week day.
    e.addNetReadReplyAtOffset(common::OBJ_SM_AREA, 0, replyRow(nullptr, Resume, ReplyOrder::TextDecodePump,
                                                            [&c](Reply&) { c.decodeWeekDay(); }));

    // ---- network write replies
    {
        // New sensor types change the system information: it is read back,
        // unless a system-information write still waits on the stack. That
        // write sends the window's boxes, and the read-back would first put
        // the device's old values into them: the engineer's edits would be
        // lost and the write reported as done.
        ReplyRow r = replyRow("写传感器类型成功", Resume);
        r.then = [&e](Reply&) {
            const auto& ch = e.state().MainChannel;
            for (int i = 1; i <= ch.JobTop && i <= link::kJobStackLast; ++i)
                if (ch.JobStack[static_cast<std::size_t>(i)] == mainwin::NET_JOB_WRITE_SYSINFO) return;
            e.push(mainwin::NET_JOB_READ_SYSINFO);
        };
        e.addNetWriteReply(U, 5, std::move(r));
    }
    e.addNetWriteReply(U, 6, replyRow("写零点数据成功", Resume));
    e.addNetWriteReply(U, 7, replyRow("写满度数据成功", Resume));
    e.addNetWriteReply(U, 8, replyRow("写工程校准值成功", Resume));
    e.addNetWriteReply(U, 9, replyRow("写实时时钟成功", Resume));
    e.addNetWriteReply(U, 11, replyRow("写自增益校准成功", Resume));
    e.addNetWriteReply(U, 12, replyRow("写小灯成功", Resume));
    e.addNetWriteReply(U, 14, replyRow("写DO值成功", Resume));
    e.addNetWriteReply(U, 15, replyRow("写零点满度成功", Resume));
    e.addNetWriteReply(U, 22, replyRow("写停止下位机运行并清除下位机命令成功", Resume, ReplyOrder::TextDecodePump,
                                    [&e](Reply& r) {
                                        if (r.ownsWait()) e.panel().Timer1.setInterval(e.state().PollInterval);
                                    }));
    e.addNetWriteReply(U, 23, replyRow("灯板检测通信成功", Resume, PumpBeforeDecode,
                                    [&e](Reply&) { e.state().JobArg = 0; }));
    e.addNetWriteReply(U, 25, replyRow("启动成功", Resume, ReplyOrder::TextDecodePump,
                                    [&c](Reply&) { c.decodeRunStopEcho(); }));
    e.addNetWriteReply(U, 26, replyRow("写AI报警值成功", Resume));
    e.addNetWriteReply(U, 27, replyRow("写内部AI校准值成功", Resume));
    e.addNetWriteReply(common::OBJ_SM_AREA, 59, replyRow(nullptr, Resume));

    registerDigitalIO(e, c);
    registerZeroFull(e, c);
    registerEditMode(e, c);
    registerSensors(e, c);
    c.wireCalibration();

    // ---- events
    // The RAM test button follows the link option; on the network option
    // it goes after the ZigBee page's test button, on the serial one before.
    e.events.linkChoosing.subscribe(
        [&c](int index) {
            if (index == 1) c.panel().bt_CheckRAM.setVisible(false);
        },
        2);
    e.events.linkChosen.subscribe(
        [&c](int index) {
            if (index == 0) c.panel().bt_CheckRAM.setVisible(true);
        },
        1);
    e.events.linkStarting.subscribe([&c](link::LinkKind kind) {
        auto& f = c.panel();
        if (kind != link::LinkKind::Serial) return;
        f.cmdReclock.setEnabled(true);
        for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.Command3, &f.cmdWriteprj, &f.Cmd_LeiCheck,
                                                                &f.cmdSetZero, &f.cmdSetFull, &f.cmdZFSave})
            w->setEnabled(false);
    });
    e.events.linkStarted.subscribe([&c](link::LinkKind kind) {
        if (kind == link::LinkKind::Serial) c.ResetAQTypes();
    });
    e.events.linkStopped.subscribe([&c](link::LinkKind) { c.onLinkStopped(); });
    e.events.deviceChoosing.subscribe([&c](const link::DeviceRecord&, const std::string&) { c.onDeviceChoosing(); });
    e.events.deviceChosen.subscribe([&c] { c.ResetAQTypes(); });
    e.events.deviceSilent.subscribe([&c](link::DeviceSilence s) {
        if (s == link::DeviceSilence::Chosen) c.onChosenDeviceSilent();
        else c.onOnlyDeviceSilent();
    });
    e.events.deviceListEmpty.subscribe([&c] { c.onDeviceListEmpty(); });
    // The system information of a device with a channel of the voltage or
    // current group is followed by the read of its mixed zero/full values.
    e.events.replyDecoded.subscribe([&c](const link::ReplyKey& k) {
        if (k.link != link::LinkKind::Serial || k.command != 1 || !c.engine().serialChosen()) return;
        if (common::anyVoltageCurrentChannel(c.main().SysInfo)) c.engine().push(JOB_READ_AI_MIX_ZEROFULL);
    });

    registerAqOutputs(e, c.aq());
    registerDeviceTools(c);
}

}  // namespace qmx::channels
