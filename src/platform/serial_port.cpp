#include "platform/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "platform/control_errors.h"
#include "platform/failure.h"

namespace qmx::platform {
namespace {

[[noreturn]] void fail(long number) {
    throw Failure(commErrText(number, std::strerror(errno)), number);
}

bool allDigits(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

speed_t speedFor(int baud) {
    switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
    }
}

Millis monoMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

SerialSettings SerialSettings::parse(const std::string& text) {
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        f.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (f.size() != 4 || !allDigits(f[0]) || f[1].size() != 1 || !allDigits(f[2]))
        fail(commerr::kInvalidPropertyValue);
    SerialSettings s;
    s.baud = std::stoi(f[0]);
    char p = f[1][0];
    if (p >= 'a' && p <= 'z') p = static_cast<char>(p - 'a' + 'A');
    if (p != 'N' && p != 'E' && p != 'O' && p != 'M' && p != 'S') fail(commerr::kInvalidPropertyValue);
    s.parity = p;
    s.dataBits = std::stoi(f[2]);
    if (f[3] == "1")
        s.stopBits = 1;
    else if (f[3] == "2" || f[3] == "1.5")
        s.stopBits = 2;
    else
        fail(commerr::kInvalidPropertyValue);
    if (s.dataBits < 4 || s.dataBits > 8) fail(commerr::kInvalidPropertyValue);
    if (s.dataBits < 5) fail(commerr::kBadByteSize);
    if (speedFor(s.baud) == B0) fail(commerr::kBaudNotSupported);
    return s;
}

SerialPort::SerialPort(EventLoop& loop) : loop_(loop), settings_(SerialSettings::parse(settingsText_)) {}

SerialPort::~SerialPort() {
    *alive_ = false;
    close();
}

void SerialPort::setSettings(const std::string& text) {
    SerialSettings s = SerialSettings::parse(text);
    if (fd_ >= 0) applySettings(fd_, s, true);
    settings_ = s;
    settingsText_ = text;
}

void SerialPort::applySettings(int fd, const SerialSettings& s, bool drain) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) fail(commerr::kSetStateFailed);
    ::cfmakeraw(&t);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    switch (s.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
    }
    switch (s.parity) {
    case 'E': t.c_cflag |= PARENB; break;
    case 'O': t.c_cflag |= PARENB | PARODD; break;
    case 'M': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (s.stopBits == 2) t.c_cflag |= CSTOPB;
    // Reads never wait (the descriptor is non-blocking); VMIN only says
    // when the line counts as readable, see setWakeCount.
    t.c_cc[VMIN] = static_cast<cc_t>(fd == fd_ ? wakeCount_ : 1);
    t.c_cc[VTIME] = 0;
    speed_t sp = speedFor(s.baud);
    ::cfsetispeed(&t, sp);
    ::cfsetospeed(&t, sp);
    // Changing speed mid-frame would garble what is still going out.
    if (::tcsetattr(fd, drain ? TCSADRAIN : TCSANOW, &t) != 0) fail(commerr::kSetStateFailed);
}

void SerialPort::open(const std::string& path) {
    if (fd_ >= 0) fail(commerr::kPortAlreadyOpen);
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case EBUSY:
        case EWOULDBLOCK: fail(commerr::kPortAlreadyOpen);
        case EACCES:
        case EPERM: fail(commerr::kHardwareUnavailable);
        default: fail(commerr::kPortInvalid);
        }
    }
    auto closeAndFail = [fd](long number) {
        int e = errno;
        ::close(fd);
        errno = e;
        fail(number);
    };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        closeAndFail(errno == EWOULDBLOCK ? commerr::kPortAlreadyOpen : commerr::kHardwareUnavailable);
    if (!::isatty(fd)) closeAndFail(commerr::kPortInvalid);
    ::ioctl(fd, TIOCEXCL);
    try {
        applySettings(fd, settings_, false);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::tcflush(fd, TCIFLUSH);
    fd_ = fd;
    path_ = path;
    in_.clear();
    raised_ = false;
    lineLost_ = false;
    wakeCount_ = 1;
    lineFreeAtNs_ = 0;
    setWakeCount();
    watch_ = loop_.watchReadable(fd_, [this] { onReadable(); });
}

void SerialPort::close() {
    if (fd_ < 0) return;
    if (watch_) loop_.unwatch(watch_);
    watch_ = 0;
    if (pendingCheck_) loop_.cancel(pendingCheck_);
    pendingCheck_ = 0;
    if (restEnd_) loop_.cancel(restEnd_);
    restEnd_ = 0;
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // releases the lock
    fd_ = -1;
    in_.clear();
    raised_ = false;
}

void SerialPort::requireOpen() const {
    if (fd_ < 0) {
        errno = EBADF;
        fail(commerr::kPortNotOpen);
    }
}

void SerialPort::write(std::span<const std::uint8_t> bytes) {
    requireOpen();
    size_t done = 0;
    Millis started = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) fail(commerr::kDeviceNotOpen);
        // The output queue is full: give the line a second to take it.
        if (!started) started = monoMs();
        Millis left = 1000 - (monoMs() - started);
        if (left <= 0) {
            errno = EAGAIN;
            fail(commerr::kDeviceBusy);
        }
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    const Nanos now = loop_.nowNs();
    lineFreeAtNs_ = std::max(now, lineFreeAtNs_) + static_cast<Nanos>(bytes.size()) * charNs();
}

Nanos SerialPort::charNs() const {
    // Start bit, data bits, parity bit, stop bits.
    const int bits = 1 + settings_.dataBits + (settings_.parity == 'N' ? 0 : 1) + settings_.stopBits;
    return static_cast<Nanos>(bits) * 1'000'000'000 / settings_.baud;
}

size_t SerialPort::drain() {
    if (fd_ < 0 || lineLost_) return 0;
    std::uint8_t buf[4096];
    size_t total = 0;
    for (;;) {
        // Non-blocking: EAGAIN (or 0) means nothing is waiting.
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            total += static_cast<size_t>(n);
            size_t room = kInBufferSize - in_.size();
            size_t take = std::min(room, static_cast<size_t>(n));
            in_.insert(in_.end(), buf, buf + take);
            overrun_ += static_cast<size_t>(n) - take;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno == EAGAIN) {
            if (total > 0) setWakeCount();
            return total;
        }
        loseLine();
        return total;
    }
}

void SerialPort::loseLine() {
    // The other side is gone. Stop watching, or the loop would be told
    // about it forever.
    lineLost_ = true;
    if (watch_) loop_.unwatch(watch_);
    watch_ = 0;
    if (restEnd_) loop_.cancel(restEnd_);
    restEnd_ = 0;
}

void SerialPort::restUntilReplyCanBeWhole() {
    if (fd_ < 0 || lineLost_ || threshold_ <= 0 || raised_ || !loop_.linesTakeTime()) return endRest();
    int queued = 0;
    if (::ioctl(fd_, FIONREAD, &queued) != 0) queued = 0;
    const long missing = static_cast<long>(threshold_) - static_cast<long>(in_.size()) - queued;
    if (missing <= 1) return endRest();
    // Ending the rest when the last byte can be there wakes the loop once
    // per reply on a line that delivers bytes one at a time. A device whose
    // clock runs a little fast finishes a little sooner and waits that
    // little (a percent or two of the reply's time).
    const Nanos now = loop_.nowNs();
    const Nanos until = std::max(now, lineFreeAtNs_) + missing * charNs();
    if (restEnd_) loop_.cancel(restEnd_);
    if (watch_) loop_.unwatch(watch_);
    watch_ = 0;
    std::weak_ptr<bool> alive = alive_;
    restEnd_ = loop_.callAtNs(until, [this, alive] {
        auto a = alive.lock();
        if (!a || !*a) return;
        restEnd_ = 0;
        endRest();
    });
}

void SerialPort::endRest() {
    if (restEnd_) loop_.cancel(restEnd_);
    restEnd_ = 0;
    if (fd_ >= 0 && !lineLost_ && !watch_) watch_ = loop_.watchReadable(fd_, [this] { onReadable(); });
}

void SerialPort::onReadable() {
    if (drain() == 0 && !lineLost_) {
        // Readable with nothing to read: a hang-up.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR))) loseLine();
    }
    checkThreshold();
}

void SerialPort::setWakeCount() {
    // The line discipline reports the port readable once VMIN bytes wait
    // (VTIME is 0): a reply that trickles in at the line's speed wakes the
    // loop once, when it can reach the threshold, instead of once a byte.
    // Without a threshold to reach, or once it is reached, every byte
    // wakes it as before.
    if (fd_ < 0 || lineLost_) return;
    int want = 1;
    if (threshold_ > 0 && !raised_ && in_.size() < static_cast<size_t>(threshold_))
        want = std::min<int>(threshold_ - static_cast<int>(in_.size()), 255);
    if (want == wakeCount_) return;
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) return;
    t.c_cc[VMIN] = static_cast<cc_t>(want);
    t.c_cc[VTIME] = 0;
    // A line that refuses is failing anyway; its next read says so.
    if (::tcsetattr(fd_, TCSANOW, &t) == 0) wakeCount_ = want;
}

void SerialPort::checkThreshold() {
    if (fd_ < 0) return;
    if (threshold_ <= 0 || in_.size() < static_cast<size_t>(threshold_)) {
        raised_ = false;
        setWakeCount();
        return;
    }
    if (raised_) return;
    raised_ = true;
    setWakeCount();
    if (onComm_) {
        // The handler may close or even destroy this port: nothing may be
        // touched after it.
        auto fn = onComm_;
        fn();
    }
}

void SerialPort::scheduleThresholdCheck() {
    // Reached by a call from inside some handler: the event must run after
    // that handler, as a loop event of its own.
    if (pendingCheck_ || fd_ < 0) return;
    std::weak_ptr<bool> alive = alive_;
    pendingCheck_ = loop_.post([this, alive] {
        auto a = alive.lock();
        if (!a || !*a) return;
        pendingCheck_ = 0;
        drain();
        checkThreshold();
    });
}

int SerialPort::inBufferCount() {
    requireOpen();
    drain();
    if (threshold_ > 0 && !raised_ && in_.size() >= static_cast<size_t>(threshold_)) scheduleThresholdCheck();
    return static_cast<int>(in_.size());
}

std::vector<std::uint8_t> SerialPort::readAll() {
    requireOpen();
    drain();
    std::vector<std::uint8_t> out;
    out.swap(in_);
    raised_ = false;
    setWakeCount();
    return out;
}

void SerialPort::flushInput() {
    requireOpen();
    ::tcflush(fd_, TCIFLUSH);
    drain();  // whatever was already past the device queue
    in_.clear();
    raised_ = false;
    setWakeCount();
}

void SerialPort::setRThreshold(int bytes) {
    if (bytes < 0) {
        errno = EINVAL;
        fail(commerr::kInvalidPropertyValue);
    }
    threshold_ = bytes;
    raised_ = false;
    setWakeCount();
    restUntilReplyCanBeWhole();
    if (fd_ >= 0 && bytes > 0 && in_.size() >= static_cast<size_t>(bytes)) scheduleThresholdCheck();
}

}  // namespace qmx::platform
