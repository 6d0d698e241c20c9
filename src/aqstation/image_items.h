#pragma once
// The AQ verification results an image file and the device record carry,
// registered with the image items.
#include "aqstation/station_state.h"
#include "images/image_items_port.h"

namespace qmx::aqstation {

void registerStationImageItems(images::ImageItemRegistry& items, StationState& st);

}  // namespace qmx::aqstation
