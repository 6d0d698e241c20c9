// The analog outputs' rows in both tables, their reply rows, their buttons
// and their part of the link's start.
#include <utility>

#include "channels/aq_outputs.h"
#include "channels/jobs_port.h"
#include "common/device_constants.h"
#include "channels/channel_rows.h"
#include "link/row_makers.h"

namespace qmx::channels {

using link::Job;
using link::JobRow;
using link::Operation;
using link::PumpEffect;
using link::Reply;
using link::ReplyOrder;
using link::StatusText;
using link::replyRow;
using link::serialRow;

using rows::decoded;
using rows::netRead;
using rows::netWrite;

namespace {

// The request shown after it went out, as the AQ jobs do.
JobRow statusAfter(JobRow r) {
    // Takes the row by value and returns the changed copy, so it can wrap a serialRow or netWrite
    // call inside an Operation initializer.
    r.statusLast = true;
    return r;
}

// Turns a member-function pointer into a Builder; the lambda keeps a reference to the AqOutputs,
// which must outlive the engine's rows.
template <class Fn>
link::Builder builds(AqOutputs& a, Fn fn) {
    return [&a, fn](Job& j) { return (a.*fn)(j); };
}

}  // namespace

void registerAqOutputs(link::Engine& e, AqOutputs& a) {
    // Going by the enum names, PumpFirst pumps, shows the text, then decodes; PumpBeforeDecode
    // shows the text, pumps, then decodes; InOrder shows the text, decodes, then pumps.
    constexpr auto Leave = PumpEffect::Leave;
    constexpr auto Resume = PumpEffect::Resume;
    constexpr auto PumpFirst = ReplyOrder::PumpTextDecode;
    constexpr auto PumpBeforeDecode = ReplyOrder::TextPumpDecode;
    constexpr auto InOrder = ReplyOrder::TextDecodePump;
    // Each status text is shared by the serial and network rows of one operation.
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
    // Both hooks ignore the number the timeout passes in.
    auto skipEnds = [&a](std::int32_t) { a.kindWriteLost(); };

    // The AQ engineering values take the device long: the receive watchdog
    // waits longer for them.
    e.setSerialSendWatchdog(10, 5000);
    e.setNetWriteWatchdog(10, 10000);

    // A serial success puts the receive watchdog back to 5000, the same interval the RAM test
    // restores afterwards; the network reply has no such step.
    e.add(Operation{
        .serial =
            statusAfter(serialRow(JOB_WRITE_AQ_PRJVAL, "JOB_WRITE_AQ_PRJVAL", writingPrjval, 10, 23, 23, {}, 2000)),
        .net = netWrite(NET_JOB_WRITE_AQ_PRJVAL, "JOB_WRITE_AQ_PRJVAL", writingPrjval, 10, 2000),
        .build = builds(a, &AqOutputs::SetAQPrjval),
        .serialReply = replyRow("写AQ工程校准值成功", Resume, PumpBeforeDecode,
                                [&e](Reply&) { e.panel().timMscon.setInterval(5000); }),
        .netReply = replyRow("写AQ工程校准值成功", Resume),
        .decode = {},
    });
    // Both AO rows show their status after the request went out, and each table answers with its
    // own success text.
    e.add(Operation{
        .serial = statusAfter(serialRow(JOB_WRITE_AO, "JOB_WRITE_AO", writingAO, 16, 23, 23, {}, 5000)),
        .net = statusAfter(netWrite(NET_JOB_WRITE_AO, "JOB_WRITE_AO", writingAO, 16, 5000)),
        .build = builds(a, &AqOutputs::WriteAO),
        .serialReply = replyRow("设置AQ通道工程校准值成功", Resume),
        .netReply = replyRow("写AO值成功", Resume),
        .decode = {},
    });
    {
        // The entry's argument is its request; the builder sets the offset
        // the network request carries.
        Operation op{
            .serial = statusAfter(serialRow(JOB_WRITE_OR_OUT_AQ_ZEROFULL, "JOB_WRITE_OR_OUT_AQ_ZEROFULL", zeroFull, 34,
                                            40, 40, {}, 2000)),
            .net = netWrite(NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, "JOB_WRITE_OR_OUT_AQ_ZEROFULL", zeroFull, 18, 2000, {},
                            link::OffsetFrom::Entry),
            .build = builds(a, &AqOutputs::WriteOrOutAQ),
            .serialReply = replyRow("写AQ零点满度成功", Resume, PumpFirst, [&a](Reply&) { a.zeroFullWriteEnded(); }),
            .netReply = replyRow("写AO值成功", Resume, InOrder, [&a](Reply&) { a.zeroFullWriteEnded(); }),
            .decode = {},
        };
        // The operation is built apart so both rows' timeout hooks can be set before it is moved
        // in; zeroFullWriteEnded then runs on the answer through the reply hooks and on a timeout
        // through these.
        op.serial.alsoOnTimeout = pairFlagEnds;
        op.net.alsoOnTimeout = pairFlagEnds;
        e.add(std::move(op));
    }
    // The serial read resumes the pump but the network read leaves it as it is; both hand the
    // payload to DistributeAQZeroFullInfo, and the network offset comes from the entry's argument.
    e.add(Operation{
        .serial = statusAfter(
            serialRow(JOB_READ_AQ_ZEROFULL, "JOB_READ_AQ_ZEROFULL", readingZeroFull, 35, 7, 71, {}, 1000)),
        .net = netRead(NET_JOB_READ_AQ_ZEROFULL, "JOB_READ_AQ_ZEROFULL", StatusText::of("读取AQ零点满度信息"), 15, 0,
                       link::OffsetFrom::Entry),
        .build = {},
        .serialReply = replyRow("读AQ零点满度成功", Resume, PumpFirst),
        .netReply = replyRow("读AQ零点满度信息成功", Leave, InOrder),
        .decode = [&a](Reply& r) { a.DistributeAQZeroFullInfo(r.payload()); },
    });
    {
        // The network write's pusher sets no offset: 0 rather than whatever
        // JobArg holds.
        Operation op{
            .serial =
                statusAfter(serialRow(JOB_WRITE_AQ_TYPE, "JOB_WRITE_AQ_TYPE", writingKinds, 38, 15, 15, {}, 5000)),
            .net = statusAfter(netWrite(NET_JOB_WRITE_AQ_TYPE, "JOB_WRITE_AQ_TYPE", writingKinds, 20, 5000)),
            .build = builds(a, &AqOutputs::SetAQType),
            .serialReply = replyRow("写AQ通道类型成功", Resume, PumpBeforeDecode),
            .netReply = replyRow("写AQ通道类型成功", Resume, PumpBeforeDecode),
            .decode = [&a](Reply&) { a.kindWriteAnswered(); },
        };
        // An answer on either table runs kindWriteAnswered through decode; a timeout on either
        // runs kindWriteLost instead.
        op.serial.alsoOnTimeout = skipEnds;
        op.net.alsoOnTimeout = skipEnds;
        e.add(std::move(op));
    }
    // Like the zero/full read, only the serial reply resumes the pump; both tables decode through
    // DistributeAQChnlType.
    e.add(Operation{
        .serial = statusAfter(serialRow(JOB_READ_AQ_TYPE, "JOB_READ_AQ_TYPE", readingKinds, 39, 7, 15, {}, 1000)),
        .net = statusAfter(netRead(NET_JOB_READ_AQ_TYPE, "JOB_READ_AQ_TYPE", readingKinds, 17, 0)),
        .build = {},
        .serialReply = replyRow("读AQ通道类型成功", Resume, PumpFirst),
        .netReply = replyRow("读AQ通道类型成功", Leave, InOrder),
        .decode = [&a](Reply& r) { a.DistributeAQChnlType(r.payload()); },
    });
    // The DQ buttons are recoloured from the decode step once either table answers the write.
    e.add(Operation{
        .serial = statusAfter(serialRow(JOB_WRITE_AQDQ, "JOB_WRITE_AQDQ", writingDQ, 41, 8, 8, {}, 4000)),
        .net = statusAfter(netWrite(NET_JOB_WRITE_AQDQ, "JOB_WRITE_AQDQ", writingDQ, 21, 3000)),
        .build = builds(a, &AqOutputs::WriteAQDQ),
        .serialReply = replyRow("写AQ转DQ状态成功", Resume, PumpFirst),
        .netReply = replyRow("写AQ转DQ状态成功", Resume, PumpBeforeDecode),
        .decode = [&a](Reply&) { a.colourDQButtons(); },
    });
    // The DQ read, too, resumes the pump on serial and leaves it on the network.
    e.add(Operation{
        .serial = statusAfter(serialRow(JOB_READ_AQDQ, "JOB_READ_AQDQ", readingDQ, 42, 7, 8, {}, 2000)),
        .net = statusAfter(netRead(NET_JOB_READ_AQDQ, "JOB_READ_AQDQ", readingDQ, 19, 0)),
        .build = {},
        .serialReply = replyRow("读取AQ转DQ状态成功", Resume, PumpFirst),
        .netReply = replyRow("读取AQ转DQ状态成功", Leave, InOrder),
        .decode = [&a](Reply& r) { a.DistributeAQDQ(r.payload()); },
    });

    // ---- the buttons
    auto& f = a.panel();
    f.bt_ReadAQType.onClick = [&a] { a.bt_ReadAQType_Click(); };
    f.bt_WriteAQType.onClick = [&a] { a.bt_WriteAQType_Click(); };
    f.OpAqSingle.onClick = [&a] { a.OpAqSingle_Click(); };
    f.OpAqUnion.onClick = [&a] { a.OpAqUnion_Click(); };
    f.bt_FreshDQ.onClick = [&a] { a.bt_FreshDQ_Click(); };
    // wire hands each button of the cmdDQ3 array its own index, so the handler knows which one was
    // pressed.
    f.cmdDQ3.wire(&ui::CommandButton::onClick, [&a](int i) { a.cmdDQ3_Click(i); });
    f.bt_ReadAQZeroFull.onClick = [&a] { a.bt_ReadAQZeroFull_Click(); };
    // The four write-or-output buttons pass their index 0 to 3 in the same way.
    f.bt_WriteOrOut.wire(&ui::CommandButton::onClick, [&a](int i) { a.bt_WriteOrOut_Click(i); });
    f.bt_AQAdjust.onClick = [&a] { a.bt_AQAdjust_Click(); };
    f.cmdSetAO.onClick = [&a] { a.cmdSetAO_Click(); };
    f.Cmd_AQ_Unit.onClick = [&a] { a.Cmd_AQ_Unit_Click(); };

    // ---- the link's start
    // Both kind options are offered and the kinds are edited one by one;
    // the option is chosen by itself, then takes the focus.
    e.events.linkStarting.subscribe([&a](link::LinkKind) {
        // Runs for both link kinds; registerChannels registers it after the channel resets, whose
        // serial-only linkStarting step has already run.
        a.panel().OpAqSingle.setEnabled(true);
        a.panel().OpAqUnion.setEnabled(true);
        a.chooseSingleMode();
        a.panel().OpAqSingle.setFocus();
    });
    // The serial start reads the kinds before its read-back replaces the
    // stack (the read-back reads them too).
    e.events.linkStarted.subscribe([&a](link::LinkKind kind) {
        // On a serial start the channel resets' subscriber has already called ResetAQTypes, so
        // this read follows it; a network start reads nothing here.
        if (kind == link::LinkKind::Serial) a.bt_ReadAQType_Click();
    });
}

}  // namespace qmx::channels
