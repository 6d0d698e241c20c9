#include "gui/aqstation_layout.h"

namespace qmx::gui::aqstation_layout {

std::vector<layout::Cell> opener() { return {"bt_AQAuto"}; }

}  // namespace qmx::gui::aqstation_layout
