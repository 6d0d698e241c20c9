#pragma once
// The link's procedures that the main window's shell starts, forwarded to
// the program's engine.
#include <cstdint>

#include "link/engine.h"
#include "mainwin/form1_shell.h"

namespace qmx::app {

// Stays here as a plain forward (no panel, no state): the link sits below
// the subsystems and cannot implement the shell's port itself.
class ShellLinkPort final : public mainwin::ShellLink {
public:
    explicit ShellLinkPort(link::Engine& link) : link_(link) {}
    bool TestCom(std::int16_t port) override { return link_.TestCom(port); }
    void optComm_Click(int index) override { link_.optComm_Click(index); }

private:
    link::Engine& link_;
};

}  // namespace qmx::app
