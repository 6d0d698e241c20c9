#pragma once
// The system-information boxes an image file, the order texts and the
// device record carry, registered with the image items.
#include "images/image_items_port.h"
#include "mainwin/sysinfo_panel.h"

namespace qmx::mainwin {

void registerMainWindowImageItems(images::ImageItemRegistry& items, SysInfoPanel& f);

}  // namespace qmx::mainwin
