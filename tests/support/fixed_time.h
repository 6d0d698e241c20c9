#pragma once
// The fixed clock of the tests' error logs and displays: 1 February 2027,
// at the time of day given.
#include <ctime>

namespace qmx::testsupport {

inline std::tm fixedTimeAt(int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 1;
    t.tm_mday = 1;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// 09:05:03, the time most logs are stamped with.
inline std::tm fixedTime() { return fixedTimeAt(9, 5, 3); }

}  // namespace qmx::testsupport
