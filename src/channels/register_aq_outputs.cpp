// The analog outputs' rows in both tables, their reply rows, their buttons
// and their part of the link's start.
#include <utility>

#include "channels/aq_outputs.h"
#include "channels/jobs_port.h"
#include "common/device_constants.h"
#include "link/row_makers.h"

namespace qmx::channels {

using link::Job;
using link::JobRow;
using link::PumpEffect;
using link::Reply;
using link::ReplyOrder;
using link::Send;
using link::StatusText;
using link::netRow;
using link::replyRow;
using link::runs;
using link::serialRow;

namespace {

// The request shown after it went out, as the AQ jobs do.
JobRow statusAfter(JobRow r) {
    r.statusLast = true;
    return r;
}

}  // namespace

void registerAqOutputs(link::Engine& e, AqOutputs& a) {
    auto& sj = e.serialJobs();
    auto& nj = e.netJobs();
    constexpr auto U = common::OBJ_USER_BLOCK;
    constexpr auto Leave = PumpEffect::Leave;
    constexpr auto Resume = PumpEffect::Resume;
    constexpr auto PumpFirst = ReplyOrder::PumpTextDecode;
    constexpr auto PumpBeforeDecode = ReplyOrder::TextPumpDecode;
    const StatusText readingZeroFull = StatusText::of("正在读AQ零点满度信息");
    const StatusText zeroFull = StatusText::of("输出或写入AQ零点满度信息");
    const StatusText writingPrjval = StatusText::of("正在写入AQ工程校准值");
    const StatusText writingAO = StatusText::of("正在写入AO数据，请等待");
    const StatusText readingKinds = StatusText::of("正在读AQ通道类型");
    const StatusText writingKinds = StatusText::of("正在写AQ通道类型");
    const StatusText readingDQ = StatusText::of("正在读AQ转DQ状态");
    const StatusText writingDQ = StatusText::of("正在写AQ转DQ状态信息");
    // A lost reply leaves no flag behind: the pair's flag and the skipped
    // view refresh end with the wait, answered or not.
    auto pairFlagEnds = [&a](std::int32_t) { a.zeroFullWriteEnded(); };
    auto skipEnds = [&a](std::int32_t) { a.kindWriteLost(); };
    auto writeOrOut = [&a](Job& j) {
        a.WriteOrOutAQ(j.arg);
        return true;
    };

    // The AQ engineering values take the device long: the receive watchdog
    // waits longer for them.
    e.setSerialSendWatchdog(10, 5000);
    e.setNetWriteWatchdog(10, 10000);

    // ---- serial job rows
    sj.add(statusAfter(serialRow(JOB_WRITE_AQ_PRJVAL, "JOB_WRITE_AQ_PRJVAL", writingPrjval, 10, 23, 23,
                                 runs([&a] { a.SetAQPrjval(); }), 2000)));
    sj.add(statusAfter(serialRow(JOB_WRITE_AO, "JOB_WRITE_AO", writingAO, 16, 23, 23, runs([&a] { a.WriteAO(); }),
                                 5000)));
    {
        JobRow r = statusAfter(serialRow(JOB_WRITE_OR_OUT_AQ_ZEROFULL, "JOB_WRITE_OR_OUT_AQ_ZEROFULL", zeroFull, 34,
                                         40, 40, writeOrOut, 2000));
        r.alsoOnTimeout = pairFlagEnds;
        sj.add(std::move(r));
    }
    sj.add(statusAfter(serialRow(JOB_READ_AQ_ZEROFULL, "JOB_READ_AQ_ZEROFULL", readingZeroFull, 35, 7, 71,
                                 runs([&a] { a.GetAQZeroFull(); }), 1000)));
    {
        JobRow r = statusAfter(serialRow(JOB_WRITE_AQ_TYPE, "JOB_WRITE_AQ_TYPE", writingKinds, 38, 15, 15,
                                         runs([&a] { a.SetAQType(); }), 5000));
        r.alsoOnTimeout = skipEnds;
        sj.add(std::move(r));
    }
    sj.add(statusAfter(
        serialRow(JOB_READ_AQ_TYPE, "JOB_READ_AQ_TYPE", readingKinds, 39, 7, 15, runs([&a] { a.GetAQType(); }), 1000)));
    sj.add(statusAfter(
        serialRow(JOB_WRITE_AQDQ, "JOB_WRITE_AQDQ", writingDQ, 41, 8, 8, runs([&a] { a.WriteAQDQ(); }), 4000)));
    sj.add(statusAfter(
        serialRow(JOB_READ_AQDQ, "JOB_READ_AQDQ", readingDQ, 42, 7, 8, runs([&a] { a.GetAQDQ(); }), 2000)));

    // ---- serial reply rows
    e.addSerialReply(10, replyRow("写AQ工程校准值成功", Resume, PumpBeforeDecode,
                                  [&e](Reply&) { e.panel().timMscon.setInterval(5000); }));
    e.addSerialReply(16, replyRow("设置AQ通道工程校准值成功", Resume));
    e.addSerialReply(34, replyRow("写AQ零点满度成功", Resume, PumpFirst, [&a](Reply&) { a.zeroFullWriteEnded(); }));
    e.addSerialReply(35, replyRow("读AQ零点满度成功", Resume, PumpFirst, [&a](Reply&) { a.DistributeAQZeroFullInfo(); }));
    e.addSerialReply(38, replyRow("写AQ通道类型成功", Resume, PumpBeforeDecode, [&a](Reply&) { a.kindWriteAnswered(); }));
    e.addSerialReply(39, replyRow("读AQ通道类型成功", Resume, PumpFirst, [&a](Reply&) { a.DistributeAQChnlType(); }));
    e.addSerialReply(41, replyRow("写AQ转DQ状态成功", Resume, PumpFirst, [&a](Reply&) { a.colourDQButtons(); }));
    e.addSerialReply(42, replyRow("读取AQ转DQ状态成功", Resume, PumpFirst, [&a](Reply&) { a.DistributeAQDQ(); }));

    // ---- network job rows
    nj.add(netRow(NET_JOB_WRITE_AQ_PRJVAL, "JOB_WRITE_AQ_PRJVAL", writingPrjval, U, 10, Send::Builder,
                  runs([&a] { a.StorAQPrj(); }), 2000));
    nj.add(netRow(NET_JOB_READ_AQ_ZEROFULL, "JOB_READ_AQ_ZEROFULL", StatusText::of("读取AQ零点满度信息"), U, 15,
                  Send::Read, {}, 0, link::OffsetFrom::Entry));
    nj.add(statusAfter(netRow(NET_JOB_WRITE_AO, "JOB_WRITE_AO", writingAO, U, 16, Send::Write,
                              [&a](Job&) { return a.StoreAO(); }, 5000)));
    {
        // The entry's argument is its request; the builder sets the offset
        // the request carries.
        JobRow r = netRow(NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, "JOB_WRITE_OR_OUT_AQ_ZEROFULL", zeroFull, U, 18,
                          Send::Builder, writeOrOut, 2000, link::OffsetFrom::Entry);
        r.alsoOnTimeout = pairFlagEnds;
        nj.add(std::move(r));
    }
    nj.add(statusAfter(netRow(NET_JOB_READ_AQ_TYPE, "JOB_READ_AQ_TYPE", readingKinds, U, 17, Send::Read, {}, 0)));
    {
        // Its pusher sets no offset: 0 rather than whatever JobArg holds.
        JobRow r = statusAfter(netRow(NET_JOB_WRITE_AQ_TYPE, "JOB_WRITE_AQ_TYPE", writingKinds, U, 20, Send::Builder,
                                      runs([&a] { a.SetAQType(); }), 5000));
        r.alsoOnTimeout = skipEnds;
        nj.add(std::move(r));
    }
    nj.add(statusAfter(netRow(NET_JOB_READ_AQDQ, "JOB_READ_AQDQ", readingDQ, U, 19, Send::Read, {}, 0)));
    nj.add(statusAfter(
        netRow(NET_JOB_WRITE_AQDQ, "JOB_WRITE_AQDQ", writingDQ, U, 21, Send::Builder, runs([&a] { a.WriteAQDQ(); }), 3000)));

    // ---- network reply rows
    e.addNetReadReply(U, 15, replyRow("读AQ零点满度信息成功", Leave, ReplyOrder::TextDecodePump,
                                      [&a](Reply&) { a.DistributeAQZeroFullInfo(); }));
    e.addNetReadReply(U, 17, replyRow("读AQ通道类型成功", Leave, ReplyOrder::TextDecodePump,
                                      [&a](Reply&) { a.DistributeAQChnlType(); }));
    e.addNetReadReply(U, 19, replyRow("读取AQ转DQ状态成功", Leave, ReplyOrder::TextDecodePump,
                                      [&a](Reply&) { a.DistributeAQDQ(); }));
    e.addNetWriteReply(U, 10, replyRow("写AQ工程校准值成功", Resume));
    e.addNetWriteReply(U, 16, replyRow("写AO值成功", Resume));
    e.addNetWriteReply(U, 18, replyRow("写AO值成功", Resume, ReplyOrder::TextDecodePump,
                                       [&a](Reply&) { a.zeroFullWriteEnded(); }));
    e.addNetWriteReply(U, 20, replyRow("写AQ通道类型成功", Resume, PumpBeforeDecode,
                                       [&a](Reply&) { a.kindWriteAnswered(); }));
    e.addNetWriteReply(U, 21, replyRow("写AQ转DQ状态成功", Resume, PumpBeforeDecode,
                                       [&a](Reply&) { a.colourDQButtons(); }));

    // ---- the buttons
    auto& f = a.panel();
    f.bt_ReadAQType.onClick = [&a] { a.bt_ReadAQType_Click(); };
    f.bt_WriteAQType.onClick = [&a] { a.bt_WriteAQType_Click(); };
    f.OpAqSingle.onClick = [&a] { a.OpAqSingle_Click(); };
    f.OpAqUnion.onClick = [&a] { a.OpAqUnion_Click(); };
    f.bt_FreshDQ.onClick = [&a] { a.bt_FreshDQ_Click(); };
    f.cmdDQ3.wire(&ui::CommandButton::onClick, [&a](int i) { a.cmdDQ3_Click(i); });
    f.bt_ReadAQZeroFull.onClick = [&a] { a.bt_ReadAQZeroFull_Click(); };
    f.bt_WriteOrOut.wire(&ui::CommandButton::onClick, [&a](int i) { a.bt_WriteOrOut_Click(i); });
    f.bt_AQAdjust.onClick = [&a] { a.bt_AQAdjust_Click(); };
    f.cmdSetAO.onClick = [&a] { a.cmdSetAO_Click(); };
    f.Cmd_AQ_Unit.onClick = [&a] { a.Cmd_AQ_Unit_Click(); };

    // ---- the link's start
    // Both kind options are offered and the kinds are edited one by one;
    // the option is chosen by itself, then takes the focus.
    e.events.linkStarting.subscribe([&a](link::LinkKind) {
        a.panel().OpAqSingle.setEnabled(true);
        a.panel().OpAqUnion.setEnabled(true);
        a.chooseSingleMode();
        a.panel().OpAqSingle.setFocus();
    });
    // The serial start reads the kinds before its read-back replaces the
    // stack (the read-back reads them too).
    e.events.linkStarted.subscribe([&a](link::LinkKind kind) {
        if (kind == link::LinkKind::Serial) a.bt_ReadAQType_Click();
    });
}

}  // namespace qmx::channels
