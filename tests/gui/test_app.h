#pragma once
// One QApplication for the whole test program, on the offscreen platform
// unless the environment chose another, with the tool's own look. It lives
// until the process ends.
#include <QApplication>
#include <cstdlib>

#include "gui/app_look.h"

namespace qmx::gui::test {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "qmxsetw-test";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: Qt's own statics are gone by the time a static
    // QApplication would be, and tearing it down then crashes the exit.
    static QApplication* a = [] {
        auto* created = new QApplication(argc, argv);
        applyAppLook();
        return created;
    }();
    return *a;
}

}  // namespace qmx::gui::test
