#pragma once
// The program's main window as the link targets drive it: every subsystem
// registered, its controls loaded (without the window's start-up), on the
// virtual clock, the error log in memory. Building it costs far more than a
// run, so a target builds one per process and resets it before every run to
// the state a new one has (tests/e2e/fuzz_reset_test.cpp holds it to that).
// Beside it, what several targets share: the strict UTF-8 reading, the
// checks, the input reader and a file for the decoders that take a path.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "app/form1.h"
#include "common/error_log.h"
#include "mainwin/state.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"
#include "ui/dump.h"

namespace qmx::fuzz {

inline std::tm fixedClock() {
    std::tm t{};
    t.tm_year = 127;
    t.tm_mon = 0;
    t.tm_mday = 1;
    return t;
}

inline void check(bool ok) {
    if (!ok) std::abort();
}

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
// Returns the code points, or false.
inline bool decodeStrictUtf8(std::string_view s, std::u32string& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        char32_t cp, min;
        if (c < 0x80) { n = 1; cp = c; min = 0; }
        else if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; min = 0x10000; }
        else return false;
        if (i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += n;
    }
    return true;
}

// A file of the run's bytes, for the decoders that take a path: one file in
// a folder of this process (in memory where the machine has /dev/shm, so
// that a run costs no disk write), removed with it.
class ScratchFile {
public:
    explicit ScratchFile(const char* name) {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string dir = (base / "qmx-fuzz-XXXXXX").string();
        check(::mkdtemp(dir.data()) != nullptr);
        dir_ = dir;
        path_ = dir + "/" + name;
    }
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // The file now holds exactly these bytes; its path.
    const std::string& write(const std::uint8_t* data, std::size_t size) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        check(fd >= 0);
        check(size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size));
        check(::close(fd) == 0);
        return path_;
    }

private:
    std::string dir_, path_;
};

// The fuzzer's input read front to back; past its end every read gives 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word() {
        const std::uint16_t lo = byte();
        return static_cast<std::uint16_t>(lo | (byte() << 8));
    }
    // Up to `n` of the bytes left.
    std::basic_string_view<std::uint8_t> take(std::size_t n) {
        const std::size_t k = n < size_ - at_ ? n : size_ - at_;
        std::basic_string_view<std::uint8_t> out(data_ + at_, k);
        at_ += k;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Window {
    explicit Window(link::ComPathFn comPath)
        : w(app::Host{loop, dialogs, log, st, comm1}, app::Options{.comPath = std::move(comPath),
                                                                   .localNow = &fixedClock,
                                                                   .netConfig = {"127.0.0.1", 0, "127.0.0.1"},
                                                                   .startUp = false}) {
        // Loopback datagrams are queued before their send returns, and the
        // serial target waits for its bytes itself: no real-time settling.
        loop.setSettleMs(0);
        w.controls.load();
    }

    // Back to the state of a new Window: every window unloaded and the
    // main one loaded again as designed, no timer running, the link and
    // the subsystems with nothing sent, held or awaited, the port closed
    // with its settings as new, the program state new, the log and the
    // dialogs empty. What the run left pending on the loop runs first, so
    // none of it reaches the next run.
    void reset() {
        loop.settle();
        w.resetForNewRun();
        comm1.close();
        comm1.setSettings(platform::SerialPort(loop).settings());
        comm1.setRThreshold(0);
        st = mainwin::State{};
        loop.settle();
        w.controls.load();
        logged.clear();
        logLines = 0;
        dialogs.clear();
    }

    // A run starts from the state of a new Window: reset, unless the run
    // before ended with a reset of its own and nothing has run since.
    void beginRun() {
        if (!fresh_) reset();
        fresh_ = false;
    }
    // A fuzz run ends with the reset, so that what the run allocated is
    // released within it. libFuzzer runs an input again, and then scans
    // the heap for leaks, whenever a run allocated more blocks than it
    // released: with the reset at the start instead, every run that left
    // more behind than the run before it would be run twice.
    void endRun() {
        reset();
        fresh_ = true;
    }

    // What an engineer could see of the program: every window's controls
    // with all their properties, the log and the messages shown.
    std::string snapshot() const {
        std::ostringstream out;
        ui::dumpForm(w.controls, out);
        for (const ui::Form* f : w.shell.windows.inUnloadOrder())
            if (f) ui::dumpForm(*f, out);
        out << "log:\n" << logged << "\nmessages:\n";
        for (const auto& m : dialogs.messages()) out << m.text << "\n";
        return out.str();
    }

    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    mainwin::State st;
    std::string logged;
    std::size_t logLines = 0;
    common::ErrorLog log{&fixedClock, [this](common::LogFile, std::string_view line) {
        logged.append(line);
        ++logLines;
    }};
    platform::SerialPort comm1{loop};
    app::Form1 w;
    mainwin::Form1Controls& f = w.controls;
    link::Engine& link = w.link;

private:
    bool fresh_ = false;
};

}  // namespace qmx::fuzz
