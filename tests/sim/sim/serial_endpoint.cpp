/*
 * Presents the simulated device as a serial line on a pseudo-terminal. Bytes read from the master
 * gather in rx_. extractFrames resynchronises on start markers and finds a frame at a length from
 * the command's row, or else at any length up to kMaxFrame. handleFrame then logs it, runs the
 * model, applies any serial fault from the device and passes the reply to sendReply. Replies are
 * scheduled on the event loop by queueOut, paced by the line's baud rate when enabled, collected
 * in out_ and written to the master by flushOut. Timer callbacks hold a weak pointer to alive_ and
 * do nothing once the endpoint is gone.
 */
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "sim/wire.h"
#include "platform/failure.h"
#include "platform/pty.h"
#include "sim/endpoints.h"

namespace qmx::sim {

using namespace qmx::sim::wire;

namespace {

// Longest frame the device takes in; longer runs without a valid frame are
// line noise and are dropped byte by byte.
constexpr std::size_t kMaxFrame = 1024;
// A frame that stops arriving for this long is dropped, as a real receiver
// resets after a gap on the line.
constexpr Millis kStallMs = 1000;
// While nobody holds the terminal open the device looks again this often.
constexpr Millis kRecheckMs = 50;

// CRC covers command and payload: from index 2, len - 6 bytes (two start markers, two CRC bytes
// and two end markers excluded), low byte first.
bool frameValidAt(const Bytes& rx, std::size_t len) {
    if (len < kFrameOverhead || rx.size() < len) return false;
    if (rx[len - 2] != kFrameEnd || rx[len - 1] != kFrameEnd) return false;
    const std::uint16_t crc = crc16(ByteView(rx).subspan(2, len - 6));
    return rx[len - 4] == (crc & 0xFF) && rx[len - 3] == (crc >> 8);
}

// Any speed outside the table gives 0, which queueOut treats as "no pacing".
int baudOf(speed_t s) {
    switch (s) {
        case B1200: return 1200;
        case B2400: return 2400;
        case B4800: return 4800;
        case B9600: return 9600;
        case B19200: return 19200;
        case B38400: return 38400;
        case B57600: return 57600;
        case B115200: return 115200;
        case B230400: return 230400;
        default: return 0;
    }
}

// At most four lengths, then the last: {7,8,9,10,11,12} gives "7,8,9,10,...,12".
std::string lengthsText(const std::vector<std::size_t>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size() && i < 4; ++i) s += (i ? "," : "") + std::to_string(v[i]);
    if (v.size() > 4) s += ",...," + std::to_string(v.back());
    return s;
}

}  // namespace

// Same layout and CRC range that frameValidAt checks, so a frame built here always validates.
Bytes makeFrame(std::uint8_t command, ByteView payload) {
    Bytes f;
    f.reserve(payload.size() + kFrameOverhead);
    f.push_back(kFrameStart);
    f.push_back(kFrameStart);
    f.push_back(command);
    f.insert(f.end(), payload.begin(), payload.end());
    const std::uint16_t crc = crc16(ByteView(f).subspan(2));
    f.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    f.push_back(static_cast<std::uint8_t>(crc >> 8));
    f.push_back(kFrameEnd);
    f.push_back(kFrameEnd);
    return f;
}

// The pty keeps a slave descriptor of its own open, so the master never
// sees a hang-up when the tool closes and reopens its port; the line is raw
// from the start.
SerialEndpoint::SerialEndpoint(SimDevice& dev) : dev_(dev), pty_(std::make_unique<platform::Pty>()) {
    // 9600 is only the starting speed; if tcgetattr fails the pty keeps its own. lineBaud reads
    // the speed back on each use, so a speed set by the tool takes effect for pacing.
    master_ = pty_->master();
    path_ = pty_->slavePath();
    termios t{};
    if (tcgetattr(master_, &t) == 0) {
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(master_, TCSANOW, &t);
    }
    recheckLine();
}

// Cancels every watch and timer so none calls back into the destroyed endpoint.
SerialEndpoint::~SerialEndpoint() {
    *alive_ = false;
    auto& loop = dev_.loop();
    if (watch_) loop.unwatch(watch_);
    if (recheck_) loop.cancel(recheck_);
    if (stall_) loop.cancel(stall_);
    if (outRetry_) loop.cancel(outRetry_);
}

int SerialEndpoint::lineBaud() const {
    termios t{};
    if (tcgetattr(master_, &t) != 0) return 0;
    return baudOf(cfgetospeed(&t));
}

void SerialEndpoint::watch() {
    // At most one watch on the master at a time.
    if (watch_) return;
    watch_ = dev_.loop().watchReadable(master_, [this] { onReadable(); });
}

// Should the master ever report a hang-up, watching it would spin; the
// device then looks again a little later.
void SerialEndpoint::recheckLine() {
    // Cleared first because this also runs from its own timer.
    recheck_ = 0;
    pollfd p{master_, POLLIN, 0};
    ::poll(&p, 1, 0);
    if (p.revents & POLLHUP) {
        std::weak_ptr<bool> alive = alive_;
        recheck_ = dev_.loop().callAfter(kRecheckMs, [this, alive] {
            if (alive.lock()) recheckLine();
        });
        return;
    }
    watch();
}

// Called on EIO or end of file. The watch is dropped before rechecking, and any partial frame is
// logged and discarded, since it cannot be completed.
void SerialEndpoint::lineGone() {
    if (watch_) dev_.loop().unwatch(watch_);
    watch_ = 0;
    if (!rx_.empty()) discard(rx_.size(), "line closed during a frame");
    recheckLine();
}

void SerialEndpoint::onReadable() {
    std::uint8_t buf[4096];
    // Reads until the descriptor reports EAGAIN, so one readiness event drains everything pending.
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            feed(ByteView(buf, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        lineGone();  // EIO or end of file: the tool closed the terminal
        return;
    }
}

void SerialEndpoint::feed(ByteView bytes) {
    // Bytes are appended before parsing, so a frame split across reads is joined.
    rx_.insert(rx_.end(), bytes.begin(), bytes.end());
    extractFrames();
}

// Logs the dropped bytes, with the command byte when at least three are there, then removes them
// from the front.
void SerialEndpoint::discard(std::size_t n, const std::string& why) {
    n = std::min(n, rx_.size());
    LogEntry e;
    e.time = dev_.loop().now();
    e.link = Link::Serial;
    e.request.assign(rx_.begin(), rx_.begin() + static_cast<long>(n));
    if (e.request.size() >= 3) e.command = e.request[2];
    e.fields = std::to_string(n) + " bytes";
    e.outcome = "ignored: " + why;
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<long>(n));
    dev_.addLog(std::move(e));
}

// Restarted after every parse that leaves bytes behind. After kStallMs without new data, the
// leftover bytes are discarded.
void SerialEndpoint::armStall() {
    auto& loop = dev_.loop();
    if (stall_) loop.cancel(stall_);
    stall_ = 0;
    if (rx_.empty()) return;
    std::weak_ptr<bool> alive = alive_;
    stall_ = loop.callAfter(kStallMs, [this, alive] {
        if (!alive.lock()) return;
        stall_ = 0;
        if (!rx_.empty()) discard(rx_.size(), "incomplete or damaged frame, line idle");
    });
}

void SerialEndpoint::extractFrames() {
    for (;;) {
        // Resynchronise on the start markers.
        std::size_t i = 0;
        while (i + 1 < rx_.size() && !(rx_[i] == kFrameStart && rx_[i + 1] == kFrameStart)) ++i;
        // No marker pair found. A trailing start marker is kept, since it may be the first half of
        // a pair; otherwise all is dropped. Example: [0x01, 0x02, kFrameStart] drops two bytes and
        // keeps the marker.
        if (i + 1 >= rx_.size() && !rx_.empty() && rx_.back() != kFrameStart) i = rx_.size();
        if (i > 0) discard(i, "bytes outside a frame");
        if (rx_.size() < 3) break;

        const SerialCommand* row = dev_.model().serialCommand(rx_[2]);
        std::size_t found = 0;
        std::size_t longest = 0;
        bool lengthOk = false;
        if (row) {
            // The first listed length that validates wins. longest is the largest listed length
            // and is used below to recognise a checksum error.
            for (std::size_t len : row->requestLengths) {
                longest = std::max(longest, len);
                if (!found && frameValidAt(rx_, len)) {
                    found = len;
                    lengthOk = true;
                }
            }
        }
        // The fallback scan takes the shortest valid frame of any length. A known command sent at
        // an unlisted length is then logged as refused, with lengthOk false, instead of being
        // dropped as noise.
        if (!found) {
            const std::size_t upto = std::min(rx_.size(), kMaxFrame);
            for (std::size_t len = kFrameOverhead; len <= upto; ++len)
                if (frameValidAt(rx_, len)) {
                    found = len;
                    break;
                }
        }
        if (found) {
            Bytes frame(rx_.begin(), rx_.begin() + static_cast<long>(found));
            rx_.erase(rx_.begin(), rx_.begin() + static_cast<long>(found));
            handleFrame(frame, row, lengthOk);
            continue;
        }
        // A buffer reaching the longest length with end markers there, yet no valid CRC, is taken
        // as one damaged frame.
        if (row && rx_.size() >= longest && rx_[longest - 2] == kFrameEnd && rx_[longest - 1] == kFrameEnd) {
            discard(longest, "checksum error");
            continue;
        }
        // A full buffer with no valid frame is shifted one byte, and resynchronisation searches
        // again.
        if (rx_.size() >= kMaxFrame) {
            discard(1, "no valid frame");
            continue;
        }
        break;  // wait for the rest
    }
    armStall();
}

void SerialEndpoint::handleFrame(ByteView frame, const SerialCommand* row, bool lengthOk) {
    LogEntry e;
    e.time = dev_.loop().now();
    e.link = Link::Serial;
    e.request.assign(frame.begin(), frame.end());
    e.command = frame[2];
    // The payload lies between the command byte and the CRC.
    const ByteView payload = frame.subspan(kFramePayloadAt, frame.size() - kFrameOverhead);
    e.fields = "cmd=" + std::to_string(frame[2]) + " " + (row ? row->name : std::string("(unknown command)")) +
               " len=" + std::to_string(frame.size());
    if (!row) {
        e.outcome = "ignored: unknown command";
        dev_.addLog(std::move(e));
        return;
    }
    if (!lengthOk) {
        e.outcome = "ignored: request length " + std::to_string(frame.size()) + ", expected " + lengthsText(row->requestLengths);
        dev_.addLog(std::move(e));
        return;
    }
    Outcome o;
    try {
        o = dev_.model().runSerial(*row, payload);
    } catch (const Failure&) {
        o = Outcome::silent("refused: payload too short for its fields");
    }
    if (!o.answer) {
        e.outcome = o.note.empty() ? "no answer" : o.note;
        dev_.addLog(std::move(e));
        return;
    }
    Bytes reply = makeFrame(frame[2], o.data);
    std::string note = o.note;
    // A replyLength of 0 means the handler sets the length, so only a fixed length is compared; a
    // mismatch is noted in the log but still sent.
    if (row->replyLength && reply.size() != row->replyLength)
        note += (note.empty() ? "" : "; ") + std::string("reply length differs from the table");
    // The fault is looked up by link, command and first payload byte, with -1 for an empty
    // payload.
    std::optional<Fault> fault = dev_.faults().take(Link::Serial, frame[2], -1, payload.empty() ? -1 : payload[0]);
    std::string what = "answered " + std::to_string(reply.size()) + " bytes";
    if (fault) {
        switch (fault->kind) {
            case FaultKind::BadCrc:
                // reply.size() - 4 is the CRC's low byte.
                reply[reply.size() - 4] ^= 0xFF;
                break;
            case FaultKind::Short:
                // A shortBy larger than the reply leaves it empty.
                reply.resize(reply.size() - std::min(fault->shortBy, reply.size()));
                what = "answered " + std::to_string(reply.size()) + " bytes";
                break;
            default:
                break;
        }
        what += " (fault " + std::string(faultName(fault->kind));
        if (fault->kind == FaultKind::Delay || fault->kind == FaultKind::Late)
            what += " " + std::to_string(fault->delayMs) + " ms";
        what += ")";
        // Drop replaces the whole outcome text; the reply is neither logged nor sent.
        if (fault->kind == FaultKind::Drop) what = "not answered (fault drop)";
        if (fault->kind == FaultKind::OtherAddress) what += " not applicable to the serial line";
    }
    e.outcome = what + (note.empty() ? "" : "; " + note);
    if (!(fault && fault->kind == FaultKind::Drop)) e.reply = reply;
    dev_.addLog(std::move(e));
    if (fault && fault->kind == FaultKind::Drop) return;
    sendReply(std::move(reply), fault);
}

void SerialEndpoint::sendReply(Bytes frame, const std::optional<Fault>& fault) {
    Millis at = dev_.loop().now();
    // Delay and Late only move the start time; the bytes are unchanged.
    if (fault && (fault->kind == FaultKind::Delay || fault->kind == FaultKind::Late)) at += fault->delayMs;
    if (fault && fault->kind == FaultKind::Split) {
        // Without a chunk size the frame splits in two, rounded up: 9 bytes give chunks of 5 and
        // 4, the second gapMs after the first.
        const std::size_t chunk = fault->chunk ? fault->chunk : (frame.size() + 1) / 2;
        for (std::size_t off = 0; off < frame.size(); off += chunk) {
            const std::size_t n = std::min(chunk, frame.size() - off);
            queueOut(Bytes(frame.begin() + static_cast<long>(off), frame.begin() + static_cast<long>(off + n)), at);
            at += fault->gapMs;
        }
        return;
    }
    queueOut(std::move(frame), at);
}

// Hands bytes to the line at `at`; with pacing each byte leaves when a real
// line would have finished sending it (10 bits per byte).
void SerialEndpoint::queueOut(Bytes bytes, Millis at) {
    auto& loop = dev_.loop();
    std::weak_ptr<bool> alive = alive_;
    auto emit = [this, alive](Bytes b) {
        if (!alive.lock()) return;
        out_.insert(out_.end(), b.begin(), b.end());
        flushOut();
    };
    const int baud = lineBaud();
    if (!pacing_ || baud <= 0) {
        // Without pacing, or when the speed is unknown, the whole block leaves in one callback at
        // `at`.
        loop.callAt(at, [emit, b = std::move(bytes)] { emit(b); });
        return;
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Byte k (from 0) is due at at + (k + 1) * 10000 / baud ms, in integer division. Bytes due
        // in the same millisecond share one callback. At 115200 the first ten bytes are all due at
        // `at`, and the eleventh is the first a millisecond later.
        const Millis due = at + static_cast<Millis>((start + 1) * 10000 / static_cast<std::size_t>(baud));
        std::size_t end = start + 1;
        while (end < bytes.size() &&
               at + static_cast<Millis>((end + 1) * 10000 / static_cast<std::size_t>(baud)) == due)
            ++end;
        loop.callAt(due, [emit, b = Bytes(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(end))] {
            emit(b);
        });
        start = end;
    }
}

void SerialEndpoint::flushOut() {
    while (!out_.empty()) {
        const ssize_t n = ::write(master_, out_.data(), out_.size());
        if (n > 0) {
            // A partial write removes only what was written and loops for the rest.
            out_.erase(out_.begin(), out_.begin() + n);
            outStuckSince_ = 0;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Nobody reads the line: after a second the bytes are lost, as
            // they would be on a wire.
            if (!outStuckSince_) outStuckSince_ = dev_.loop().now();
            // outStuckSince_ marks the first EAGAIN. Once writes have failed for over 1000 ms, the
            // pending bytes are dropped.
            if (dev_.loop().now() - outStuckSince_ > 1000) {
                out_.clear();
                outStuckSince_ = 0;
                return;
            }
            // Only one 2 ms retry timer is pending at a time.
            if (outRetry_) return;
            std::weak_ptr<bool> alive = alive_;
            outRetry_ = dev_.loop().callAfter(2, [this, alive] {
                if (!alive.lock()) return;
                outRetry_ = 0;
                flushOut();
            });
            return;
        }
        out_.clear();  // nobody on the line: the bytes are lost, as on a real wire
        return;
    }
}

}  // namespace qmx::sim
