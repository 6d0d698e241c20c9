// The analog inputs' zero and full values: the writes that take them from
// the channel table on both links, the grouping step that keeps one pair of
// values per sensor group, and the mixed-type block read on the serial link.
#include "channels/channel_rows.h"
#include "channels/channels.h"
#include "channels/jobs_port.h"
#include "common/numconv.h"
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

void decodeFullRecord(ChannelsState& st, const common::SysInfoRecord& sysInfo, ChannelsPanel& f, common::ByteView b,
                      std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.FullPoint[i] = common::i32le(b, base + 4 * i);
        groupFull(st, sysInfo, i);
        f.ChnlDis[static_cast<int>(kFullRow + i)].setText(std::to_string(st.FullPoint[i]));
    }
}

// A cell that holds no whole number in the signed 32-bit range ends the
// take at that channel: the channels before it stay taken.
std::int32_t Channels::takeCell(bool full, std::size_t i) {
    const int cell = static_cast<int>((full ? kFullRow : kZeroRow) + i);
    const auto v = common::textToInteger<std::int32_t>(f_.ChnlDis[cell].text());
    if (full) {
        st_.FullPoint[i] = v;
        groupFull(st_, sys_, i);
    } else {
        st_.ZeroPoint[i] = v;
        groupZero(st_, sys_, i);
    }
    return v;
}

void Channels::takeRow(bool full) {
    for (std::size_t i = 0; i < 11; ++i) takeCell(full, i);
}

void Channels::sendZeroFull(bool full) {
    // The cells are read before the frame is touched: a bad cell sends
    // nothing and leaves the frame of the last request as it was.
    std::array<std::int32_t, 11> values{};
    for (std::size_t i = 0; i < 11; ++i) values[i] = takeCell(full, i);
    e_.prepareFrame(full ? 7 : 6, 51, 51);
    for (std::size_t i = 0; i < 11; ++i)
        common::put32le(e_.state().Serial.Frame, 3 + 4 * i, static_cast<std::uint32_t>(values[i]));
    e_.SendCommand();
}

void Channels::SetZero() {
    common::guarded(log_, "SetZero(Form1)", [&] { sendZeroFull(false); });
}

void Channels::SetFull() {
    common::guarded(log_, "SetFull(Form1)", [&] { sendZeroFull(true); });
}

bool Channels::storeZeroFull(bool full) {
    std::array<std::int32_t, 11> values{};
    for (std::size_t i = 0; i < 11; ++i) values[i] = takeCell(full, i);
    auto& buf = e_.state().NetSendBuf;
    buf.assign(44, 0);
    for (std::size_t i = 0; i < 11; ++i) common::put32le(buf, 4 * i, static_cast<std::uint32_t>(values[i]));
    return true;
}

bool Channels::StoreZeroPoint() {
    bool complete = false;
    common::guarded(log_, "StoreZeroPoint(Form1)", [&] { complete = storeZeroFull(false); });
    return complete;
}

bool Channels::StoreFullPoint() {
    bool complete = false;
    common::guarded(log_, "StoreFullPoint(Form1)", [&] { complete = storeZeroFull(true); });
    return complete;
}

// The mixed-type block of the serial reply 89; writes no log line and keeps
// what it decoded before a field that the reply does not hold.
void Channels::DistributeAIMixZeroFull() {
    if (!e_.serialChosen()) return;
    try {
        const common::ByteView fr = e_.replyBody();
        for (std::size_t i = 0; i < 8; ++i) {
            st_.VZero[i] = common::i32le(fr, 3 + 4 * i);
            st_.VFull[i] = common::i32le(fr, 67 + 4 * i);
            st_.IZero[i] = common::i32le(fr, 131 + 4 * i);
            st_.IFull[i] = common::i32le(fr, 195 + 4 * i);
        }
        st_.ZeroFullBase = common::i32le(fr, 259);
    } catch (const Failure&) {
    }
}

void registerZeroFull(link::Engine& e, Channels& c) {
    using link::Job;
    using link::Reply;
    using link::ReplyOrder;
    using link::replyRow;
    using link::serialRow;
    using rows::netRead;
    using rows::none;
    using rows::onEntry;
    using rows::text;
    constexpr auto Leave = link::PumpEffect::Leave;
    constexpr auto Resume = link::PumpEffect::Resume;
    constexpr auto U = common::OBJ_USER_BLOCK;
    auto& sj = e.serialJobs();
    auto& nj = e.netJobs();

    // ---- serial
    sj.add(serialRow(JOB_READ_ZERO, "JOB_READ_ZERO", none, 2, 7, 51, link::runs([&c] { c.GetZero(); }), 0));
    sj.add(serialRow(JOB_READ_FULL, "JOB_READ_FULL", none, 3, 7, 51, link::runs([&c] { c.GetFull(); }), 0));
    sj.add(serialRow(JOB_WRITE_ZERO, "JOB_WRITE_ZERO", text("正在写入零点数据，请等待"), 6, 51, 51,
                     link::runs([&c] { c.SetZero(); }), 5000));
    sj.add(serialRow(JOB_WRITE_FULL, "JOB_WRITE_FULL", text("正在写入满度数据，请等待"), 7, 51, 51,
                     link::runs([&c] { c.SetFull(); }), 5000));
    sj.add(serialRow(JOB_READ_AI_MIX_ZEROFULL, "JOB_READ_AI_MIX_ZEROFULL", text("正在读取AI混合型零点满度值"), 89, 7,
                     267, {}, 1000));
    sj.add(serialRow(JOB_WRITE_AI_MIX_ZEROFULL, "JOB_WRITE_AI_MIX_ZEROFULL", text("正在写入AI混合型零点满度值"), 90,
                     267, 267, onEntry([&c](Job& j) { c.buildMixWrite(j.row); }), 1000));
    e.addSerialReply(2, replyRow("读入零点数据", Leave, ReplyOrder::TextDecodePump, [&c](Reply&) { c.decodeZero(); }));
    e.addSerialReply(3, replyRow("读入满度数据", Leave, ReplyOrder::TextDecodePump, [&c](Reply&) { c.decodeFull(); }));
    e.addSerialReply(6, replyRow("写零点数据成功", Resume));
    e.addSerialReply(7, replyRow("写入满度成功", Resume));
    e.addSerialReply(89, replyRow("读AI混合型零点满度值成功", Resume, ReplyOrder::TextDecodePump,
                                  [&c](Reply&) { c.DistributeAIMixZeroFull(); }));
    e.addSerialReply(90, replyRow("写AI混合型零点满度值成功", Resume));

    // ---- network
    constexpr auto Store = link::Send::Write;
    nj.add(netRead(NET_JOB_READ_ZERO, "JOB_READ_ZERO", none, 2, 0));
    nj.add(netRead(NET_JOB_READ_FULL, "JOB_READ_FULL", none, 3, 0));
    nj.add(link::netRow(NET_JOB_WRITE_ZERO, "JOB_WRITE_ZERO", text("正在写入零点数据，请等待"), U, 6, Store,
                        [&c](Job&) { return c.StoreZeroPoint(); }, 5000));
    nj.add(link::netRow(NET_JOB_WRITE_FULL, "JOB_WRITE_FULL", text("正在写入满度数据，请等待"), U, 7, Store,
                        [&c](Job&) { return c.StoreFullPoint(); }, 5000));
    e.addNetReadReply(U, 2, replyRow("读零点数据成功", Leave, ReplyOrder::TextDecodePump,
                                     [&c](Reply&) { c.DistributeZero(); }));
    e.addNetReadReply(U, 3, replyRow("读满度数据成功", Leave, ReplyOrder::TextDecodePump,
                                     [&c](Reply&) { c.DistributeFull(); }));
    e.addNetWriteReply(U, 6, replyRow("写零点数据成功", Resume));
    e.addNetWriteReply(U, 7, replyRow("写满度数据成功", Resume));
    e.addNetWriteReply(U, 15, replyRow("写零点满度成功", Resume));

    // The system information of a device with a channel of the voltage or
    // current group is followed by the read of its mixed zero/full values.
    e.events.replyDecoded.subscribe([&c](const link::ReplyKey& k) {
        if (k.link != link::LinkKind::Serial || k.command != 1 || !c.engine().serialChosen()) return;
        if (common::anyVoltageCurrentChannel(c.sysInfo())) c.engine().push(JOB_READ_AI_MIX_ZEROFULL);
    });
}

}  // namespace qmx::channels
