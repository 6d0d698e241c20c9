#pragma once
// The core's event loop on Qt's: scheduled callbacks ride on one timer
// armed for the earliest due time, descriptor watches on one
// QSocketNotifier per descriptor. Everything runs on the GUI thread.
//
// The timer is a timerfd on CLOCK_MONOTONIC, armed at the due time in
// nanoseconds and watched by a QSocketNotifier: a QTimer of this Qt takes
// whole milliseconds, so a tick would come up to a millisecond late.
//
// Modal hold: a modal box runs a nested Qt event loop. While the hold is in
// force the timer's ticks and the notifiers' wake-ups deliver nothing; the
// notifiers are switched off so a readable descriptor does not spin the
// nested loop. When the hold ends, delivery resumes from a queued event,
// i.e. only after the handler that opened the box has returned to Qt.
// The same applies to any nested Qt event loop spun inside a core callback:
// no core callback ever runs inside another.
//
// A callback that throws under QApplication::exec() cannot unwind through
// Qt; the exception goes to the error handler (by default a line on
// stderr). Under runUntil() it ends the run and is rethrown to the caller.
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <exception>
#include <functional>
#include <map>
#include <memory>

#include "platform/loop_core.h"

namespace qmx::gui {

class QtLoop : public QObject, public platform::detail::LoopCore {
    Q_OBJECT
public:
    explicit QtLoop(QObject* parent = nullptr);
    ~QtLoop() override;

    platform::Nanos nowNs() const override;
    platform::TaskId callAtNs(platform::Nanos due, std::function<void()> fn) override;
    void cancel(platform::TaskId id) override;
    platform::WatchId watchReadable(int fd, std::function<void()> fn) override;
    void unwatch(platform::WatchId id) override;
    // Spins a local Qt event loop; inside a modal hold it only lets time
    // pass (Qt still repaints) and delivers nothing of the core.
    bool runUntil(const std::function<bool()>& done, platform::Millis maxMs) override;

    using ErrorHandler = std::function<void(const std::string& what)>;
    void setErrorHandler(ErrorHandler h) { onError_ = std::move(h); }

protected:
    void holdEnded() override;

private:
    // Delivers what is due, then re-arms the timer.
    void pump();
    void onTimerFd();
    void onReadable(int fd);
    void rearm();
    void scheduleResume();
    void setNotifiersEnabled(bool on);
    // Runs one LoopCore delivery with the exception policy above; false
    // when it threw.
    bool guardedStep(const std::function<void()>& step);
    // Whether the innermost runUntil is over (done, or a callback threw).
    bool runOver() const;
    bool blocked() const { return held() || inCallback(); }

    int timerFd_ = -1;
    std::unique_ptr<QSocketNotifier> timerNotifier_;
    // The due time the timerfd is armed for, when it is.
    bool armed_ = false;
    platform::Nanos armedFor_ = 0;
    struct FdWatch {
        std::unique_ptr<QSocketNotifier> notifier;
        int users = 0;
    };
    std::map<int, FdWatch> fds_;
    std::map<platform::WatchId, int> watchFd_;
    bool notifiersOn_ = true;
    bool resumeQueued_ = false;

    // The innermost runUntil: its done() and what ended it.
    struct Run {
        const std::function<bool()>* done = nullptr;
        std::function<void()> quit;
        std::exception_ptr error;
    };
    Run* run_ = nullptr;
    ErrorHandler onError_;
};

}  // namespace qmx::gui
