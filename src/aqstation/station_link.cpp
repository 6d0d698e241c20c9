// The station's operations on the device under test (their rows on both
// links, their builders and their reply rows), the fixture's switch byte
// to the voltage module, and what the device's replies show.
#include <map>

#include "aqstation/station.h"
#include "common/bytes.h"
#include "common/device_constants.h"
#include "common/error_log.h"
#include "common/print_zone.h"
#include "link/row_makers.h"
#include "link/rows.h"
#include "platform/failure.h"

namespace qmx::aqstation {

using common::guarded;
using link::PumpEffect;
using link::ReplyOrder;
using link::Send;

namespace {

// Every row of the station shows its text after its request.
link::JobRow statusAfter(link::JobRow r) {
    r.statusLast = true;
    return r;
}

link::JobRow row(std::int16_t job, const char* name, const char* status, Send send, std::int32_t waitMs) {
    return statusAfter(link::netRow(job, name, status, 0, 0, send, {}, waitMs));
}

// A frame of `command` and its lengths.
link::JobRow frameRow(std::int16_t job, const char* name, const char* status, std::uint8_t command,
                      std::int16_t sendLen, std::int16_t replyLen, std::int32_t waitMs) {
    return statusAfter(link::serialRow(job, name, status, command, sendLen, replyLen, {}, waitMs));
}

// A request of the user block's subindex `sub`.
link::JobRow netRow(std::int16_t job, const char* name, const char* status, std::int32_t sub, Send send,
                    std::int32_t waitMs) {
    return statusAfter(link::netRow(job, name, status, OBJ_USER_BLOCK, sub, send, {}, waitMs));
}

// A serial reply is exactly as long as its command's reply: one cut short
// or run long is not read. The wait ends before its text and decoder.
link::ReplyRow serialReply(std::size_t length, const char* status, link::Decoder decode = {},
                           PumpEffect pump = PumpEffect::Resume) {
    link::ReplyRow r = link::replyRow(status, pump, ReplyOrder::PumpTextDecode, std::move(decode));
    r.length = {length, true};
    return r;
}

// A network reply holds at least what its decoder reads (the endpoint
// refuses any datagram shorter than its header).
link::ReplyRow netReply(std::size_t least, const char* status, link::Decoder decode = {},
                        ReplyOrder order = ReplyOrder::PumpTextDecode) {
    link::ReplyRow r = link::replyRow(status, PumpEffect::Resume, order, std::move(decode));
    r.length = {least, false};
    return r;
}

}  // namespace

// ===================================================================
// The two tables and the device's replies
// ===================================================================

void Station::addRows() {
    auto step = [this](link::Job&) { autoStep(); };
    link::Endpoint& d = device_;

    // The output values of the check point. The links differ: a point out
    // of range sends nothing on the serial link, and zeros (kept as the AO
    // values) on the network, where the write follows with whatever the
    // block holds.
    link::Operation ao;
    ao.serial = frameRow(AQ_JOB_WRITE_AO, "AQ_JOB_WRITE_AO", "正在写入AQ数据，请等待", 16, 23, 23, 5000);
    ao.serial.build = [this](link::Job& j) { return WriteAO(j.out); };
    ao.serial.before = step;
    ao.net = netRow(AQ_JOB_WRITE_AO, "AQ_JOB_WRITE_AO", "正在写入AQ数据，请等待", 16, Send::Write, 5000);
    ao.net.build = [this](link::Job& j) {
        StoreAQ(j.out);
        return true;
    };
    ao.net.before = step;
    ao.serialReply = serialReply(23, "写AQ成功");
    ao.netReply = netReply(0, "写AQ成功");
    d.add(std::move(ao));

    // The channel types read back. On the network the read does not wait;
    // the pump goes on with the next job.
    link::Operation types;
    types.serial = frameRow(AQ_JOB_READ_AQ_TYPE, "AQ_JOB_READ_AQ_TYPE", "正在读AQ通道类型", 39, 7, 15, 1000);
    types.net = netRow(AQ_JOB_READ_AQ_TYPE, "AQ_JOB_READ_AQ_TYPE", "正在读AQ通道类型", 17, Send::Read, 0);
    types.serialReply = serialReply(15, nullptr);
    types.netReply = netReply(20, nullptr);  // eight channel types
    types.decode = [this](link::Reply& r) { typesRead(r.payload()); };
    d.add(std::move(types));

    link::Operation writeTypes;
    writeTypes.serial = frameRow(AQ_JOB_WRITE_AQ_TYPE, "AQ_JOB_WRITE_AQ_TYPE", "正在写AQ通道类型", 38, 15, 15, 5000);
    writeTypes.net = netRow(AQ_JOB_WRITE_AQ_TYPE, "AQ_JOB_WRITE_AQ_TYPE", "正在写AQ通道类型", 20, Send::Write, 5000);
    writeTypes.build = [this](link::Job& j) { return WriteAQType(j.out); };
    writeTypes.serialReply = serialReply(15, "写AQ通道类型成功");
    writeTypes.netReply = netReply(0, "写AQ通道类型成功");
    d.add(std::move(writeTypes));

    link::Operation zeroFull;
    zeroFull.serial =
        frameRow(AQ_JOB_READ_AQ_ZEROFULL, "AQ_JOB_READ_AQ_ZEROFULL", "正在读AQ零点满度信息", 35, 7, 71, 1000);
    zeroFull.net = netRow(AQ_JOB_READ_AQ_ZEROFULL, "AQ_JOB_READ_AQ_ZEROFULL", "读取AQ零点满度信息", 15, Send::Read, 0);
    zeroFull.serialReply = serialReply(71, nullptr);
    zeroFull.netReply = netReply(76, nullptr);  // the 64-byte block
    zeroFull.decode = [this](link::Reply& r) { zeroFullRead(r.payload()); };
    d.add(std::move(zeroFull));

    // The reading goes to a reference module, whichever link the device is
    // on; the module's reply ends the wait.
    link::Operation readAI;
    readAI.serial = row(AQ_JOB_READ_AI, "AQ_JOB_READ_AI", "正在读AI数据，请等待", Send::Builder, 2000);
    readAI.net = row(AQ_JOB_READ_AI, "AQ_JOB_READ_AI", "正在读测试设备AI数据，请等待", Send::Builder, 2000);
    readAI.net.object = OBJ_REF_AI;
    readAI.build = [this](link::Job&) {
        ReadAI();
        return true;
    };
    d.add(std::move(readAI));

    link::Operation dq;
    dq.serial = frameRow(AQ_JOB_WRITE_DQ, "AQ_JOB_WRITE_DQ", "正在写入DQ数据，请等待", 14, 8, 8, 5000);
    dq.serial.before = step;
    dq.net = netRow(AQ_JOB_WRITE_DQ, "AQ_JOB_WRITE_DQ", "正在写入DQ数据，请等待", 14, Send::Write, 5000);
    dq.net.before = step;
    dq.build = [this](link::Job& j) { return WriteDQ(j.out); };
    dq.serialReply = serialReply(8, "写DQ成功");
    dq.netReply = netReply(0, "写DQ成功");
    d.add(std::move(dq));

    link::Operation aqdq;
    aqdq.serial = frameRow(AQ_JOB_WRITE_AQDQ, "AQ_JOB_WRITE_AQDQ", "正在写AQ转DQ状态信息", 41, 8, 8, 4000);
    aqdq.net = netRow(AQ_JOB_WRITE_AQDQ, "AQ_JOB_WRITE_AQDQ", "正在写AQ转DQ状态信息", 21, Send::Write, 3000);
    aqdq.build = [this](link::Job& j) { return WriteAQDQState(j.out); };
    aqdq.serialReply = serialReply(8, "写AQ转DQ状态信息成功");
    aqdq.netReply = netReply(0, "写AQ转DQ状态信息成功");
    d.add(std::move(aqdq));

    // The zero/full block. Its answer differs by link: on the serial link
    // an answer outside a calibration colours the boxes.
    link::Operation block;
    block.serial = frameRow(AQ_JOB_WRITE_OUT_AQ, "AQ_JOB_WRITE_OUT_AQ", "输出或写入AQ零点满度信息", 34, 40, 40, 2000);
    block.net = netRow(AQ_NET_JOB_WRITE_OUT_AQ, "AQ_JOB_WRITE_OUT_AQ", "输出或写入AQ零点满度信息", 18, Send::Write, 2000);
    block.build = [this](link::Job& j) { return WriteOutAQ(j.out, j.arg); };
    block.serialReply = serialReply(
        40, nullptr,
        [this](link::Reply& r) {
            if (st_.AQCalRunning != 0) {
                blockWritten();
                r.resume();
            } else {
                r.resume();
                f_.Text1.setText("写AQ零点满度成功");
                CheckMVDQ();
            }
        },
        PumpEffect::Leave);
    block.netReply = netReply(
        0, nullptr,
        [this](link::Reply&) {
            if (st_.AQCalRunning != 0) blockWritten();
            else f_.Text1.setText("写AQ零点满度成功");
        },
        ReplyOrder::DecodeTextPump);
    d.add(std::move(block));

    // The fixture's switch byte, to the voltage module on both links.
    link::Operation fixture;
    fixture.serial = netRow(AQ_JOB_FIXTURE, "AQ_JOB_FIXTURE", "正在写入DQ数据，请等待", 14, Send::Builder, 5000);
    fixture.net = netRow(AQ_JOB_FIXTURE, "AQ_JOB_FIXTURE", "正在写入DQ数据，请等待", 14, Send::Builder, 5000);
    fixture.build = [this](link::Job& j) {
        sendFixture(static_cast<std::uint8_t>(j.arg));
        return true;
    };
    d.add(std::move(fixture));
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

// The fixture's switch byte goes to the voltage module as a one-byte DO
// write, whichever link the device is on; the flag is spent whatever
// becomes of the write.
void Station::sendFixture(std::uint8_t byte) {
    st_.AQFixtureSwitch = 0;
    guarded(e_.log(), "WriteCmd(Form_AQ)", [&] {
        io_.setDoByte(byte);
        const std::uint8_t payload[] = {byte};
        moduleV_.write(link::NetRequestKey{OBJ_USER_BLOCK, 14, 0}, payload);
    });
}

// ===================================================================
// What the device's replies show
// ===================================================================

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
void Station::zeroFullRead(common::ByteView block) {
    f_.Text1.setText("读AQ零点满度成功");
    if (st_.AQCalRunning != 0) {
        st_.AQCalRunning = 0;
        f_.Text1.setText("自动校准未完成：写满度无应答");
    }
    DistributeAQZeroFull(block);
}

void Station::typesRead(common::ByteView types) {
    DistributeAQType(types);
    f_.Text1.setText("读AQ通道类型成功");
    f_.Text1.setText("等待换跳线帽...");
}

void Station::DistributeAQZeroFull(common::ByteView block) {
    guarded(e_.log(), "DistributeAQZeroFull(Form_AQ)", [&] {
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

void Station::DistributeAQType(common::ByteView payload) {
    guarded(e_.log(), "DistributeAQType(Form_AQ)", [&] {
        const common::ByteView types = common::slice(payload, 0, 8);
        for (int i = 0; i < 8; ++i) {
            const std::uint8_t code = types[static_cast<std::size_t>(i)];
            f_.cbAQType[i].setListIndex(code < 3 ? code : 0);
        }
    });
}

// Eight AQ values from payload byte 2.
void Station::DistributeAQ(common::ByteView data) {
    guarded(e_.log(), "DistributeAQ(Form_AQ)", [&] {
        for (int i = 0; i < 8; ++i) {
            const std::int16_t v = common::i16le(data, 2 + 2 * static_cast<std::size_t>(i));
            f_.AQ_M_0[i].setText(common::doubleText(v / 1000.0));
        }
    });
}

}  // namespace qmx::aqstation
