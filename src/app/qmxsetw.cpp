// qmxsetw: the desktop tool.
//
// The command line is order data, whole and untouched (any non-blank
// command line starts the link by itself), so the tool takes no switches
// of its own and Qt gets none either. Qt is configured through its
// environment (QT_QPA_PLATFORM and the like).
//
// QMXSETW_SCREENSHOT=file.png saves a picture of the main window once it
// has settled (QMXSETW_SCREENSHOT_DELAY ms, default 2000) and ends the
// program; QMXSETW_SCREENSHOT_PRESS names buttons to press first,
// separated by blanks or commas, the first after 300 ms and each further
// one of the main window 2.5 s later so that what the one before started
// has answered, an element of a control array as name(index) ("optComm(1)
// StartRun": the network link started; "StartRun bt_CheckRAM"); a button
// of another window as Window.name ("Form_Resend.bt_resendSlave", the
// window opened first when it is not), pressed 1.5 s after the one before
// so that the window's read has come back.
// QMXSETW_SCREENSHOT_DEVICE=address picks that device from the device list
// once it is announced.
// QMXSETW_SCREENSHOT_WINDOW=Form_Ctrl pictures that window instead of the
// main window. QMXSETW_SCREENSHOT_TAB picks the page: unset, the page in
// view as the window left it; a page's title or number (1 for the first),
// that page; "all", the page in view as file.png and then every page as
// file-1.png, file-2.png, ...
// QMXSETW_SCREENSHOT_KEYS="119,39" releases those keys (codes, comma
// separated) on the main window one after the other, starting
// QMXSETW_SCREENSHOT_KEYS_AT ms after the start (default 4000).
// QMXSETW_SCREENSHOT_STEPS runs steps first, each at its time in ms after
// the start, separated by ";": "ms:Window.control" runs the control's
// procedure as the program's code would call it, even for a hidden or
// disabled control (a button's click, an option selected, a check box
// toggled, a list's first item chosen; "AutoManual(1)" names an element); "ms:yes" and "ms:no" answer
// the message box that is open. QMXSETW_SCREENSHOT_WINDOW=name takes the
// picture of that window instead of the main window.
// QMXSETW_SCREENSHOT_TYPE="box(i)=text;..." types into the boxes of the
// window pictured (or picks from its lists) as the user would, just before
// the picture.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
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
#include "ui/controls.h"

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
    std::string pressList = env("QMXSETW_SCREENSHOT_PRESS");
    std::replace(pressList.begin(), pressList.end(), ',', ' ');
    std::istringstream presses(pressList);
    int at = -2200;
    for (std::string press; presses >> press;) {
        const auto dot = press.find('.');
        at += dot == std::string::npos ? 2500 : 1500;
        QTimer::singleShot(at, [&program, press, dot] {
            qmx::gui::FormView* view =
                dot == std::string::npos ? &program.mainView() : program.viewOf(press.substr(0, dot));
            std::string name = dot == std::string::npos ? press : press.substr(dot + 1);
            int index = -1;
            if (const auto open = name.find('('); open != std::string::npos && name.back() == ')') {
                index = std::atoi(name.c_str() + open + 1);
                name = name.substr(0, open);
            }
            // A button of another window is pressed with that window open.
            if (view && dot != std::string::npos && !view->form().visible()) view->form().show();
            if (auto* b = view ? qobject_cast<QAbstractButton*>(view->widgetFor(name, index)) : nullptr) b->click();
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
    const std::string keys = env("QMXSETW_SCREENSHOT_KEYS");
    if (!keys.empty()) {
        int at = 4000;
        if (const std::string k = env("QMXSETW_SCREENSHOT_KEYS_AT"); !k.empty()) at = std::atoi(k.c_str());
        for (const QString& code : QString::fromStdString(keys).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int key = code.trimmed().toInt();
            at += 100;
            QTimer::singleShot(at, [&program, key] { program.form1().shell.Form_KeyUp(key, 0); });
        }
    }
    scheduleSteps(program);
    const std::string tab = env("QMXSETW_SCREENSHOT_TAB");
    const std::string window = env("QMXSETW_SCREENSHOT_WINDOW");
    const std::string typed = env("QMXSETW_SCREENSHOT_TYPE");
    QTimer::singleShot(delay, [&program, path, tab, window, typed] {
        qmx::gui::FormView* view = window.empty() ? &program.mainView() : program.viewOf(window);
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
            // Lay the page out before it is drawn: nested layouts settle
            // one level per round of events.
            for (int round = 0; round < 8; ++round) QCoreApplication::processEvents();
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
