// The channel table's share of the main window's start-up: the lists it
// fills, the calibration button it locks, the values and flags it clears,
// and the Enter button the window's key map takes.
#include <utility>

#include "channels/channels.h"

namespace qmx::channels {

void Channels::lockCalibration() { f_.cmdWriteprj.setEnabled(false); }

void Channels::fillSensorLists(std::span<const char* const> names) {
    for (int ch = 0; ch < 11; ++ch) {
        int code = 0;
        for (const char* name : names) f_.ChnlSensor[ch].addItem(name, code++);
    }
}

void Channels::fillWeekDays(std::span<const char* const> names) {
    f_.Combo_WeekDay.clear();
    for (const char* name : names) f_.Combo_WeekDay.addItem(name);
}

void Channels::startUpReset() {
    st_.SkipAQViewRefresh = 0;
    st_.AQPairWrite = 0;
    st_.ZFMode = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        st_.IZero[i] = 0;
        st_.IFull[i] = 0;
        st_.VZero[i] = 0;
        st_.VFull[i] = 0;
    }
    st_.ZeroFullBase = 0;
}

void Channels::onEnterButton(std::function<void()> handler) { f_.cmdEnter.onClick = std::move(handler); }

}  // namespace qmx::channels
