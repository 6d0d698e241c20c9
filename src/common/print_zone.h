#pragma once
// Line output in the style of the original print statement: items follow one
// another, a zone step moves to the next 14-column print zone, and numbers
// carry a sign column and a trailing blank. Columns are counted in CP936
// bytes, since that is what the file holds and what a viewer lines up.
#include <cstdint>
#include <string>
#include <string_view>

namespace qmx::common {

class PrintWriter {
public:
    static constexpr std::size_t kZoneWidth = 14;

    // UTF-8 text, written as CP936.
    PrintWriter& text(std::string_view utf8);
    // Bytes already in CP936 (tag fields keep their NUL padding).
    PrintWriter& raw(std::string_view cp936);
    // Next item starts at the next zone start; from a zone's first column
    // (the previous item filled its zone exactly) that is one zone further,
    // so items never run together.
    PrintWriter& zone();
    PrintWriter& spc(int n);
    // " 5 " / "-3 ".
    PrintWriter& integer(long long v);
    // Same frame around at most 7 significant digits, trailing zeros dropped.
    PrintWriter& single(float v);
    PrintWriter& endLine();

    std::size_t column() const { return column_; }
    const std::string& bytes() const { return out_; }
    std::string take();

private:
    void put(std::string_view b);
    std::string out_;
    std::size_t column_ = 0;
};

// Decimal text of a number with 7 significant digits, as a float item shows it
// (without the sign column and trailing blank).
std::string singleText(float v);
// A 64-bit float the way the platform writes one: up to 15 significant
// digits, no trailing zeros.
std::string doubleText(double v);

}  // namespace qmx::common
