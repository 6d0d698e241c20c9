#include "channels/channels.h"

#include <array>
#include <string>
#include <utility>

#include "common/device_constants.h"
#include "common/module1.h"
#include "common/numconv.h"
#include "common/print_zone.h"
#include "platform/failure.h"

namespace qmx::channels {

Channels::Channels(link::Engine& engine, ChannelsPanel& panel, ChannelsState& state, mainwin::MainState& main,
                   images::ImagesState& images, mainwin::ShellPanel& shell, mainwin::SysInfoPanel& sys,
                   common::ErrorLog& log)
    : e_(engine), f_(panel), st_(state), main_(main), images_(images), shell_(shell), sys_(sys), log_(log) {}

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
void Channels::GetAQType() { readRequest("GetAQType(Form1)", 39, 15); }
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
            // The poll's DI/DO read expects what the explicit read expects,
            // so that a battery byte is neither waited for in vain nor lost.
            ReadDIDO();
        }
    });
}

void Channels::ReadDIDO() {
    common::guarded(log_, "ReadDIDO(Form1)", [&] {
        const bool battery = common::HasBattery(main_.SysInfo.DeviceCode, main_.SysInfo.InnerVersion);
        e_.prepareFrame(13, 7, battery ? 27 : 26);
        e_.SendCommand();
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
        const std::int32_t v = common::i32le(b, base + 4 * i);
        st.ZeroPoint[i] = v;
        const auto code = main.SysInfo.SensorCode[i];
        if (code == 1 || code == 24) st.VZero[i] = v;
        if (code == 2 || code == 25) st.IZero[i] = v;
        f.ChnlDis[static_cast<int>(11 + i)].setText(std::to_string(v));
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

void Channels::decodeFull() {
    const common::ByteView fr = e_.replyBody();
    for (std::size_t i = 0; i < 11; ++i) {
        const std::int32_t v = common::i32le(fr, 3 + 4 * i);
        st_.FullPoint[i] = v;
        f_.ChnlDis[static_cast<int>(22 + i)].setText(std::to_string(v));
        const auto code = main_.SysInfo.SensorCode[i];
        if (code == 24) st_.VFull[i] = v;
        if (code == 25) st_.IFull[i] = v;
    }
}

void Channels::decodeSensorEcho() {
    const common::ByteView fr = e_.replyBody();
    for (std::size_t i = 0; i < 11; ++i) {
        const std::uint8_t code = common::u8(fr, 3 + i);
        main_.SysInfo.SensorCode[i] = code;
        f_.ChnlSensor[static_cast<int>(i)].setListIndex(code);
    }
}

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

void Channels::decodeDIDO() {
    const common::ByteView fr = e_.replyBody();
    st_.DIByte = common::u8(fr, 3);
    st_.DOByte = common::u8(fr, 4);
    for (std::size_t i = 0; i < 8; ++i) {
        st_.AOValue[i] = common::i16le(fr, 5 + 2 * i);
        f_.txtAQ[static_cast<int>(i)].setText(common::doubleText(st_.AOValue[i] / 1000.0));
    }
    main_.SysInfo.HardAddr = common::u8(fr, 21);
    sys_.txt_HardAddr.setText(std::to_string(main_.SysInfo.HardAddr));
    f_.cmdSetAO.setEnabled(true);
    // The battery byte is there only in the longer reply of the devices
    // that have one; in the shorter reply byte 22 is the checksum.
    const bool battery = common::HasBattery(main_.SysInfo.DeviceCode, main_.SysInfo.InnerVersion);
    if (battery && fr.size() >= 23)
        sys_.txtCellPressure.setText(common::doubleText(common::u8(fr, 22) / 10.0));
    else
        sys_.txtCellPressure.setText("");
    const std::string doBits = common::ByteBits(log_, st_.DOByte);
    for (int k = 0; k < 2; ++k) {
        const bool on = doBits.size() == 8 && doBits[static_cast<std::size_t>(7 - k)] == '1';
        st_.DOBits[static_cast<std::size_t>(k)] = on ? 1 : 0;
        f_.cmdDO[k].setBackColor(on ? ui::colors::Green : ui::colors::ButtonFace);
        f_.cmdDO[k].setEnabled(true);
    }
    const std::string diBits = common::ByteBits(log_, st_.DIByte);
    for (int k = 0; k < 4; ++k) {
        const bool on = diBits.size() == 8 && diBits[static_cast<std::size_t>(7 - k)] == '1';
        st_.DIBits[static_cast<std::size_t>(k)] = on ? 1 : 0;
        f_.shpDI[k].setFillColor(on ? ui::colors::Green : ui::colors::ButtonFace);
    }
}

void Channels::decodeDOEcho() {
    const std::uint8_t echo = common::u8(e_.replyBody(), 3);
    e_.panel().Text2.setText(echo == st_.DOByte ? "设置DO值成功" : "设置DO值失败");
}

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

void Channels::colourDQButtons() {
    for (std::size_t i = 0; i < 8; ++i) {
        if (st_.AQDQState[i] == 1) f_.cmdDQ3[static_cast<int>(i)].setBackColor(ui::colors::Green);
        else if (st_.AQDQState[i] == 0) f_.cmdDQ3[static_cast<int>(i)].setBackColor(ui::colors::LightGrey);
    }
}

void Channels::decodeAQDQEcho() { colourDQButtons(); }

void Channels::decodeRunStopEcho() {
    if (f_.bt_RunStop.backColor() == ui::colors::ButtonFace) f_.bt_RunStop.setBackColor(ui::colors::Green);
    else f_.bt_RunStop.setBackColor(ui::colors::ButtonFace);
}

void Channels::decodeLeiCheck() { decodeLeiCheckRecord(f_, e_.replyBody(), 3); }

// ===================================================================
// Decoders of the network replies
// ===================================================================

namespace {

// A byte in tenths with a point and no zero in front: 36 "3.6", 30 "3",
// 5 ".5", 0 "0".
std::string tenthsText(std::uint8_t v) {
    const int whole = v / 10;
    const int tenth = v % 10;
    if (tenth == 0) return std::to_string(whole);
    return (whole == 0 ? std::string() : std::to_string(whole)) + "." + std::to_string(tenth);
}

}  // namespace

void Channels::DistributeZero() {
    common::guarded(log_, "DistributeZero(Form1)",
                    [&] { decodeZeroRecord(st_, main_, f_, e_.state().NetRecvBuf, 12); });
}

void Channels::DistributeFull() {
    common::guarded(log_, "DistributeFull(Form1)", [&] {
        const auto& b = e_.state().NetRecvBuf;
        for (std::size_t i = 0; i < 11; ++i) {
            const std::int32_t v = common::i32le(b, 12 + 4 * i);
            st_.FullPoint[i] = v;
            const auto code = main_.SysInfo.SensorCode[i];
            if (code == 1 || code == 24) st_.VFull[i] = v;
            if (code == 2 || code == 25) st_.IFull[i] = v;
            f_.ChnlDis[static_cast<int>(22 + i)].setText(std::to_string(v));
        }
    });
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

void Channels::DistributeDIDO() {
    common::guarded(log_, "DistributeDIDO(Form1)", [&] {
        const auto& b = e_.state().NetRecvBuf;
        const std::uint8_t di = common::u8(b, 12);
        for (int i = 0; i < 4; ++i) {
            const bool on = (di >> i) & 1;
            st_.DIBits[static_cast<std::size_t>(i)] = on ? 1 : 0;
            f_.shpDI[i].setFillColor(on ? ui::colors::Green : ui::colors::ButtonFace);
        }
        const std::uint8_t dout = common::u8(b, 13);
        for (int i = 0; i < 2; ++i) {
            const bool on = (dout >> i) & 1;
            st_.DOBits[static_cast<std::size_t>(i)] = on ? 1 : 0;
            st_.DOState[static_cast<std::size_t>(i)] = on ? 1 : 0;
            f_.cmdDO[i].setBackColor(on ? ui::colors::Green : ui::colors::ButtonFace);
            f_.cmdDO[i].setEnabled(true);
        }
        for (std::size_t k = 0; k < 8; ++k)
            f_.txtAQ[static_cast<int>(k)].setText(common::doubleText(common::i16le(b, 14 + 2 * k) / 1000.0));
        main_.SysInfo.HardAddr = common::u8(b, 30);
        sys_.txt_HardAddr.setText(std::to_string(main_.SysInfo.HardAddr));
        f_.cmdSetAO.setEnabled(true);
        if (common::HasBattery(main_.SysInfo.DeviceCode, main_.SysInfo.InnerVersion))
            sys_.txtCellPressure.setText(tenthsText(common::u8(b, 31)));
        else
            sys_.txtCellPressure.setText("");
    });
}

void Channels::DistributeLightState() {
    common::guarded(log_, "DistributeLightState(Form1)", [&] {
        const common::ByteView lamps = common::slice(e_.state().NetRecvBuf, 12, 18);
        for (std::size_t i = 0; i < 18; ++i) st_.LampState[i] = lamps[i];
        for (std::size_t i = 0; i < 18; ++i) {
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
    const std::int16_t day = common::i16le(e_.state().NetRecvBuf, 128);
    f_.Combo_WeekDay.setListIndex(day - 1);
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

}  // namespace qmx::channels
