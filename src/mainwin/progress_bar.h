#pragma once
// The main window's progress bar as the channel services (RAM test) and the
// firmware download drive it.
#include <cstdint>

#include "mainwin/firmware_progress_port.h"
#include "mainwin/shell_panel.h"

namespace qmx::mainwin {

class ProgressBar final : public FirmwareProgressPort {
public:
    explicit ProgressBar(ShellPanel& panel) : f_(panel) {}
    void start(std::int16_t max, bool startTimer) override { ProgressStart(f_, max, startTimer); }
    void step(std::int16_t step) override { ProgressStep(f_, step); }
    void reset() override { f_.ProgressBar.setValue(0); }
    void hide() override {
        f_.ProgressBar.setVisible(false);
        f_.lb_ProgProc.setVisible(false);
    }

private:
    ShellPanel& f_;
};

}  // namespace qmx::mainwin
