/*
 * Creates a pseudo-terminal pair, keeps its slave end open and raw, and moves bytes through the
 * non-blocking master: write() loops until every byte is taken, and readAvailable() reads until
 * nothing is waiting.
 */
#include "platform/pty.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace qmx::platform {

Pty::Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) throw std::runtime_error("posix_openpt failed");
    char name[128];
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
        ::close(master_);
        throw std::runtime_error("pty setup failed");
    }
    slavePath_ = name;
    // Opened non-blocking and never read; it is closed only in the destructor, just before the
    // master.
    keeper_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (keeper_ < 0) {
        ::close(master_);
        throw std::runtime_error("pty slave open failed");
    }
    termios t{};
    if (::tcgetattr(keeper_, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(keeper_, TCSANOW, &t);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty() {
    ::close(keeper_);
    ::close(master_);
}

void Pty::write(std::span<const std::uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{master_, POLLOUT, 0};
            // Waits up to a second each time the queue is full. A poll that times out throws,
            // while a poll error falls through to another write attempt.
            if (::poll(&p, 1, 1000) == 0) throw std::runtime_error("pty write stalled");
        } else {
            throw std::runtime_error("pty write failed");
        }
    }
}

std::vector<std::uint8_t> Pty::readAvailable() {
    std::vector<std::uint8_t> out;
    std::uint8_t buf[4096];
    for (;;) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            out.insert(out.end(), buf, buf + n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return out;
        }
    }
}

}  // namespace qmx::platform
