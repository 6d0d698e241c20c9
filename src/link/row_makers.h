#pragma once
// The common shapes of job rows and reply rows, for the registrations of
// the subsystems: a row in one line of its table.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "link/rows.h"

namespace qmx::link {

// A serial job: a frame of its command and lengths, its payload from
// `build` when there is one.
inline JobRow serialRow(std::int16_t job, const char* name, StatusText status, std::uint8_t command,
                        std::int16_t sendLen, std::int16_t replyLen, Builder build, std::int32_t waitMs) {
    JobRow r;
    r.job = job;
    r.name = name;
    r.status = status;
    r.command = command;
    r.sendLen = sendLen;
    r.replyLen = replyLen;
    r.send = Send::Frame;
    r.build = std::move(build);
    r.wait.ms = waitMs;
    return r;
}
inline JobRow serialRow(std::int16_t job, const char* name, const char* status, std::uint8_t command,
                        std::int16_t sendLen, std::int16_t replyLen, Builder build, std::int32_t waitMs) {
    return serialRow(job, name, StatusText::of(status), command, sendLen, replyLen, std::move(build), waitMs);
}

// A network job of `object` and `sub`, sent as `send` says.
inline JobRow netRow(std::int16_t job, const char* name, StatusText status, std::int32_t object, std::int32_t sub,
                     Send send, Builder build, std::int32_t waitMs, OffsetFrom offset = OffsetFrom::Row) {
    JobRow r;
    r.job = job;
    r.name = name;
    r.status = status;
    r.object = object;
    r.subindex = sub;
    r.offsetFrom = offset;
    r.send = send;
    r.build = std::move(build);
    r.wait.ms = waitMs;
    return r;
}
inline JobRow netRow(std::int16_t job, const char* name, const char* status, std::int32_t object, std::int32_t sub,
                     Send send, Builder build, std::int32_t waitMs, OffsetFrom offset = OffsetFrom::Row) {
    return netRow(job, name, StatusText::of(status), object, sub, send, std::move(build), waitMs, offset);
}

inline ReplyRow replyRow(const char* status, PumpEffect pump, ReplyOrder order = ReplyOrder::TextDecodePump,
                         Decoder decode = {}) {
    ReplyRow r;
    r.status = status;
    r.pump = pump;
    r.order = order;
    r.decode = std::move(decode);
    return r;
}

}  // namespace qmx::link
