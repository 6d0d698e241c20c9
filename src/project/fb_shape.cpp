/*
 * Turns a Line description into printed text for one record. Each piece's field is first decoded
 * into a Value, and then labels and values are written piece by piece. printMultiFb wraps the
 * common head, the lines and the closing pair inside the kind's error tail.
 */
#include "project/fb_shape.h"

#include <variant>
#include <vector>

namespace qmx::project {

using common::ByteView;

namespace {

struct Blank {};
using Value = std::variant<Blank, long long, float, std::string_view>;

// A read past the record end fails inside the common readers, before any part of the line is
// written.
Value readField(const Piece& p, ByteView rec) {
    switch (p.field) {
        case Field::None: return Blank{};
        case Field::Byte: return static_cast<long long>(common::u8(rec, p.offset));
        case Field::Int16: return static_cast<long long>(common::i16le(rec, p.offset));
        case Field::Int32: return static_cast<long long>(common::i32le(rec, p.offset));
        case Field::Float: return common::f32le(rec, p.offset);
        case Field::Status: return statusText(common::u8(rec, p.offset));
        case Field::Mapped: {
            std::uint8_t b = common::u8(rec, p.offset);
            // A byte beyond the table takes the map's other text; e.g. 2 through kSense prints the
            // empty text.
            return b < p.map->texts.size() ? p.map->texts[b] : p.map->other;
        }
    }
    // Reached only for a value outside the enumerators.
    return Blank{};
}

struct Writer {
    common::PrintWriter& w;
    void operator()(Blank) const {}
    void operator()(long long v) const { w.integer(v); }
    void operator()(float v) const { w.single(v); }
    void operator()(std::string_view t) const { w.text(t); }
};

}  // namespace

void printLine(PrinterContext& ctx, const Line& line, ByteView rec) {
    // A scale line ignores its pieces and reads its own four fields.
    if (!line.scaleLabel.empty()) {
        printScaleLine(ctx, line.scaleLabel, rec, line.scaleOffset);
        return;
    }
    std::vector<Value> values;
    values.reserve(line.pieces.size());
    // Every field is decoded here before the loop below writes anything, so a failing read leaves
    // the listing untouched for this line.
    for (const Piece& p : line.pieces) values.push_back(readField(p, rec));

    common::PrintWriter& w = ctx.out();
    for (std::size_t i = 0; i < line.pieces.size(); ++i) {
        w.spc(line.pieces[i].spc).text(line.pieces[i].label);
        std::visit(Writer{w}, values[i]);
    }
    if (!line.open) w.endLine();
}

void printLines(PrinterContext& ctx, std::span<const Line> lines, ByteView rec) {
    for (const Line& line : lines) printLine(ctx, line, rec);
}

void printMultiFb(PrinterContext& ctx, Kind k, std::int32_t number, ByteView rec, std::span<const Line> lines) {
    runPrinter(ctx, k, [&] {
        printFbHead(ctx, k, number, rec);
        printLines(ctx, lines, rec);
        closeIfLast(ctx, k, number);
    });
}

}  // namespace qmx::project
