#pragma once
// The AQ station's button on the main window; the station itself is a
// window of its own.
#include "ui/controls.h"
#include "ui/form.h"

namespace qmx::aqstation {

struct StationPanel {
    explicit StationPanel(ui::Form& form) : form_(form) {
        bt_AQAuto.setCaption("自动校准AQ");
        bt_AQAuto.setEnabled(false);
    }
    StationPanel(const StationPanel&) = delete;
    StationPanel& operator=(const StationPanel&) = delete;
    ui::Form& window() const { return form_; }

private:
    ui::Form& form_;

public:
    ui::CommandButton bt_AQAuto{form_, "bt_AQAuto"};
};

}  // namespace qmx::aqstation
