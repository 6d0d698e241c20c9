/*
 * Turns the hooks into timed actions on Qt's event loop. scheduleHooks always queues the scripted
 * steps. Only when a picture file is named does it also queue the presses, the device pick, the
 * key releases and, last, takePicture, whose result reaches `done` as 0 or 1. Every queued lambda
 * holds the SetwProgram by reference, so the program must outlive all of these timers. takePicture
 * types into the chosen window, turns to the asked pages, lets the layout settle, then grabs and
 * saves each page.
 */
#include "app/setw_hooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include "app/setw_program.h"
#include "images/image_import.h"
#include "mainwin/shell_panel.h"
#include "ui/controls.h"

namespace qmx::app {
namespace {

// Runs `fn` `ms` after now, never sooner. Qt's default timer for a time of
// 2 s or more is a coarse one, which rounds its moment to a whole second
// (within 5 %, before or after): a script that orders its own actions around
// the steps would see them in the wrong order.
template <class Fn>
void runAfter(int ms, Fn fn) {
    QTimer::singleShot(ms, Qt::PreciseTimer, std::move(fn));
}

// Empty pieces are dropped: "a;;b;" gives "a" and "b", and an empty text gives none. When no
// separator is left, the min clamps npos to the end, so the last piece is still taken.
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
void typeInto(gui::FormView& view, const std::string& entry) {
    const std::size_t eq = entry.find('=');
    const std::size_t open = entry.find('(');
    if (eq == std::string::npos) return;
    // The name ends at "(" or "=", whichever is first. An index is read only when "(" comes before
    // "=": "txtAddr(3)=7" gives txtAddr, index 3 and text "7", while "txtAddr=7" gives index -1.
    // An entry without "=" is skipped silently.
    const std::string name = entry.substr(0, std::min(open, eq));
    const int index = open < eq ? std::atoi(entry.c_str() + open + 1) : -1;
    const QString text = QString::fromStdString(entry.substr(eq + 1));
    QWidget* w = view.widgetFor(name, index);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Selecting all before insert makes the text replace what the box held, as typing over a
        // selection does.
        e->setFocus();
        e->selectAll();
        e->insert(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->findText(text) >= 0) {
        // setCurrentIndex does not send activated, which Qt sends only for a user's choice, so it
        // is emitted here for the handlers connected to it.
        c->setCurrentIndex(c->findText(text));
        emit c->activated(c->currentIndex());
    } else {
        std::fprintf(stderr, "qmxsetw: nothing to type %s into\n", entry.c_str());
    }
}

// "Window.control" or "Window.control(i)" run as the program would call it.
void runStep(SetwProgram& program, const std::string& step) {
    // "import=<file>": the image file into the window, as "导入参数" does
    if (step.starts_with("import=")) {
        auto& w = program.form1();
        w.controls.txtISOAddr.setText(step.substr(7));
        w.imageImport.ReadTxt_Click();
        return;
    }
    if (step == "yes" || step == "no") {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QAbstractButton* b = box ? box->button(step == "yes" ? QMessageBox::Yes : QMessageBox::No) : nullptr;
        if (b) b->click();
        else std::fprintf(stderr, "qmxsetw: no message box to answer %s\n", step.c_str());
        return;
    }
    const auto dot = step.find('.');
    // Without a window part no view is looked up, so such a step finds no control and is reported
    // as "no step".
    gui::FormView* view = dot == std::string::npos ? nullptr : program.viewOf(step.substr(0, dot));
    std::string name = dot == std::string::npos ? step : step.substr(dot + 1);
    int index = -1;
    if (const auto open = name.find('('); open != std::string::npos) {
        index = std::atoi(name.c_str() + open + 1);
        name.erase(open);
    }
    ui::Control* c = view ? view->form().findControl(name, index) : nullptr;
    // The control's procedure is called directly, not through a widget, so its visible or enabled
    // state is not checked.
    if (auto* b = dynamic_cast<ui::CommandButton*>(c)) {
        if (b->onClick) b->onClick();
    } else if (auto* o = dynamic_cast<ui::OptionButton*>(c)) {
        o->setValue(true);
    } else if (auto* k = dynamic_cast<ui::CheckBox*>(c)) {
        k->setValue(k->value() == 1 ? 0 : 1);
    } else if (auto* l = dynamic_cast<ui::ComboBox*>(c); l && l->listCount() > 0) {
        l->setListIndex(0);
    } else {
        std::fprintf(stderr, "qmxsetw: no step %s\n", step.c_str());
    }
}

void scheduleSteps(SetwProgram& program, const std::string& steps) {
    for (const std::string& item : split(steps, ';')) {
        const auto colon = item.find(':');
        if (colon == std::string::npos) continue;
        // atoi reads the digits before ":", so "1500:Form_AQ.AutoManual(1)" runs at 1500 ms, and a
        // time that is not a number reads as 0.
        const int ms = std::atoi(item.c_str());
        const std::string step = item.substr(colon + 1);
        runAfter(ms, [&program, step] { runStep(program, step); });
    }
}

void schedulePresses(SetwProgram& program, std::string pressList) {
    std::replace(pressList.begin(), pressList.end(), ',', ' ');
    std::istringstream presses(pressList);
    // -2200 + 2500 puts a first main-window press at 300 ms. "StartRun Form_Resend.bt_resendSlave"
    // presses at 300 and 1800 ms.
    int at = -2200;
    for (std::string press; presses >> press;) {
        const auto dot = press.find('.');
        at += dot == std::string::npos ? 2500 : 1500;
        runAfter(at, [&program, press, dot] {
            gui::FormView* view = dot == std::string::npos ? &program.mainView() : program.viewOf(press.substr(0, dot));
            std::string name = dot == std::string::npos ? press : press.substr(dot + 1);
            int index = -1;
            if (const auto open = name.find('('); open != std::string::npos && name.back() == ')') {
                index = std::atoi(name.c_str() + open + 1);
                name = name.substr(0, open);
            }
            // A button of another window is pressed with that window open.
            if (view && dot != std::string::npos && !view->form().visible()) view->form().show();
            // QAbstractButton::click does nothing on a disabled button, so a press, unlike a step,
            // respects the button's state as the user's click would.
            if (auto* b = view ? qobject_cast<QAbstractButton*>(view->widgetFor(name, index)) : nullptr) b->click();
            else std::fprintf(stderr, "qmxsetw: no button %s to press\n", press.c_str());
        });
    }
}

void scheduleDevicePick(SetwProgram& program, const std::string& device) {
    // Parented to the main view, which deletes it. It polls every 200 ms, without limit, until the
    // list holds the device's text.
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

void scheduleKeys(SetwProgram& program, const std::string& keys, int at) {
    for (const QString& code : QString::fromStdString(keys).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A code that is not a number reads as 0. Each key comes 100 ms after the one before:
        // "119,39" with the default 4000 fires at 4100 and 4200 ms.
        const int key = code.trimmed().toInt();
        at += 100;
        runAfter(at, [&program, key] { program.form1().shell.Form_KeyUp(key, 0); });
    }
}

// Saves the pictures the hooks ask for; false when one could not be made.
bool takePicture(SetwProgram& program, const SetwHooks& h) {
    if (const auto slash = h.progress.find('/'); slash != std::string::npos) {
        const int step = std::atoi(h.progress.substr(0, slash).c_str());
        const int max = std::atoi(h.progress.substr(slash + 1).c_str());
        // "3/10" starts a 10-step bar, then calls ProgressStep with 2. A step of 0 or past max, or
        // a max of 1 or less, leaves the bar alone.
        if (max > 1 && step >= 1 && step <= max) {
            auto& f = program.form1().controls;
            mainwin::ProgressStart(f, static_cast<std::int16_t>(max), false);
            if (step > 1) mainwin::ProgressStep(f, static_cast<std::int16_t>(step - 1));
        }
    }
    gui::FormView* view = h.window.empty() ? &program.mainView() : program.viewOf(h.window);
    if (!view) {
        std::fprintf(stderr, "qmxsetw: no window %s\n", h.window.c_str());
        return false;
    }
    for (const std::string& entry : split(h.typed, ';')) typeInto(*view, entry);
    QTabWidget* tabs = view->tabs();
    auto fileFor = [&](int page) {
        QString file = QString::fromStdString(h.picture);
        // The page number goes before the extension only when the last "." follows the last "/":
        // page 2 of "out/shot.png" is "out/shot-2.png", of "out.d/shot" is "out.d/shot-2".
        if (page > 0) {
            const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
            file.insert(dot > file.lastIndexOf(QLatin1Char('/')) ? dot : file.size(), QString("-%1").arg(page));
        }
        return file;
    };
    bool ok = true;
    auto shoot = [&](const QString& file) {
        // Lay the page out before it is drawn: nested layouts settle one
        // level per round of events.
        for (int round = 0; round < 8; ++round) QCoreApplication::processEvents();
        const QPixmap shot = view->grab();
        const bool saved = shot.save(file, "PNG");
        ok = ok && saved;
        std::fprintf(saved ? stdout : stderr, "%s %s (%dx%d, page \"%s\")\n",
                     saved ? "screenshot:" : "qmxsetw: could not save", file.toLocal8Bit().constData(), shot.width(),
                     shot.height(), tabs ? tabs->tabText(tabs->currentIndex()).toUtf8().constData() : "");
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
    // With three tabs, four files result: shot.png for the page in view, then shot-1.png to
    // shot-3.png. Without tabs, only shot.png.
    if (h.tab == "all") {
        shoot(fileFor(0));
        for (int i = 0; tabs && i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            shoot(fileFor(i + 1));
        }
    } else if (h.tab.empty() || pick(h.tab)) {
        shoot(fileFor(0));
    } else {
        ok = false;
    }
    return ok;
}

}  // namespace

SetwHooks SetwHooks::fromEnvironment(const Environment& env) {
    auto text = [&](const char* name) {
        const char* v = env(name);
        return v ? std::string(v) : std::string();
    };
    SetwHooks h;
    h.steps = text("QMXSETW_SCREENSHOT_STEPS");
    h.picture = text("QMXSETW_SCREENSHOT");
    // Only a set, non-empty variable replaces the default. A non-numeric one reads as 0.
    if (const std::string d = text("QMXSETW_SCREENSHOT_DELAY"); !d.empty()) h.delayMs = std::atoi(d.c_str());
    h.presses = text("QMXSETW_SCREENSHOT_PRESS");
    h.device = text("QMXSETW_SCREENSHOT_DEVICE");
    h.keys = text("QMXSETW_SCREENSHOT_KEYS");
    if (const std::string k = text("QMXSETW_SCREENSHOT_KEYS_AT"); !k.empty()) h.keysAtMs = std::atoi(k.c_str());
    h.tab = text("QMXSETW_SCREENSHOT_TAB");
    h.progress = text("QMXSETW_SCREENSHOT_PROGRESS");
    h.window = text("QMXSETW_SCREENSHOT_WINDOW");
    h.typed = text("QMXSETW_SCREENSHOT_TYPE");
    return h;
}

void scheduleHooks(SetwProgram& program, const SetwHooks& hooks, std::function<void(int)> done) {
    const bool picture = !hooks.picture.empty();
    if (picture) {
        schedulePresses(program, hooks.presses);
        if (!hooks.device.empty()) scheduleDevicePick(program, hooks.device);
        if (!hooks.keys.empty()) scheduleKeys(program, hooks.keys, hooks.keysAtMs);
    }
    scheduleSteps(program, hooks.steps);
    if (!picture) return;
    // The hooks are copied because the caller's copy may be gone when the timer fires. The delay,
    // like every other time here, counts from this call.
    runAfter(hooks.delayMs, [&program, hooks, done = std::move(done)] {
        const bool ok = takePicture(program, hooks);
        if (done) done(ok ? 0 : 1);
    });
}

}  // namespace qmx::app
