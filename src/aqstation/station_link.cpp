// The station's job tables, its senders to the device under test (through
// the main window's serial port and read/write socket) and to the voltage
// module's fixture switch, the device's replies and what they show.
#include <map>

#include "aqstation/station.h"
#include "common/bytes.h"
#include "common/crc.h"
#include "common/device_constants.h"
#include "common/error_log.h"
#include "common/print_zone.h"
#include "platform/failure.h"

namespace qmx::aqstation {

using common::guarded;
using link::NetService;

namespace {

constexpr const char* kCommTag = "ShowSysInfo(Form_AQ::OnDevReturnFromComm)";
constexpr const char* kSockTag = "ShowSysInfo(Form_AQ::OnDevReturnFromSock)";

// The whole frame each serial reply of the station is, by command.
const std::map<std::uint8_t, std::size_t>& serialReplyLengths() {
    static const std::map<std::uint8_t, std::size_t> lengths{
        {14, 8}, {16, 23}, {34, 40}, {35, 71}, {38, 15}, {39, 15}, {41, 8},
    };
    return lengths;
}

// The least a read reply must hold for its decoder, by subindex.
std::size_t netReplyLeast(std::int32_t subindex) {
    switch (subindex) {
        case 13: return 30;  // eight AQ values from byte 14
        case 15: return 76;  // the zero/full block from byte 12
        case 17: return 20;  // eight channel types from byte 12
        default: return common::kReplyDataAt;
    }
}

link::JobRow row(std::int16_t job, const char* name, const char* status, std::int32_t object, std::int32_t sub,
                 link::Builder build, std::int32_t waitMs) {
    link::JobRow r;
    r.job = job;
    r.name = name;
    r.status = link::StatusText::of(status);
    r.statusLast = true;
    r.object = object;
    r.subindex = sub;
    r.send = link::Send::Builder;
    r.build = std::move(build);
    r.wait.ms = waitMs;
    return r;
}

}  // namespace

// ===================================================================
// The two tables
// ===================================================================

void Station::addRows() {
    auto run = [](auto fn) {
        return [fn](link::Job&) {
            fn();
            return true;
        };
    };
    auto step = [this](link::Job&) { autoStep(); };
    auto outBlock = [this](link::Job& j) {
        WriteOutAQ(j.arg);
        return true;
    };
    auto fixture = [this](link::Job& j) {
        sendFixture(static_cast<std::uint8_t>(j.arg));
        return true;
    };
    constexpr std::int32_t U = OBJ_USER_BLOCK;

    // Serial: every row builds its frame and waits.
    auto& s = serialJobs_;
    link::JobRow writeAO = row(AQ_JOB_WRITE_AO, "AQ_JOB_WRITE_AO", "正在写入AQ数据，请等待", 0, 0,
                               run([this] { WriteAO(); }), 5000);
    writeAO.before = step;
    s.add(std::move(writeAO));
    s.add(row(AQ_JOB_READ_AQ_TYPE, "AQ_JOB_READ_AQ_TYPE", "正在读AQ通道类型", 0, 0, run([this] { ReadAQType(); }),
              1000));
    s.add(row(AQ_JOB_WRITE_AQ_TYPE, "AQ_JOB_WRITE_AQ_TYPE", "正在写AQ通道类型", 0, 0,
              run([this] { WriteAQType(); }), 5000));
    s.add(row(AQ_JOB_READ_AQ_ZEROFULL, "AQ_JOB_READ_AQ_ZEROFULL", "正在读AQ零点满度信息", 0, 0,
              run([this] { ReadAQZeroFull(); }), 1000));
    s.add(row(AQ_JOB_READ_AI, "AQ_JOB_READ_AI", "正在读AI数据，请等待", OBJ_REF_AI, 0, run([this] { ReadAI(); }),
              2000));
    link::JobRow writeDQ = row(AQ_JOB_WRITE_DQ, "AQ_JOB_WRITE_DQ", "正在写入DQ数据，请等待", 0, 0,
                               run([this] { WriteDQ(); }), 5000);
    writeDQ.before = step;
    s.add(std::move(writeDQ));
    s.add(row(AQ_JOB_WRITE_AQDQ, "AQ_JOB_WRITE_AQDQ", "正在写AQ转DQ状态信息", 0, 0,
              run([this] { WriteAQDQState(); }), 4000));
    s.add(row(AQ_JOB_WRITE_OUT_AQ, "AQ_JOB_WRITE_OUT_AQ", "输出或写入AQ零点满度信息", 0, 0,
              outBlock, 2000));
    s.add(row(AQ_JOB_FIXTURE, "AQ_JOB_FIXTURE", "正在写入DQ数据，请等待", U, 14, fixture, 5000));

    // Network: the reads of the types and of the zero/full values do not
    // wait; the pump goes on with the next job.
    auto& n = netJobs_;
    link::JobRow storeAO = row(AQ_JOB_WRITE_AO, "AQ_JOB_WRITE_AO", "正在写入AQ数据，请等待", U, 16,
                               [this](link::Job&) {
                                   // The write follows with whatever the block holds.
                                   StoreAQ();
                                   WriteCmd();
                                   return true;
                               },
                               5000);
    storeAO.before = step;
    n.add(std::move(storeAO));
    n.add(row(AQ_JOB_READ_AQ_TYPE, "AQ_JOB_READ_AQ_TYPE", "正在读AQ通道类型", U, 17, run([this] { ReadCmd(); }),
              0));
    n.add(row(AQ_JOB_WRITE_AQ_TYPE, "AQ_JOB_WRITE_AQ_TYPE", "正在写AQ通道类型", U, 20,
              run([this] { WriteAQType(); }), 5000));
    n.add(row(AQ_JOB_READ_AQ_ZEROFULL, "AQ_JOB_READ_AQ_ZEROFULL", "读取AQ零点满度信息", U, 15,
              run([this] { ReadCmd(); }), 0));
    n.add(row(AQ_JOB_READ_AI, "AQ_JOB_READ_AI", "正在读测试设备AI数据，请等待", OBJ_REF_AI, 0,
              run([this] { ReadAI(); }), 2000));
    link::JobRow netDQ = row(AQ_JOB_WRITE_DQ, "AQ_JOB_WRITE_DQ", "正在写入DQ数据，请等待", U, 14,
                             run([this] { writeNetDQ(); }), 5000);
    netDQ.before = step;
    n.add(std::move(netDQ));
    n.add(row(AQ_JOB_WRITE_AQDQ, "AQ_JOB_WRITE_AQDQ", "正在写AQ转DQ状态信息", U, 21,
              run([this] { WriteAQDQState(); }), 3000));
    n.add(row(AQ_NET_JOB_WRITE_OUT_AQ, "AQ_JOB_WRITE_OUT_AQ", "输出或写入AQ零点满度信息", U, 18,
              outBlock, 2000));
    n.add(row(AQ_JOB_FIXTURE, "AQ_JOB_FIXTURE", "正在写入DQ数据，请等待", U, 14, fixture, 5000));
}

// In automatic mode each output write takes the run one point lower, never
// below the last.
void Station::autoStep() {
    if (st_.AQAutoMode == 0) return;
    st_.AQCheckStep = static_cast<std::int16_t>(st_.AQCheckStep - 1);
    if (st_.AQCheckStep < 0) st_.AQCheckStep = 0;
}

// The DQ byte of the current check point: all eight outputs on at point 1
// (the high check), off otherwise.
std::uint8_t Station::dqByte() const {
    const bool high = (st_.AQAutoMode == -1 && st_.AQCheckStep == 1) ||
                      (st_.AQManualMode == -1 && st_.AQManualPoint == 1);
    return high ? 0xFF : 0x00;
}

void Station::writeNetDQ() {
    const std::uint8_t b = dqByte();
    io_.setDoByte(b);
    ls_.NetSendBuf.assign(1, b);
    WriteCmd();
}

// The fixture's switch byte goes to the voltage module as a one-byte DO
// write, whichever link the device is on; the flag is spent whatever
// becomes of the write.
void Station::sendFixture(std::uint8_t byte) {
    st_.AQFixtureSwitch = 0;
    guarded(e_.log(), "WriteCmd(Form_AQ)", [&] {
        io_.setDoByte(byte);
        ls_.NetSendBuf.assign(1, byte);
        sendNet(Peer::ModuleV, NetService::Write, SocketV_);
    });
}

// ===================================================================
// Senders
// ===================================================================

void Station::SendCommand() {
    guarded(e_.log(), "SendCommand(Form_AQ)", [&] {
        auto& b = ls_.Serial;
        const std::int16_t n = st_.AQChannel.SendLen;
        if (n < 0) throw Failure(failtext::kSubscript);
        const auto un = static_cast<std::size_t>(n);
        b.FrameLen = un;
        b.Crc = common::SealFrame(b.Frame, un);
        // Stray bytes of an earlier exchange go before the request does, so
        // that the threshold counts only this request's reply.
        auto& comm = e_.serialPort();
        comm.flushInput();
        comm.write(common::slice(b.Frame, 0, un));
        comm.setRThreshold(st_.AQChannel.ReplyLen);
        lastSent_ = serialOwner(b.Frame[2]);
    });
}

void Station::ReadCmd() {
    guarded(e_.log(), "ReadCmd(Form_AQ)", [&] { sendNet(Peer::Device, NetService::Read, e_.serviceSocket()); });
}

void Station::WriteCmd() {
    guarded(e_.log(), "WriteCmd(Form_AQ)", [&] { sendNet(Peer::Device, NetService::Write, e_.serviceSocket()); });
}

// One request of the pending object, subindex and offset to `peer`: the
// program's invoke counter of its service is advanced first, and the
// request is remembered with the run that sent it.
void Station::sendNet(Peer peer, NetService service, platform::UdpSocket& socket) {
    const link::NetRequestKey key{ls_.NetObject, ls_.NetSubindex, ls_.JobArg};
    common::Bytes d;
    std::uint16_t id = 0;
    if (service == NetService::Read) {
        ls_.ReadInvokeID = link::NextInvokeID(ls_.ReadInvokeID);
        id = static_cast<std::uint16_t>(ls_.ReadInvokeID);
        d = link::BuildReadRequest(id, key);
    } else {
        ls_.WriteInvokeID = link::NextInvokeID(ls_.WriteInvokeID);
        id = static_cast<std::uint16_t>(ls_.WriteInvokeID);
        // A payload that no builder sized is not a request.
        if (ls_.NetSendBuf.empty()) throw Failure(failtext::kSubscript, 9);
        d = link::BuildWriteRequest(id, key, ls_.NetSendBuf);
    }
    socket.send(d);
    requests_.remember(SentRequest{peer, service, id, key, st_.AQRun.id});
    lastSent_ = netOwner(peer, service, id);
}

// ===================================================================
// The device's replies
// ===================================================================

void Station::OnDevReturnFromComm() {
    guarded(e_.log(), kCommTag, [&] {
        const auto& fr = ls_.Serial.Frame;
        const std::uint8_t command = common::u8(fr, 2);
        const auto& lengths = serialReplyLengths();
        const auto want = lengths.find(command);
        if (want == lengths.end()) return;
        // A reply cut short or run long is not read.
        if (fr.size() != want->second) throw Failure(failtext::kSubscript);
        const WaitOwner owner = serialOwner(command);
        switch (command) {
            case 14:
                resume(owner);
                f_.Text1.setText("写DQ成功");
                break;
            case 16:
                resume(owner);
                f_.Text1.setText("写AQ成功");
                break;
            case 34:
                if (st_.AQCalRunning != 0) {
                    blockWritten();
                    resume(owner);
                } else {
                    resume(owner);
                    f_.Text1.setText("写AQ零点满度成功");
                    CheckMVDQ();
                }
                break;
            case 35:
                resume(owner);
                zeroFullRead();
                break;
            case 38:
                resume(owner);
                f_.Text1.setText("写AQ通道类型成功");
                break;
            case 39:
                resume(owner);
                typesRead();
                break;
            case 41:
                resume(owner);
                f_.Text1.setText("写AQ转DQ状态信息成功");
                break;
        }
    });
}

void Station::OnDevReturnFromSock() {
    guarded(e_.log(), kSockTag, [&] {
        const auto& buf = ls_.NetRecvBuf;
        if (buf.size() < common::kReplyDataAt) throw Failure(failtext::kSubscript);
        const std::uint8_t first = buf[0];
        const std::uint8_t service = first & common::kServiceMask;
        if (service != common::kServiceRead && service != common::kServiceWrite) return;
        // A failed service acts on nothing; its request ends by the time-out.
        if ((first & common::kServiceStatusMask) != common::kServiceOk) return;
        const NetService s = service == common::kServiceRead ? NetService::Read : NetService::Write;
        const std::uint16_t id = common::u16le(buf, common::kInvokeIdAt);
        const auto req = requests_.take(Peer::Device, s, id);
        if (!req || req->key.object != OBJ_USER_BLOCK) return;
        if (s == NetService::Read && buf.size() < netReplyLeast(req->key.subindex)) throw Failure(failtext::kSubscript);
        const WaitOwner owner = netOwner(Peer::Device, s, id);
        switch (req->key.subindex) {
            case 14:
                resume(owner);
                f_.Text1.setText("写DQ成功");
                break;
            case 15:
                resume(owner);
                zeroFullRead();
                break;
            case 16:
                resume(owner);
                f_.Text1.setText("写AQ成功");
                break;
            case 17:
                resume(owner);
                typesRead();
                break;
            case 18:
                if (st_.AQCalRunning != 0) blockWritten();
                else f_.Text1.setText("写AQ零点满度成功");
                resume(owner);
                break;
            case 20:
                resume(owner);
                f_.Text1.setText("写AQ通道类型成功");
                break;
            case 21:
                resume(owner);
                f_.Text1.setText("写AQ转DQ状态信息成功");
                break;
        }
    });
}

// A zero/full block of the automatic calibration answered, by the state
// its builder left: an output point set, or a write; the write of the full
// values ends the run.
void Station::blockWritten() {
    switch (st_.AQCalState) {
        case 2:
        case 3: f_.Text1.setText("输出AQ零点满度成功"); break;
        case 0:
            st_.AQCalRunning = 0;
            f_.Text1.setText("写AQ零点满度成功");
            f_.Text1.setText("自动校准结束");
            break;
        default: f_.Text1.setText("写AQ零点满度成功"); break;
    }
}

// The device's stored zero and full values read back. A calibration still
// marked as running here lost the answer to its last write.
void Station::zeroFullRead() {
    f_.Text1.setText("读AQ零点满度成功");
    if (st_.AQCalRunning != 0) {
        st_.AQCalRunning = 0;
        f_.Text1.setText("自动校准未完成：写满度无应答");
    }
    DistributeAQZeroFull();
}

void Station::typesRead() {
    DistributeAQType();
    f_.Text1.setText("读AQ通道类型成功");
    f_.Text1.setText("等待换跳线帽...");
}

// ===================================================================
// What the replies show
// ===================================================================

// The reply's data: the serial frame from its payload, or the datagram
// from byte 12, by the link in use.
common::ByteView Station::replyData() const {
    if (st_.AQSerialLink != 0) return common::ByteView(ls_.Serial.Frame).subspan(common::kFramePayloadAt);
    return common::ByteView(ls_.NetRecvBuf).subspan(common::kReplyDataAt);
}

void Station::DistributeAQZeroFull() {
    guarded(e_.log(), "DistributeAQZeroFull(Form_AQ)", [&] {
        const common::ByteView block = replyData();
        common::requireBytes(block, 0, 64);
        std::array<ui::ControlArray<ui::TextBox>*, 4> boxes{&f_.AQZ_V, &f_.AQF_V, &f_.AQZ_M, &f_.AQF_M};
        for (int i = 0; i < 8; ++i)
            for (std::size_t v = 0; v < 4; ++v) {
                const std::int16_t value = common::i16le(block, 8 * static_cast<std::size_t>(i) + 2 * v);
                (*boxes[v])[i].setText(fixed3(value / 1000.0));
            }
        CheckMVDQ();
    });
}

void Station::DistributeAQType() {
    guarded(e_.log(), "DistributeAQType(Form_AQ)", [&] {
        const common::ByteView types = common::slice(replyData(), 0, 8);
        for (int i = 0; i < 8; ++i) {
            const std::uint8_t code = types[static_cast<std::size_t>(i)];
            f_.cbAQType[i].setListIndex(code < 3 ? code : 0);
        }
    });
}

void Station::DistributeAQ() {
    guarded(e_.log(), "DistributeAQ(Form_AQ)", [&] {
        const auto& buf = ls_.NetRecvBuf;
        for (int i = 0; i < 8; ++i) {
            const std::int16_t v = common::i16le(buf, 14 + 2 * static_cast<std::size_t>(i));
            f_.AQ_M_0[i].setText(common::doubleText(v / 1000.0));
        }
    });
}

// ===================================================================
// Reads of the device
// ===================================================================

void Station::prepareFrame(std::uint8_t command, std::int16_t sendLen, std::int16_t replyLen) {
    st_.AQChannel.SendLen = sendLen;
    st_.AQChannel.ReplyLen = replyLen;
    ls_.Serial.Frame.assign(static_cast<std::size_t>(sendLen), 0);
    ls_.Serial.Frame[2] = command;
}

void Station::ReadAQType() {
    guarded(e_.log(), "ReadAQType(Form_AQ)", [&] {
        prepareFrame(39, 7, 15);
        SendCommand();
    });
}

void Station::ReadAQZeroFull() {
    guarded(e_.log(), "ReadAQZeroFull(Form_AQ)", [&] {
        prepareFrame(35, 7, 71);
        SendCommand();
    });
}

}  // namespace qmx::aqstation
