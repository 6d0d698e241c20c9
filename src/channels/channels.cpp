#include "channels/channels.h"

#include <array>
#include <string>
#include <utility>

#include "channels/channel_rows.h"
#include "channels/jobs_port.h"
#include "common/device_constants.h"
#include "common/numconv.h"
#include "common/print_zone.h"
#include "platform/failure.h"

namespace qmx::channels {

Channels::Channels(link::Engine& engine, ChannelsPanel& panel, ChannelsState& state, common::SysInfoRecord& sysInfo,
                   common::ErrorLog& log, const ChannelPorts& ports)
    : e_(engine),
      f_(panel),
      st_(state),
      sys_(sysInfo),
      log_(log),
      ports_(ports),
      aq_(engine, panel, state, sysInfo, ports.writeFlags, ports.aqViewRefresh, log),
      tools_(engine, panel, state, log, ports.localNow) {}

// ===================================================================
// Read requests of the read-back and the idle poll
// ===================================================================

void Channels::readRequest(const char* tag, std::uint8_t command, std::int16_t replyLen) {
    common::guarded(log_, tag, [&] {
        e_.prepareFrame(command, 7, replyLen);
        e_.SendCommand();
    });
}

void Channels::GetZero() { readRequest("GetZero(Form1)", 2, 51); }
void Channels::GetFull() { readRequest("GetFull(Form1)", 3, 51); }
void Channels::GetPrjval() { readRequest("GetPrjval(Form1)", 18, 29); }
void Channels::ReadFreshAI() { readRequest("ReadFreshAI(Form1)", 50, 40); }

void Channels::ReadData() {
    common::guarded(log_, "ReadData(Form1)", [&] {
        if (serialPollPhase_ == 0) {
            serialPollPhase_ = 1;
            switch (ports_.measMode.measMode()) {
                case 0: e_.prepareFrame(9, 7, 29); break;
                case 1: e_.prepareFrame(8, 7, 51); break;
                case 2: e_.prepareFrame(12, 7, 51); break;
                default: return;
            }
            e_.SendCommand();
        } else if (serialPollPhase_ == 1) {
            serialPollPhase_ = 0;
            // The poll's DI/DO read expects what the explicit read expects.
            ReadDIDO();
        }
    });
}

void Channels::CircularRead() {
    common::guarded(log_, "CircularRead(Form1)", [&] {
        auto& ls = e_.state();
        if (netPollPhase_ == 0) {
            netPollPhase_ = 1;
            std::int32_t sub = 0;
            switch (ports_.measMode.measMode()) {
                case 0: sub = 9; break;
                case 1: sub = 8; break;
                case 2: sub = 12; break;
                default: return;
            }
            ls.NetObject = common::OBJ_USER_BLOCK;
            ls.NetSubindex = sub;
            ls.JobArg = 0;
            e_.ReadCmd();
        } else if (netPollPhase_ == 1) {
            netPollPhase_ = 0;
            ls.NetObject = common::OBJ_USER_BLOCK;
            ls.NetSubindex = 13;
            ls.JobArg = 0;
            e_.ReadCmd();
        }
    });
}

// ===================================================================
// Requests the dispatcher builds itself
// ===================================================================

void Channels::buildColdCalWrite(const link::JobRow& r) {
    e_.prepareFrame(r.command, r.sendLen, r.replyLen);
    common::put16le(e_.state().Serial.Frame, 3, static_cast<std::uint16_t>(st_.ColdCalValue));
    e_.SendCommand();
}

void Channels::buildLeiCheckWrite(const link::JobRow& r) {
    // Converted before the frame is touched: a box that holds no number
    // stops the job with nothing sent.
    std::array<std::int32_t, 8> values{};
    for (int i = 0; i < 8; ++i)
        values[static_cast<std::size_t>(i)] = common::textToInteger<std::int32_t>(f_.txt_LeiCkeck[i].text());
    e_.prepareFrame(r.command, r.sendLen, r.replyLen);
    for (std::size_t i = 0; i < 8; ++i)
        common::put16le(e_.state().Serial.Frame, 3 + 2 * i, static_cast<std::uint16_t>(values[i] & 0xFFFF));
    e_.SendCommand();
}

void Channels::buildNetLeiCheckWrite() {
    std::array<std::int32_t, 8> values{};
    for (int i = 0; i < 8; ++i)
        values[static_cast<std::size_t>(i)] = common::textToInteger<std::int32_t>(f_.txt_LeiCkeck[i].text());
    auto& buf = e_.state().NetSendBuf;
    buf.assign(16, 0);
    for (std::size_t i = 0; i < 8; ++i) common::put16le(buf, 2 * i, static_cast<std::uint16_t>(values[i] & 0xFFFF));
    e_.WriteCmd();
}

// Values that no job-89 reply of this device filled would overwrite the
// device's calibration with zeros or with another device's values.
void Channels::buildMixWrite(const link::JobRow& r) {
    if (!ports_.writeFlags.aiMixFromDevice()) {
        e_.panel().Text2.setText(kNoMixValuesText);
        return;
    }
    e_.prepareFrame(r.command, r.sendLen, r.replyLen);
    auto& fr = e_.state().Serial.Frame;
    for (std::size_t i = 0; i < 8; ++i) {
        common::put32le(fr, 3 + 4 * i, static_cast<std::uint32_t>(st_.VZero[i]));
        common::put32le(fr, 67 + 4 * i, static_cast<std::uint32_t>(st_.VFull[i]));
        common::put32le(fr, 131 + 4 * i, static_cast<std::uint32_t>(st_.IZero[i]));
        common::put32le(fr, 195 + 4 * i, static_cast<std::uint32_t>(st_.IFull[i]));
    }
    common::put32le(fr, 259, static_cast<std::uint32_t>(st_.ZeroFullBase));
    e_.SendCommand();
}

// ===================================================================
// Records both links carry
// ===================================================================

void decodeZeroRecord(ChannelsState& st, const common::SysInfoRecord& sysInfo, ChannelsPanel& f, common::ByteView b,
                      std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.ZeroPoint[i] = common::i32le(b, base + 4 * i);
        groupZero(st, sysInfo, i);
        f.ChnlDis[static_cast<int>(11 + i)].setText(std::to_string(st.ZeroPoint[i]));
    }
}

void decodeADRecord(ChannelsState& st, ChannelsPanel& f, common::ByteView b, std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.ADMeas[i] = common::i32le(b, base + 4 * i);
        f.ChnlDis[static_cast<int>(i)].setText(std::to_string(st.ADMeas[i]));
    }
}

void decodeTemRecord(ChannelsState& st, ChannelsPanel& f, common::ByteView b, std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.TemMeas[i] = common::i16le(b, base + 2 * i);
        f.ChnlDis[static_cast<int>(i)].setText(std::to_string(st.TemMeas[i]));
    }
}

void decodeVoltRecord(ChannelsState& st, ChannelsPanel& f, common::ByteView b, std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.VoltMeas[i] = common::f32le(b, base + 4 * i);
        f.ChnlDis[static_cast<int>(i)].setText(common::singleText(st.VoltMeas[i]));
    }
}

void decodePrjRecord(ChannelsPanel& f, common::ByteView b, std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i)
        f.prjTxt[static_cast<int>(i)].setText(std::to_string(common::i16le(b, base + 2 * i)));
    f.cmdWriteprj.setEnabled(true);
}

void decodeLeiCheckRecord(ChannelsPanel& f, common::ByteView b, std::size_t base) {
    for (std::size_t i = 0; i < 8; ++i)
        f.txt_LeiCkeck[static_cast<int>(i)].setText(std::to_string(common::i16le(b, base + 2 * i)));
}

// ===================================================================
// Decoders of the serial replies
// ===================================================================

void Channels::decodeZero() { decodeZeroRecord(st_, sys_, f_, e_.replyBody(), 3); }

void Channels::decodeFull() { decodeFullRecord(st_, sys_, f_, e_.replyBody(), 3); }

void Channels::decodeAD() { decodeADRecord(st_, f_, e_.replyBody(), 3); }

void Channels::decodeTemperatures() {
    decodeTemRecord(st_, f_, e_.replyBody(), 3);
    // Cold-junction preview over channels 0 to 7.
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::int16_t t = st_.TemMeas[i];
        if (t < 2000 || t > 4000) {
            f_.Text_Average.setText("Error");
            return;
        }
        sum += 3000 - t;
    }
    f_.Text_Average.setText(std::to_string(common::toInteger<std::int32_t>(sum / 8.0)));
}

void Channels::decodeVoltages() { decodeVoltRecord(st_, f_, e_.replyBody(), 3); }

void Channels::decodePrjval() { decodePrjRecord(f_, e_.replyBody(), 3); }

void Channels::decodeLeiCheck() { decodeLeiCheckRecord(f_, e_.replyBody(), 3); }

// ===================================================================
// Decoders of the network replies
// ===================================================================

void Channels::DistributeZero() {
    common::guarded(log_, "DistributeZero(Form1)",
                    [&] { decodeZeroRecord(st_, sys_, f_, e_.state().NetRecvBuf, 12); });
}

void Channels::DistributeFull() {
    common::guarded(log_, "DistributeFull(Form1)",
                    [&] { decodeFullRecord(st_, sys_, f_, e_.state().NetRecvBuf, 12); });
}

void Channels::DistributeADMeas() {
    common::guarded(log_, "DistributeADMeas(Form1)", [&] { decodeADRecord(st_, f_, e_.state().NetRecvBuf, 12); });
}

void Channels::DistributeTemMeas() {
    common::guarded(log_, "DistributeTemMeas(Form1)", [&] { decodeTemRecord(st_, f_, e_.state().NetRecvBuf, 12); });
}

void Channels::DistributeVoltMeas() {
    common::guarded(log_, "DistributeVoltMeas(Form1)",
                    [&] { decodeVoltRecord(st_, f_, e_.state().NetRecvBuf, 12); });
}

void Channels::DistriPrj() {
    common::guarded(log_, "DistriPrj(Form1)", [&] { decodePrjRecord(f_, e_.state().NetRecvBuf, 12); });
}

void Channels::decodeNetLeiCheck() { decodeLeiCheckRecord(f_, e_.state().NetRecvBuf, 12); }

void Channels::ResetAQTypes() {
    for (int i = 0; i < 8; ++i) {
        f_.ComboType2[i].setList(0, "电压输出");
        f_.ComboType2[i].setList(1, "电流输出");
        f_.ComboType2[i].setList(2, "开关量输出");
        f_.lbl_unit0[i].setCaption("");
        f_.lbl_unit0[i + 8].setCaption("");
        f_.lbl_unit1[i].setCaption("");
    }
}

void Channels::resetForNewRun() {
    serialPollPhase_ = 0;
    netPollPhase_ = 0;
    prjvalJobRemoved_ = false;
}

// ===================================================================
// Rows of the live readings
// ===================================================================

void registerMeasurements(link::Engine& e, Channels& c) {
    using link::Reply;
    using link::ReplyOrder;
    using link::replyRow;
    using rows::text;
    constexpr auto Leave = link::PumpEffect::Leave;
    constexpr auto U = common::OBJ_USER_BLOCK;

    e.serialJobs().add(link::serialRow(JOB_CIRCULAR_READ, "JOB_CIRCULAR_READ", text("读AD转换码"), 0, 7, 0,
                                       link::runs([&c] { c.ReadData(); }), 0));
    // The poll's replies leave the pump alone, as on the network: a late one
    // must not end a pause or another job's wait.
    e.addSerialReply(8, replyRow("读A/D测量值成功", Leave, ReplyOrder::TextDecodePump, [&c](Reply&) { c.decodeAD(); }));
    e.addSerialReply(9, replyRow("读温度测量值成功", Leave, ReplyOrder::TextDecodePump,
                                 [&c](Reply&) { c.decodeTemperatures(); }));
    e.addSerialReply(12, replyRow("读电压测量值成功", Leave, ReplyOrder::TextDecodePump,
                                  [&c](Reply&) { c.decodeVoltages(); }));

    {
        // The idle poll sets its own request and brings the pump back to
        // its normal interval, which ends the short intervals of a download.
        link::JobRow r;
        r.job = NET_JOB_CIRCULAR_READ;
        r.name = "JOB_CIRCULAR_READ";
        r.object = common::OBJ_USER_BLOCK;
        r.offsetFrom = link::OffsetFrom::Builder;
        r.send = link::Send::Builder;
        r.build = link::runs([&c] { c.CircularRead(); });
        r.pollIntervalFirst = true;
        e.netJobs().add(std::move(r));
    }
    e.addNetReadReply(U, 8, replyRow("读A/D值成功", Leave, ReplyOrder::TextDecodePump,
                                     [&c](Reply&) { c.DistributeADMeas(); }));
    e.addNetReadReply(U, 9, replyRow("读温度值成功", Leave, ReplyOrder::TextDecodePump,
                                     [&c](Reply&) { c.DistributeTemMeas(); }));
    e.addNetReadReply(U, 12, replyRow("读电压值成功", Leave, ReplyOrder::TextDecodePump,
                                      [&c](Reply&) { c.DistributeVoltMeas(); }));
}

}  // namespace qmx::channels
