/*
 * Lays out the lamps' titled box as a row with txtLamps, then a row with txtLampNo and cmdLight.
 */
#include "demo/lamps_layout.h"

namespace qmx::demo::lamps_layout {

gui::layout::Box lampsBox() {
    return gui::layout::Box::titled("指示灯", {
                                                  {"=指示灯", "txtLamps"},
                                                  {"=灯号", "txtLampNo", "cmdLight"},
                                              });
}

}  // namespace qmx::demo::lamps_layout
