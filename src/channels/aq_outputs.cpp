#include "channels/aq_outputs.h"

#include <array>
#include <cstdlib>

#include "channels/jobs_port.h"
#include "common/bytes.h"
#include "common/numconv.h"
#include "common/print_zone.h"
#include "common/refused_box.h"
#include "platform/failure.h"

namespace qmx::channels {

namespace {

constexpr std::uint8_t kKindVoltage = 0;
constexpr std::uint8_t kKindSwitch = 2;
constexpr std::size_t kKindCount = 3;  // a code from 3 on shows as a voltage output
constexpr double kAOMax = 20;

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

AQZeroFullRequest aqZeroFullRequest(std::int32_t arg, bool pairFlag) {
    const std::int32_t a = pairFlag ? kAQWriteZeroMode : arg;
    if (a < 0 || a > 255) throw Failure(failtext::kOverflow);
    if (a == kAQPairFirst) return {kAQWriteZeroMode, kAQPairSecond};
    if (a == kAQPairSecond) return {kAQWriteFullMode, 0};
    return {a, a};
}

std::string thousandthsText(std::int32_t v) {
    const std::int32_t m = std::abs(v);
    std::string frac = std::to_string(m % 1000);
    frac.insert(0, 3 - frac.size(), '0');
    return (v < 0 ? "-" : "") + std::to_string(m / 1000) + "." + frac;
}

AqOutputs::AqOutputs(link::Engine& engine, ChannelsPanel& panel, ChannelsState& state, common::SysInfoRecord& sysInfo,
                     common::ErrorLog& log)
    : e_(engine), f_(panel), st_(state), sys_(sysInfo), log_(log) {}

// ===================================================================
// Kinds and views
// ===================================================================

void AqOutputs::bt_ReadAQType_Click() {
    common::guarded(log_, "bt_ReadAQType_Click(Form1)", [&] {
        e_.push(link::JobPair{JOB_READ_AQ_TYPE, NET_JOB_READ_AQ_TYPE});
    });
}

void AqOutputs::OpAqSingle_Click() {
    common::guarded(log_, "OpAqSingle_Click(Form1)", [&] {
        if (!f_.OpAqSingle.value()) return;
        for (int i = 0; i < 8; ++i) f_.ComboType2[i].setEnabled(true);
    });
}

void AqOutputs::OpAqUnion_Click() {
    common::guarded(log_, "OpAqUnion_Click(Form1)", [&] {
        if (!f_.OpAqUnion.value()) return;
        f_.ComboType2[0].setEnabled(true);
        for (int i = 1; i < 8; ++i) f_.ComboType2[i].setEnabled(false);
    });
}

void AqOutputs::chooseSingleMode() {
    if (f_.OpAqSingle.value()) OpAqSingle_Click();
    else f_.OpAqSingle.setValue(true);
}

// A list the write takes without a kind refuses it, and nothing changes;
// a write that waits for the first two kinds leaves the buffer as it was.
void AqOutputs::bt_WriteAQType_Click() {
    common::guarded(log_, "bt_WriteAQType_Click(Form1)", [&] {
        if (!f_.OpAqUnion.value() && !f_.OpAqSingle.value()) return;
        std::optional<std::array<std::uint8_t, 8>> kinds;
        if (!common::boxesConvert(log_, "bt_WriteAQType_Click(Form1)", e_.dialogs(), [&] { kinds = aqTypeWrite(); }))
            return;
        if (kinds) st_.AQTypeBuf = *kinds;
        // Back to one kind per channel. An option that cannot be chosen
        // (the link is stopped) ends the write here.
        if (!f_.OpAqSingle.enabled()) throw Failure(failtext::kInvalidCall, 5);
        chooseSingleMode();
        if (!kinds) return;
        e_.push(link::JobPair{JOB_READ_AQ_TYPE, NET_JOB_READ_AQ_TYPE});
        e_.push(link::JobPair{JOB_WRITE_AQ_TYPE, NET_JOB_WRITE_AQ_TYPE});
    });
}

bool AqOutputs::SetAQType(link::Job& j) {
    return common::guarded(log_, "SetAQType(Form1)", [&] { j.out.assign(st_.AQTypeBuf); });
}

void AqOutputs::DistributeAQChnlType(common::ByteView payload) {
    common::guarded(log_, "DistributeAQChnlType(Form1)", [&] {
        // The eight kinds change the views only when all of them came.
        const common::ByteView kinds = common::slice(payload, 0, 8);
        std::array<std::uint8_t, 8> k{};
        for (std::size_t i = 0; i < 8; ++i) k[i] = kinds[i];
        for (int i = 0; i < 8; ++i) {
            const std::uint8_t b = k[static_cast<std::size_t>(i)];
            f_.ComboType2[i].setListIndex(b < kKindCount ? b : kKindVoltage);
        }
        SetAQDQChange();
    });
}

void AqOutputs::SetAQDQChange() {
    bool analog = false;
    for (int i = 0; i < 8; ++i) {
        const int k = f_.ComboType2[i].listIndex();
        if (k == kKindSwitch) {
            f_.cmdDQ3[i].setEnabled(true);
            f_.txt_AQV[i].setEnabled(false);
            f_.txt_AQV[i + 8].setEnabled(false);
            f_.txt_AQM[i].setEnabled(false);
            f_.txt_AQM[i + 8].setEnabled(false);
            f_.lbl_unit0[i].setCaption("");
            f_.lbl_unit0[i + 8].setCaption("");
            continue;
        }
        analog = true;
        f_.cmdDQ3[i].setEnabled(false);
        const bool voltage = k == kKindVoltage;
        const char* unit = voltage ? "V" : "mA";
        f_.lbl_unit0[i].setCaption(unit);
        f_.lbl_unit0[i + 8].setCaption(unit);
        f_.txt_AQV[i].setVisible(voltage);
        f_.txt_AQV[i + 8].setVisible(voltage);
        f_.txt_AQM[i].setVisible(!voltage);
        f_.txt_AQM[i + 8].setVisible(!voltage);
    }
    // The switch states are read after the zero/full points.
    bt_FreshDQ_Click();
    if (analog) bt_ReadAQZeroFull_Click();
    f_.bt_ReadAQZeroFull.setEnabled(analog);
    for (int i = 0; i < 8; ++i) {
        f_.txt_AQV[i].setEnabled(false);
        f_.txt_AQM[i].setEnabled(false);
    }
    for (int i = 0; i < 4; ++i) f_.bt_WriteOrOut[i].setEnabled(false);
    f_.bt_FreshDQ.setEnabled(false);
}

void AqOutputs::kindWriteAnswered() {
    if (st_.SkipAQViewRefresh != 0) st_.SkipAQViewRefresh = 0;
    else SetAQDQChange();
}

void AqOutputs::kindWriteLost() { st_.SkipAQViewRefresh = 0; }

// ===================================================================
// Switch outputs
// ===================================================================

void AqOutputs::bt_FreshDQ_Click() {
    common::guarded(log_, "bt_FreshDQ_Click(Form1)", [&] {
        e_.push(link::JobPair{JOB_READ_AQDQ, NET_JOB_READ_AQDQ});
    });
}

void AqOutputs::cmdDQ3_Click(int index) {
    common::guarded(log_, "cmdDQ3_Click(Form1)", [&] {
        auto& s = st_.AQDQState.at(static_cast<std::size_t>(index));
        s = s != 0 ? 0 : 1;
        e_.push(link::JobPair{JOB_WRITE_AQDQ, NET_JOB_WRITE_AQDQ});
    });
}

bool AqOutputs::WriteAQDQ(link::Job& j) {
    return common::guarded(log_, "WriteAQDQ(Form1)", [&] {
        std::uint8_t mask = 0;
        for (std::size_t i = 0; i < 8; ++i)
            if (st_.AQDQState[i] != 0) mask = static_cast<std::uint8_t>(mask | (1u << i));
        j.out.assign({&mask, 1});
    });
}

void AqOutputs::DistributeAQDQ(common::ByteView payload) {
    common::guarded(log_, "DistributeAQDQ(Form1)", [&] {
        const std::uint8_t b = common::slice(payload, 0, 1)[0];
        // A channel that is no switch output reads as off, whatever its bit.
        for (int i = 0; i < 8; ++i) {
            const bool on = ((b >> i) & 1u) != 0 && f_.cmdDQ3[i].enabled();
            st_.AQDQState[static_cast<std::size_t>(i)] = on ? 1 : 0;
            f_.cmdDQ3[i].setBackColor(on ? ui::colors::Green : ui::colors::LightGrey);
        }
    });
}

void AqOutputs::colourDQButtons() {
    for (std::size_t i = 0; i < 8; ++i) {
        if (st_.AQDQState[i] == 1) f_.cmdDQ3[static_cast<int>(i)].setBackColor(ui::colors::Green);
        else if (st_.AQDQState[i] == 0) f_.cmdDQ3[static_cast<int>(i)].setBackColor(ui::colors::LightGrey);
    }
}

// ===================================================================
// Zero/full points and engineering values
// ===================================================================

void AqOutputs::bt_ReadAQZeroFull_Click() {
    common::guarded(log_, "bt_ReadAQZeroFull_Click(Form1)", [&] {
        e_.push(link::JobPair{JOB_READ_AQ_ZEROFULL, NET_JOB_READ_AQ_ZEROFULL}, 0);
    });
}

void AqOutputs::bt_WriteOrOut_Click(int index) {
    common::guarded(log_, "bt_WriteOrOut_Click(Form1)", [&] {
        // With neither link chosen the entry goes on the stack all the same,
        // numbered for the network table.
        e_.push(e_.serialChosen() ? JOB_WRITE_OR_OUT_AQ_ZEROFULL : NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, index);
    });
}

bool AqOutputs::WriteOrOutAQ(link::Job& j) {
    return common::guarded(log_, "WriteOrOutAQ(Form1)", [&] {
        const AQZeroFullRequest req = aqZeroFullRequest(j.arg, st_.AQPairWrite != 0);
        j.out.setOffset(req.offset);
        // The full points only for "写满度"; every other mode sends the
        // zero points, "输出满度" too.
        const int base = req.mode == kAQWriteFullMode ? 8 : 0;
        common::Bytes block(33, 0);
        block[0] = static_cast<std::uint8_t>(req.mode);
        for (int k = 0; k < 8; ++k) {
            const auto v = common::toInteger<std::int16_t>(common::strictNumber(f_.txt_AQV[base + k].text()) * 1000);
            const auto c = common::toInteger<std::int16_t>(common::strictNumber(f_.txt_AQM[base + k].text()) * 1000);
            common::put16le(block, 1 + 4 * static_cast<std::size_t>(k), static_cast<std::uint16_t>(v));
            common::put16le(block, 3 + 4 * static_cast<std::size_t>(k), static_cast<std::uint16_t>(c));
        }
        j.out.assign(block);
    });
}

void AqOutputs::pushAQZeroFullPair(bool serial, AQZeroFullPair pair) {
    auto& stack = e_.state().MainChannel;
    const std::int16_t job = serial ? JOB_WRITE_OR_OUT_AQ_ZEROFULL : NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL;
    if (pair == AQZeroFullPair::Download) {
        stack.push(job, kAQPairSecond);
        stack.push(job, kAQPairFirst);
    } else {
        stack.push(job, kAQWriteFullMode);
        st_.AQPairWrite = -1;
        stack.push(job, kAQWriteZeroMode);
    }
}

void AqOutputs::zeroFullWriteEnded() {
    if (st_.AQPairWrite == 0) return;
    e_.state().JobArg = kAQWriteFullMode;
    st_.AQPairWrite = 0;
}

void AqOutputs::DistributeAQZeroFullInfo(common::ByteView b) {
    common::guarded(log_, "DistributeAQZeroFullInfo(Form1)", [&] {
        // A short reply fills the boxes whose values came whole; the first
        // value cut short ends the decode.
        for (int i = 0; i < 8; ++i) {
            const std::size_t at = 8 * static_cast<std::size_t>(i);
            f_.txt_AQV[i].setText(thousandthsText(common::i16le(b, at)));
            f_.txt_AQV[i + 8].setText(thousandthsText(common::i16le(b, at + 2)));
            f_.txt_AQM[i].setText(thousandthsText(common::i16le(b, at + 4)));
            f_.txt_AQM[i + 8].setText(thousandthsText(common::i16le(b, at + 6)));
        }
    });
}

// Each box a whole number as it stands, an empty box 0.
std::array<std::int16_t, 8> AqOutputs::aqPrjvals() {
    std::array<std::int16_t, 8> values{};
    for (int i = 0; i < 8; ++i)
        values[static_cast<std::size_t>(i)] =
            common::fieldIntegerOrZero<std::int16_t>(f_.txt_AQjust[i], "AQ工程校准值 AQ" + std::to_string(i));
    return values;
}

// A list without a kind is never sent as some kind: the write that would
// send it is refused by name.
std::uint8_t AqOutputs::listKind(int i) {
    const int kind = f_.ComboType2[i].listIndex();
    if (kind < 0)
        throw common::BoxRefused(Failure(failtext::kInvalidPropertyValue, 380), f_.ComboType2[i],
                                 "通道类型 AQ" + std::to_string(i), "未选择");
    return static_cast<std::uint8_t>(kind);
}

std::array<std::uint8_t, 8> AqOutputs::aqKinds() {
    std::array<std::uint8_t, 8> kinds{};
    for (int i = 0; i < 8; ++i) kinds[static_cast<std::size_t>(i)] = listKind(i);
    return kinds;
}

std::optional<std::array<std::uint8_t, 8>> AqOutputs::aqTypeWrite() {
    const bool unionMode = f_.OpAqUnion.value();
    if (!unionMode && !f_.OpAqSingle.value()) return std::nullopt;
    // The write waits until the first two channels' kinds are known.
    if (f_.ComboType2[0].listIndex() == -1 || f_.ComboType2[1].listIndex() == -1) return std::nullopt;
    std::array<std::uint8_t, 8> kinds{};
    if (unionMode) kinds.fill(listKind(0));
    else kinds = aqKinds();
    return kinds;
}

// All eight boxes convert, or none of them is taken and nothing is pushed:
// the message names the box.
void AqOutputs::bt_AQAdjust_Click() {
    common::guarded(log_, "bt_AQAdjust_Click(Form1)", [&] {
        std::array<std::int16_t, 8> values{};
        if (!common::boxesConvert(log_, "bt_AQAdjust_Click(Form1)", e_.dialogs(), [&] { values = aqPrjvals(); }))
            return;
        sys_.AQPrjval = values;
        e_.push(JOB_WRITE_AQ_PRJVAL);
    });
}

bool AqOutputs::SetAQPrjval(link::Job& j) {
    return common::guarded(log_, j.out.serial() ? "SetAQPrjval(Form1)" : "StorAQPrj(Form1)", [&] {
        common::Bytes block(16, 0);
        for (std::size_t i = 0; i < 8; ++i)
            common::put16le(block, 2 * i, static_cast<std::uint16_t>(sys_.AQPrjval[i]));
        j.out.assign(block);
    });
}

// ===================================================================
// Output values
// ===================================================================

// A text that is no number is out of the range as much as 21 is.
bool AqOutputs::acceptAO(int index, double& value) {
    auto& box = f_.txtAQ_Set[index];
    const std::string text = box.text();
    if (!blank(text)) {
        if (const auto v = common::parseNumber(text); v && *v >= 0 && *v <= kAOMax) {
            value = *v;
            return true;
        }
    }
    e_.message(kAORangeText);
    box.setFocus();
    return false;
}

// All eight values are taken, or none: a refused box leaves the values of
// the last write as they were.
void AqOutputs::cmdSetAO_Click() {
    common::guarded(log_, "cmdSetAO_Click(Form1)", [&] {
        auto values = st_.AOSet;
        for (int i = 0; i < 8; ++i)
            if (!acceptAO(i, values[static_cast<std::size_t>(i)])) return;
        st_.AOSet = values;
        e_.push(JOB_READ_DIDO);
        e_.push(JOB_WRITE_AO);
    });
}

void AqOutputs::Cmd_AQ_Unit_Click() {
    common::guarded(log_, "Cmd_AQ_Unit_Click(Form1)", [&] {
        double v = 0;
        if (!acceptAO(0, v)) return;
        const std::string text = common::doubleText(v);
        for (int i = 0; i < 8; ++i) {
            f_.txtAQ_Set[i].setText(text);
            st_.AOSet[static_cast<std::size_t>(i)] = v;
        }
        e_.push(JOB_READ_DIDO);
        e_.push(JOB_WRITE_AO);
    });
}

// A value beyond 16 bits ends the write at that channel: the channels
// before it keep their new values, and nothing is sent.
bool AqOutputs::WriteAO(link::Job& j) {
    return common::guarded(log_, j.out.serial() ? "WriteAO(Form1)" : "StoreAO(Form1)", [&] {
        common::Bytes block(16, 0);
        for (std::size_t i = 0; i < 8; ++i) {
            st_.AOValue[i] = common::toInteger<std::int16_t>(st_.AOSet[i] * 1000);
            common::put16le(block, 2 * i, static_cast<std::uint16_t>(st_.AOValue[i]));
        }
        j.out.assign(block);
    });
}

}  // namespace qmx::channels
