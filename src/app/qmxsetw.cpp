// qmxsetw: the desktop tool.
//
// The command line is order data, whole and untouched (any non-blank
// command line starts the link by itself), so the tool takes no switches
// of its own and Qt gets none either. Qt is configured through its
// environment (QT_QPA_PLATFORM and the like), and so are the steps and
// pictures of a scripted run (app/setw_hooks.h).
#include <QApplication>
#include <cstdlib>
#include <string>

#include "app/setw_hooks.h"
#include "app/setw_program.h"
#include "gui/app_look.h"
#include "images/image_import.h"
#include "mainwin/form1_shell.h"

int main(int argc, char** argv) {
    // Order data may come from a tool that writes the Chinese code page.
    const std::string commandLine = qmx::images::DecodeCommandLine(qmx::mainwin::JoinCommandLine(argc, argv));
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QString::fromLatin1(qmx::gui::kAppTitle));
    qmx::gui::applyAppLook();
    // The program ends when the main window unloads (SetwProgram), not
    // when Qt sees no window: the program may hide its windows for a while.
    QApplication::setQuitOnLastWindowClosed(false);

    qmx::app::SetwProgram program(commandLine);
    program.onEnd = [] { QCoreApplication::quit(); };
    program.show();
    qmx::app::scheduleHooks(program, qmx::app::SetwHooks::fromEnvironment([](const char* name) { return std::getenv(name); }),
                            [](int code) { QCoreApplication::exit(code); });
    return QApplication::exec();
}
