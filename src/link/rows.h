#pragma once
// Job rows and reply rows: what a job does when the pump dispatches it and
// what a reply does when it arrives, as data. A subsystem adds its own rows
// to the link's catalogues when the program is put together; the pump and
// the reply handlers only look rows up.
//
// A job row says what the status line shows, which request goes out (a
// serial command with its frame and reply lengths, or a network object,
// subindex and offset), who builds it, how long the pump waits for the
// reply and which timers it changes. A reply row says what the status line
// shows, which decoder takes the reply, what happens to the pump's wait and
// in which order, and what follows.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/bytes.h"
#include "link/request.h"
#include "platform/failure.h"

namespace qmx::link {

struct JobRow;

// What a builder gets: its row, the argument of its own stack entry and the
// request it fills.
struct Job {
    const JobRow& row;
    std::int32_t arg;
    Request& out;
};

// Fills the request; the result says whether it is complete. A request
// that is not complete is never sent, and the row's wait still follows.
using Builder = std::function<bool(Job&)>;

// The status line on dispatch.
struct StatusText {
    const char* text = nullptr;      // nullptr: the line stays empty
    bool byArgument = false;         // `text` for argument 1, `whenArg0` for 0, nothing else
    const char* whenArg0 = nullptr;

    static StatusText none() { return {}; }
    static StatusText of(const char* t) { return {t, false, nullptr}; }
    static StatusText byArg(const char* arg1, const char* arg0) { return {arg1, true, arg0}; }
};

// How the request goes out.
enum class Send {
    Builder,  // the builder sends it (or declines to)
    Frame,    // serial: a frame of the row's command and lengths, its payload from the builder
    Read,     // network: a read request of the row's object, subindex and offset (the builder may set them)
    Write,    // network: a write request of the row's object, subindex and offset with the builder's payload
};

// Where a network request's offset comes from.
enum class OffsetFrom {
    Row,      // the row's own offset
    Entry,    // the argument of the job's stack entry
    Builder,  // the builder sets object, subindex and offset itself
};

// How long the pump waits for the reply; 0: it does not wait. A wait that
// depends on the state of the program says so with `when`, asked at
// dispatch.
struct Wait {
    std::int32_t ms = 0;
    std::function<std::int32_t()> when;

    std::int32_t now() const { return when ? when() : ms; }
};

// The receive watchdog held at `ms` around a long request: disabled and set
// before the request, enabled again after the wait is armed (`aroundWait`:
// the wait is armed first and the request goes out after).
struct Watchdog {
    std::int32_t ms = 0;
    bool aroundWait = false;
};

struct JobRow {
    std::int16_t job = 0;
    const char* name = "";
    StatusText status;
    // The status text is shown after the request instead of before it.
    bool statusLast = false;

    // Serial request: command byte, whole frame length sent, reply length
    // expected (the builder may decide them itself).
    std::uint8_t command = 0;
    std::int16_t sendLen = 0;
    std::int16_t replyLen = 0;
    // Network request.
    std::int32_t object = 0;
    std::int32_t subindex = 0;
    std::int32_t offset = 0;
    OffsetFrom offsetFrom = OffsetFrom::Row;

    Send send = Send::Builder;
    Builder build;
    Wait wait;

    // Timer changes.
    bool pollIntervalFirst = false;         // the pump back at PollInterval before the request
    std::int32_t pumpIntervalAfterWait = 0;  // the pump's interval after the wait is armed; 0 leaves it
    Watchdog watchdog;

    // A row with a time-out of its own: while it is the last row the pump
    // dispatched, a time-out of the wait runs `onTimeout` instead of the
    // pump's time-out text, and, with `refusalTimesOut`, a refusal of its
    // request by the device ends the wait the same way (no failure text,
    // no resume).
    std::function<void()> onTimeout;
    bool refusalTimesOut = false;
    // What a time-out of this row's wait does besides what the pump shows
    // for it, given the job's argument: the state a lost reply would
    // otherwise leave behind (a flag its reply clears, a timer its reply
    // sets back, a read series that ends with its last request).
    std::function<void(std::int32_t arg)> alsoOnTimeout;
    // Steps of their own: before the request (after the status text), and
    // after the wait and the timer changes.
    std::function<void(Job&)> before;
    std::function<void(Job&)> after;
    // The job stays on the stack while this holds after it ran.
    std::function<bool()> keepWhile;
};

// One link's job rows by job number.
class JobCatalogue {
public:
    // A job number names one row: a second row for it is a wiring mistake.
    void add(JobRow row) {
        const auto job = row.job;
        if (!rows_.emplace(job, std::move(row)).second)
            throw std::logic_error("job " + std::to_string(job) + " has a row already");
    }
    const JobRow* find(std::int16_t job) const {
        const auto it = rows_.find(job);
        return it == rows_.end() ? nullptr : &it->second;
    }
    const std::map<std::int16_t, JobRow>& rows() const { return rows_; }

private:
    std::map<std::int16_t, JobRow> rows_;
};

// ---------------------------------------------------------------- replies

// What a reply answers: its command byte (serial), or the service, object,
// subindex and offset of the request it answers (network).
struct ReplyKey {
    LinkKind link = LinkKind::Serial;
    std::uint8_t command = 0;
    bool write = false;
    std::int32_t object = 0;
    std::int32_t subindex = 0;
    std::int32_t offset = 0;
};

// A reply being handled: its key and bytes (the whole frame or datagram),
// and its hold on the pump's wait.
class Reply {
public:
    virtual ~Reply() = default;
    virtual const ReplyKey& key() const = 0;
    // The whole frame or datagram.
    virtual common::ByteView bytes() const = 0;
    // The payload: a serial frame's bytes after its command up to its
    // checksum, a network reply's bytes after its twelve header bytes.
    virtual common::ByteView payload() const = 0;
    // What the owner of the endpoint tagged the request with when it went
    // out (see Endpoint::requestTag); 0 for a serial reply.
    virtual std::int32_t tag() const = 0;
    // Whether the pump waits for this reply, or for nothing.
    virtual bool ownsWait() const = 0;
    // Whether the pump waits for this very reply.
    virtual bool awaited() const = 0;
    // Ends the wait (reply time-out off, pump on), when it owns it.
    virtual void resume() = 0;
    // Stops both timers, when it owns the wait, for steps that must run
    // before the pump goes on.
    virtual void holdPump() = 0;
    // The reply time-out off, when it owns the wait; the pump is left as
    // it is (for a reply after which the pump rests on purpose).
    virtual void dropWait() = 0;
};

using Decoder = std::function<void(Reply&)>;

// What a reply does to the pump.
enum class PumpEffect {
    Leave,                 // nothing: the job did not stop the pump
    Resume,                // ends the wait (when this reply owns it)
    ResumeOwnWait,         // ends the wait only while the pump waits for this very reply
    ResumeAtPollInterval,  // ends the wait with the pump back at PollInterval
};

// In which order the status text, the decoder and the pump effect run.
enum class ReplyOrder { TextDecodePump, DecodeTextPump, PumpTextDecode, TextPumpDecode };

// The length a reply must have (the whole frame or datagram) before
// anything of it is read; shorter, or with `exact` longer, it fails in the
// reply's trap and acts on nothing. 0: any length.
struct ReplyLength {
    std::size_t bytes = 0;
    bool exact = false;
};

struct ReplyRow {
    const char* status = nullptr;  // nullptr: the line is left as it is
    ReplyLength length;
    Decoder before;                // runs first of all
    Decoder decode;                // the event "reply decoded" follows it
    PumpEffect pump = PumpEffect::Leave;
    ReplyOrder order = ReplyOrder::TextDecodePump;
    Decoder then;                  // runs last: follow-up pushes and the like
};

// ---------------------------------------------------------- missing procedures

inline constexpr long kNoSuchMethod = 438;

// The failure of a procedure that was never handed over, as the platform
// reports a call of a missing method; the caller's trap logs it.
inline Failure notBuiltFailure(const std::string& name) {
    return Failure("对象不支持该属性或方法: " + name, kNoSuchMethod);
}

}  // namespace qmx::link
