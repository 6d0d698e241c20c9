#pragma once
// A serial port the way the tool uses it: open a device path with a
// settings text, raw binary bytes, write, count and read what is waiting,
// empty the input, and a receive threshold with its event.
//
// Receiving. While the port is open the loop watches it; arriving bytes are
// moved into the port's input buffer (at most kInBufferSize bytes; bytes
// beyond that are dropped and counted in overrunBytes(), as a hardware
// overrun would). The count of waiting bytes always fits a 16-bit signed
// number.
//
// Threshold event. With rThreshold() > 0 the OnComm callback is raised when
// the input buffer reaches the threshold: once per reaching, not once per
// arriving chunk. Until then the loop is not woken for every byte that
// trickles in: the line reports itself readable only once the bytes still
// missing have come (VMIN, at most 255 at a time). Nor is the port watched
// at all before the bytes still missing could have come at the line's
// speed, counted from the end of what this side last wrote: a line that
// hands over its bytes one at a time would otherwise still wake the loop
// for each of them (the kernel wakes a poller per byte, even below VMIN).
// Bytes that come sooner wait in the device until then. It is raised again only after the count has fallen below
// the threshold (readAll, flushInput) or the threshold has been set anew.
// The callback runs as a loop event of its own, never inside a call of this
// class, and is held back while a modal box is open.
//
// Failures are Failure objects carrying the serial control's error number
// and message (platform/control_errors.h):
//   open: no such device 8002, in use by this or another process 8005,
//         not a serial device 8002, no permission 8010, line setup 8015
//   settings: malformed text 380, unsupported speed 8007, data bits 8008
//   write/inBufferCount/readAll/flushInput on a closed port: 8018
//   write: output stuck for a second 8019, device gone 8012
//
// Exclusive use: an open port holds an advisory lock (flock) and sets
// TIOCEXCL, so a second open of the same device, from this process or
// another, fails with 8005.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/event_loop.h"

namespace qmx::platform {

// A parsed settings text such as "9600,N,8,1" or "115200,N,8,1".
struct SerialSettings {
    int baud = 9600;
    char parity = 'N';  // N, E, O, M or S
    int dataBits = 8;   // 4 to 8 accepted in the text; the line does 5 to 8
    int stopBits = 1;   // 1 or 2; "1.5" is taken as 2
    // Throws the control's failure (380, 8007, 8008) for a bad text.
    static SerialSettings parse(const std::string& text);
};

class SerialPort {
public:
    static constexpr std::size_t kInBufferSize = 32767;

    explicit SerialPort(EventLoop& loop);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Validated at once; applied at once when the port is open (after the
    // output already written has gone out), else at the next open.
    void setSettings(const std::string& text);
    const std::string& settings() const { return settingsText_; }

    // Opens `path` with the current settings. Bytes that were waiting in
    // the device before the open are discarded.
    void open(const std::string& path);
    void open(const std::string& path, const std::string& settings) {
        setSettings(settings);
        open(path);
    }
    // Closes; does nothing when closed. Waiting input is discarded.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Writes all bytes in one go (binary).
    void write(std::span<const std::uint8_t> bytes);
    // Number of bytes waiting.
    int inBufferCount();
    // All waiting bytes as one array; the input buffer is empty afterwards.
    std::vector<std::uint8_t> readAll();
    // Discards every waiting byte, in the device and in the input buffer.
    void flushInput();

    // 0 (the default) raises no event. Negative: failure 380.
    void setRThreshold(int bytes);
    int rThreshold() const { return threshold_; }
    void setOnComm(std::function<void()> fn) { onComm_ = std::move(fn); }

    std::uint64_t overrunBytes() const { return overrun_; }
    // True after the device reported a hang-up or a read error (a pseudo-
    // terminal whose other side closed, an adapter pulled out); the port
    // stays open until closed, but receives nothing more.
    bool lineLost() const { return lineLost_; }

private:
    void requireOpen() const;
    void applySettings(int fd, const SerialSettings& s, bool drain);
    // Moves what the device holds into the input buffer.
    // Returns how many bytes came.
    size_t drain();
    void loseLine();
    void onReadable();
    void checkThreshold();
    void scheduleThresholdCheck();
    // Sets how many bytes must wait in the device before the loop is woken.
    void setWakeCount();
    // Stops watching the line until the bytes still missing for the
    // threshold could have arrived; see the class comment.
    void restUntilReplyCanBeWhole();
    void endRest();
    // Nanoseconds one character takes on the line with the current settings.
    Nanos charNs() const;

    EventLoop& loop_;
    std::string settingsText_ = "9600,N,8,1";
    SerialSettings settings_;
    std::string path_;
    int fd_ = -1;
    WatchId watch_ = 0;
    TaskId pendingCheck_ = 0;
    TaskId restEnd_ = 0;       // set while the line is not watched
    Nanos lineFreeAtNs_ = 0;   // when what was written has gone out
    std::vector<std::uint8_t> in_;
    int threshold_ = 0;
    bool raised_ = false;
    bool lineLost_ = false;
    std::uint64_t overrun_ = 0;
    int wakeCount_ = 1;  // VMIN as set on the line
    std::function<void()> onComm_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qmx::platform
