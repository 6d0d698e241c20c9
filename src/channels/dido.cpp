// The digital inputs and outputs, the AQ read-back, the hardware address
// and the battery voltage: one read of the device on both links, and the
// DO buttons that write the output mask and read everything back.
#include <string>

#include "channels/channel_rows.h"
#include "channels/channels.h"
#include "channels/jobs_port.h"
#include "common/device_constants.h"
#include "common/print_zone.h"

namespace qmx::channels {

namespace {

// A byte in tenths with a point and no zero in front: 36 "3.6", 30 "3",
// 5 ".5", 0 "0".
std::string tenthsText(std::uint8_t v) {
    const int whole = v / 10;
    const int tenth = v % 10;
    if (tenth == 0) return std::to_string(whole);
    return (whole == 0 ? std::string() : std::to_string(whole)) + "." + std::to_string(tenth);
}

// Where the fields of the DI/DO block stand, from the block's first byte.
constexpr std::size_t kDIAt = 0;
constexpr std::size_t kDOAt = 1;
constexpr std::size_t kAQAt = 2;
constexpr std::size_t kHardAddrAt = 18;
constexpr std::size_t kBatteryAt = 19;

}  // namespace

// Devices with the battery byte answer 27 bytes; so, by our choice, does
// firmware 0x2604 (its decoders read the byte). The receive takes either
// length whatever was expected.
std::int16_t Channels::didoReplyLength() const {
    const auto& s = sys_;
    const bool battery = common::HasBattery(s.DeviceCode, s.InnerVersion) || s.InnerVersion == 0x2604;
    return battery ? 27 : 26;
}

void Channels::ReadDIDO() {
    common::guarded(log_, "ReadDIDO(Form1)", [&] {
        e_.prepareFrame(13, 7, didoReplyLength());
        e_.SendCommand();
    });
}

void Channels::cmdDO_Click(int index) {
    common::guarded(log_, "cmdDO_Click(Form1)", [&] {
        auto& on = st_.DOState.at(static_cast<std::size_t>(index));
        on = on == 1 ? 0 : 1;
        // The read-back under the write: the write runs first.
        e_.push(JOB_READ_DIDO);
        e_.push(JOB_WRITE_DO);
    });
}

std::uint8_t Channels::doMask() const {
    return static_cast<std::uint8_t>(st_.DOState[0] + 2 * st_.DOState[1]);
}

void Channels::WriteDo() {
    common::guarded(log_, "WriteDo(Form1)", [&] {
        const std::uint8_t mask = doMask();
        st_.DOByte = mask;
        e_.prepareFrame(14, 8, 8);
        e_.state().Serial.Frame[3] = mask;
        e_.SendCommand();
    });
}

bool Channels::StoreDOstate() {
    e_.state().NetSendBuf.assign(1, doMask());
    return true;
}

// A click's outputs stand until its write has gone out and been answered:
// a read that lands in between shows what the device had before the click.
bool Channels::doWritePending() const {
    const auto& ch = e_.state().MainChannel;
    for (int i = 1; i <= ch.JobTop && i <= link::kJobStackLast; ++i)
        if (ch.JobStack[static_cast<std::size_t>(i)] == JOB_WRITE_DO) return true;
    return e_.pump().waitingJob() == JOB_WRITE_DO;
}

void Channels::showDO(std::uint8_t byte) {
    const bool keepOutputs = doWritePending();
    for (int i = 0; i < 2; ++i) {
        const std::uint8_t on = (byte >> i) & 1;
        st_.DOBits[static_cast<std::size_t>(i)] = on;
        if (!keepOutputs) st_.DOState[static_cast<std::size_t>(i)] = on;
        f_.cmdDO[i].setBackColor(on ? ui::colors::Green : ui::colors::ButtonFace);
        f_.cmdDO[i].setEnabled(true);
    }
}

void Channels::showDI(std::uint8_t byte) {
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t on = (byte >> i) & 1;
        st_.DIBits[static_cast<std::size_t>(i)] = on;
        f_.shpDI[i].setFillColor(on ? ui::colors::Green : ui::colors::ButtonFace);
    }
}

// The battery byte is there only when the reply is long enough to hold it;
// a reply without it empties the box.
void Channels::showBattery(common::ByteView data, std::size_t at) {
    ports_.deviceBoxes.showBattery(data.size() > at ? tenthsText(data[at]) : std::string());
}

// Serial reply 13, the frame's data from byte 3.
void Channels::decodeDIDO() {
    const common::ByteView fr = e_.replyBody();
    constexpr std::size_t b = 3;
    st_.DIByte = common::u8(fr, b + kDIAt);
    const std::uint8_t outputs = common::u8(fr, b + kDOAt);
    // While a DO write waits, its echo is compared with the mask it sent,
    // not with a read that came in between.
    if (!doWritePending()) st_.DOByte = outputs;
    for (std::size_t k = 0; k < 8; ++k) {
        st_.AOValue[k] = common::i16le(fr, b + kAQAt + 2 * k);
        f_.txtAQ[static_cast<int>(k)].setText(common::doubleText(st_.AOValue[k] / 1000.0));
    }
    sys_.HardAddr = common::u8(fr, b + kHardAddrAt);
    ports_.deviceBoxes.showHardwareAddress(std::to_string(sys_.HardAddr));
    f_.cmdSetAO.setEnabled(true);
    showBattery(fr, b + kBatteryAt);
    showDO(outputs);
    showDI(st_.DIByte);
}

void Channels::decodeDOEcho() {
    const std::uint8_t echo = common::u8(e_.replyBody(), 3);
    e_.panel().Text2.setText(echo == st_.DOByte ? "设置DO值成功" : "设置DO值失败");
}

// Network read reply of 10003/13, the data from datagram byte 12.
void Channels::DistributeDIDO() {
    common::guarded(log_, "DistributeDIDO(Form1)", [&] {
        const common::ByteView d = e_.state().NetRecvBuf;
        constexpr std::size_t b = 12;
        showDI(common::u8(d, b + kDIAt));
        showDO(common::u8(d, b + kDOAt));
        for (std::size_t k = 0; k < 8; ++k)
            f_.txtAQ[static_cast<int>(k)].setText(common::doubleText(common::i16le(d, b + kAQAt + 2 * k) / 1000.0));
        sys_.HardAddr = common::u8(d, b + kHardAddrAt);
        ports_.deviceBoxes.showHardwareAddress(std::to_string(sys_.HardAddr));
        f_.cmdSetAO.setEnabled(true);
        showBattery(d, b + kBatteryAt);
    });
}

void registerDigitalIO(link::Engine& e, Channels& c) {
    using link::Reply;
    using link::ReplyOrder;
    using link::replyRow;
    using rows::text;
    constexpr auto Leave = link::PumpEffect::Leave;
    constexpr auto Resume = link::PumpEffect::Resume;
    constexpr auto U = common::OBJ_USER_BLOCK;
    const link::StatusText writing = text("正在写入DO数据，请等待");

    e.serialJobs().add(link::serialRow(JOB_READ_DIDO, "JOB_READ_DIDO", text("读DIDO"), 13, 7, 0,
                                       link::runs([&c] { c.ReadDIDO(); }), 0));
    {
        // The status text follows the request.
        link::JobRow r = link::serialRow(JOB_WRITE_DO, "JOB_WRITE_DO", writing, 14, 8, 8,
                                         link::runs([&c] { c.WriteDo(); }), 5000);
        r.statusLast = true;
        e.serialJobs().add(std::move(r));
    }
    e.addSerialReply(13, replyRow("读入AO/DI/DO数值", Leave, ReplyOrder::TextDecodePump,
                                  [&c](Reply&) { c.decodeDIDO(); }));
    // The echo chooses the text itself.
    e.addSerialReply(14, replyRow(nullptr, Resume, ReplyOrder::DecodeTextPump, [&c](Reply&) { c.decodeDOEcho(); }));

    e.netJobs().add(rows::netRead(NET_JOB_READ_DIDO, "JOB_READ_DIDO", rows::none, 13, 0));
    {
        link::JobRow r = link::netRow(NET_JOB_WRITE_DO, "JOB_WRITE_DO", writing, U, 14, link::Send::Write,
                                      [&c](link::Job&) { return c.StoreDOstate(); }, 5000);
        r.statusLast = true;
        e.netJobs().add(std::move(r));
    }
    e.addNetReadReply(U, 13, replyRow("读AO/DI/DO值成功", Leave, ReplyOrder::TextDecodePump,
                                      [&c](Reply&) { c.DistributeDIDO(); }));
    e.addNetWriteReply(U, 14, replyRow("写DO值成功", Resume));

    // The DI/DO reply comes with or without the battery byte.
    e.setSerialReplyLengths(13, 26, 27);
    c.panel().cmdDO.wire(&ui::CommandButton::onClick, [&c](int i) { c.cmdDO_Click(i); });
}

}  // namespace qmx::channels
