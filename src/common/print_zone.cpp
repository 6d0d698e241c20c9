/*
 * Builds CP936 output lines item by item while tracking the current column, which zone() uses to
 * pad to the next 14-column boundary. Text goes through put, which derives the column from the
 * bytes after the last newline; take hands over the buffer and leaves it empty.
 */
#include "common/print_zone.h"

#include <cmath>
#include <cstdio>

#include "platform/cp936.h"

namespace qmx::common {

void PrintWriter::put(std::string_view b) {
    out_.append(b);
    const std::size_t nl = b.rfind('\n');
    // Only bytes after the last newline count, e.g. column 3 plus "ab\r\nxyz" gives 3, not 10.
    column_ = nl == std::string_view::npos ? column_ + b.size() : b.size() - nl - 1;
}

PrintWriter& PrintWriter::text(std::string_view utf8) {
    put(platform::utf8ToCp936(utf8));
    return *this;
}

PrintWriter& PrintWriter::raw(std::string_view cp936) {
    put(cp936);
    return *this;
}

PrintWriter& PrintWriter::zone() {
    // From column 5 this pads 9 blanks to 14; from column 14 it pads to 28, not 14.
    std::size_t next = (column_ / kZoneWidth + 1) * kZoneWidth;
    out_.append(next - column_, ' ');
    column_ = next;
    return *this;
}

PrintWriter& PrintWriter::spc(int n) {
    if (n > 0) {
        out_.append(static_cast<std::size_t>(n), ' ');
        column_ += static_cast<std::size_t>(n);
    }
    return *this;
}

PrintWriter& PrintWriter::integer(long long v) {
    std::string s = std::to_string(v);
    if (v >= 0) s.insert(s.begin(), ' ');
    s.push_back(' ');
    put(s);
    return *this;
}

std::string singleText(float v) {
    // Zero is answered here so that -0.0f prints "0" rather than the "-0" that %G would give.
    if (v == 0.0f || std::isnan(v)) return std::isnan(v) ? "NaN" : "0";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
    return buf;
}

std::string doubleText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return buf;
}

PrintWriter& PrintWriter::single(float v) {
    std::string s = singleText(v);
    if (s.empty() || s[0] != '-') s.insert(s.begin(), ' ');
    s.push_back(' ');
    put(s);
    return *this;
}

PrintWriter& PrintWriter::endLine() {
    put("\r\n");
    return *this;
}

std::string PrintWriter::take() {
    std::string s = std::move(out_);
    out_.clear();
    return s;
}

}  // namespace qmx::common
