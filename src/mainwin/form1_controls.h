#pragma once
// The main window's control inventory: one panel per subsystem, composed.
// Each panel is declared in its subsystem's folder with its controls under
// their own names and their design values; the main window's own procedures
// (start-up, system-information display and write) reach the controls of
// every panel, as the window's procedures do, while the link and the other
// subsystems get only their own panel.
//
// The panels are bases, built in this order after the window itself, so a
// control is reached by its name (`f.Text2`, `f.ChnlDis[3]`) as on the
// window. Adding a subsystem's panel is adding a base here.
#include "aqstation/station_panel.h"
#include "channels/channels_panel.h"
#include "common/error_log.h"
#include "images/images_panel.h"
#include "link/link_panel.h"
#include "mainwin/shell_panel.h"
#include "mainwin/sysinfo_panel.h"
#include "pages/pages_panel.h"
#include "platform/event_loop.h"
#include "ui/form.h"

namespace qmx::mainwin {

class Form1Controls : public ui::Form,
                      public link::LinkPanel,
                      public ShellPanel,
                      public SysInfoPanel,
                      public images::ImagesPanel,
                      public aqstation::StationPanel,
                      public pages::PagesPanel,
                      public channels::ChannelsPanel {
public:
    explicit Form1Controls(platform::EventLoop& loop)
        : ui::Form("Form1"),
          link::LinkPanel(window(*this), loop),
          ShellPanel(window(*this), loop),
          SysInfoPanel(window(*this)),
          images::ImagesPanel(window(*this)),
          aqstation::StationPanel(window(*this)),
          pages::PagesPanel(window(*this)),
          channels::ChannelsPanel(window(*this)) {
        setCaption(common::kAppTitle);  // the start-up composes the real caption
        setKeyPreview(true);            // the key map sees every key, wherever the focus is
        endDesign();
    }

private:
    // The window itself, built before the panels that sit on it. No member
    // function of this class may run before every base is built, so the
    // panels get the window by a cast to it, not by a call.
    static ui::Form& window(ui::Form& self) { return self; }
};

}  // namespace qmx::mainwin
