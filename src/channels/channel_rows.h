#pragma once
// The shapes the channel services' rows share, for their registrations.
#include <cstdint>

#include "common/device_constants.h"
#include "link/engine.h"
#include "link/row_makers.h"

namespace qmx::channels::rows {

inline link::StatusText text(const char* t) { return link::StatusText::of(t); }
inline const link::StatusText none = link::StatusText::none();

// A read of the user block.
inline link::JobRow netRead(std::int16_t job, const char* name, link::StatusText status, std::int32_t sub,
                            std::int32_t waitMs, link::OffsetFrom offset = link::OffsetFrom::Row) {
    return link::netRow(job, name, status, common::OBJ_USER_BLOCK, sub, link::Send::Read, {}, waitMs, offset);
}

// A builder that runs `fn` on its entry.
template <class Fn>
link::Builder onEntry(Fn fn) {
    return [fn](link::Job& j) {
        fn(j);
        return true;
    };
}

}  // namespace qmx::channels::rows
