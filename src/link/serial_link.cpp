// The serial side of the engine: the frame and its sender, the receive path
// and the reply rows looked up by command byte.
#include <algorithm>
#include <string>

#include "common/bytes.h"
#include "common/crc.h"
#include "common/device_constants.h"
#include "link/transports.h"
#include "platform/failure.h"

namespace qmx::link {

namespace {

constexpr std::size_t kCrcCheckedBelow = 300;  // FrameLen below this gets its checksum tested

// Module1.CrcCheck on the frame buffer: over Frame[2 .. FrameLen-5].
std::int32_t crcOfBuffer(const SerialBuffer& b) {
    if (b.FrameLen <= 6) return 0xFFFF;
    return common::CrcCheck(common::slice(b.Frame, 2, b.FrameLen - 6));
}

// A command byte without a row: its text, then the pump goes on.
const ReplyRow& unknownCommand() {
    static const ReplyRow row = [] {
        ReplyRow r;
        r.status = "无此功能号";
        r.pump = PumpEffect::Resume;
        return r;
    }();
    return row;
}

}  // namespace

void Engine::SerialTransport::send(const JobRow& row, Job& job) {
    if (row.send == Send::Frame) {
        e_.prepareFrame(row.command, row.sendLen, row.replyLen);
        e_.SendCommand();
    } else if (row.build) {
        row.build(job);
    }
}

void Engine::prepareFrame(std::uint8_t command, std::int16_t sendLen, std::int16_t replyLen) {
    if (sendLen < static_cast<std::int16_t>(common::kFrameOverhead)) throw Failure(failtext::kSubscript);
    st_.MainChannel.SendLen = sendLen;
    st_.MainChannel.ReplyLen = replyLen;
    st_.Serial.Frame.assign(static_cast<std::size_t>(sendLen), 0);
    st_.Serial.Frame[2] = command;
}

void Engine::SendCommand() {
    common::guarded(log_, "SendCommand(Form1)", [&] {
        auto& b = st_.Serial;
        const std::int16_t n = st_.MainChannel.SendLen;
        // Below 7 bytes the markers and the checksum would overlap.
        if (n < static_cast<std::int16_t>(common::kFrameOverhead)) throw Failure(failtext::kSubscript);
        b.FrameLen = static_cast<std::size_t>(n);
        b.Crc = common::SealFrame(b.Frame, static_cast<std::size_t>(n));
        const std::uint8_t command = b.Frame[2];
        if (const auto w = serialSendWatchdog_.find(command); w != serialSendWatchdog_.end())
            f_.timMscon.setInterval(w->second);
        // Stray bytes of an earlier exchange are dropped before the request
        // goes out; emptying the input afterwards could drop the beginning
        // of a reply that a fast device already sent.
        heldReply_.clear();
        comm1_.flushInput();
        comm1_.write(b.Frame);
        f_.timMscon.setEnabled(true);
        std::int16_t threshold = st_.MainChannel.ReplyLen;
        if (const auto l = serialReplyLengths_.find(command); l != serialReplyLengths_.end())
            threshold = std::min(threshold, l->second.first);
        comm1_.setRThreshold(threshold);
    });
}

common::ByteView Engine::replyBody() const {
    const auto& fr = st_.Serial.Frame;
    const std::size_t n = fr.size() >= 4 ? fr.size() - 4 : 0;
    return common::ByteView(fr.data(), n);
}

// A frame whose command has two reply lengths, shorter than the longer one
// and not whole, is kept: the rest (up to the shorter length first) is
// asked of the port. The watchdog stays on meanwhile, so a rest that never
// comes is flushed with what was kept.
bool Engine::awaitRestOfReply(common::Bytes& input) {
    if (input.size() < 3 || input[0] != common::kFrameStart || input[1] != common::kFrameStart) return false;
    const auto l = serialReplyLengths_.find(input[2]);
    if (l == serialReplyLengths_.end()) return false;
    const auto [shorter, longer] = l->second;
    const auto n = static_cast<std::int16_t>(std::min<std::size_t>(input.size(), 0x7FFF));
    if (n >= longer) return false;
    const bool whole = input.size() >= common::kFrameOverhead && input[input.size() - 2] == common::kFrameEnd &&
                       input.back() == common::kFrameEnd &&
                       common::CrcCheck(common::slice(input, 2, input.size() - 4)) == 0;
    if (whole) return false;
    heldReply_ = std::move(input);
    comm1_.setRThreshold(n < shorter ? shorter - n : longer - n);
    return true;
}

void Engine::Comm1_OnComm() {
    common::guarded(log_, "Comm1_OnComm(Form1)", [&] {
        common::Bytes input = comm1_.readAll();
        if (!heldReply_.empty()) {
            input.insert(input.begin(), heldReply_.begin(), heldReply_.end());
            heldReply_.clear();
        }
        if (awaitRestOfReply(input)) return;
        ++st_.SerialReplyCount;
        f_.Text4.setText(std::to_string(st_.SerialReplyCount));
        f_.timMscon.setEnabled(false);
        auto& b = st_.Serial;
        b.Frame = std::move(input);
        const std::size_t count = b.Frame.size();
        // In the width of the buffer: the port holds up to 32,767 bytes, and
        // a 16-bit length would wrap for the longest of them.
        b.FrameLen = count + 2;
        if (count < 3) throw Failure(failtext::kSubscript);

        bool crcBad = false;
        if (b.FrameLen < kCrcCheckedBelow) {
            b.Crc = crcOfBuffer(b);
            if (b.Crc != 0) {
                f_.Text2.setText("CRC 校验错误");
                crcBad = true;
            }
        }
        const auto& fr = b.Frame;
        if (fr[0] != common::kFrameStart || fr[1] != common::kFrameStart || fr[count - 2] != common::kFrameEnd ||
            fr[count - 1] != common::kFrameEnd)
            return;
        // A damaged reply is not decoded: the waiting job ends by its
        // time-out, as for a frame with wrong markers.
        if (crcBad) return;

        f_.Text2.setText("");
        if (takeover_.active && takeover_.active()) {
            if (!takeover_.serial) throw notBuiltFailure("OnDevReturnFromComm");
            takeover_.serial();
            return;
        }
        serialReply(fr[2]);
    });
}

void Engine::serialReply(std::uint8_t command) {
    ReplyKey key;
    key.link = LinkKind::Serial;
    key.command = command;
    ReplyContext r(*this, key, st_.Serial.Frame, serialOwner(command));
    const auto it = serialReplies_.find(command);
    runReply(it == serialReplies_.end() ? unknownCommand() : it->second, r);
}

// One reply row: its first step, then text, decoder (and the event that
// follows it) and pump effect in the row's order, then its last step.
void Engine::runReply(const ReplyRow& row, ReplyContext& r) {
    auto text = [&] {
        if (row.status) f_.Text2.setText(row.status);
    };
    auto decode = [&] {
        if (row.decode) row.decode(r);
        events.replyDecoded.raise(r.key());
    };
    auto pump = [&] {
        switch (row.pump) {
            case PumpEffect::Leave: break;
            case PumpEffect::Resume: r.resume(); break;
            case PumpEffect::ResumeOwnWait:
                if (r.awaited()) r.resume();
                break;
            case PumpEffect::ResumeAtPollInterval: pump_.resumeAtPollInterval(r.owner()); break;
        }
    };
    if (row.before) row.before(r);
    switch (row.order) {
        case ReplyOrder::TextDecodePump:
            text();
            decode();
            pump();
            break;
        case ReplyOrder::DecodeTextPump:
            decode();
            text();
            pump();
            break;
        case ReplyOrder::PumpTextDecode:
            pump();
            text();
            decode();
            break;
        case ReplyOrder::TextPumpDecode:
            text();
            pump();
            decode();
            break;
    }
    if (row.then) row.then(r);
}

}  // namespace qmx::link
