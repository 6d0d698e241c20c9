// Fuzz target over the whole project decoder: every printer, the image
// walk, the parameter naming. Whatever the bytes, nothing may read outside
// its record, crash or let a failure escape a printer.
//
// Byte 0 picks the mode:
//   multiple of 16: the rest is an image, decoded whole. Inputs are short,
//      so these are the first records of the layout and the walk's handling
//      of an image that ends inside or between records; a full image takes
//      thousands of printer calls, too slow for a fuzzer.
//   otherwise: one record of any kind, whole and cut short three times.
//      Byte 1 picks the kind, byte 2 the number (first, last, middle, or
//      bytes 3..6 as given), byte 7 the file number (0 and 1 give one that
//      names no open listing, anything else the listing's own), byte 8 where
//      the cuts fall; from byte 9 on is the content, repeated up to the
//      record's size so that every field of every kind is reached without
//      inputs of hundreds of bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    std::span<const std::uint8_t> in(data, size);
    // Everything fresh per run, the log in memory: a run leaves nothing
    // behind for the next, in this process or on disk.
    Listing listing(1);
    std::string logged;
    common::ErrorLog log(&fixedClock, [&](common::LogFile, std::string_view line) { logged.append(line); });
    common::SysInfoRecord sysInfo;
    common::AIZeroFull ai;
    DecoderState state(sysInfo, ai);
    PrinterContext ctx{listing, log, state, 1};

    if (in[0] % 16 == 0) {
        const std::vector<std::uint8_t> image(in.begin() + 1, in.end());  // so ASan sees the end
        const DecodeResult r = decodeImage(ctx, image);
        std::size_t records = 0;
        for (const RecordKind& rk : kRecordKinds) records += static_cast<std::size_t>(rk.count);
        if (r.imageBytes != image.size() || r.recordsListed + r.recordsMissing != records ||
            r.complete != (image.size() >= imageLayoutBytes()))
            std::abort();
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
    // The whole record, then three shorter ones a third of the record
    // apart from where byte 8 says: each field boundary is where a printer
    // must stop cleanly, and coverage alone cannot tell them apart, so the
    // runs spread the cuts over every length.
    auto printCut = [&](std::size_t n) {
        common::ByteView cut(rec.data(), n);
        std::vector<std::uint8_t> exact(cut.begin(), cut.end());  // so ASan sees the end
        if (rk.multi) rk.multi(ctx, number, exact);
        if (rk.single) rk.single(ctx, exact);
        listing.take();
    };
    printCut(rk.recordBytes);
    for (std::size_t k = 0; k < 3; ++k) printCut((in[8] + k * rk.recordBytes / 3) % rk.recordBytes);
    // The naming on its own, with ids as a link record carries them.
    std::int16_t obj, par;
    std::memcpy(&obj, data + 3, 2);
    std::memcpy(&par, data + 5, 2);
    (void)GetParaName(log, obj, par);
    return 0;
}
