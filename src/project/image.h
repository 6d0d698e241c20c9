#pragma once
// Decoding a whole project image into a listing. The records lie one after
// another in the order and sizes of kRecordKinds; each goes to its kind's
// printer with its number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "project/frame.h"

namespace qmx::project {

// Bytes of a complete image, and where the first record of a kind starts.
std::size_t imageLayoutBytes();
std::size_t kindOffset(Kind k);

struct DecodeResult {
    std::size_t imageBytes = 0;
    std::size_t layoutBytes = 0;
    std::size_t recordsListed = 0;   // records handed to a printer (a partial one included)
    std::size_t recordsMissing = 0;  // records the image does not reach at all
    bool complete = false;           // every record of the layout was whole in the image
    // Where a short image ends: the record it cuts or the first it lacks.
    Kind endKind = Kind::ModuleParam;
    std::int32_t endNumber = 0;
    std::size_t endRecordBytes = 0;  // bytes of that record the image holds
};

// Lists every record the image holds. A record the image cuts short goes to
// its printer as it is (the printer lists what comes before its first missing
// field and logs one line); records beyond the end are counted, not listed.
DecodeResult decodeImage(PrinterContext& ctx, common::ByteView image);

// "Analy_LinkObj record 12" style text for messages.
std::string recordName(Kind k, std::int32_t number);

}  // namespace qmx::project
