#include "gui/form1_layout.h"

#include <utility>
#include <vector>

#include "gui/aqstation_layout.h"
#include "gui/channels_layout.h"
#include "gui/images_layout.h"
#include "gui/link_layout.h"
#include "gui/mainwin_layout.h"
#include "gui/pages_layout.h"

namespace qmx::gui {

namespace {

// The cells of several panels in one strip, left to right.
layout::Row stripOf(std::vector<std::vector<layout::Cell>> parts) {
    layout::Row r = layout::strip({});
    for (auto& part : parts)
        for (auto& c : part) r.push_back(std::move(c));
    return r;
}

}  // namespace

layout::WindowLayout form1Layout(std::function<std::string(int port)> comPath) {
    layout::WindowLayout l;
    // The command area is the link's; the clock stands beside its counters,
    // and the system information's read and write buttons with the progress
    // bar of long runs under them.
    l.header = {
        link_layout::choiceBox().at(0, 0),
        link_layout::commBox(mainwin_layout::clockLabel(),
                             {stripOf({mainwin_layout::readWrite(), mainwin_layout::progress()})})
            .at(0, 1),
    };
    l.pages = {
        // Each column stacks its boxes on its own and must fit the page
        // at its tallest, on a 1366x768 screen with a title bar and a panel:
        // before the first read the network box still holds the MAC options
        // and the restore box its button; after it the measuring box holds
        // the rate list. The serial ports and the image commands stand
        // together, the device with the parameter commands.
        {"系统参数",
         {
             mainwin_layout::deviceBox().at(0, 0),
             pages_layout::paramBox().at(1, 0),
             pages_layout::restoreBox().at(2, 0),
             mainwin_layout::networkBox().at(0, 1),
             mainwin_layout::adBox().at(1, 1),
             // Four of the parameter pages open from under their lamps.
             mainwin_layout::flashBox({pages_layout::blockOpeners()}).at(2, 1),
             mainwin_layout::portBox(0).at(0, 2),
             mainwin_layout::portBox(1).at(1, 2),
             // The AQ station opens from among the upgrade commands.
             images_layout::imageBox(aqstation_layout::opener()).at(2, 2),
         }},
        // The display mode of the readings stands over the zero/full edit.
        channels_layout::aiPage(mainwin_layout::measureMode()),
        channels_layout::aqPage(),
        channels_layout::ioPage(),
    };
    layout::merge(l.hints, link_layout::hints(std::move(comPath)));
    layout::merge(l.hints, mainwin_layout::hints());
    layout::merge(l.hints, channels_layout::hints());
    layout::merge(l.hints, pages_layout::hints());
    layout::merge(l.hints, images_layout::hints());
    layout::merge(l.hints, aqstation_layout::hints());
    l.keyPages = channels_layout::keyPages();
    // With a title bar and a desktop panel of 30 px, on a 1366x768 screen.
    l.width = 1360;
    l.height = 700;
    return l;
}

}  // namespace qmx::gui
