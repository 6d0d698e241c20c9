// qmxsetw: the desktop tool.
//
// The command line is order data, whole and untouched (any non-blank
// command line starts the link by itself), so the tool takes no switches
// of its own and Qt gets none either. Qt is configured through its
// environment (QT_QPA_PLATFORM and the like).
//
// QMXSETW_SCREENSHOT=file.png saves a picture of the main window once it
// has settled (QMXSETW_SCREENSHOT_DELAY ms, default 2000), one per page
// (file.png, file-2.png, ...), and ends the program; QMXSETW_SCREENSHOT_PRESS=name presses that button of the main
// window first (StartRun: the picture shows a device that answered).
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/setw_program.h"

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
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
    QTimer::singleShot(delay, [&program, path] {
        // The first page as `path`, every further page beside it as
        // name-2.png, name-3.png, ...
        QTabWidget* tabs = program.mainView().tabs();
        const int pages = tabs ? tabs->count() : 1;
        bool ok = true;
        for (int i = 0; i < pages; ++i) {
            if (tabs) tabs->setCurrentIndex(i);
            // Lay the page out before it is drawn.
            QCoreApplication::processEvents();
            QString file = QString::fromStdString(path);
            if (i > 0) {
                const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
                file.insert(dot > file.lastIndexOf(QLatin1Char('/')) ? dot : file.size(), QString("-%1").arg(i + 1));
            }
            const QPixmap shot = program.mainView().grab();
            const bool saved = shot.save(file, "PNG");
            ok = ok && saved;
            std::fprintf(saved ? stdout : stderr, "%s %s (%dx%d)\n", saved ? "screenshot:" : "qmxsetw: could not save",
                         file.toLocal8Bit().constData(), shot.width(), shot.height());
        }
        if (tabs) tabs->setCurrentIndex(0);
        QCoreApplication::exit(ok ? 0 : 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::string commandLine = qmx::mainwin::JoinCommandLine(argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QString::fromLatin1(qmx::gui::kAppTitle));
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The program ends when the main window unloads (SetwProgram), not
    // when Qt sees no window: the program may hide its windows for a while.
    QApplication::setQuitOnLastWindowClosed(false);
    // Chinese texts everywhere: a CJK face first, whatever the desktop's
    // default is.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), font.family()});
    QApplication::setFont(font);

    qmx::app::SetwProgram program(commandLine);
    program.onEnd = [] { QCoreApplication::quit(); };
    program.show();
    scheduleScreenshot(program);
    return QApplication::exec();
}
