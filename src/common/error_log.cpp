/*
 * append takes the time from the injected clock, builds the text with formatLine and then either
 * hands it to the sink or appends it to the file named for the log. Any exception along that path
 * is swallowed, so the caller's own failure path goes on.
 */
#include "common/error_log.h"

#include <cstdio>

#include "common/print_zone.h"
#include "platform/files.h"

namespace qmx::common {

std::tm ErrorLog::localNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the caller's tm rather than a shared static buffer.
    localtime_r(&t, &tm);
    return tm;
}

std::string ErrorLog::formatLine(const std::tm& when, std::string_view description, std::string_view tag) {
    char stamp[80];
    // tm_year counts from 1900 and tm_mon counts from 0, so March 2024 is stored as 124 and 2.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    auto quoted = [](std::string_view s) { return "\"" + std::string(s) + "\""; };
    PrintWriter w;
    w.text(quoted(stamp)).zone().text(quoted("信息")).zone().text(quoted(description)).zone().text(quoted(tag));
    w.zone().text(quoted(kAppTitle)).endLine();
    return w.take();
}

void ErrorLog::append(LogFile file, std::string_view tag, std::string_view description) noexcept {
    try {
        // An empty clock falls back to localNow instead of calling an empty std::function, which
        // would throw.
        std::tm now = clock_ ? clock_() : localNow();
        const std::string line = formatLine(now, description, tag);
        if (sink_)
            sink_(file, line);
        else
            platform::appendBytes(fileName(file), line);
    } catch (...) {
        // Nowhere left to report to; the failing operation still returns.
    }
}

}  // namespace qmx::common
