#pragma once
// What every printer of the project decoder shares: the listing it writes
// to, the context it is called with, the record-kind table (which is also
// the image layout), the function-block head, headings and closing pairs,
// and the error tail.
//
// Adding the printer of a record kind
// -----------------------------------
// 1. Write it in a file of its own (function blocks: fb_<kind>.cpp, picked up
//    by src/project/CMakeLists.txt) with the signature declared below, e.g.
//        void Analy_AI(PrinterContext& ctx, std::int32_t number, common::ByteView rec)
//    Single-record kinds (H_CNT, TREND, FUZZ) take no number.
// 2. Run the whole body inside runPrinter(ctx, Kind::AI, [&] { ... }): any
//    Failure then ends the printer with one error-log line under the kind's
//    tag ("Analy_AI(Form1)") and the printer returns normally.
// 3. Read every field through the bounds-checked readers of common/bytes.h,
//    and read the fields of a line before writing that line, so that a short
//    record prints exactly the lines before its first missing field.
// 4. Write through ctx.out(): each call is one write to the listing (it
//    checks the file number first). Numbers in fixed-width fields go through
//    numberField (never cut); tags through tagText and raw(). Function blocks
//    start with printFbHead(ctx, Kind::X, number, rec) and end with
//    closeIfLast(ctx, Kind::X, number).
// 5. Set the kind's printer in kRecordKinds (kinds.cpp). Record size, count
//    and numbering already stand there and fix where the records lie in an
//    image; a row without a printer is skipped by size.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/bytes.h"
#include "common/error_log.h"
#include "common/print_zone.h"
#include "project/decoder_state.h"

namespace qmx::project {

// The listing file a printer writes into. A printer names it by a file
// number, as the printers always have; a number that names no open listing
// makes the first write of the call fail, so nothing is written and the
// printer's error tail logs it.
class Listing {
public:
    explicit Listing(std::int16_t number = 1) : number_(number) {}

    std::int16_t number() const { return number_; }
    bool isOpen() const { return open_; }
    void close() { open_ = false; }
    bool names(std::int16_t fileNo) const { return open_ && fileNo == number_; }

    // The listing so far, as CP936 bytes with CR LF line ends.
    const std::string& bytes() const { return out_.bytes(); }
    std::string take() { return out_.take(); }
    common::PrintWriter& writer() { return out_; }

private:
    std::int16_t number_;
    bool open_ = true;
    common::PrintWriter out_;
};

// Everything a printer is handed besides its record.
struct PrinterContext {
    Listing& listing;
    common::ErrorLog& log;
    DecoderState& state;
    std::int32_t fileNo = 1;
    // Printers that ended through their error tail, so a caller can say so.
    std::size_t failures = 0;

    // One write to the listing: narrows the file number to 16 bits (outside
    // that range is an overflow) and checks that it names the open listing.
    common::PrintWriter& out();
};

// ---------------------------------------------------------------------------
// The record kinds of a project image. The order of kRecordKinds is the order
// of the records in an image; Kind indexes it.

enum class Kind : std::uint8_t {
    ModuleParam,
    DevDescrip,
    SubSchedule,
    StartEntity,
    AI, PID, AO, DI, DO, AND, OR, XOR, CMP, ADD, SUB, MUL, DIV, SQRT,
    DTRIG, Timer, Count, O2MB, O2MF, H_CNT, Trend, Fuzz,
    LinkObjHead,
    LinkObj,
    SlaveFlash,
    SlaveLink,
};
inline constexpr std::size_t kKindCount = static_cast<std::size_t>(Kind::SlaveLink) + 1;

using MultiPrinter = void (*)(PrinterContext&, std::int32_t number, common::ByteView rec);
using SinglePrinter = void (*)(PrinterContext&, common::ByteView rec);

struct RecordKind {
    Kind kind;
    const char* name;         // printer name; the error-log tag is name + "(Form1)"
    const char* tag;
    const char* heading;      // heading line, or nullptr when the kind prints none itself
    const char* headKind;     // kind text of a function-block head line; nullptr for single-instance
    std::size_t recordBytes;  // bytes a record occupies in an image and its printer reads
    int count;                // records of this kind in an image
    int firstNumber;          // number of the first record; the last is first + count - 1
    bool numbered;            // printer takes a number (MultiPrinter) or not (SinglePrinter)
    bool functionBlock;
    MultiPrinter multi;       // nullptr while the kind has no printer
    SinglePrinter single;

    int lastNumber() const { return firstNumber + count - 1; }
};

extern const std::array<RecordKind, kKindCount> kRecordKinds;

inline const RecordKind& recordKind(Kind k) { return kRecordKinds[static_cast<std::size_t>(k)]; }

// The function-block kinds, in the order of the parameter naming.
inline constexpr Kind kFirstFbKind = Kind::AI;
inline constexpr Kind kLastFbKind = Kind::Fuzz;

// ---------------------------------------------------------------------------
// Printers. Each traps its own failures and returns normally.

void Analy_Q5k_Para(PrinterContext&, common::ByteView rec);
void Analy_DevDescrip(PrinterContext&, common::ByteView rec);
void Analy_SubSchedule(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_StartEntity(PrinterContext&, std::int32_t number, common::ByteView rec);

void Analy_AI(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_PID(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_AO(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_DI(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_DO(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_AND(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_OR(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_XOR(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_CMP(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_ADD(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_SUB(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_MUL(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_DIV(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_SQRT(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_DTRIG(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_Timer(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_Count(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_O2MB(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_O2MF(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_H_CNT(PrinterContext&, common::ByteView rec);
void Analy_Trend(PrinterContext&, common::ByteView rec);
void Analy_Fuzz(PrinterContext&, common::ByteView rec);

void Analy_LinkObjHead(PrinterContext&, common::ByteView rec);
void Analy_LinkObj(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_SlaveFlash(PrinterContext&, std::int32_t number, common::ByteView rec);
void Analy_SlaveLinkHead(PrinterContext&, common::ByteView head);
void Analy_Qmx6000(PrinterContext&, common::ByteView area);
void Analy_Velmor(PrinterContext&, common::ByteView area);
void Analy_ADAM4017(PrinterContext&, common::ByteView area);
void Analy_TDS100(PrinterContext&, common::ByteView area);  // no error tail of its own
void Analy_SlaveLink(PrinterContext&, std::int32_t number, common::ByteView rec);

// ---------------------------------------------------------------------------
// The error tail. A failure ends the body; one line goes to the error log
// under the tag; what was written stays written (an open line stays open).

template <class Fn>
void runPrinter(PrinterContext& ctx, const char* tag, Fn&& body) {
    if (!common::guarded(ctx.log, tag, std::forward<Fn>(body))) ++ctx.failures;
}
template <class Fn>
void runPrinter(PrinterContext& ctx, Kind k, Fn&& body) {
    runPrinter(ctx, recordKind(k).tag, std::forward<Fn>(body));
}

// ---------------------------------------------------------------------------
// Texts and fields.

// Mode byte: 2 "自动", 4 "手动", 8 "无效", 14 "14", anything else "".
std::string_view modeText(std::uint8_t b);
// Status byte: 0 "Uncertain", 1 "Good", 255 "Bad", anything else "".
std::string_view statusText(std::uint8_t b);

// A 32-byte tag or identifier field as CP936 bytes for PrintWriter::raw():
// all 32 bytes, NUL padding kept. A byte sequence that is not CP936 becomes
// "?", so a damaged tag cannot swallow the text that follows it.
inline constexpr std::size_t kTagBytes = 32;
std::string tagText(common::ByteView rec, std::size_t offset);

// A text left-aligned in exactly n characters: padded with blanks, cut to
// its first n characters when longer. For texts, not numbers.
std::string fixedWidth(std::string_view utf8, std::size_t n);
// A number's plain decimal text left-aligned in n characters. A wider number
// is printed whole rather than cut: a cut number reads as a different value.
std::string numberField(long long v, std::size_t n);

// Four octets joined by "." ("192.168.0.7").
std::string ipText(common::ByteView rec, std::size_t offset);

// ---------------------------------------------------------------------------
// Headings, closing pairs and the function-block head.

bool isFirst(Kind k, std::int32_t number);
bool isLast(Kind k, std::int32_t number);

// The heading line of the kind.
void printHeading(PrinterContext& ctx, Kind k);
// One write of CR LF that also ends its line: two empty lines after an ended
// line; after an open line, the end of that line and one empty line.
void printClosing(PrinterContext& ctx);
void closeIfLast(PrinterContext& ctx, Kind k, std::int32_t number);

// The common 42-byte function-block head and its head line, with the heading
// before it when the numbering calls for it (multi-instance: on the kind's
// first number; single-instance: on every call). Reads tag, period and
// parameter count before anything is printed, and the mode bytes before the
// mode part, so a record short of its head prints exactly what the frame
// promises and throws.
inline constexpr std::size_t kFbHeadBytes = 42;
void printFbHead(PrinterContext& ctx, Kind k, std::int32_t number, common::ByteView rec);
void printFbHead(PrinterContext& ctx, Kind k, common::ByteView rec);

// The scale line of an 11-byte value-range group at `offset` of `rec`:
// Spc(4) label Spc(2) "EU_Low:" f Spc(2) "EU_High:" f Spc(2) "Unit:" i
// Spc(2) "小数位数：" i, ended. All four fields are read before printing.
inline constexpr std::size_t kScaleGroupBytes = 11;
void printScaleLine(PrinterContext& ctx, std::string_view label, common::ByteView rec, std::size_t offset);

}  // namespace qmx::project
