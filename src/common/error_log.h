#pragma once
// The error log: one line per trapped failure, appended to a file in the
// current working directory, opened and closed per line. Writing the log
// never throws: a log that cannot be written must not turn one failure into
// two. A log given a sink hands it the lines instead and writes no file
// (fuzz targets keep their log in memory).
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/failure.h"

namespace qmx::common {

inline constexpr const char* kAppTitle = "QmxSetW";
inline constexpr const char* kMainLogName = "QMX7000ErrorLog.ini";
inline constexpr const char* kFirmwareLogName = "RUZizodu.ini";

enum class LogFile { Main, Firmware };

class ErrorLog {
public:
    using Clock = std::function<std::tm()>;  // local time now
    static std::tm localNow();

    // Receives each line (CP936 bytes, CR LF included) and the file it
    // belongs in.
    using Sink = std::function<void(LogFile file, std::string_view line)>;

    explicit ErrorLog(Clock clock = &ErrorLog::localNow) : clock_(std::move(clock)) {}
    ErrorLog(Clock clock, Sink sink) : clock_(std::move(clock)), sink_(std::move(sink)) {}

    void append(LogFile file, std::string_view tag, std::string_view description) noexcept;

    // The CP936 bytes of one line, CR LF included.
    static std::string formatLine(const std::tm& when, std::string_view description, std::string_view tag);
    static const char* fileName(LogFile f) { return f == LogFile::Main ? kMainLogName : kFirmwareLogName; }

private:
    Clock clock_;
    Sink sink_;
};

// Runs `fn` as one guarded operation: a Failure (or any other exception)
// ends it there, `beforeLog` runs (a message box, for the few operations that
// show one), one line goes to the log under `tag`, and the caller carries on.
// Returns whether `fn` ran to its end.
template <class Fn, class Before>
bool guarded(ErrorLog& log, std::string_view tag, LogFile file, Fn&& fn, Before&& beforeLog) {
    std::string description;
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const std::exception& e) {
        description = e.what();
    } catch (...) {
        description = failtext::kInvalidCall;
    }
    try {
        beforeLog();
    } catch (...) {
    }
    log.append(file, tag, description);
    return false;
}

template <class Fn>
bool guarded(ErrorLog& log, std::string_view tag, LogFile file, Fn&& fn) {
    return guarded(log, tag, file, std::forward<Fn>(fn), [] {});
}

template <class Fn>
bool guarded(ErrorLog& log, std::string_view tag, Fn&& fn) {
    return guarded(log, tag, LogFile::Main, std::forward<Fn>(fn), [] {});
}

// One step of a procedure that must reach its end state whatever a single
// step does (the link reset, the reply time-out): a failing step is left
// and the next one runs, and nothing is logged.
template <class Fn>
void tryStep(Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
    }
}

}  // namespace qmx::common
