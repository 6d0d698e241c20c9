#pragma once
// One QApplication for the whole test program, on the offscreen platform
// unless the environment chose another.
#include <QApplication>
#include <cstdlib>

namespace qmx::gui::test {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "qmxsetw-test";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication a(argc, argv);
    return a;
}

}  // namespace qmx::gui::test
