/*
 * Returns the boxes, the strip of openers and the hints that place the parameter pages' controls
 * on the main window, naming each control by its name.
 */
#include "gui/pages_layout.h"

namespace qmx::gui::pages_layout {

using layout::Box;

Box paramBox() {
    return Box::titled("参数", {
                                   {"btSlaveShow", "btShowZigBee", "btReadProfibus", "ckProfibus"},
                                   {"Command_Store", "Command_Resume", "Cmd_SetDefault"},
                               });
}

Box restoreBox() {
    return Box::titled("恢复选中参数", {
                                          {"Check_SysParam(0..3)"},
                                          {"Check_SysParam(4..7)"},
                                          {"Cmd_ResumeParam"},
                                      });
}

layout::Row blockOpeners() { return layout::strip({"bt_Ctrl", "bt_Resend", "bt_SM", "bt_Rongyu"}); }

// Only the longest captions are set, and only for the Profibus state; every other hint keeps the
// value that layout::Hints starts with.
layout::Hints hints() {
    layout::Hints h;
    // The Profibus state reads as its caption.
    h.longest = {{"ckProfibus", {"开启", "关闭"}}};
    return h;
}

}  // namespace qmx::gui::pages_layout
