/*
 * Computes the image layout from the record-kind table and decodes an image in that same order.
 * kindOffset and imageLayoutBytes add recordBytes times count for each kind in table order.
 * decodeImage walks the same order, keeping a running offset, and slices each record out of the
 * image. It hands each slice to the kind's printer with its number. After the image runs out, only
 * the first cut or absent record is noted, and every later record is counted as missing.
 */
#include "project/image.h"

#include <algorithm>

namespace qmx::project {

// Adds up the sizes of all kinds that come before k in the table, so the first kind in the table
// gets 0.
std::size_t kindOffset(Kind k) {
    std::size_t off = 0;
    for (const RecordKind& rk : kRecordKinds) {
        if (rk.kind == k) break;
        off += rk.recordBytes * static_cast<std::size_t>(rk.count);
    }
    return off;
}

std::size_t imageLayoutBytes() {
    std::size_t total = 0;
    for (const RecordKind& rk : kRecordKinds) total += rk.recordBytes * static_cast<std::size_t>(rk.count);
    return total;
}

std::string recordName(Kind k, std::int32_t number) {
    const RecordKind& rk = recordKind(k);
    std::string s = rk.name;
    if (rk.numbered) s += " record " + std::to_string(number);
    return s;
}

DecodeResult decodeImage(PrinterContext& ctx, common::ByteView image) {
    DecodeResult r;
    r.imageBytes = image.size();
    r.layoutBytes = imageLayoutBytes();
    std::size_t off = 0;
    bool ended = false;
    // The two loops visit every record of the layout exactly once, so recordsListed plus
    // recordsMissing always equals the layout's record count.
    for (const RecordKind& rk : kRecordKinds) {
        for (int i = 0; i < rk.count; ++i) {
            const std::int32_t number = rk.firstNumber + i;
            if (ended) {
                ++r.recordsMissing;
                continue;
            }
            // avail becomes 0 once off reaches or passes the end of the image, so the unsigned
            // subtraction never wraps.
            const std::size_t avail = off < image.size() ? image.size() - off : 0;
            if (avail == 0) {
                ended = true;
                r.endKind = rk.kind;
                r.endNumber = number;
                r.endRecordBytes = 0;
                ++r.recordsMissing;
                continue;
            }
            const std::size_t n = std::min(avail, rk.recordBytes);
            common::ByteView rec = image.subspan(off, n);
            // Each table entry fills just one of the two printer slots, so each record goes to one
            // printer.
            if (rk.multi) rk.multi(ctx, number, rec);
            if (rk.single) rk.single(ctx, rec);
            ++r.recordsListed;
            // off moves on by the full record size even when the record was cut short; after a
            // cut, ended stops any further slicing.
            off += rk.recordBytes;
            if (n < rk.recordBytes) {
                ended = true;
                r.endKind = rk.kind;
                r.endNumber = number;
                r.endRecordBytes = n;
            }
        }
    }
    r.complete = !ended;
    return r;
}

}  // namespace qmx::project
