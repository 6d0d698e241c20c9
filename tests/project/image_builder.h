/*
 * builderKinds lists each record kind in image order with its size, count, first number and
 * whether it has the function-block head. buildImage walks that list and appends one buildRecord
 * result per instance, numbered from firstNumber. buildRecord gives function blocks a common head
 * and fills a few fields of the other kinds that the image test looks for. builderImageBytes sums
 * size × count, so its total can be set against the decoder's layout size.
 */
#pragma once
// Builds a synthetic project image of the whole layout, written from the
// layout description (record sizes and counts by hand, not taken from the
// decoder's table), so that the decoder's own table is checked against it.
// Every record is whole and plausible; a few carry marks the tests look for.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"

namespace qmx::project::testing {

// firstNumber is 0 or 1 and sets both the numbers passed to buildRecord and the tag suffixes.
// functionBlock decides which fill branch buildRecord takes.
struct BuilderKind {
    std::string_view name;  // used in function-block tags
    std::size_t bytes;
    int count;
    int firstNumber;
    bool functionBlock;
};

// In image order.
inline const std::vector<BuilderKind>& builderKinds() {
    // "SUB" appears twice: once for the sub-schedules and once for a function block. buildRecord
    // tests functionBlock first, so the 50-byte SUB block gets the common head and never the
    // sub-schedule fields.
    static const std::vector<BuilderKind> kinds = {
        {"MODULE", 104, 1, 0, false}, {"DEV", 82, 1, 0, false},      {"SUB", 12, 3, 0, false},
        {"START", 7, 119, 1, false},  {"AI", 69, 6, 0, true},        {"PID", 88, 8, 0, true},
        {"AO", 77, 2, 0, true},       {"DI", 47, 8, 0, true},        {"DO", 44, 8, 0, true},
        {"AND", 43, 10, 0, true},     {"OR", 42, 8, 0, true},        {"XOR", 42, 8, 0, true},
        {"CMP", 50, 8, 0, true},      {"ADD", 50, 4, 0, true},       {"SUB", 50, 4, 0, true},
        {"MUL", 46, 4, 0, true},      {"DIV", 46, 4, 0, true},       {"SQRT", 42, 2, 0, true},
        {"DTRIG", 43, 8, 0, true},    {"TIMER", 48, 4, 0, true},     {"COUNT", 48, 4, 0, true},
        {"O2MB", 43, 8, 0, true},     {"O2MF", 42, 8, 0, true},      {"H_CNT", 63, 1, 0, true},
        {"TREND", 43, 1, 0, true},    {"FUZZ", 164, 1, 0, true},     {"LINKHEAD", 445, 1, 0, false},
        {"LINK", 15, 437, 1, false},  {"SLAVE", 411, 16, 1, false},  {"SLAVELINK", 15, 2416, 1, false},
    };
    return kinds;
}

inline void putAscii(common::Bytes& r, std::size_t off, std::string_view s) {
    // at() throws std::out_of_range when the text runs past the record, instead of writing beyond
    // it.
    for (std::size_t i = 0; i < s.size(); ++i) r.at(off + i) = static_cast<std::uint8_t>(s[i]);
}

inline common::Bytes buildRecord(const BuilderKind& k, int number) {
    common::Bytes r(k.bytes, 0);
    const std::string name(k.name);
    if (k.functionBlock) {
        // Multi-instance blocks get name plus number ("AI0", "O2MF7"), and single ones the bare
        // name ("H_CNT"). The image test looks for exactly these tags.
        putAscii(r, 0, k.count > 1 ? name + std::to_string(number) : name);
        common::put32le(r, 32, 100);
        common::put16le(r, 36, 5);
        // Period 100, parameter count 5, and all four modes 2, which lists as 自动.
        for (int i = 38; i < 42; ++i) r[i] = 2;
    } else if (name == "MODULE") {
        // This value is the one the image test finds after 设备序列号：.
        common::put32le(r, 0, 20240101);
        r[4] = 192, r[5] = 168, r[6] = 1, r[7] = 20;
        r[8] = 1;
        r[94] = 0xE8, r[95] = 0x07, r[96] = 5, r[97] = 6, r[98] = 7, r[99] = 8, r[100] = 9;
        r[103] = 0xFF;
    } else if (name == "DEV") {
        putAscii(r, 0, "DEVICE-ID-1");
        putAscii(r, 32, "PD-TAG-1");
        r[64] = 192, r[65] = 168, r[66] = 1, r[67] = 20;
        r[69] = 2;
    } else if (name == "SUB") {
        // Identifiers run from 1, so sub-schedule 0 lists identifier 1 and sub-schedule 2 lists 3.
        common::put16le(r, 0, static_cast<std::uint16_t>(number + 1));
        common::put32le(r, 2, 32000);
    } else if (name == "START") {
        common::put16le(r, 0, static_cast<std::uint16_t>(number));
        // Instance ID equals the number and the offset is ten times it, so entity 119 lists 1190.
        common::put32le(r, 2, static_cast<std::uint32_t>(number * 10));
        r[6] = 1;
    } else if (name == "LINKHEAD") {
        // 437 objects, 2 configured and 435 not. Only the flag bytes for object 1 (offset 8) and
        // object 437 (offset 7+437) are set.
        common::put16le(r, 0, 437);
        common::put16le(r, 4, 2);
        common::put16le(r, 6, 435);
        r[8] = 1;
        r[7 + 437] = 1;
    } else if (name == "LINK" || name == "SLAVELINK") {
        // Only the first and the last link object of each table are set.
        if (number == 1 || number == k.firstNumber + k.count - 1) {
            common::put16le(r, 0, name == "LINK" ? 7 : 1000);
            common::put16le(r, 2, 4);
            common::put16le(r, 4, 119);
            common::put16le(r, 6, 7);
            // The IP is 10.0.0.(number % 256), so link 437 gets .181 and slave link 2416 gets
            // .112. The .112 is the address the image test expects at the very end of the listing.
            r[10] = 10, r[11] = 0, r[12] = 0, r[13] = static_cast<std::uint8_t>(number % 256);
        }
    } else if (name == "SLAVE") {
        r[0] = static_cast<std::uint8_t>(number);
        r[1] = 2;
        r[2] = 1;
        putAscii(r, 3, "SLAVE" + std::to_string(number));
        // Slaves 1 to 4 get bytes 101..104 and the rest 100, so the first four slaves carry
        // different device-type bytes.
        r[35] = static_cast<std::uint8_t>(number <= 4 ? 100 + number : 100);
        common::put16le(r, 44, 151);
    }
    return r;
}

inline std::size_t builderImageBytes() {
    std::size_t n = 0;
    // For this list the sum is 56903 bytes, which the image test also asserts for
    // imageLayoutBytes.
    for (const BuilderKind& k : builderKinds()) n += k.bytes * static_cast<std::size_t>(k.count);
    return n;
}

// Records are appended back to back with no padding, so each kind starts where the previous kind's
// count × size ends.
inline common::Bytes buildImage() {
    common::Bytes image;
    for (const BuilderKind& k : builderKinds())
        for (int i = 0; i < k.count; ++i) {
            common::Bytes r = buildRecord(k, k.firstNumber + i);
            image.insert(image.end(), r.begin(), r.end());
        }
    return image;
}

}  // namespace qmx::project::testing
