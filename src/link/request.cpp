/*
 * Gives builders one payload view over either link's send buffer. On the network link the payload
 * is NetSendBuf itself. On the serial link it is the part of Serial.Frame from kFramePayloadAt up
 * to the four tail bytes, and the frame length is mirrored in the stack's SendLen. On serial,
 * setCommand or resize must run before bytes, or the view is empty.
 */
#include "link/request.h"

#include "common/device_constants.h"
#include "link/link_state.h"
#include "platform/failure.h"

namespace qmx::link {

namespace {

constexpr std::size_t kFrameTail = 4;  // checksum and two end markers

}  // namespace

void Request::setCommand(std::uint8_t command, std::int16_t sendLen, std::int16_t replyLen) {
    // A shorter frame would leave no room for its fixed non-payload bytes, and the payload span
    // below would underflow.
    if (sendLen < static_cast<std::int16_t>(common::kFrameOverhead)) throw Failure(failtext::kSubscript);
    stack_.SendLen = sendLen;
    stack_.ReplyLen = replyLen;
    st_.Serial.Frame.assign(static_cast<std::size_t>(sendLen), 0);
    st_.Serial.Frame[2] = command;
}

void Request::resize(std::size_t n) {
    if (link_ == LinkKind::Network) {
        st_.NetSendBuf.assign(n, 0);
        return;
    }
    const std::size_t len = n + common::kFrameOverhead;
    if (len > 0x7FFF) throw Failure(failtext::kOverflow, 6);
    // The command byte is read before the frame is reallocated and written back after it. A frame
    // of 2 bytes or fewer gives command 0.
    const std::uint8_t command = st_.Serial.Frame.size() > 2 ? st_.Serial.Frame[2] : 0;
    stack_.SendLen = static_cast<std::int16_t>(len);
    st_.Serial.Frame.assign(len, 0);
    st_.Serial.Frame[2] = command;
}

void Request::setTarget(std::int32_t object, std::int32_t subindex, std::int32_t offset) {
    st_.NetObject = object;
    st_.NetSubindex = subindex;
    // The offset lives in JobArg, which setOffset and offset share.
    st_.JobArg = offset;
}

void Request::setOffset(std::int32_t offset) { st_.JobArg = offset; }
std::int32_t Request::offset() const { return st_.JobArg; }

std::span<std::uint8_t> Request::bytes() {
    if (link_ == LinkKind::Network) return st_.NetSendBuf;
    auto& fr = st_.Serial.Frame;
    // Returns an empty view when no frame has been set up yet.
    if (fr.size() < common::kFrameOverhead) return {};
    return std::span<std::uint8_t>(fr).subspan(common::kFramePayloadAt,
                                               fr.size() - common::kFramePayloadAt - kFrameTail);
}

common::ByteView Request::payload() const { return const_cast<Request*>(this)->bytes(); }

void Request::assign(common::ByteView b) {
    if (link_ == LinkKind::Network) {
        st_.NetSendBuf.assign(b.begin(), b.end());
        return;
    }
    // The frame keeps its length, and putBytes writes through the bounded payload span.
    common::putBytes(bytes(), 0, b);
}

}  // namespace qmx::link
