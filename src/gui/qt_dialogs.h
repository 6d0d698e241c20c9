#pragma once
// The real modal boxes behind platform::Dialogs: Qt message boxes and file
// dialogs. The base class holds the core loop while one is open.
//
// A message box without a title of its own carries the application title.
// Enter chooses the first button; Esc and the window's close button choose
// Cancel, or No, the answer that changes nothing on a device.
#include <QWidget>
#include <QString>
#include <string>

#include "platform/dialogs.h"

namespace qmx::gui {

inline constexpr const char* kAppTitle = "QmxSetW";

class QtDialogs : public platform::Dialogs {
public:
    explicit QtDialogs(platform::EventLoop& loop) : Dialogs(loop) {}

    // "镜像文件 (*.txt)|*.txt|所有文件 (*.*)|*.*" in Qt's form
    // "镜像文件 (*.txt);;所有文件 (*.*)".
    static QString qtFilter(const std::string& filter);

protected:
    platform::Answer showMessage(const platform::MessageBox& box) override;
    std::string showOpenFile(const platform::FileDialog& d) override;
    std::string showSaveFile(const platform::FileDialog& d) override;

private:
    static QWidget* parentWindow();
};

}  // namespace qmx::gui
