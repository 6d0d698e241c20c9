#pragma once
// The own lines of the function-block kinds, as data. Most kinds print one
// or a few lines of the same make: blanks, a label, a field, repeated; kinds
// that print alike (AND and DI/DO senses, the arithmetic coefficients, the
// timer and counter setpoints) differ only in their rows. Each line's fields
// are all read before any of it is written, so a record that ends inside a
// line leaves that line out entirely.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/bytes.h"
#include "project/frame.h"

namespace qmx::project {

// Byte value to text: values 0 .. texts.size()-1 take their text, any other
// value `other` (empty for most fields, so an unknown code is never an error).
struct TextMap {
    std::span<const std::string_view> texts;
    std::string_view other{};
};

// Output sense of a discrete block (DI, DO, AND): 0 normal, 1 inverted.
inline constexpr std::string_view kSenseTexts[] = {"正常", "取反"};
inline constexpr TextMap kSense{kSenseTexts};

enum class Field : std::uint8_t {
    None,    // label only
    Byte,    // unsigned byte, integer item
    Int16,   // integer item
    Int32,   // integer item
    Float,   // float item
    Status,  // status byte as its status text
    Mapped,  // byte through a TextMap, text item
};

// Spc(spc), label, then the field's item.
struct Piece {
    int spc = 0;
    std::string_view label{};
    Field field = Field::None;
    std::size_t offset = 0;
    const TextMap* map = nullptr;
};

struct Line {
    std::span<const Piece> pieces{};
    // A scale line of the value-range group at `scaleOffset`, labelled
    // `scaleLabel`, instead of pieces.
    std::string_view scaleLabel{};
    std::size_t scaleOffset = 0;
    // The line stays open: the next line continues the same text line.
    bool open = false;
};

constexpr Line scaleLine(std::string_view label, std::size_t offset) { return Line{{}, label, offset, false}; }

// Reads the line's fields, then writes it.
void printLine(PrinterContext& ctx, const Line& line, common::ByteView rec);
void printLines(PrinterContext& ctx, std::span<const Line> lines, common::ByteView rec);

// A multi-instance kind: heading on the first number, head line, own lines,
// closing pair on the last number, all inside the kind's error tail.
void printMultiFb(PrinterContext& ctx, Kind k, std::int32_t number, common::ByteView rec,
                  std::span<const Line> lines);

}  // namespace qmx::project
