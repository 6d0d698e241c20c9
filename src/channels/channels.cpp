#include "channels/channels.h"

#include <array>
#include <string>
#include <utility>

#include "common/device_constants.h"
#include "common/numconv.h"
#include "common/print_zone.h"
#include "platform/failure.h"

namespace qmx::channels {

Channels::Channels(link::Engine& engine, ChannelsPanel& panel, ChannelsState& state, mainwin::MainState& main,
                   images::ImagesState& images, mainwin::ShellPanel& shell, mainwin::SysInfoPanel& sys,
                   common::ErrorLog& log)
    : e_(engine),
      f_(panel),
      st_(state),
      main_(main),
      images_(images),
      shell_(shell),
      sys_(sys),
      log_(log),
      aq_(engine, panel, state, main, images, log),
      tools_(engine, panel, state, log) {}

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
void Channels::ReadClock_S() { readRequest("ReadClock_S(Form1)", 19, 15); }
void Channels::GetLightState() { readRequest("GetLightState(Form1)", 23, 25); }
void Channels::ReadFreshAI() { readRequest("ReadFreshAI(Form1)", 50, 40); }

void Channels::ReadData() {
    common::guarded(log_, "ReadData(Form1)", [&] {
        if (serialPollPhase_ == 0) {
            serialPollPhase_ = 1;
            switch (main_.MeasMode) {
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
            switch (main_.MeasMode) {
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
    if (!main_.AIMixFromDevice) {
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

void decodeZeroRecord(ChannelsState& st, const mainwin::MainState& main, ChannelsPanel& f, common::ByteView b,
                      std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.ZeroPoint[i] = common::i32le(b, base + 4 * i);
        groupZero(st, main, i);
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

void Channels::decodeZero() { decodeZeroRecord(st_, main_, f_, e_.replyBody(), 3); }

void Channels::decodeFull() { decodeFullRecord(st_, main_, f_, e_.replyBody(), 3); }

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

void Channels::decodeClock(bool echo) {
    const common::ByteView fr = e_.replyBody();
    if (!echo) {
        f_.clkDate.setEnabled(true);
        f_.clkTime.setEnabled(true);
        f_.cmdWrclock.setEnabled(true);
        f_.cmdReclock.setEnabled(true);
        f_.cmdNowclock.setEnabled(true);
    }
    f_.clkDate.setDate(common::i16le(fr, 3), common::u8(fr, 5), common::u8(fr, 6));
    f_.clkTime.setTime(common::u8(fr, 7), common::u8(fr, 8), common::u8(fr, 9));
    if (!echo) f_.Combo_WeekDay.setListIndex(common::u8(fr, 10) - 1);
}

void Channels::decodeLamps() {
    const common::ByteView fr = e_.replyBody();
    for (std::size_t i = 0; i < 18; ++i) {
        st_.LampState[i] = common::u8(fr, 3 + i);
        f_.LightState[static_cast<int>(i)].setBackColor(st_.LampState[i] == 1 ? ui::colors::Green
                                                                               : ui::colors::ButtonFace);
    }
}

void Channels::decodeRunStopEcho() {
    if (f_.bt_RunStop.backColor() == ui::colors::ButtonFace) f_.bt_RunStop.setBackColor(ui::colors::Green);
    else f_.bt_RunStop.setBackColor(ui::colors::ButtonFace);
}

void Channels::decodeLeiCheck() { decodeLeiCheckRecord(f_, e_.replyBody(), 3); }

// ===================================================================
// Decoders of the network replies
// ===================================================================

void Channels::DistributeZero() {
    common::guarded(log_, "DistributeZero(Form1)",
                    [&] { decodeZeroRecord(st_, main_, f_, e_.state().NetRecvBuf, 12); });
}

void Channels::DistributeFull() {
    common::guarded(log_, "DistributeFull(Form1)",
                    [&] { decodeFullRecord(st_, main_, f_, e_.state().NetRecvBuf, 12); });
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

void Channels::DistributeLightState() {
    common::guarded(log_, "DistributeLightState(Form1)", [&] {
        // A short reply sets the lamps it holds; the first one missing ends
        // the decode.
        for (std::size_t i = 0; i < 18; ++i) {
            st_.LampState[i] = common::u8(e_.state().NetRecvBuf, 12 + i);
            if (st_.LampState[i] == 0) f_.LightState[static_cast<int>(i)].setBackColor(ui::colors::ButtonFace);
            else if (st_.LampState[i] == 1) f_.LightState[static_cast<int>(i)].setBackColor(ui::colors::Green);
        }
    });
}

void Channels::DistriPrj() {
    common::guarded(log_, "DistriPrj(Form1)", [&] { decodePrjRecord(f_, e_.state().NetRecvBuf, 12); });
}

void Channels::decodeNetClock() {
    const auto& b = e_.state().NetRecvBuf;
    f_.clkDate.setDate(common::i16le(b, 12), common::u8(b, 14), common::u8(b, 15));
    f_.clkTime.setTime(common::u8(b, 16), common::u8(b, 17), common::u8(b, 18));
}

void Channels::decodeNetLeiCheck() { decodeLeiCheckRecord(f_, e_.state().NetRecvBuf, 12); }

void Channels::decodeWeekDay() {
    // A value the list refuses is logged here, so the pump resumes at once
    // instead of waiting for the time-out.
    common::guarded(log_, "wsckR_W_DataArrival(Form1)", [&] {
        const std::int16_t day = common::i16le(e_.state().NetRecvBuf, 128);
        f_.Combo_WeekDay.setListIndex(day - 1);
    });
}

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

}  // namespace qmx::channels
