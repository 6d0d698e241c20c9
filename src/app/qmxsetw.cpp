// qmxsetw: the desktop tool.
//
// The command line is order data, whole and untouched (any non-blank
// command line starts the link by itself), so the tool takes no switches
// of its own and Qt gets none either. Qt is configured through its
// environment (QT_QPA_PLATFORM and the like).
//
// QMXSETW_SCREENSHOT=file.png saves a picture of the main window once it
// has settled (QMXSETW_SCREENSHOT_DELAY ms, default 2000) and ends the
// program; QMXSETW_SCREENSHOT_PRESS names buttons of the main window to
// press first, blank-separated and 300 ms apart, an element of a control
// array as name(index) ("optComm(1) StartRun": the network link started);
// QMXSETW_SCREENSHOT_DEVICE=address picks that device from the device list
// once it is announced.
// QMXSETW_SCREENSHOT_TAB picks the page: unset, the page in view as the
// window left it; a page's title or number (1 for the first), that page;
// "all", the page in view as file.png and then every page as file-1.png,
// file-2.png, ...
//
// Another window: QMXSETW_SCREENSHOT_PRESS_GAP sets the time between the
// presses (default 300 ms), and a button not on the main window is looked
// up in the other windows; QMXSETW_SCREENSHOT_WINDOW=name pictures that
// window instead of the main one, after QMXSETW_SCREENSHOT_TYPE=
// "box(i)=text;..." has been typed into its boxes (or picked from its
// lists) as the user would.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/setw_program.h"
#include "gui/app_look.h"

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t to = std::min(text.find(sep, from), text.size());
        if (to > from) out.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return out;
}

// The view of the window `name` ("": the main window).
qmx::gui::FormView* viewNamed(qmx::app::SetwProgram& program, const std::string& name) {
    return name.empty() ? &program.mainView() : program.viewOf(name);
}

QAbstractButton* buttonNamed(qmx::app::SetwProgram& program, const std::string& name, int index) {
    if (auto* b = qobject_cast<QAbstractButton*>(program.mainView().widgetFor(name, index))) return b;
    for (qmx::ui::Form* f : program.form1().shell.windows.inUnloadOrder())
        if (auto* v = f ? program.viewOf(f->name()) : nullptr)
            if (auto* b = qobject_cast<QAbstractButton*>(v->widgetFor(name, index))) return b;
    return nullptr;
}

// "txtAddr(3)=7": the text typed into box 3 of txtAddr, or the item of
// that text picked from a list.
void typeInto(qmx::gui::FormView& view, const std::string& entry) {
    const std::size_t eq = entry.find('=');
    const std::size_t open = entry.find('(');
    if (eq == std::string::npos) return;
    const std::string name = entry.substr(0, std::min(open, eq));
    const int index = open < eq ? std::atoi(entry.c_str() + open + 1) : -1;
    const QString text = QString::fromStdString(entry.substr(eq + 1));
    QWidget* w = view.widgetFor(name, index);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setFocus();
        e->selectAll();
        e->insert(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->findText(text) >= 0) {
        c->setCurrentIndex(c->findText(text));
        emit c->activated(c->currentIndex());
    } else {
        std::fprintf(stderr, "qmxsetw: nothing to type %s into\n", entry.c_str());
    }
}

void scheduleScreenshot(qmx::app::SetwProgram& program) {
    const std::string path = env("QMXSETW_SCREENSHOT");
    if (path.empty()) return;
    int delay = 2000;
    if (const std::string d = env("QMXSETW_SCREENSHOT_DELAY"); !d.empty()) delay = std::atoi(d.c_str());
    int gap = 300;
    if (const std::string g = env("QMXSETW_SCREENSHOT_PRESS_GAP"); !g.empty()) gap = std::atoi(g.c_str());
    std::istringstream presses(env("QMXSETW_SCREENSHOT_PRESS"));
    int at = 0;
    for (std::string press; presses >> press;) {
        at += gap;
        QTimer::singleShot(at, [&program, press] {
            std::string name = press;
            int index = -1;
            if (const auto open = press.find('('); open != std::string::npos && press.back() == ')') {
                name = press.substr(0, open);
                index = std::atoi(press.c_str() + open + 1);
            }
            if (auto* b = buttonNamed(program, name, index)) b->click();
            else std::fprintf(stderr, "qmxsetw: no button %s to press\n", press.c_str());
        });
    }
    if (const std::string device = env("QMXSETW_SCREENSHOT_DEVICE"); !device.empty()) {
        auto* pickDevice = new QTimer(&program.mainView());
        QObject::connect(pickDevice, &QTimer::timeout, [&program, device, pickDevice] {
            auto* list = qobject_cast<QComboBox*>(program.mainView().widgetFor("cmbDevice"));
            const int i = list ? list->findText(QString::fromStdString(device)) : -1;
            if (i < 0) return;
            pickDevice->stop();
            list->setCurrentIndex(i);
            emit list->activated(i);
        });
        pickDevice->start(200);
    }
    const std::string window = env("QMXSETW_SCREENSHOT_WINDOW");
    const std::string typed = env("QMXSETW_SCREENSHOT_TYPE");
    const std::string tab = env("QMXSETW_SCREENSHOT_TAB");
    QTimer::singleShot(delay, [&program, path, tab, window, typed] {
        qmx::gui::FormView* view = viewNamed(program, window);
        if (!view) {
            std::fprintf(stderr, "qmxsetw: no window %s\n", window.c_str());
            QCoreApplication::exit(1);
            return;
        }
        for (const std::string& entry : split(typed, ';')) typeInto(*view, entry);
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
