// Fuzz target over the whole project decoder: every printer, the image
// walk, the parameter naming. Whatever the bytes, nothing may read outside
// its record, crash or let a failure escape a printer.
//
// Small inputs are stretched to full-size records and images (their bytes
// repeated), so the fuzzer reaches every field of every kind without growing
// its inputs to tens of kilobytes first.
//
// Byte 0 picks the mode:
//   multiple of 16: an image, as long as bytes 1..2 (LE) say (modulo one
//      more than the full image), the rest its content. A whole image takes
//      thousands of printer calls, so this mode gets a sixteenth of the runs.
//   otherwise: one record, whole and cut to every shorter length. Byte 1
//      picks the kind, byte 2 the number (first, last, middle, or bytes 3..6
//      as given), byte 7 the file number (0 and 1 give one that names no
//      open listing, anything else the listing's own), byte 8 where the cuts
//      of a long record start; from byte 9 on is the content.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "common/error_log.h"
#include "common/records.h"
#include "project/frame.h"
#include "project/image.h"
#include "project/naming.h"

using namespace qmx;
using namespace qmx::project;

namespace {

std::tm fixedClock() {
    std::tm t{};
    t.tm_year = 127;
    t.tm_mday = 1;
    return t;
}

std::vector<std::uint8_t> stretch(std::span<const std::uint8_t> content, std::size_t n) {
    std::vector<std::uint8_t> out(n, 0);
    if (!content.empty())
        for (std::size_t i = 0; i < n; ++i) out[i] = content[i % content.size()];
    return out;
}

constexpr std::size_t kSweepBytes = 170;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    std::span<const std::uint8_t> in(data, size);
    Listing listing(1);
    common::ErrorLog log(&fixedClock);
    common::SysInfoRecord sysInfo;
    common::AIZeroFull ai;
    DecoderState state(sysInfo, ai);
    PrinterContext ctx{listing, log, state, 1};

    if (in[0] % 16 == 0) {
        const std::size_t length = static_cast<std::size_t>(in[1] | (in[2] << 8)) % (imageLayoutBytes() + 1);
        std::vector<std::uint8_t> image = stretch(in.subspan(3), length);
        decodeImage(ctx, image);
        return 0;
    }

    if (size < 9) return 0;
    const RecordKind& rk = kRecordKinds[in[1] % kKindCount];
    std::int32_t number = 0;
    switch (in[2] % 4) {
        case 0: number = rk.firstNumber; break;
        case 1: number = rk.lastNumber(); break;
        case 2: number = rk.firstNumber + rk.count / 2; break;
        default: std::memcpy(&number, data + 3, 4); break;
    }
    ctx.fileNo = in[7] == 0 ? 0 : in[7] == 1 ? 2 : 1;
    std::vector<std::uint8_t> rec = stretch(in.subspan(9), rk.recordBytes);
    // The whole record, then shorter ones: each field boundary is where a
    // printer must stop cleanly, and coverage alone cannot tell them apart.
    // Records of function-block size are cut to every length; the long ones
    // (link head, slave records) to the lengths that byte 8 picks.
    auto printCut = [&](std::size_t n) {
        common::ByteView cut(rec.data(), n);
        std::vector<std::uint8_t> exact(cut.begin(), cut.end());  // so ASan sees the end
        if (rk.multi) rk.multi(ctx, number, exact);
        if (rk.single) rk.single(ctx, exact);
        listing.take();
    };
    printCut(rk.recordBytes);
    if (rk.recordBytes <= kSweepBytes) {
        for (std::size_t n = 0; n < rk.recordBytes; ++n) printCut(n);
    } else {
        for (std::size_t n = in[8] % kSweepBytes; n < rk.recordBytes; n += kSweepBytes) printCut(n);
    }
    // The naming on its own, with ids as a link record carries them.
    std::int16_t obj, par;
    std::memcpy(&obj, data + 3, 2);
    std::memcpy(&par, data + 5, 2);
    (void)GetParaName(log, obj, par);
    return 0;
}
