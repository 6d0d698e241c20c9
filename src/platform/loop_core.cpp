#include "platform/loop_core.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace qmx::platform::detail {

TaskId LoopCore::callAtNs(Nanos due, std::function<void()> fn) {
    TaskId id = nextId_++;
    tasks_.emplace(std::make_pair(due, id), std::move(fn));
    taskDue_.emplace(id, due);
    return id;
}

void LoopCore::cancel(TaskId id) {
    auto it = taskDue_.find(id);
    if (it == taskDue_.end()) return;
    tasks_.erase(std::make_pair(it->second, id));
    taskDue_.erase(it);
}

WatchId LoopCore::watchReadable(int fd, std::function<void()> fn) {
    WatchId id = nextId_++;
    watches_.emplace(id, Watch{fd, std::move(fn)});
    return id;
}

void LoopCore::unwatch(WatchId id) { watches_.erase(id); }

bool LoopCore::nextDue(Nanos& due) const {
    if (tasks_.empty()) return false;
    due = tasks_.begin()->first.first;
    return true;
}

bool LoopCore::runOneDue(Nanos t, TaskId maxId) {
    if (held() || tasks_.empty()) return false;
    if (holdsDelivered_ != holdsEnded()) {
        holdsDelivered_ = holdsEnded();
        if (deliverHeldInput() > 0) return true;
        if (held()) return false;
    }
    for (auto it = tasks_.begin(); it != tasks_.end() && it->first.first <= t; ++it) {
        if (maxId && it->first.second > maxId) continue;
        auto fn = std::move(it->second);
        taskDue_.erase(it->first.second);
        tasks_.erase(it);
        Depth d(depth_);
        if (fn) fn();
        return true;
    }
    return false;
}

int LoopCore::deliverHeldInput() {
    // A socket's queue holds a few hundred datagrams at most; rounds beyond
    // this many mean a descriptor that is never drained.
    constexpr int kMaxRounds = 4096;
    int called = 0;
    for (int round = 0; round < kMaxRounds && !held(); ++round) {
        const int n = pollWatches(0);
        if (n == 0) break;
        called += n;
    }
    return called;
}

int LoopCore::pollWatches(Nanos timeout, int wakeFd) {
    if (held()) return 0;
    const std::size_t n = watches_.size() + (wakeFd >= 0 ? 1 : 0);
    // A look with nothing to look at needs no system call.
    if (n == 0 && timeout == 0) return 0;
    // The loop polls between every two callbacks it runs: a few watches
    // are listed on the stack rather than in fresh heap blocks each time.
    // A callback may poll again (a modal wait), so the lists are not kept
    // between calls.
    constexpr std::size_t kInline = 16;
    std::array<pollfd, kInline> fdsInline;
    std::array<WatchId, kInline> idsInline;
    std::vector<pollfd> fdsHeap;
    std::vector<WatchId> idsHeap;
    pollfd* fds = fdsInline.data();
    WatchId* ids = idsInline.data();
    if (n > kInline) {
        fdsHeap.resize(n);
        idsHeap.resize(n);
        fds = fdsHeap.data();
        ids = idsHeap.data();
    }
    std::size_t count = 0;
    for (const auto& [id, w] : watches_) {
        fds[count] = pollfd{w.fd, POLLIN, 0};
        ids[count] = id;
        ++count;
    }
    const std::size_t watched = count;
    if (wakeFd >= 0) fds[count++] = pollfd{wakeFd, POLLIN, 0};
    timespec ts{};
    if (timeout > 0) {
        ts.tv_sec = static_cast<time_t>(timeout / 1'000'000'000);
        ts.tv_nsec = static_cast<long>(timeout % 1'000'000'000);
    }
    int r;
    do {
        r = ::ppoll(fds, count, timeout < 0 ? nullptr : &ts, nullptr);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) return 0;
    if (wakeFd >= 0 && fds[watched].revents) {
        std::uint64_t expiries;
        while (::read(wakeFd, &expiries, sizeof expiries) < 0 && errno == EINTR) {
        }
    }
    int called = 0;
    for (std::size_t i = 0; i < watched; ++i) {
        if (!fds[i].revents) continue;
        // A callback may have removed this watch, or opened a modal hold.
        if (held()) break;
        auto it = watches_.find(ids[i]);
        if (it == watches_.end()) continue;
        if (fds[i].revents & POLLNVAL) {
            // A descriptor closed without unwatching: drop the watch rather
            // than spin on it.
            watches_.erase(it);
            continue;
        }
        auto fn = it->second.fn;
        Depth d(depth_);
        if (fn) fn();
        ++called;
    }
    return called;
}

void LoopCore::checkNotNested(const char* what) const {
    if (depth_ > 0 && !held())
        throw std::logic_error(std::string(what) + " called from inside a loop callback");
}

}  // namespace qmx::platform::detail
