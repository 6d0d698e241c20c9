#pragma once
// The channel boxes and variables an image file, the order texts and the
// device record carry, registered with the image items, with the rule that
// decides whether the voltage/current zero and full values are written.
#include "channels/channels_panel.h"
#include "channels/channels_state.h"
#include "common/records.h"
#include "images/image_items_port.h"

namespace qmx::channels {

void registerChannelsImageItems(images::ImageItemRegistry& items, ChannelsPanel& f, ChannelsState& st,
                                common::SysInfoRecord& sysInfo);

}  // namespace qmx::channels
