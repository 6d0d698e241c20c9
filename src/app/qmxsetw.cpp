// qmxsetw: the desktop tool.
//
// The command line is order data, whole and untouched (any non-blank
// command line starts the link by itself), so the tool takes no switches
// of its own and Qt gets none either. Qt is configured through its
// environment (QT_QPA_PLATFORM and the like).
//
// QMXSETW_SCREENSHOT=file.png saves a picture of the main window once it
// has settled (QMXSETW_SCREENSHOT_DELAY ms, default 2000) and ends the
// program; QMXSETW_SCREENSHOT_PRESS=name presses that button of the main
// window first (StartRun: the picture shows a device that answered).
// QMXSETW_SCREENSHOT_TAB picks the page: unset, the page in view as the
// window left it; a page's title or number (1 for the first), that page;
// "all", the page in view as file.png and then every page as file-1.png,
// file-2.png, ...
// QMXSETW_SCREENSHOT_STEPS runs steps first, each at its time in ms after
// the start, separated by ";": "ms:Window.control" runs the control's
// procedure as the program's code would call it, even for a hidden or
// disabled control (a button's click, an option selected, a check box
// toggled, a list's first item chosen; "AutoManual(1)" names an element); "ms:yes" and "ms:no" answer
// the message box that is open. QMXSETW_SCREENSHOT_WINDOW=name takes the
// picture of that window instead of the main window.
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/setw_program.h"
#include "gui/app_look.h"
#include "ui/controls.h"

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// "Window.control" or "Window.control(i)" run as the program would call it.
void runStep(qmx::app::SetwProgram& program, const std::string& step) {
    if (step == "yes" || step == "no") {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QAbstractButton* b = box ? box->button(step == "yes" ? QMessageBox::Yes : QMessageBox::No) : nullptr;
        if (b) b->click();
        else std::fprintf(stderr, "qmxsetw: no message box to answer %s\n", step.c_str());
        return;
    }
    const auto dot = step.find('.');
    qmx::gui::FormView* view = dot == std::string::npos ? nullptr : program.viewOf(step.substr(0, dot));
    std::string name = dot == std::string::npos ? step : step.substr(dot + 1);
    int index = -1;
    if (const auto open = name.find('('); open != std::string::npos) {
        index = std::atoi(name.c_str() + open + 1);
        name.erase(open);
    }
    qmx::ui::Control* c = view ? view->form().findControl(name, index) : nullptr;
    if (auto* b = dynamic_cast<qmx::ui::CommandButton*>(c)) {
        if (b->onClick) b->onClick();
    } else if (auto* o = dynamic_cast<qmx::ui::OptionButton*>(c)) {
        o->setValue(true);
    } else if (auto* k = dynamic_cast<qmx::ui::CheckBox*>(c)) {
        k->setValue(k->value() == 1 ? 0 : 1);
    } else if (auto* l = dynamic_cast<qmx::ui::ComboBox*>(c); l && l->listCount() > 0) {
        l->setListIndex(0);
    } else {
        std::fprintf(stderr, "qmxsetw: no step %s\n", step.c_str());
    }
}

void scheduleSteps(qmx::app::SetwProgram& program) {
    const std::string steps = env("QMXSETW_SCREENSHOT_STEPS");
    std::size_t at = 0;
    while (at < steps.size()) {
        std::size_t end = steps.find(';', at);
        if (end == std::string::npos) end = steps.size();
        const std::string item = steps.substr(at, end - at);
        at = end + 1;
        const auto colon = item.find(':');
        if (colon == std::string::npos) continue;
        const int ms = std::atoi(item.c_str());
        const std::string step = item.substr(colon + 1);
        QTimer::singleShot(ms, [&program, step] { runStep(program, step); });
    }
}

void scheduleScreenshot(qmx::app::SetwProgram& program) {
    const std::string path = env("QMXSETW_SCREENSHOT");
    if (path.empty()) return;
    int delay = 2000;
    if (const std::string d = env("QMXSETW_SCREENSHOT_DELAY"); !d.empty()) delay = std::atoi(d.c_str());
    const std::string press = env("QMXSETW_SCREENSHOT_PRESS");
    if (!press.empty())
        QTimer::singleShot(300, [&program, press] {
            if (auto* b = qobject_cast<QPushButton*>(program.mainView().widgetFor(press))) b->click();
            else std::fprintf(stderr, "qmxsetw: no button %s to press\n", press.c_str());
        });
    scheduleSteps(program);
    const std::string tab = env("QMXSETW_SCREENSHOT_TAB");
    const std::string window = env("QMXSETW_SCREENSHOT_WINDOW");
    QTimer::singleShot(delay, [&program, path, tab, window] {
        qmx::gui::FormView* view = program.viewOf(window);
        if (!view) {
            std::fprintf(stderr, "qmxsetw: no window %s\n", window.c_str());
            QCoreApplication::exit(1);
            return;
        }
        QTabWidget* tabs = view->tabs();
        auto fileFor = [&](int page) {
            QString file = QString::fromStdString(path);
            if (page > 0) {
                const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
                file.insert(dot > file.lastIndexOf(QLatin1Char('/')) ? dot : file.size(), QString("-%1").arg(page));
            }
            return file;
        };
        bool ok = true;
        auto shoot = [&](const QString& file) {
            // Lay the page out before it is drawn.
            QCoreApplication::processEvents();
            const QPixmap shot = view->grab();
            const bool saved = shot.save(file, "PNG");
            ok = ok && saved;
            std::fprintf(saved ? stdout : stderr, "%s %s (%dx%d, page \"%s\")\n",
                         saved ? "screenshot:" : "qmxsetw: could not save", file.toLocal8Bit().constData(),
                         shot.width(), shot.height(),
                         tabs ? tabs->tabText(tabs->currentIndex()).toUtf8().constData() : "");
        };
        auto pick = [&](const std::string& which) {
            if (!tabs) return which.empty();
            const QString want = QString::fromStdString(which);
            bool number = false;
            const int n = want.toInt(&number);
            for (int i = 0; i < tabs->count(); ++i)
                if ((number && n == i + 1) || tabs->tabText(i) == want) {
                    tabs->setCurrentIndex(i);
                    return true;
                }
            std::fprintf(stderr, "qmxsetw: no page %s\n", which.c_str());
            return false;
        };
        if (tab == "all") {
            shoot(fileFor(0));
            for (int i = 0; tabs && i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                shoot(fileFor(i + 1));
            }
        } else if (tab.empty() || pick(tab)) {
            shoot(fileFor(0));
        } else {
            ok = false;
        }
        QCoreApplication::exit(ok ? 0 : 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::string commandLine = qmx::mainwin::JoinCommandLine(argc, argv);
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
    scheduleScreenshot(program);
    return QApplication::exec();
}
