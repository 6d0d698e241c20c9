#pragma once
// Where the image files, firmware download and production service put
// their controls on the main window (images::ImagesPanel).
#include <vector>

#include "gui/layout.h"

namespace qmx::gui::images_layout {

// The box "镜像与升级": the image file and its commands, the upgrade file
// and its commands followed by `besideUpgrade` (other panels' controls
// kept in this box), the production commands.
layout::Box imageBox(std::vector<layout::Cell> besideUpgrade);

// The hints of the image and production controls.
layout::Hints hints();

}  // namespace qmx::gui::images_layout
