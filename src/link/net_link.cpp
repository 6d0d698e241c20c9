// The network side of the engine: the read and write requests with their
// invoke IDs, the reply handler of the read/write socket and the reply rows
// looked up by the request each reply answers, and the user-block file.
#include <string>
#include <utility>

#include "common/bytes.h"
#include "common/device_constants.h"
#include "link/transports.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace qmx::link {

void Engine::NetTransport::prepare(const JobRow& row, std::int32_t arg) {
    auto& st = e_.st_;
    if (row.offsetFrom != OffsetFrom::Builder) {
        st.NetObject = row.object;
        st.NetSubindex = row.subindex;
        // A row that takes its offset from the job sends the argument its
        // entry carries; the others their own offset.
        st.JobArg = row.offsetFrom == OffsetFrom::Entry ? arg : row.offset;
    }
    e_.lastSent_.reset();
}

void Engine::NetTransport::send(const JobRow& row, Job& job) {
    switch (row.send) {
        case Send::Read: e_.ReadCmd(); break;
        case Send::StoreThenWrite:
            // A block cut short is never sent; the wait still follows.
            if (row.build && row.build(job)) e_.WriteCmd();
            break;
        case Send::Builder:
        case Send::Frame:
            if (row.build) row.build(job);
            break;
    }
}

// ===================================================================
// Requests
// ===================================================================

void Engine::ReadCmd() {
    common::guarded(log_, "ReadCmd(Form1)", [&] {
        st_.ReadInvokeID = NextInvokeID(st_.ReadInvokeID);
        const auto id = static_cast<std::uint16_t>(st_.ReadInvokeID);
        const NetRequestKey key{st_.NetObject, st_.NetSubindex, st_.JobArg};
        const common::Bytes d = BuildReadRequest(id, key);
        if (advancingReads_.count(st_.NetSubindex) != 0) ++st_.JobArg;
        wsckR_W_.send(d);
        pending_.remember(NetService::Read, id, key);
        lastSent_ = netOwner(NetService::Read, id);
        f_.timMscon.setEnabled(true);
    });
}

void Engine::WriteCmd() {
    common::guarded(log_, "WriteCmd(Form1)", [&] {
        st_.WriteInvokeID = NextInvokeID(st_.WriteInvokeID);
        const auto id = static_cast<std::uint16_t>(st_.WriteInvokeID);
        // A payload that no builder sized is not a request.
        if (st_.NetSendBuf.empty()) throw Failure(failtext::kSubscript, 9);
        const NetRequestKey key{st_.NetObject, st_.NetSubindex, st_.JobArg};
        const common::Bytes d = BuildWriteRequest(id, key, st_.NetSendBuf);
        if (const auto w = netWriteWatchdog_.find(st_.NetSubindex); w != netWriteWatchdog_.end())
            f_.timMscon.setInterval(w->second);
        wsckR_W_.send(d);
        pending_.remember(NetService::Write, id, key);
        lastSent_ = netOwner(NetService::Write, id);
        f_.timMscon.setEnabled(true);
    });
}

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
        if (takeover_.active && takeover_.active()) {
            if (!takeover_.network) throw notBuiltFailure("OnDevReturnFromSock");
            takeover_.network();
            return;
        }
        const auto& buf = st_.NetRecvBuf;
        const std::uint8_t first = buf[0];
        const std::uint8_t service = first & common::kServiceMask;
        if (service != common::kServiceRead && service != common::kServiceWrite) return;
        const NetService s = service == common::kServiceRead ? NetService::Read : NetService::Write;
        const std::uint16_t id = common::u16le(buf, common::kInvokeIdAt);
        const auto key = pending_.take(s, id);
        // A reply to no request of ours (stray, duplicated or forgotten)
        // acts on nothing, a failure reply included.
        if (!key) return;
        if ((first & common::kServiceStatusMask) != common::kServiceOk) {
            f_.Text2.setText(s == NetService::Read ? "读服务响应错误" : "写服务失败");
            // A refused firmware step must not let the download go on as if
            // the block had landed.
            if (pump_.failFirmwareStep(netOwner(s, id))) return;
            pump_.resume(netOwner(s, id));
            return;
        }
        netReply(s, *key, id);
    });
}

void Engine::netReply(NetService service, const NetRequestKey& request, std::uint16_t invokeId) {
    const bool write = service == NetService::Write;
    // Object 107 is a table of words: a read is told apart by its offset.
    const std::int32_t selector = !write && request.object == common::OBJ_SM_AREA ? request.offset : request.subindex;
    const auto it = netReplies_.find(NetKey{write, request.object, selector});
    if (it == netReplies_.end()) return;
    ReplyKey key;
    key.link = LinkKind::Network;
    key.write = write;
    key.object = request.object;
    key.subindex = request.subindex;
    key.offset = request.offset;
    ReplyContext r(*this, key, st_.NetRecvBuf, netOwner(service, invokeId));
    runReply(it->second, r);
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
void Engine::userBlock() {
    const auto& buf = st_.NetRecvBuf;
    if (buf.size() < common::kUserBlockDataAt + 1) throw Failure(failtext::kSubscript, 9);
    const common::ByteView data =
        common::slice(buf, common::kUserBlockDataAt, buf.size() - common::kUserBlockDataAt);
    if (!deviceIdText) throw notBuiltFailure("txtDevID");
    platform::appendBinary(UserBlockFileName(deviceIdText()), data);
}

}  // namespace qmx::link
