#pragma once
// The main window as the program composes it, with a simulated device on a
// real pseudo-terminal (COM1), all on the virtual clock; the error logs go
// to a fresh working directory per rig. The system-information rigs build
// on it.
#include "program_rig.h"

namespace qmx::mainwin::testing {

using TempCwd = link::testing::TempCwd;
using ::qmx::testsupport::fixedTime;

struct PtyWindowRig : testsupport::ProgramRig {
    PtyWindowRig() = default;
    explicit PtyWindowRig(app::Options o) : w(build(std::move(o))) {}
    app::Form1& w = build();
    Form1Controls& f = w.controls;
    link::Engine& link = w.link;
    Form1Shell& shell = w.shell;
};

}  // namespace qmx::mainwin::testing
