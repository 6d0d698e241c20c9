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

bool Channels::ReadDIDO(link::Request& out) {
    return common::guarded(log_, "ReadDIDO(Form1)", [&] { out.setCommand(13, 7, didoReplyLength()); });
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

// The serial write keeps the mask it sent, for its echo.
bool Channels::WriteDo(link::Job& j) {
    return common::guarded(log_, "WriteDo(Form1)", [&] {
        const std::uint8_t mask = doMask();
        st_.DOByte = mask;
        j.out.assign({&mask, 1});
    });
}

bool Channels::StoreDOstate(link::Job& j) {
    const std::uint8_t mask = doMask();
    j.out.assign({&mask, 1});
    return true;
}

// A click's outputs stand until its write has gone out and been answered:
// a read that lands in between shows what the device had before the click.
bool Channels::doWritePending() const {
    return e_.state().MainChannel.holds(JOB_WRITE_DO) || e_.pump().waitingJob() == JOB_WRITE_DO;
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

// Serial reply 13.
void Channels::decodeDIDO(common::ByteView fr) {
    st_.DIByte = common::u8(fr, kDIAt);
    const std::uint8_t outputs = common::u8(fr, kDOAt);
    // While a DO write waits, its echo is compared with the mask it sent,
    // not with a read that came in between.
    if (!doWritePending()) st_.DOByte = outputs;
    for (std::size_t k = 0; k < 8; ++k) {
        st_.AOValue[k] = common::i16le(fr, kAQAt + 2 * k);
        f_.txtAQ[static_cast<int>(k)].setText(common::doubleText(st_.AOValue[k] / 1000.0));
    }
    sys_.HardAddr = common::u8(fr, kHardAddrAt);
    ports_.deviceBoxes.showHardwareAddress(std::to_string(sys_.HardAddr));
    f_.cmdSetAO.setEnabled(true);
    showBattery(fr, kBatteryAt);
    showDO(outputs);
    showDI(st_.DIByte);
}

void Channels::decodeDOEcho(common::ByteView payload) {
    const std::uint8_t echo = common::u8(payload, 0);
    e_.panel().Text2.setText(echo == st_.DOByte ? "设置DO值成功" : "设置DO值失败");
}

// Network read reply of 10003/13.
void Channels::DistributeDIDO(common::ByteView d) {
    common::guarded(log_, "DistributeDIDO(Form1)", [&] {
        showDI(common::u8(d, kDIAt));
        showDO(common::u8(d, kDOAt));
        for (std::size_t k = 0; k < 8; ++k)
            f_.txtAQ[static_cast<int>(k)].setText(common::doubleText(common::i16le(d, kAQAt + 2 * k) / 1000.0));
        sys_.HardAddr = common::u8(d, kHardAddrAt);
        ports_.deviceBoxes.showHardwareAddress(std::to_string(sys_.HardAddr));
        f_.cmdSetAO.setEnabled(true);
        showBattery(d, kBatteryAt);
    });
}

void registerDigitalIO(link::Engine& e, Channels& c) {
    using common::ByteView;
    using link::Job;
    using link::ReplyOrder;
    using link::replyRow;
    using rows::decoded;
    using rows::text;
    constexpr auto Leave = link::PumpEffect::Leave;
    constexpr auto Resume = link::PumpEffect::Resume;
    const link::StatusText writing = text("正在写入DO数据，请等待");

    // The serial read's builder sets the reply length the device answers
    // with.
    e.add(link::Operation{
        .serial = link::serialRow(JOB_READ_DIDO, "JOB_READ_DIDO", text("读DIDO"), 13, 7, 0,
                                  [&c](Job& j) { return c.ReadDIDO(j.out); }, 0),
        .net = rows::netRead(NET_JOB_READ_DIDO, "JOB_READ_DIDO", rows::none, 13, 0),
        .build = {},
        .serialReply = decoded("读入AO/DI/DO数值", Leave, ReplyOrder::TextDecodePump,
                               [&c](ByteView p) { c.decodeDIDO(p); }),
        .netReply = decoded("读AO/DI/DO值成功", Leave, ReplyOrder::TextDecodePump,
                            [&c](ByteView p) { c.DistributeDIDO(p); }),
        .decode = {},
    });
    {
        // The status text follows the request; the serial echo chooses its
        // text itself.
        link::Operation op{
            .serial = link::serialRow(JOB_WRITE_DO, "JOB_WRITE_DO", writing, 14, 8, 8,
                                      [&c](Job& j) { return c.WriteDo(j); }, 5000),
            .net = rows::netWrite(NET_JOB_WRITE_DO, "JOB_WRITE_DO", writing, 14, 5000,
                                  [&c](Job& j) { return c.StoreDOstate(j); }),
            .build = {},
            .serialReply = decoded(nullptr, Resume, ReplyOrder::DecodeTextPump, [&c](ByteView p) { c.decodeDOEcho(p); }),
            .netReply = replyRow("写DO值成功", Resume),
            .decode = {},
        };
        op.serial.statusLast = true;
        op.net.statusLast = true;
        e.add(std::move(op));
    }

    // The DI/DO reply comes with or without the battery byte.
    e.setSerialReplyLengths(13, 26, 27);
    c.panel().cmdDO.wire(&ui::CommandButton::onClick, [&c](int i) { c.cmdDO_Click(i); });
}

}  // namespace qmx::channels
