// The lamps, the RAM test, the clock and the device's program: their rows
// in both tables, their reply rows, their buttons and the date picker, and
// the RAM test button's part of the link choice.
#include <utility>

#include "channels/channel_rows.h"
#include "channels/channels.h"
#include "channels/jobs_port.h"
#include "channels/device_tools.h"
#include "common/device_constants.h"
#include "link/row_makers.h"

namespace qmx::channels {

using link::Job;
using link::JobRow;
using link::Operation;
using link::PumpEffect;
using link::Reply;
using link::ReplyOrder;
using link::ReplyRow;
using link::Send;
using link::StatusText;
using link::netRow;
using link::replyRow;
using link::serialRow;

using rows::decoded;
using rows::netRead;
using rows::netWrite;
using rows::text;

namespace {

// The receive watchdog back at its normal time after the RAM test, answered
// or not.
void watchdogToNormal(link::Engine& e) {
    // The watchdog is stopped, given its normal 5000 interval and started again; both RAM replies
    // and the RAM rows' timeouts call this.
    auto& dog = e.panel().timMscon;
    dog.setEnabled(false);
    dog.setInterval(5000);
    dog.setEnabled(true);
}

template <class Fn>
link::Builder builds(DeviceTools& t, Fn fn) {
    // Same builder wrapper as the AQ outputs use; the DeviceTools must outlive the rows that hold
    // it.
    return [&t, fn](Job& j) { return (t.*fn)(j); };
}

void registerClock(link::Engine& e, DeviceTools& t) {
    constexpr auto Leave = PumpEffect::Leave;
    constexpr auto Resume = PumpEffect::Resume;
    constexpr auto PumpFirst = ReplyOrder::PumpTextDecode;
    {
        // Only the network read reply enables the clock controls, in its before hook; the serial
        // reply decodes without touching them.
        ReplyRow net = decoded("读实时时钟成功", Leave, ReplyOrder::TextDecodePump,
                               [&t](common::ByteView p) { t.decodeNetClock(p); });
        net.before = [&t](Reply&) {
            auto& f = t.panel();
            f.clkDate.setEnabled(true);
            f.clkTime.setEnabled(true);
            f.cmdWrclock.setEnabled(true);
            f.cmdReclock.setEnabled(true);
            f.cmdNowclock.setEnabled(true);
        };
        // decodeClock serves both serial clock replies, false for this read and true for the
        // write's echo; the clock write below gives each table its own builder (WriteClock_S,
        // WriteClock_E), leaving the operation's build empty.
        e.add(Operation{
            .serial = serialRow(JOB_READ_CLOCK, "JOB_READ_CLOCK", text("正在读实时时钟"), 19, 7, 15, {}, 2000),
            .net = netRead(NET_JOB_READ_CLOCK, "JOB_READ_CLOCK", text("读实时时钟"), 5, 0),
            .build = {},
            .serialReply = decoded("读实时时钟成功", Resume, PumpFirst,
                                   [&t](common::ByteView p) { t.decodeClock(p, false); }),
            .netReply = std::move(net),
            .decode = {},
        });
    }
    // The serial write carries the week day in its block; the network one
    // has a job of its own for it.
    e.add(Operation{
        .serial = serialRow(JOB_WRITE_CLOCK, "JOB_WRITE_CLOCK", text("正在写实时时钟"), 20, 15, 15,
                            builds(t, &DeviceTools::WriteClock_S), 2000),
        .net = netWrite(NET_JOB_WRITE_CLOCK, "JOB_WRITE_CLOCK", text("写实时时钟"), 9, 0,
                        builds(t, &DeviceTools::WriteClock_E)),
        .build = {},
        .serialReply = decoded("写实时时钟成功", Resume, PumpFirst,
                               [&t](common::ByteView p) { t.decodeClock(p, true); }),
        .netReply = replyRow("写实时时钟成功", Resume),
        .decode = {},
    });
    {
        // The week-day rows exist in the network table alone and are pointed at OBJ_SM_AREA.
        JobRow r = netRead(NET_JOB_READ_WEEKDAY, "JOB_READ_WEEKDAY", text("正在读实时时钟星期"), 0, 3000);
        r.object = common::OBJ_SM_AREA;
        e.netJobs().add(std::move(r));
    }
    // The write row's object and 59 match the write reply registered below.
    e.netJobs().add(netRow(NET_JOB_WRITE_WEEKDAY, "JOB_WRITE_WEEKDAY", text("正在写实时时钟星期"), common::OBJ_SM_AREA,
                           59, Send::Write, builds(t, &DeviceTools::WriteWeekDay_E), 5000));
    // Object 107 at offset 0: the clock's week day (common::readsKeyedByOffset:
    // the retained area of the parameter pages is read from the same object
    // at 256).
    e.addNetReadReplyAtOffset(common::OBJ_SM_AREA, 0, decoded(nullptr, Resume, ReplyOrder::TextDecodePump,
                                                              [&t](common::ByteView p) { t.decodeWeekDay(p); }));
    // Neither week-day reply passes a text (nullptr).
    e.addNetWriteReply(common::OBJ_SM_AREA, 59, replyRow(nullptr, Resume));

    auto& f = t.panel();
    // The read, write and now buttons each call their DeviceTools handler; a date change goes to
    // clkDate_Change.
    f.cmdReclock.onClick = [&t] { t.cmdReclock_Click(); };
    f.cmdWrclock.onClick = [&t] { t.cmdWrclock_Click(); };
    f.cmdNowclock.onClick = [&t] { t.cmdNowclock_Click(); };
    f.clkDate.onChange = [&t] { t.clkDate_Change(); };
}

void registerLamps(link::Engine& e, DeviceTools& t) {
    constexpr auto Leave = PumpEffect::Leave;
    constexpr auto Resume = PumpEffect::Resume;
    constexpr auto PumpFirst = ReplyOrder::PumpTextDecode;
    constexpr auto PumpBeforeDecode = ReplyOrder::TextPumpDecode;
    // The check job's status text follows the entry's argument (1 on, 0 off), and both of its
    // successful replies set JobArg back to 0.
    const StatusText checking = StatusText::byArg("正在写使能灯板自动检测功能", "正在写禁止灯板自动检测功能");
    // The two tables decode the lamp read with different methods, decodeLamps on serial and
    // DistributeLightState on the network, and only the serial read resumes the pump.
    e.add(Operation{
        .serial = serialRow(JOB_READ_LIGHT_STATE, "JOB_READ_LIGHT_STATE", text("正在读取小灯状态"), 23, 7, 25, {}, 2000),
        .net = netRead(NET_JOB_READ_LIGHT_STATE, "JOB_READ_LIGHT_STATE", StatusText::none(), 10, 0),
        .build = {},
        .serialReply = decoded("读出小灯状态", Resume, ReplyOrder::TextDecodePump,
                               [&t](common::ByteView p) { t.decodeLamps(p); }),
        .netReply = decoded("读小灯状态成功", Leave, ReplyOrder::TextDecodePump,
                            [&t](common::ByteView p) { t.DistributeLightState(p); }),
        .decode = {},
    });
    e.add(Operation{
        .serial = serialRow(JOB_WRITE_LIGHT_STATE, "JOB_WRITE_LIGHT_STATE", text("正在写入小灯状态"), 24, 25, 25, {}, 2000),
        .net = netWrite(NET_JOB_WRITE_LIGHT_STATE, "JOB_WRITE_LIGHT_STATE", text("正在写小灯状态"), 12, 0),
        .build = builds(t, &DeviceTools::SetLightState),
        .serialReply = replyRow("写入小灯状态成功", Resume),
        .netReply = replyRow("写小灯成功", Resume),
        .decode = {},
    });
    // The entry's argument is the byte sent, and the network offset too.
    e.add(Operation{
        .serial = serialRow(JOB_CHECK_LIGHT, "JOB_CHECK_LIGHT", checking, 44, 8, 8, {}, 2000),
        .net = netWrite(NET_JOB_CHECK_LIGHT, "JOB_CHECK_LIGHT", checking, 23, 2000, {}, link::OffsetFrom::Entry),
        .build = builds(t, &DeviceTools::CheckLight),
        .serialReply = replyRow("灯板自动检测通信成功", Resume, PumpFirst, [&e](Reply&) { e.state().JobArg = 0; }),
        .netReply = replyRow("灯板检测通信成功", Resume, PumpBeforeDecode, [&e](Reply&) { e.state().JobArg = 0; }),
        .decode = {},
    });

    auto& f = t.panel();
    // wire passes each lamp button's index to LightState_Click.
    f.LightState.wire(&ui::CommandButton::onClick, [&t](int i) { t.LightState_Click(i); });
    f.cmdCheckLight.onClick = [&t] { t.cmdCheckLight_Click(); };
    f.cmdStopCheck.onClick = [&t] { t.cmdStopCheck_Click(); };
}

void registerRamTest(link::Engine& e, DeviceTools& t, mainwin::ProgressPort& progress) {
    constexpr auto Resume = PumpEffect::Resume;
    // Built step by step so the shared watchdog, after and timeout hooks can be set on both rows
    // in one loop.
    Operation test;
    // The RAM test runs long: its watchdog is stretched around the wait and
    // the bar shows that something happens; on the serial link the status
    // text comes last.
    test.serial = serialRow(JOB_CHECK_RAM, "JOB_CHECK_RAM", text("正在测试扩展RAM"), 40, 7, 8, {}, 8000);
    // Only the serial row sets statusLast; the network row does not.
    test.serial.statusLast = true;
    test.net = netRead(NET_JOB_CHECK_RAM, "JOB_CHECK_RAM", text("正在测试扩展RAM"), 18, 8000);
    for (JobRow* r : {&test.serial, &test.net}) {
        // Each RAM row stretches its watchdog to 8000; the progress bar starts after the request
        // goes out, and a timeout puts the watchdog back just as an answer does.
        r->watchdog = {8000, true};
        r->after = [&progress](Job&) { progress.start(9, true); };
        r->alsoOnTimeout = [&e](std::int32_t) { watchdogToNormal(e); };
    }
    // The serial reply restores the watchdog before decoding; the network one decodes first
    // through common::guarded, with the tools' log and a label, then restores it.
    test.serialReply = replyRow("读测试扩展RAM结束", Resume, ReplyOrder::PumpTextDecode, [&e, &t](Reply& r) {
        watchdogToNormal(e);
        t.DistributeRAMCheck(r.payload());
    });
    test.netReply = replyRow("测试RAM结束", Resume, ReplyOrder::TextDecodePump, [&e, &t](Reply& r) {
        common::guarded(t.log(), "DistributeRAMCheck(Form1)", [&] { t.DistributeRAMCheck(r.payload()); });
        watchdogToNormal(e);
    });
    e.add(std::move(test));

    // The RAM test button is wired once; the link-choice subscribers below only change whether it
    // is visible.
    t.panel().bt_CheckRAM.onClick = [&t] { t.bt_CheckRAM_Click(); };
    // The RAM test button follows the link option; on the network option
    // it goes after the ZigBee page's test button, on the serial one before.
    e.events.linkChoosing.subscribe(
        [&t](int index) {
            // Option 1 hides the button as soon as the choice starts; other options leave it alone
            // here.
            if (index == 1) t.panel().bt_CheckRAM.setVisible(false);
        },
        2);
    // Option 0 shows it again once the choice is done; the 2 above and the 1 here set where each
    // subscriber runs among the event's others.
    e.events.linkChosen.subscribe(
        [&t](int index) {
            if (index == 0) t.panel().bt_CheckRAM.setVisible(true);
        },
        1);
}

void registerProgram(link::Engine& e, DeviceTools& t) {
    constexpr auto Resume = PumpEffect::Resume;
    // runStop is shared by both run/stop rows, whose replies decode the echo the same way and
    // differ only in step order.
    const StatusText runStop = text("正在启动下位机运行或停止状态");
    // Each table has its own status text for the clear job.
    e.add(Operation{
        .serial = serialRow(JOB_CLEAR_CODE, "JOB_CLEAR_CODE", text("正在写停止下位机运行并清除下位机指令命令"), 43, 7, 7,
                            {}, 3000),
        .net = netWrite(NET_JOB_CLEAR_CODE, "JOB_CLEAR_CODE", text("正在写停止下位机指令运行并清除指令命令"), 22, 3000),
        .build = builds(t, &DeviceTools::ClearCode),
        .serialReply = replyRow("写停止下位机运行并清空下位机程序命令成功", Resume),
        .netReply = replyRow("写停止下位机运行并清除下位机命令成功", Resume, ReplyOrder::TextDecodePump,
                             [&e](Reply& r) {
                                 // Only a reply that owns the current wait sets Timer1 back to the
                                 // poll interval from the engine state.
                                 if (r.ownsWait()) e.panel().Timer1.setInterval(e.state().PollInterval);
                             }),
        .decode = {},
    });
    // Job 49: its pusher sets no offset either.
    e.add(Operation{
        .serial = serialRow(JOB_RUN_STOP, "JOB_RUN_STOP", runStop, 49, 8, 8, {}, 3000),
        .net = netWrite(NET_JOB_RUN_STOP, "JOB_RUN_STOP", runStop, 25, 3000),
        .build = builds(t, &DeviceTools::RunStop),
        .serialReply = replyRow("启动成功", Resume, ReplyOrder::PumpTextDecode, [&t](Reply&) { t.decodeRunStopEcho(); }),
        .netReply = replyRow("启动成功", Resume, ReplyOrder::TextDecodePump, [&t](Reply&) { t.decodeRunStopEcho(); }),
        .decode = {},
    });

    t.panel().bt_RunStop.onClick = [&t] { t.bt_RunStop_Click(); };
    t.panel().cmdClearCode.onClick = [&t] { t.cmdClearCode_Click(); };
}

}  // namespace

void registerDeviceTools(link::Engine& e, DeviceTools& t, mainwin::ProgressPort& progress) {
    // Clock, lamps, RAM test, program: the tables key rows by number, so only the RAM test's event
    // subscriptions depend on this order.
    registerClock(e, t);
    registerLamps(e, t);
    registerRamTest(e, t, progress);
    registerProgram(e, t);
}

}  // namespace qmx::channels
