#pragma once
// The shapes the channel services' rows share, for their registrations.
#include <cstdint>
#include <utility>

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

// A write of the user block, its payload from `build` (the operation's when
// none is given here).
inline link::JobRow netWrite(std::int16_t job, const char* name, link::StatusText status, std::int32_t sub,
                             std::int32_t waitMs, link::Builder build = {},
                             link::OffsetFrom offset = link::OffsetFrom::Row) {
    return link::netRow(job, name, status, common::OBJ_USER_BLOCK, sub, link::Send::Write, std::move(build), waitMs,
                        offset);
}

// A reply row whose decoder reads the payload.
template <class Fn>
link::ReplyRow decoded(const char* status, link::PumpEffect pump, link::ReplyOrder order, Fn fn) {
    return link::replyRow(status, pump, order, [fn](link::Reply& r) { fn(r.payload()); });
}

}  // namespace qmx::channels::rows
