/*
 * Builds the box of the image and upgrade controls for the main window, and the hints that name
 * which of those controls the window keeps hidden.
 */
#include "gui/images_layout.h"

#include <utility>

namespace qmx::gui::images_layout {

using layout::Box;
using layout::Cell;
using layout::Row;

Box imageBox(std::vector<Cell> besideUpgrade) {
    // The upgrade row runs: the two upgrade buttons, then the caller's cells in their given order,
    // then Command1.
    Row upgrade{"bt_FindUpdataFile", "bt_Updata"};
    for (auto& c : besideUpgrade) upgrade.push_back(std::move(c));
    upgrade.push_back("Command1");
    // Cells beginning with "=" are fixed texts, not controls; the upgrade row is the fourth of the
    // five rows.
    return Box::titled("镜像与升级", {
                                         {"=镜像文件", Cell("txtISOAddr", 3)},
                                         {"cmdSave", "cmdRead", "ReadTxt", "ReadTxtAndDown"},
                                         {"=升级文件", Cell("txt_UpdataAddr", 3)},
                                         upgrade,
                                         {"cmd_DownOrderInfo", "cmd_DownOAPara", "Cmd_TransPara"},
                                     });
}

layout::Hints hints() {
    layout::Hints h;
    // The test button and the production commands, which this edition
    // keeps hidden.
    h.noRoom = {"Command1", "cmd_DownOrderInfo", "cmd_DownOAPara", "Cmd_TransPara"};
    return h;
}

}  // namespace qmx::gui::images_layout
