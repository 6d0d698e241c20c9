/*
 * ScriptedDialogs answers each box from a FIFO queue of functions, one entry per dialog shown. It
 * records every dialog in shown_ and notes whether a queued answer was used.
 */
#include "platform/dialogs.h"

namespace qmx::platform {

void ScriptedDialogs::pushAnswer(Answer a) {
    // A fixed answer is wrapped as a function that ignores the box, so both overloads feed one
    // queue.
    answers_.push_back([a](const MessageBox&) { return a; });
}

void ScriptedDialogs::pushAnswer(std::function<Answer(const MessageBox&)> fn) {
    answers_.push_back(std::move(fn));
}

void ScriptedDialogs::pushPath(std::string path) {
    paths_.push_back([p = std::move(path)](const FileDialog&) { return p; });
}

void ScriptedDialogs::pushPath(std::function<std::string(const FileDialog&)> fn) {
    paths_.push_back(std::move(fn));
}

std::vector<MessageBox> ScriptedDialogs::messages() const {
    std::vector<MessageBox> out;
    for (const auto& s : shown_)
        if (s.kind == Shown::Kind::Message) out.push_back(s.box);
    return out;
}

Answer ScriptedDialogs::showMessage(const MessageBox& box) {
    Shown s{Shown::Kind::Message, box, {}, Answer::Ok, {}, false};
    if (!answers_.empty()) {
        // The entry is popped before it runs, so the function may queue further answers without
        // running again.
        auto fn = std::move(answers_.front());
        answers_.pop_front();
        s.answer = fn(box);
        s.scripted = true;
    } else {
        // OkCancel gets Ok here, the same as a plain Ok box.
        s.answer = box.buttons == MessageButtons::YesNo ? Answer::Yes : Answer::Ok;
    }
    shown_.push_back(s);
    return s.answer;
}

std::string ScriptedDialogs::showFile(Shown::Kind kind, const FileDialog& d) {
    Shown s{kind, {}, d, Answer::Ok, {}, false};
    if (!paths_.empty()) {
        auto fn = std::move(paths_.front());
        paths_.pop_front();
        s.path = fn(d);
        s.scripted = true;
    }
    shown_.push_back(s);
    return s.path;
}

// Open and save share one path queue; only the recorded kind differs.
std::string ScriptedDialogs::showOpenFile(const FileDialog& d) { return showFile(Shown::Kind::OpenFile, d); }
std::string ScriptedDialogs::showSaveFile(const FileDialog& d) { return showFile(Shown::Kind::SaveFile, d); }

}  // namespace qmx::platform
