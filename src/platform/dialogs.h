#pragma once
// Modal message boxes and file dialogs. Each call returns the user's answer
// synchronously. While a box is open the event loop is held (see
// EventLoop::ModalHold): no timer tick, serial or socket event runs until
// the box has closed and the handler that opened it has returned.
//
// The public calls take the hold and then ask the implementation
// (showMessage / showOpenFile / showSaveFile) to show the box, so every
// implementation holds the loop the same way.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/event_loop.h"

namespace qmx::platform {

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Information, Exclamation, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No };

struct MessageBox {
    std::string text;
    std::string title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
};

// Filter in the common "description|pattern|description|pattern" form, such
// as "镜像文件 (*.txt)|*.txt|所有文件 (*.*)|*.*".
struct FileDialog {
    std::string title;
    std::string filter;
    std::string initialPath;  // folder or proposed file name; may be empty
    // Added to a chosen name that has no extension ("dso": no dot); empty
    // for none.
    std::string defaultSuffix = {};
};

class Dialogs {
public:
    explicit Dialogs(EventLoop& loop) : loop_(loop) {}
    virtual ~Dialogs() = default;
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    Answer message(const MessageBox& box) {
        EventLoop::ModalHold hold(loop_);
        return showMessage(box);
    }
    // The chosen path, or an empty text when the dialog was cancelled.
    std::string openFile(const FileDialog& d) {
        EventLoop::ModalHold hold(loop_);
        return showOpenFile(d);
    }
    std::string saveFile(const FileDialog& d) {
        EventLoop::ModalHold hold(loop_);
        return showSaveFile(d);
    }

protected:
    virtual Answer showMessage(const MessageBox& box) = 0;
    virtual std::string showOpenFile(const FileDialog& d) = 0;
    virtual std::string showSaveFile(const FileDialog& d) = 0;
    EventLoop& loop() { return loop_; }

private:
    EventLoop& loop_;
};

// Dialogs for tests: answers come from queues filled by the test, and every
// box and file dialog shown is recorded in order.
//
// An answer may be a function; it runs while the box is "open" (the loop is
// held), so a test can let virtual time pass inside a box and check that
// nothing ran meanwhile.
//
// With no scripted answer left, a message box gets its first button (what
// Enter would choose: OK or Yes) and a file dialog is cancelled; the record
// says the answer was not scripted, so a test can tell an unexpected box.
class ScriptedDialogs : public Dialogs {
public:
    using Dialogs::Dialogs;

    struct Shown {
        enum class Kind { Message, OpenFile, SaveFile } kind;
        MessageBox box;     // for Message
        FileDialog file;    // for OpenFile and SaveFile
        Answer answer = Answer::Ok;  // for Message
        std::string path;   // for the file dialogs
        bool scripted = false;
    };

    void pushAnswer(Answer a);
    void pushAnswer(std::function<Answer(const MessageBox&)> fn);
    void pushPath(std::string path);  // empty: the dialog is cancelled
    void pushPath(std::function<std::string(const FileDialog&)> fn);

    const std::vector<Shown>& shown() const { return shown_; }
    // The message boxes only, in order.
    std::vector<MessageBox> messages() const;
    size_t pendingAnswers() const { return answers_.size(); }
    size_t pendingPaths() const { return paths_.size(); }
    void clear() { shown_.clear(); }

protected:
    Answer showMessage(const MessageBox& box) override;
    std::string showOpenFile(const FileDialog& d) override;
    std::string showSaveFile(const FileDialog& d) override;

private:
    std::string showFile(Shown::Kind kind, const FileDialog& d);
    std::deque<std::function<Answer(const MessageBox&)>> answers_;
    std::deque<std::function<std::string(const FileDialog&)>> paths_;
    std::vector<Shown> shown_;
};

}  // namespace qmx::platform
