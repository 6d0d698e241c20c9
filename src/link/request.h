#pragma once
// The request a job's builder fills and the reply a decoder reads, with
// where each link puts its payload hidden: a serial frame carries it after
// its two markers and command byte, a network request after its header, a
// network reply after its twelve header bytes. Builders and decoders index
// the payload from 0 on both links.
#include <cstdint>
#include <span>

#include "common/bytes.h"
#include "link/net_request.h"

namespace qmx::link {

enum class LinkKind { Serial, Network };

struct LinkState;
struct JobChannel;

// What a builder writes. Before the builder runs, the pump has set the
// row's serial command and lengths (a frame of the row's length, payload
// zero) or the row's network object, subindex and offset (no payload); the
// builder may change them. A write that would fall outside the payload
// fails as an index out of range does, so a short frame is never sent.
class Request {
public:
    // `stack` holds the lengths of the frame being built.
    Request(LinkKind link, LinkState& state, JobChannel& stack) : link_(link), st_(state), stack_(stack) {}
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    LinkKind link() const { return link_; }
    bool serial() const { return link_ == LinkKind::Serial; }

    // ---- serial: a new frame of `sendLen` bytes (payload zero) for this
    // command, and the reply length the port waits for.
    void setCommand(std::uint8_t command, std::int16_t sendLen, std::int16_t replyLen);
    // The frame's payload made `n` bytes long (the frame `n` + 7); the
    // command and reply length stay.
    // ---- network: the payload made `n` bytes long, zero.
    void resize(std::size_t n);

    // ---- network: what the request names.
    void setTarget(std::int32_t object, std::int32_t subindex, std::int32_t offset);
    void setOffset(std::int32_t offset);
    std::int32_t offset() const;

    // ---- the payload, for common::put8/put16le/put32le/putBytes
    std::span<std::uint8_t> bytes();
    common::ByteView payload() const;
    std::size_t size() const { return payload().size(); }
    // Network: the payload becomes `bytes`. Serial: `bytes` from payload
    // byte 0, the frame keeping its length.
    void assign(common::ByteView bytes);

private:

    LinkKind link_;
    LinkState& st_;
    JobChannel& stack_;
};

}  // namespace qmx::link
