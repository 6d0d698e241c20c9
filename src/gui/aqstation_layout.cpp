/*
 * Gives the station's single opener button and lists it under noRoom in the hints.
 */
#include "gui/aqstation_layout.h"

namespace qmx::gui::aqstation_layout {

std::vector<layout::Cell> opener() { return {"bt_AQAuto"}; }

layout::Hints hints() {
    layout::Hints h;
    h.noRoom = {"bt_AQAuto"};
    return h;
}

}  // namespace qmx::gui::aqstation_layout
