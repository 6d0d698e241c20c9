// The serial side of the engine: the frame and its sender, the receive path
// and the reply rows looked up by command byte.
#include <algorithm>
#include <string>

#include "common/bytes.h"
#include "common/crc.h"
#include "common/device_constants.h"
#include "link/engine.h"
#include "platform/failure.h"

namespace qmx::link {

namespace {

constexpr std::size_t kCrcCheckedBelow = 300;  // FrameLen below this gets its checksum tested

// Module1.CrcCheck on the frame buffer: over Frame[2 .. FrameLen-5].
std::int32_t crcOfBuffer(const SerialBuffer& b) {
    if (b.FrameLen <= 6) return 0xFFFF;
    return common::CrcCheck(common::slice(b.Frame, 2, b.FrameLen - 6));
}

}  // namespace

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
        replyEndpoint().serialReply(fr);
    });
}

Endpoint& Engine::replyEndpoint() {
    if (routeTo_)
        if (Endpoint* e = routeTo_()) return *e;
    return main_;
}

}  // namespace qmx::link
