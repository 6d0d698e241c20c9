#include "gui/qt_loop.h"

#include <QEventLoop>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <poll.h>
#include <sys/timerfd.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

namespace qmx::gui {

using platform::Millis;
using platform::Nanos;

QtLoop::QtLoop(QObject* parent) : QObject(parent) {
    timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ < 0) throw std::system_error(errno, std::generic_category(), "timerfd_create");
}

QtLoop::~QtLoop() {
    timerNotifier_.reset();
    ::close(timerFd_);
}

Nanos QtLoop::nowNs() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

platform::TaskId QtLoop::callAtNs(Nanos due, std::function<void()> fn) {
    auto id = LoopCore::callAtNs(due, std::move(fn));
    rearm();
    return id;
}

void QtLoop::cancel(platform::TaskId id) {
    LoopCore::cancel(id);
    rearm();
}

platform::WatchId QtLoop::watchReadable(int fd, std::function<void()> fn) {
    auto id = LoopCore::watchReadable(fd, std::move(fn));
    watchFd_[id] = fd;
    FdWatch& w = fds_[fd];
    if (!w.notifier) {
        w.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(w.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { onReadable(fd); });
    }
    ++w.users;
    w.notifier->setEnabled(notifiersOn_ && !held());
    return id;
}

void QtLoop::unwatch(platform::WatchId id) {
    LoopCore::unwatch(id);
    auto it = watchFd_.find(id);
    if (it == watchFd_.end()) return;
    const int fd = it->second;
    watchFd_.erase(it);
    auto f = fds_.find(fd);
    if (f == fds_.end()) return;
    if (--f->second.users > 0) return;
    // Possibly inside this notifier's own signal: let Qt delete it later.
    f->second.notifier->setEnabled(false);
    f->second.notifier.release()->deleteLater();
    fds_.erase(f);
}

void QtLoop::setNotifiersEnabled(bool on) {
    notifiersOn_ = on;
    for (auto& [fd, w] : fds_)
        if (w.notifier) w.notifier->setEnabled(on);
}

bool QtLoop::runOver() const {
    return run_ && (run_->error || (*run_->done)());
}

bool QtLoop::guardedStep(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        if (run_) {
            run_->error = std::current_exception();
            run_->quit();
        } else if (onError_) {
            onError_(e.what());
        } else {
            std::fprintf(stderr, "qmxsetw: unhandled failure in an event handler: %s\n", e.what());
        }
    } catch (...) {
        if (run_) {
            run_->error = std::current_exception();
            run_->quit();
        } else {
            std::fprintf(stderr, "qmxsetw: unhandled failure in an event handler\n");
        }
    }
    return false;
}

void QtLoop::pump() {
    // A nested Qt loop (a modal box, or anything else spun inside a core
    // callback) must not deliver: whoever ends the nesting resumes us.
    if (blocked()) return;
    if (run_ && runOver()) {
        run_->quit();
        return;
    }
    // Only what is due now and was scheduled before this turn: a callback
    // that keeps posting itself must not starve Qt's own events.
    const Nanos t = nowNs();
    const platform::TaskId limit = lastTaskId();
    bool more = true;
    while (more && !held()) {
        bool ran = false;
        if (!guardedStep([&] { ran = runOneDue(t, limit); })) break;
        more = ran;
        if (ran && runOver()) {
            run_->quit();
            break;
        }
    }
    if (!notifiersOn_ && !held()) setNotifiersEnabled(true);
    rearm();
}

void QtLoop::onTimerFd() {
    // Read the expiry, or the notifier keeps firing (inside a nested loop
    // too, where pump() delivers nothing).
    std::uint64_t expiries;
    while (::read(timerFd_, &expiries, sizeof expiries) < 0 && errno == EINTR) {
    }
    armed_ = false;
    pump();
}

void QtLoop::onReadable(int fd) {
    if (blocked()) {
        // Switched off until the hold or the nesting ends, so that a
        // readable descriptor does not spin the nested loop.
        setNotifiersEnabled(false);
        if (held()) scheduleResume();
        return;
    }
    int called = 0;
    guardedStep([&] { called = pollWatches(0); });
    if (called == 0) {
        // A descriptor closed without being unwatched reads as invalid
        // forever; stop listening to it rather than spin.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) == 1 && (p.revents & POLLNVAL)) {
            auto f = fds_.find(fd);
            if (f != fds_.end() && f->second.notifier) f->second.notifier->setEnabled(false);
        }
    }
    if (run_ && runOver()) run_->quit();
    if (!notifiersOn_ && !held()) setNotifiersEnabled(true);
    rearm();
}

void QtLoop::rearm() {
    Nanos due = 0;
    const bool want = !held() && nextDue(due);
    if (want == armed_ && (!want || due == armedFor_)) return;
    if (want && !timerNotifier_) {
        // Made on first use: the loop may be made before the application
        // object whose event dispatcher the notifier registers with.
        timerNotifier_ = std::make_unique<QSocketNotifier>(timerFd_, QSocketNotifier::Read);
        connect(timerNotifier_.get(), &QSocketNotifier::activated, this, [this] { onTimerFd(); });
    }
    itimerspec spec{};
    if (want) {
        // Absolute: a due time already past expires at once; zero would
        // disarm instead.
        const Nanos at = std::max<Nanos>(due, 1);
        spec.it_value.tv_sec = static_cast<time_t>(at / 1'000'000'000);
        spec.it_value.tv_nsec = static_cast<long>(at % 1'000'000'000);
    }
    // Setting the timer also clears an expiry not read yet.
    if (::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &spec, nullptr) != 0)
        throw std::system_error(errno, std::generic_category(), "timerfd_settime");
    armed_ = want;
    armedFor_ = due;
}

void QtLoop::holdEnded() {
    scheduleResume();
}

void QtLoop::scheduleResume() {
    if (resumeQueued_) return;
    resumeQueued_ = true;
    // Queued: runs once the handler that opened the box has returned to Qt.
    QTimer::singleShot(0, this, [this] {
        resumeQueued_ = false;
        if (held()) return;
        if (!inCallback()) setNotifiersEnabled(true);
        pump();
    });
}

bool QtLoop::runUntil(const std::function<bool()>& done, Millis maxMs) {
    checkNotNested("QtLoop::runUntil");
    if (done()) return true;
    QEventLoop local;
    Run r;
    r.done = &done;
    r.quit = [&local] { local.quit(); };
    Run* outer = run_;
    run_ = &r;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &local, &QEventLoop::quit);
    if (maxMs < INT_MAX) deadline.start(static_cast<int>(std::max<Millis>(maxMs, 0)));
    // Whatever is due already goes out on the first turn.
    if (!held()) QTimer::singleShot(0, this, [this] { pump(); });
    local.exec();
    run_ = outer;
    if (r.error) std::rethrow_exception(r.error);
    return done();
}

}  // namespace qmx::gui
