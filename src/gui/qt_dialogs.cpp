#include "gui/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace qmx::gui {

using platform::Answer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// A message breaks its lines with CR LF, and a few with LF CR (the ZigBee
// write's refusals): each pair is one break, as is a CR or an LF alone.
// Qt's label takes CR LF as one break but LF CR as two, an empty line
// between the sentences. Two breaks in a row stay an empty line.
QString messageText(const std::string& text) {
    const QString in = QString::fromStdString(text);
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            out += c;
            continue;
        }
        out += QLatin1Char('\n');
        // The other half of a pair belongs to the same break.
        const QChar other = c == QLatin1Char('\r') ? QLatin1Char('\n') : QLatin1Char('\r');
        if (i + 1 < in.size() && in[i + 1] == other) ++i;
    }
    return out;
}

}  // namespace

QWidget* QtDialogs::parentWindow() {
    if (QWidget* w = QApplication::activeWindow()) return w;
    return QApplication::activeModalWidget();
}

QString QtDialogs::qtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts[i].trimmed();
        QString pattern = parts[i + 1].trimmed();
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses of each entry.
        if (desc.contains(QLatin1Char('(') + pattern + QLatin1Char(')')))
            out << desc;
        else
            out << desc + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty()) out << parts.last().trimmed();
    return out.join(QStringLiteral(";;"));
}

Answer QtDialogs::showMessage(const platform::MessageBox& box) {
    QMessageBox m(parentWindow());
    m.setWindowTitle(QString::fromStdString(box.title.empty() ? std::string(kAppTitle) : box.title));
    m.setText(messageText(box.text));
    switch (box.icon) {
        case MessageIcon::None: m.setIcon(QMessageBox::NoIcon); break;
        case MessageIcon::Information: m.setIcon(QMessageBox::Information); break;
        case MessageIcon::Exclamation: m.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Critical: m.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Question: m.setIcon(QMessageBox::Question); break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        Answer answer;
        const char* text;
    };
    std::vector<Choice> choices;
    switch (box.buttons) {
        case MessageButtons::Ok: choices = {{QMessageBox::Ok, Answer::Ok, "确定"}}; break;
        case MessageButtons::OkCancel:
            choices = {{QMessageBox::Ok, Answer::Ok, "确定"}, {QMessageBox::Cancel, Answer::Cancel, "取消"}};
            break;
        case MessageButtons::YesNo:
            choices = {{QMessageBox::Yes, Answer::Yes, "是(&Y)"}, {QMessageBox::No, Answer::No, "否(&N)"}};
            break;
    }
    for (const Choice& c : choices) m.addButton(c.button)->setText(QString::fromUtf8(c.text));
    m.setDefaultButton(choices.front().button);
    m.setEscapeButton(choices.back().button);
    const int r = m.exec();
    for (const Choice& c : choices)
        if (r == c.button) return c.answer;
    // Closed some other way: the answer that changes nothing.
    return choices.back().answer;
}

std::string QtDialogs::showOpenFile(const platform::FileDialog& d) {
    const QString path = QFileDialog::getOpenFileName(parentWindow(), QString::fromStdString(d.title),
                                                      QString::fromStdString(d.initialPath), qtFilter(d.filter));
    return path.toStdString();
}

std::string QtDialogs::showSaveFile(const platform::FileDialog& d) {
    QFileDialog dialog(parentWindow(), QString::fromStdString(d.title), QString::fromStdString(d.initialPath),
                       qtFilter(d.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The program asks before it overwrites a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!d.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(d.defaultSuffix));
    if (!d.initialPath.empty()) dialog.selectFile(QString::fromStdString(d.initialPath));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace qmx::gui
