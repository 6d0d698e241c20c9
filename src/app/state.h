#pragma once
// Everything the program shares for one run: one state per subsystem,
// composed. Each is declared in its subsystem's folder, and each subsystem
// is handed only its own part (and the shared records it names); only the
// program's composition sees the whole. Nothing here is global: the
// program creates one, and every test builds its own.
#include "aqstation/station_state.h"
#include "channels/channels_state.h"
#include "images/images_state.h"
#include "link/link_state.h"
#include "mainwin/main_state.h"
#include "pages/pages_state.h"

namespace qmx::app {

struct State : link::LinkState,
               mainwin::MainState,
               channels::ChannelsState,
               pages::PagesState,
               images::ImagesState,
               aqstation::StationState {};

}  // namespace qmx::app
