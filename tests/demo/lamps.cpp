#include "demo/lamps.h"

#include <optional>
#include <string>
#include <utility>

#include "common/bytes.h"
#include "link/job_pair.h"
#include "platform/failure.h"

namespace qmx::demo {

using link::PumpEffect;
using link::Reply;
using link::ReplyRow;
using link::Send;
using link::StatusText;

// The pair names the write on both links; the link in use picks its job.
void Lamps::cmdLight_Click() {
    const int n = std::stoi(f_.txtLampNo.text());
    if (n < 0 || n >= static_cast<int>(kLampCount)) return;
    e_.push(link::JobPair{JOB_LIGHT_LAMP, NET_JOB_LIGHT_LAMP}, n);
}

// The lamp of the job's own argument goes on with the others as they are;
// the lamps are the payload on either link.
bool Lamps::buildWrite(link::Job& job) {
    st_.Lamps[static_cast<std::size_t>(job.arg)] = 1;
    job.out.assign(st_.Lamps);
    return true;
}

void Lamps::decodeLamps(common::ByteView lamps) {
    for (std::size_t i = 0; i < kLampCount; ++i) st_.Lamps[i] = common::u8(lamps, i);
    ++st_.RepliesDecoded;
}

bool Lamps::lampOn(int n) const {
    return n >= 0 && n < static_cast<int>(kLampCount) && st_.Lamps[static_cast<std::size_t>(n)] != 0;
}

std::string Lamps::lampsLine() const {
    std::string line;
    for (auto v : st_.Lamps) line += v ? '1' : '0';
    return line;
}

void Lamps::show() { f_.txtLamps.setText(lampsLine()); }

void Lamps::onLinkStopped() {
    st_.Lamps.fill(0);
    st_.RepliesDecoded = 0;
    f_.txtLamps.setText("");
    f_.cmdLight.setEnabled(false);
}

void registerLamps(link::Engine& e, Lamps& l) {
    // ---- the read, one operation on both links: a bare frame of its
    // command, or a read of the lamp block; the reply's payload is the
    // lamps on either link.
    {
        link::Operation read;
        read.serial.job = JOB_READ_LAMPS;
        read.serial.name = "JOB_READ_LAMPS";
        read.serial.command = kCmdReadLamps;
        read.serial.sendLen = 7;
        read.serial.replyLen = 25;
        read.serial.send = Send::Frame;
        read.net.job = NET_JOB_READ_LAMPS;
        read.net.name = "NET_JOB_READ_LAMPS";
        read.net.object = kObjUserBlock;
        read.net.subindex = kSubReadLamps;
        read.net.send = Send::Read;
        read.decode = [&l](Reply& reply) { l.decodeLamps(reply.payload()); };
        ReplyRow shown;
        shown.then = [&l](Reply&) { l.show(); };
        read.serialReply = shown;
        read.netReply = shown;
        e.add(std::move(read));
    }
    // ---- the write: one builder fills the lamps from the job's argument
    // into a frame of its command or a write of the lamp block, which
    // waits for its acknowledgement. The serial echo carries the lamps as
    // the read does; the network acknowledgement carries none.
    {
        link::Operation write;
        write.serial.job = JOB_LIGHT_LAMP;
        write.serial.name = "JOB_LIGHT_LAMP";
        write.serial.status = StatusText::of("正在点亮");
        write.serial.command = kCmdWriteLamps;
        write.serial.sendLen = 25;
        write.serial.replyLen = 25;
        write.serial.send = Send::Frame;
        write.serial.wait.ms = kWriteWaitMs;
        write.net.job = NET_JOB_LIGHT_LAMP;
        write.net.name = "NET_JOB_LIGHT_LAMP";
        write.net.status = StatusText::of("正在点亮");
        write.net.object = kObjUserBlock;
        write.net.subindex = kSubWriteLamps;
        write.net.send = Send::Write;
        write.net.wait.ms = kWriteWaitMs;
        write.build = [&l](link::Job& j) { return l.buildWrite(j); };
        ReplyRow echo;
        echo.status = "点亮成功";
        echo.pump = PumpEffect::Resume;
        echo.decode = [&l](Reply& reply) { l.decodeLamps(reply.payload()); };
        echo.then = [&l](Reply&) { l.show(); };
        write.serialReply = echo;
        ReplyRow ack;
        ack.status = "点亮成功";
        ack.pump = PumpEffect::Resume;
        ack.then = [&l](Reply&) { l.show(); };
        write.netReply = ack;
        e.add(std::move(write));
    }

    // ---- the button and the events
    l.panel().cmdLight.onClick = [&l] { l.cmdLight_Click(); };
    e.events.linkStarted.subscribe([&l](link::LinkKind) { l.panel().cmdLight.setEnabled(true); });
    e.events.linkStopped.subscribe([&l](link::LinkKind) { l.onLinkStopped(); });
    // The lamps shown belong to the device that fell silent.
    e.events.deviceSilent.subscribe([&l](link::DeviceSilence) { l.panel().txtLamps.setText(""); });
}

void registerLampsImageItems(images::ImageItemRegistry& items, Lamps& l) {
    // A place of its own at the end of the device group.
    images::ImageItemDef item{images::ImageGroup::Device, 100, "指示灯", nullptr, nullptr};
    // Lamps never read (or cleared with the link) are left out of the file
    // rather than saved as a line an import would refuse.
    item.read = [&l]() -> std::optional<std::string> {
        if (l.panel().txtLamps.text().empty()) return std::nullopt;
        return l.panel().txtLamps.text();
    };
    item.write = [&l](const images::ItemValue& v) {
        const std::string& line = v.text();
        // A line that is not one digit per lamp leaves the lamps as they are.
        if (line.size() != kLampCount || line.find_first_not_of("01") != std::string::npos)
            throw Failure("指示灯: " + line);
        for (std::size_t i = 0; i < kLampCount; ++i) l.state().Lamps[i] = line[i] == '1' ? 1 : 0;
        l.show();
    };
    items.addImageItem(std::move(item));
}

}  // namespace qmx::demo
