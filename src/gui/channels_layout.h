#pragma once
// Where the channel calibration and I/O services' controls go on the main
// window (channels::ChannelsPanel): a page each for the analog inputs, the
// analog outputs, and the digital I/O, lamps and device clock.
#include <vector>

#include "gui/layout.h"

namespace qmx::gui::channels_layout {

// The analog inputs: the channel table and the zero/full edit, with the
// frame `aboveZeroFull` (another panel's, kept in this page) across the top
// of the edit box.
layout::Page aiPage(layout::Cell aboveZeroFull);
// The analog outputs.
layout::Page aqPage();
// The digital inputs and outputs, the lamp board, the RAM test, the device
// clock and the device program's run state.
layout::Page ioPage();

// The hints of the channels' controls.
layout::Hints hints();
// The keys that bring up the analog input page.
std::vector<layout::KeyPage> keyPages();

}  // namespace qmx::gui::channels_layout
