#pragma once
// The display mode of the live readings as the zero/full edit mode of the
// channel table switches it: the window's option buttons and the mode.
#include <cstdint>

#include "mainwin/main_state.h"
#include "mainwin/meas_mode_port.h"
#include "mainwin/shell_panel.h"

namespace qmx::mainwin {

class MeasMode final : public MeasModePort {
public:
    MeasMode(MainState& state, ShellPanel& panel) : st_(state), f_(panel) {}
    std::int16_t measMode() const override { return st_.MeasMode; }
    void showADCodes() override {
        f_.Option2.setValue(true);
        st_.MeasMode = kMeasADCodes;
    }
    void showTemperatures() override {
        f_.Option1.setValue(true);
        st_.MeasMode = kMeasTemperatures;
    }
    bool focusTemperatureOption() override { return f_.Option1.setFocus(); }

private:
    MainState& st_;
    ShellPanel& f_;
};

}  // namespace qmx::mainwin
