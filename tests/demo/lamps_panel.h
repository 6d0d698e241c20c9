#pragma once
// The lamp panel's controls: a line with the lamps (one digit each), the
// number of the lamp to switch on, and the button that does it.
#include "ui/controls.h"
#include "ui/form.h"

namespace qmx::demo {

struct LampsPanel {
    explicit LampsPanel(ui::Form& form) : form_(form) {
        cmdLight.setCaption("点亮");
        cmdLight.setEnabled(false);
    }
    LampsPanel(const LampsPanel&) = delete;
    LampsPanel& operator=(const LampsPanel&) = delete;

private:
    ui::Form& form_;

public:
    ui::TextBox txtLamps{form_, "txtLamps"};
    ui::TextBox txtLampNo{form_, "txtLampNo"};
    ui::CommandButton cmdLight{form_, "cmdLight"};
};

}  // namespace qmx::demo
