// The analog inputs' zero and full values: the writes that take them from
// the channel table on both links, the grouping step that keeps one pair of
// values per sensor group, and the mixed-type block read on the serial link.
#include "channels/channels.h"
#include "channels/channels_jobs.h"
#include "common/numconv.h"
#include "platform/failure.h"

namespace qmx::channels {

namespace {

constexpr int kZeroRow = 11;
constexpr int kFullRow = 22;

}  // namespace

bool isVoltageGroup(std::uint8_t code) { return code == 1 || code == 24; }
bool isCurrentGroup(std::uint8_t code) { return code == 2 || code == 25; }

void groupZero(ChannelsState& st, const mainwin::MainState& main, std::size_t i) {
    const auto code = main.SysInfo.SensorCode[i];
    if (isVoltageGroup(code)) st.VZero[i] = st.ZeroPoint[i];
    if (isCurrentGroup(code)) st.IZero[i] = st.ZeroPoint[i];
}

void groupFull(ChannelsState& st, const mainwin::MainState& main, std::size_t i) {
    const auto code = main.SysInfo.SensorCode[i];
    if (isVoltageGroup(code)) st.VFull[i] = st.FullPoint[i];
    if (isCurrentGroup(code)) st.IFull[i] = st.FullPoint[i];
}

void decodeFullRecord(ChannelsState& st, const mainwin::MainState& main, ChannelsPanel& f, common::ByteView b,
                      std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.FullPoint[i] = common::i32le(b, base + 4 * i);
        groupFull(st, main, i);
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
        groupFull(st_, main_, i);
    } else {
        st_.ZeroPoint[i] = v;
        groupZero(st_, main_, i);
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

void registerZeroFull(link::Engine&, Channels& c) {
    c.procs.SetZero = [&c] { c.SetZero(); };
    c.procs.SetFull = [&c] { c.SetFull(); };
    c.procs.StoreZeroPoint = [&c] { return c.StoreZeroPoint(); };
    c.procs.StoreFullPoint = [&c] { return c.StoreFullPoint(); };
    c.procs.DistributeAIMixZeroFull = [&c] { c.DistributeAIMixZeroFull(); };
}

}  // namespace qmx::channels
