// The logic, comparison and arithmetic function blocks. OR, XOR and SQRT are
// the common head alone; the others print one line of their own.
#include "project/fb_shape.h"

namespace qmx::project {

namespace {


// The byte right after the 42-byte head goes through kSense: 0 and 1 take their texts, and any
// other value prints the empty text.
constexpr Piece kAndLine[] = {{4, "AND输出:", Field::Mapped, 42, &kSense}};
// The floats at 42 and 46 are both read before either is written, so a record shorter than 50
// bytes prints the head but no CMP line.
constexpr Piece kCmpLine[] = {{4, "防震域值:", Field::Float, 42}, {2, "比较值：", Field::Float, 46}};
// ADD and SUB share the CMP layout and differ only in their labels.
constexpr Piece kAddLine[] = {{4, "加法系数1:", Field::Float, 42}, {2, "系数2：", Field::Float, 46}};
constexpr Piece kSubLine[] = {{4, "减法系数1:", Field::Float, 42}, {2, "系数2：", Field::Float, 46}};
// MUL and DIV each read one float at 42.
constexpr Piece kMulLine[] = {{4, "乘法系数:", Field::Float, 42}};
constexpr Piece kDivLine[] = {{4, "除法系数:", Field::Float, 42}};

// Each Line has no scale label and is not open, so each prints as one ended text line.
constexpr Line kAndLines[] = {{kAndLine}};
constexpr Line kCmpLines[] = {{kCmpLine}};
constexpr Line kAddLines[] = {{kAddLine}};
constexpr Line kSubLines[] = {{kSubLine}};
constexpr Line kMulLines[] = {{kMulLine}};
constexpr Line kDivLines[] = {{kDivLine}};

}  // namespace

void Analy_AND(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::AND, number, rec, kAndLines);
}
void Analy_OR(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    // The empty span prints no line of its own, but the last number still gets its closing pair.
    printMultiFb(ctx, Kind::OR, number, rec, {});
}
void Analy_XOR(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::XOR, number, rec, {});
}
void Analy_CMP(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::CMP, number, rec, kCmpLines);
}
void Analy_ADD(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::ADD, number, rec, kAddLines);
}
void Analy_SUB(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::SUB, number, rec, kSubLines);
}
void Analy_MUL(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::MUL, number, rec, kMulLines);
}
void Analy_DIV(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::DIV, number, rec, kDivLines);
}
void Analy_SQRT(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::SQRT, number, rec, {});
}

}  // namespace qmx::project
