#pragma once
// Offered by mainwin to channels.
// The display mode of the live readings (temperatures, A/D codes,
// voltages) and its option buttons, which the zero/full edit mode of the
// channel table switches.
#include <cstdint>

namespace qmx::mainwin {

inline constexpr std::int16_t kMeasTemperatures = 0;
inline constexpr std::int16_t kMeasADCodes = 1;
inline constexpr std::int16_t kMeasVoltages = 2;

class MeasModePort {
public:
    virtual ~MeasModePort() = default;
    virtual std::int16_t measMode() const = 0;
    // The A/D option chosen (its click runs), then the mode set to A/D codes.
    virtual void showADCodes() = 0;
    // The temperature option chosen (its click runs), then the mode set to
    // temperatures.
    virtual void showTemperatures() = 0;
    // The focus to the temperature option, which selects itself as it takes
    // it; false when the option cannot take the focus.
    virtual bool focusTemperatureOption() = 0;
};

}  // namespace qmx::mainwin
