// The analog inputs' zero and full values: the writes that take them from
// the channel table on both links, the grouping step that keeps one pair of
// values per sensor group, and the mixed-type block read on the serial link.
#include "channels/channel_rows.h"
#include "channels/channels.h"
#include "channels/jobs_port.h"
#include "common/numconv.h"
#include "common/refused_box.h"
#include "platform/failure.h"

namespace qmx::channels {

namespace {

constexpr int kZeroRow = 11;
constexpr int kFullRow = 22;

}  // namespace

bool isVoltageGroup(std::uint8_t code) { return code == 1 || code == 24; }
bool isCurrentGroup(std::uint8_t code) { return code == 2 || code == 25; }

void groupZero(ChannelsState& st, const common::SysInfoRecord& sysInfo, std::size_t i) {
    const auto code = sysInfo.SensorCode[i];
    if (isVoltageGroup(code)) st.VZero[i] = st.ZeroPoint[i];
    if (isCurrentGroup(code)) st.IZero[i] = st.ZeroPoint[i];
}

void groupFull(ChannelsState& st, const common::SysInfoRecord& sysInfo, std::size_t i) {
    const auto code = sysInfo.SensorCode[i];
    if (isVoltageGroup(code)) st.VFull[i] = st.FullPoint[i];
    if (isCurrentGroup(code)) st.IFull[i] = st.FullPoint[i];
}

void decodeFullRecord(ChannelsState& st, const common::SysInfoRecord& sysInfo, ChannelsPanel& f, common::ByteView b) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.FullPoint[i] = common::i32le(b, 4 * i);
        groupFull(st, sysInfo, i);
        f.ChnlDis[static_cast<int>(kFullRow + i)].setText(std::to_string(st.FullPoint[i]));
    }
}

// A cell is a whole number as it stands; one that is empty, no whole
// number or beyond the signed 32-bit range is refused, named by its row
// and channel.
std::int32_t Channels::cellValue(bool full, std::size_t i) {
    ui::TextBox& cell = f_.ChnlDis[static_cast<int>((full ? kFullRow : kZeroRow) + i)];
    return common::fieldInteger<std::int32_t>(cell,
                                              std::string(full ? "满度数据" : "零点数据") + " 通道" + std::to_string(i));
}

Channels::RowValues Channels::rowValues(bool full) {
    RowValues v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = cellValue(full, i);
    return v;
}

void Channels::keepRow(bool full, const RowValues& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (full) {
            st_.FullPoint[i] = v[i];
            groupFull(st_, sys_, i);
        } else {
            st_.ZeroPoint[i] = v[i];
            groupZero(st_, sys_, i);
        }
    }
}

// The whole row converts before anything of it is kept or the request is
// touched: a bad cell sends nothing and leaves every value as it was. The
// same 44 bytes on both links.
bool Channels::writeZeroFull(link::Job& j, bool full) {
    const char* tag = j.out.serial() ? (full ? "SetFull(Form1)" : "SetZero(Form1)")
                                     : (full ? "StoreFullPoint(Form1)" : "StoreZeroPoint(Form1)");
    return common::guarded(log_, tag, [&] {
        const RowValues v = rowValues(full);
        keepRow(full, v);
        common::Bytes block(44, 0);
        for (std::size_t i = 0; i < v.size(); ++i) common::put32le(block, 4 * i, static_cast<std::uint32_t>(v[i]));
        j.out.assign(block);
    });
}

bool Channels::SetZero(link::Job& j) { return writeZeroFull(j, false); }
bool Channels::SetFull(link::Job& j) { return writeZeroFull(j, true); }

// The mixed-type block of the serial reply 89; writes no log line and keeps
// what it decoded before a field that the reply does not hold. The values
// are the device's only while the serial link is the one in use: job 90
// writes them back.
void Channels::DistributeAIMixZeroFull(common::ByteView fr) {
    if (!e_.serialChosen()) return;
    try {
        for (std::size_t i = 0; i < 8; ++i) {
            st_.VZero[i] = common::i32le(fr, 4 * i);
            st_.VFull[i] = common::i32le(fr, 64 + 4 * i);
            st_.IZero[i] = common::i32le(fr, 128 + 4 * i);
            st_.IFull[i] = common::i32le(fr, 192 + 4 * i);
        }
        st_.ZeroFullBase = common::i32le(fr, 256);
    } catch (const Failure&) {
    }
}

void registerZeroFull(link::Engine& e, Channels& c, mainwin::SysInfoEvents& sysInfo) {
    using common::ByteView;
    using link::Job;
    using link::Operation;
    using link::Reply;
    using link::replyRow;
    using link::serialRow;
    using rows::decoded;
    using rows::netRead;
    using rows::netWrite;
    using rows::none;
    using rows::text;
    constexpr auto Leave = link::PumpEffect::Leave;
    constexpr auto Resume = link::PumpEffect::Resume;
    constexpr auto InOrder = link::ReplyOrder::TextDecodePump;
    using common::OBJ_USER_BLOCK;

    e.add(Operation{
        .serial = serialRow(JOB_READ_ZERO, "JOB_READ_ZERO", none, 2, 7, 51, {}, 0),
        .net = netRead(NET_JOB_READ_ZERO, "JOB_READ_ZERO", none, 2, 0),
        .build = {},
        .serialReply = decoded("读入零点数据", Leave, InOrder, [&c](ByteView p) { c.decodeZero(p); }),
        .netReply = decoded("读零点数据成功", Leave, InOrder, [&c](ByteView p) { c.DistributeZero(p); }),
        .decode = {},
    });
    e.add(Operation{
        .serial = serialRow(JOB_READ_FULL, "JOB_READ_FULL", none, 3, 7, 51, {}, 0),
        .net = netRead(NET_JOB_READ_FULL, "JOB_READ_FULL", none, 3, 0),
        .build = {},
        .serialReply = decoded("读入满度数据", Leave, InOrder, [&c](ByteView p) { c.decodeFull(p); }),
        .netReply = decoded("读满度数据成功", Leave, InOrder, [&c](ByteView p) { c.DistributeFull(p); }),
        .decode = {},
    });
    e.add(Operation{
        .serial = serialRow(JOB_WRITE_ZERO, "JOB_WRITE_ZERO", text("正在写入零点数据，请等待"), 6, 51, 51, {}, 5000),
        .net = netWrite(NET_JOB_WRITE_ZERO, "JOB_WRITE_ZERO", text("正在写入零点数据，请等待"), 6, 5000),
        .build = [&c](Job& j) { return c.SetZero(j); },
        .serialReply = replyRow("写零点数据成功", Resume),
        .netReply = replyRow("写零点数据成功", Resume),
        .decode = {},
    });
    e.add(Operation{
        .serial = serialRow(JOB_WRITE_FULL, "JOB_WRITE_FULL", text("正在写入满度数据，请等待"), 7, 51, 51, {}, 5000),
        .net = netWrite(NET_JOB_WRITE_FULL, "JOB_WRITE_FULL", text("正在写入满度数据，请等待"), 7, 5000),
        .build = [&c](Job& j) { return c.SetFull(j); },
        .serialReply = replyRow("写入满度成功", Resume),
        .netReply = replyRow("写满度数据成功", Resume),
        .decode = {},
    });

    // ---- the mixed-type block: serial only
    e.serialJobs().add(serialRow(JOB_READ_AI_MIX_ZEROFULL, "JOB_READ_AI_MIX_ZEROFULL", text("正在读取AI混合型零点满度值"), 89,
                                 7, 267, {}, 1000));
    e.serialJobs().add(serialRow(JOB_WRITE_AI_MIX_ZEROFULL, "JOB_WRITE_AI_MIX_ZEROFULL", text("正在写入AI混合型零点满度值"),
                                 90, 267, 267, [&c](Job& j) { return c.buildMixWrite(j); }, 1000));
    e.addSerialReply(89, decoded("读AI混合型零点满度值成功", Resume, InOrder, [&c](ByteView p) {
                         c.DistributeAIMixZeroFull(p);
                         c.mixValuesRead();
                     }));
    e.addSerialReply(90, replyRow("写AI混合型零点满度值成功", Resume));
    e.addNetWriteReply(OBJ_USER_BLOCK, 15, replyRow("写零点满度成功", Resume));

    // The mixed values read belong to the device that answered then: a
    // start, another device chosen or a new serial system information may
    // bring another one.
    e.events.linkStarting.subscribe([&c](link::LinkKind) { c.mixValuesForgotten(); });
    e.events.deviceChosen.subscribe([&c] { c.mixValuesForgotten(); });
    sysInfo.serialReplyArriving.subscribe([&c] { c.mixValuesForgotten(); });
    // The system information of a device with a channel of the voltage or
    // current group is followed by the read of its mixed zero/full values,
    // a serial job only.
    sysInfo.decoded.subscribe([&c](link::LinkKind kind) {
        if (kind != link::LinkKind::Serial) return;
        if (common::anyVoltageCurrentChannel(c.sysInfo()))
            c.engine().push(link::JobPair{JOB_READ_AI_MIX_ZEROFULL, link::kNoJob});
    });
}

}  // namespace qmx::channels
