/*
 * Serves the channel services' idle poll, the payload builders of three writes and the decoders of
 * the records that both links carry. Each poll request alternates between a measurement read
 * chosen by the display mode and the DI/DO read, with one phase counter per link kept in the
 * object. The decode*Record functions parse a payload into ChannelsState and the panel's cells.
 * Serial decoders call them directly, while the network Distribute* decoders wrap the same calls
 * in guarded traps of their own. registerMeasurements ties the poll's builders and the A/D,
 * temperature and voltage replies to both tables.
 */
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

// Members initialise in declaration order, so outputs_, whose default initialiser takes st_, is
// built after st_ is bound; aq_ and tools_ get the constructor's parameters directly, and tools_
// takes the port's local clock.
Channels::Channels(link::Engine& engine, ChannelsPanel& panel, ChannelsState& state, common::SysInfoRecord& sysInfo,
                   common::ErrorLog& log, const ChannelPorts& ports)
    : e_(engine),
      f_(panel),
      st_(state),
      sys_(sysInfo),
      log_(log),
      ports_(ports),
      aq_(engine, panel, state, sysInfo, log),
      tools_(engine, panel, state, log, ports.localNow) {}

// ===================================================================
// The idle poll
// ===================================================================

// The measurement read of the display mode, then the DI/DO read; a mode
// with no read sends nothing.
bool Channels::ReadData(link::Job& j) {
    // Stays false when the mode has no read or guarded catches a failure, so the pump sends
    // nothing for this call.
    bool sent = false;
    common::guarded(log_, "ReadData(Form1)", [&] {
        // The phase moves to 1 before the mode is checked, so an unknown mode still leaves the
        // DI/DO read for the next call: mode 3 returns false now, and the next call sends DI/DO.
        if (serialPollPhase_ == 0) {
            serialPollPhase_ = 1;
            switch (ports_.measMode.measMode()) {
                // The first argument matches the serial reply rows registered below: 9 for
                // temperatures, 8 for A/D, 12 for voltages.
                case 0: j.out.setCommand(9, 7, 29); break;
                case 1: j.out.setCommand(8, 7, 51); break;
                case 2: j.out.setCommand(12, 7, 51); break;
                default: return;
            }
            sent = true;
        } else if (serialPollPhase_ == 1) {
            // Back to phase 0, so the next call sends the measurement read again; whether this one
            // sends is up to ReadDIDO.
            serialPollPhase_ = 0;
            // The poll's DI/DO read expects what the explicit read expects.
            sent = ReadDIDO(j.out);
        }
    });
    return sent;
}

bool Channels::CircularRead(link::Job& j) {
    bool sent = false;
    common::guarded(log_, "CircularRead(Form1)", [&] {
        // The same two phases as ReadData, but the choice is the user block's subindex (9, 8 or
        // 12, matching the network reply rows below), not a serial command.
        if (netPollPhase_ == 0) {
            netPollPhase_ = 1;
            std::int32_t sub = 0;
            switch (ports_.measMode.measMode()) {
                case 0: sub = 9; break;
                case 1: sub = 8; break;
                case 2: sub = 12; break;
                default: return;
            }
            j.out.setTarget(common::OBJ_USER_BLOCK, sub, 0);
            sent = true;
        } else if (netPollPhase_ == 1) {
            netPollPhase_ = 0;
            // Phase 1's fixed subindex is the DI/DO read.
            j.out.setTarget(common::OBJ_USER_BLOCK, 13, 0);
            sent = true;
        }
    });
    return sent;
}

// ===================================================================
// Writes with no trap of their own
// ===================================================================

bool Channels::buildColdCalWrite(link::Job& j) {
    // ColdCalValue is computed by Cmd_Wtite_Temprature_Click before it pushes this job; the
    // builder only writes it little-endian into the first two bytes.
    common::put16le(j.out.bytes(), 0, static_cast<std::uint16_t>(st_.ColdCalValue));
    return true;
}

bool Channels::buildLeiCheckWrite(link::Job& j) {
    // Converted before the request is touched: a box that holds no number
    // stops the job with nothing sent.
    std::array<std::int32_t, 8> values{};
    for (int i = 0; i < 8; ++i)
        values[static_cast<std::size_t>(i)] = common::wholeInteger<std::int32_t>(f_.txt_LeiCkeck[i].text());
    common::Bytes block(16, 0);
    // Each value keeps only its low 16 bits: a box holding 70000 sends 4464 (70000 − 65536).
    for (std::size_t i = 0; i < 8; ++i) common::put16le(block, 2 * i, static_cast<std::uint16_t>(values[i] & 0xFFFF));
    j.out.assign(block);
    return true;
}

// Values that no job-89 reply of this device filled would overwrite the
// device's calibration with zeros or with another device's values.
bool Channels::buildMixWrite(link::Job& j) {
    if (!st_.AIMixFromDevice) {
        e_.panel().Text2.setText(kNoMixValuesText);
        return false;
    }
    // Four 64-byte areas, of which each uses its first 32 bytes for eight 32-bit values; channel
    // 3's full voltage lands at 64 + 12 = 76, and the base follows at 256.
    const auto p = j.out.bytes();
    for (std::size_t i = 0; i < 8; ++i) {
        common::put32le(p, 4 * i, static_cast<std::uint32_t>(st_.VZero[i]));
        common::put32le(p, 64 + 4 * i, static_cast<std::uint32_t>(st_.VFull[i]));
        common::put32le(p, 128 + 4 * i, static_cast<std::uint32_t>(st_.IZero[i]));
        common::put32le(p, 192 + 4 * i, static_cast<std::uint32_t>(st_.IFull[i]));
    }
    common::put32le(p, 256, static_cast<std::uint32_t>(st_.ZeroFullBase));
    return true;
}

// ===================================================================
// Records both links carry
// ===================================================================

void decodeZeroRecord(ChannelsState& st, const common::SysInfoRecord& sysInfo, ChannelsPanel& f, common::ByteView b) {
    // Eleven 32-bit values at four bytes apart; each also reaches its sensor group's store, and
    // the display uses cells 11 to 21, leaving cells 0 to 10 to the live readings.
    for (std::size_t i = 0; i < 11; ++i) {
        st.ZeroPoint[i] = common::i32le(b, 4 * i);
        groupZero(st, sysInfo, i);
        f.ChnlDis[static_cast<int>(11 + i)].setText(std::to_string(st.ZeroPoint[i]));
    }
}

// A/D readings replace whatever cells 0 to 10 showed, as the temperature and voltage records below
// also do.
void decodeADRecord(ChannelsState& st, ChannelsPanel& f, common::ByteView b) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.ADMeas[i] = common::i32le(b, 4 * i);
        f.ChnlDis[static_cast<int>(i)].setText(std::to_string(st.ADMeas[i]));
    }
}

// Temperatures are 16-bit, two bytes apart, unlike the 32-bit A/D record.
void decodeTemRecord(ChannelsState& st, ChannelsPanel& f, common::ByteView b) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.TemMeas[i] = common::i16le(b, 2 * i);
        f.ChnlDis[static_cast<int>(i)].setText(std::to_string(st.TemMeas[i]));
    }
}

void decodeVoltRecord(ChannelsState& st, ChannelsPanel& f, common::ByteView b) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.VoltMeas[i] = common::f32le(b, 4 * i);
        f.ChnlDis[static_cast<int>(i)].setText(common::singleText(st.VoltMeas[i]));
    }
}

// The write button is enabled only here, so the engineering values can be written once a read has
// filled the boxes.
void decodePrjRecord(ChannelsPanel& f, common::ByteView b) {
    for (std::size_t i = 0; i < 11; ++i)
        f.prjTxt[static_cast<int>(i)].setText(std::to_string(common::i16le(b, 2 * i)));
    f.cmdWriteprj.setEnabled(true);
}

void decodeLeiCheckRecord(ChannelsPanel& f, common::ByteView b) {
    for (std::size_t i = 0; i < 8; ++i)
        f.txt_LeiCkeck[static_cast<int>(i)].setText(std::to_string(common::i16le(b, 2 * i)));
}

// ===================================================================
// Decoders of the serial replies
// ===================================================================

void Channels::decodeZero(common::ByteView payload) { decodeZeroRecord(st_, sys_, f_, payload); }

void Channels::decodeFull(common::ByteView payload) { decodeFullRecord(st_, sys_, f_, payload); }

void Channels::decodeAD(common::ByteView payload) { decodeADRecord(st_, f_, payload); }

// The preview uses Cmd_Wtite_Temprature_Click's formula but a narrower range, 2000 to 4000. With
// every temperature 2990, each channel adds 10, the sum 80 divided by 8 shows 10; one reading
// outside the range shows "Error" and stops the sum.
void Channels::decodeTemperatures(common::ByteView payload) {
    decodeTemRecord(st_, f_, payload);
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

void Channels::decodeVoltages(common::ByteView payload) { decodeVoltRecord(st_, f_, payload); }

void Channels::decodePrjval(common::ByteView payload) { decodePrjRecord(f_, payload); }

void Channels::decodeLeiCheck(common::ByteView payload) { decodeLeiCheckRecord(f_, payload); }

// ===================================================================
// Decoders of the network replies
// ===================================================================

void Channels::DistributeZero(common::ByteView payload) {
    // The network decoders run the shared record decoder in a trap named for themselves, so a
    // short payload is logged under the network name; the serial ones above have no trap of their
    // own.
    common::guarded(log_, "DistributeZero(Form1)", [&] { decodeZeroRecord(st_, sys_, f_, payload); });
}

void Channels::DistributeFull(common::ByteView payload) {
    common::guarded(log_, "DistributeFull(Form1)", [&] { decodeFullRecord(st_, sys_, f_, payload); });
}

void Channels::DistributeADMeas(common::ByteView payload) {
    common::guarded(log_, "DistributeADMeas(Form1)", [&] { decodeADRecord(st_, f_, payload); });
}

void Channels::DistributeTemMeas(common::ByteView payload) {
    common::guarded(log_, "DistributeTemMeas(Form1)", [&] { decodeTemRecord(st_, f_, payload); });
}

void Channels::DistributeVoltMeas(common::ByteView payload) {
    common::guarded(log_, "DistributeVoltMeas(Form1)", [&] { decodeVoltRecord(st_, f_, payload); });
}

void Channels::DistriPrj(common::ByteView payload) {
    common::guarded(log_, "DistriPrj(Form1)", [&] { decodePrjRecord(f_, payload); });
}

void Channels::decodeNetLeiCheck(common::ByteView payload) { decodeLeiCheckRecord(f_, payload); }

// lbl_unit0 is cleared at i and i + 8, so sixteen of its labels and eight of lbl_unit1 are
// blanked.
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

// Both polls start again at the measurement read, and no engineering-value write is marked as
// having removed its job.
void Channels::resetForNewRun() {
    serialPollPhase_ = 0;
    netPollPhase_ = 0;
    prjvalJobRemoved_ = false;
}

// ===================================================================
// Rows of the live readings
// ===================================================================

void registerMeasurements(link::Engine& e, Channels& c) {
    using common::ByteView;
    using rows::decoded;
    using rows::text;
    // Leave keeps a poll reply from ending the pump's pause; InOrder shows the status, decodes and
    // then acts on the pump.
    constexpr auto Leave = link::PumpEffect::Leave;
    constexpr auto InOrder = link::ReplyOrder::TextDecodePump;
    using common::OBJ_USER_BLOCK;

    // The builder chooses the command and the reply length.
    e.serialJobs().add(link::serialRow(JOB_CIRCULAR_READ, "JOB_CIRCULAR_READ", text("读AD转换码"), 0, 7, 0,
                                       [&c](link::Job& j) { return c.ReadData(j); }, 0));
    // The poll's replies leave the pump alone, as on the network: a late one
    // must not end a pause or another job's wait.
    e.addSerialReply(8, decoded("读A/D测量值成功", Leave, InOrder, [&c](ByteView p) { c.decodeAD(p); }));
    e.addSerialReply(9, decoded("读温度测量值成功", Leave, InOrder, [&c](ByteView p) { c.decodeTemperatures(p); }));
    e.addSerialReply(12, decoded("读电压测量值成功", Leave, InOrder, [&c](ByteView p) { c.decodeVoltages(p); }));

    {
        // The idle poll sets its own request and brings the pump back to
        // its normal interval, which ends the short intervals of a download.
        link::JobRow r;
        r.job = NET_JOB_CIRCULAR_READ;
        r.name = "JOB_CIRCULAR_READ";
        r.object = common::OBJ_USER_BLOCK;
        // Builder means CircularRead's setTarget decides the subindex per phase, so the row fixes
        // none.
        r.offsetFrom = link::OffsetFrom::Builder;
        r.send = link::Send::Read;
        r.build = [&c](link::Job& j) { return c.CircularRead(j); };
        r.pollIntervalFirst = true;
        e.netJobs().add(std::move(r));
    }
    // Replies are matched by the user block's subindex, the same 8, 9 and 12 that CircularRead
    // chooses.
    e.addNetReadReply(OBJ_USER_BLOCK, 8,
                      decoded("读A/D值成功", Leave, InOrder, [&c](ByteView p) { c.DistributeADMeas(p); }));
    e.addNetReadReply(OBJ_USER_BLOCK, 9,
                      decoded("读温度值成功", Leave, InOrder, [&c](ByteView p) { c.DistributeTemMeas(p); }));
    e.addNetReadReply(OBJ_USER_BLOCK, 12,
                      decoded("读电压值成功", Leave, InOrder, [&c](ByteView p) { c.DistributeVoltMeas(p); }));
}

}  // namespace qmx::channels
