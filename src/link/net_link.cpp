// The network side of the engine: the read/write socket's datagrams, taken
// only from the chosen device, and the user-block file.
#include <string>
#include <utility>

#include "common/bytes.h"
#include "common/device_constants.h"
#include "link/engine.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace qmx::link {

// ===================================================================
// Replies
// ===================================================================

void Engine::wsckR_W_DataArrival(std::size_t) {
    common::guarded(log_, "wsckR_W_DataArrival(Form1)", [&] {
        auto dg = wsckR_W_.receive();
        if (!dg) return;
        // Only the chosen device answers here; anything else is not a reply.
        if (!peerSet_ || dg->address != peerAddress_ || dg->port != peerPort_) return;
        if (dg->data.empty()) throw Failure(failtext::kSubscript, 9);
        st_.NetRecvBuf = std::move(dg->data);
        ++st_.NetReplyCount;
        f_.Text4.setText(std::to_string(st_.NetReplyCount));
        f_.timMscon.setEnabled(false);
        replyEndpoint().datagram(st_.NetRecvBuf);
    });
}

// ---- the user block

std::string Engine::UserBlockFileName(std::string_view id) {
    std::string out;
    std::size_t i = 0;
    while (i < id.size()) {
        const auto c = static_cast<unsigned char>(id[i]);
        std::size_t n = 1;
        char32_t cp = c;
        if (c >= 0xF8) {
            ++i;  // no lead byte of any character
            continue;
        }
        if (c >= 0xF0) {
            n = 4;
            cp = c & 0x07;
        } else if (c >= 0xE0) {
            n = 3;
            cp = c & 0x0F;
        } else if (c >= 0xC0) {
            n = 2;
            cp = c & 0x1F;
        } else if (c >= 0x80) {
            ++i;  // a stray continuation byte is no character
            continue;
        }
        if (i + n > id.size()) break;
        bool valid = true;
        for (std::size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(id[i + k]);
            if ((cc & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // An overlong form (a character in more bytes than it needs) is no
        // character: kept, it would leave the name invalid UTF-8.
        static constexpr char32_t kShortestIn[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kShortestIn[n]) valid = false;
        if (valid) {
            const bool ascii = (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
                               cp == '-' || cp == '_' || cp == '.';
            const bool cjk = (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
                             (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x2FA1F);
            if (ascii || cjk) out.append(id.substr(i, n));
            i += n;
        } else {
            ++i;
        }
    }
    return out + ".DAT";
}

// The block goes to the end of the DeviceID's file; the pump stays stopped
// until the job's time-out resumes it.
void Engine::userBlock(common::ByteView buf) {
    if (buf.size() < common::kUserBlockDataAt + 1) throw Failure(failtext::kSubscript, 9);
    const common::ByteView data =
        common::slice(buf, common::kUserBlockDataAt, buf.size() - common::kUserBlockDataAt);
    if (!deviceIdText) throw notBuiltFailure("deviceIdText");
    platform::appendBinary(UserBlockFileName(deviceIdText()), data);
}

}  // namespace qmx::link
