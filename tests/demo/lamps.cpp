#include "demo/lamps.h"

#include <optional>
#include <string>
#include <utility>

#include "common/bytes.h"
#include "platform/failure.h"

namespace qmx::demo {

using link::JobRow;
using link::PumpEffect;
using link::Reply;
using link::ReplyRow;
using link::Send;
using link::StatusText;

void Lamps::cmdLight_Click() {
    const int n = std::stoi(f_.txtLampNo.text());
    if (n < 0 || n >= static_cast<int>(kLampCount)) return;
    e_.push(e_.serialChosen() ? JOB_LIGHT_LAMP : NET_JOB_LIGHT_LAMP, n);
}

// The lamp of the job's own argument goes on with the others as they are.
bool Lamps::buildSerialWrite(link::Job& job) {
    st_.Lamps[static_cast<std::size_t>(job.arg)] = 1;
    e_.prepareFrame(job.row.command, job.row.sendLen, job.row.replyLen);
    auto& fr = e_.state().Serial.Frame;
    for (std::size_t i = 0; i < kLampCount; ++i) fr[3 + i] = st_.Lamps[i];
    e_.SendCommand();
    return true;
}

bool Lamps::buildNetWrite(link::Job& job) {
    st_.Lamps[static_cast<std::size_t>(job.arg)] = 1;
    e_.state().NetSendBuf.assign(st_.Lamps.begin(), st_.Lamps.end());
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
    // ---- serial rows: the read is a plain frame; the write is built from
    // the job's argument and waits for its echo.
    {
        JobRow r;
        r.job = JOB_READ_LAMPS;
        r.name = "JOB_READ_LAMPS";
        r.command = kCmdReadLamps;
        r.sendLen = 7;
        r.replyLen = 25;
        r.send = Send::Frame;
        e.serialJobs().add(std::move(r));
    }
    {
        JobRow r;
        r.job = JOB_LIGHT_LAMP;
        r.name = "JOB_LIGHT_LAMP";
        r.status = StatusText::of("正在点亮");
        r.command = kCmdWriteLamps;
        r.sendLen = 25;
        r.replyLen = 25;
        r.build = [&l](link::Job& j) { return l.buildSerialWrite(j); };
        r.wait.ms = kWriteWaitMs;
        e.serialJobs().add(std::move(r));
    }
    // The read and the write's echo carry the lamps at frame offset 3.
    {
        ReplyRow r;
        r.decode = [&l](Reply& reply) { l.decodeLamps(reply.bytes().subspan(3)); };
        r.then = [&l](Reply&) { l.show(); };
        e.addSerialReply(kCmdReadLamps, r);
        r.status = "点亮成功";
        r.pump = PumpEffect::Resume;
        e.addSerialReply(kCmdWriteLamps, std::move(r));
    }

    // ---- network rows: a read of the lamp block, and a write of the
    // block the builder fills.
    {
        JobRow r;
        r.job = NET_JOB_READ_LAMPS;
        r.name = "NET_JOB_READ_LAMPS";
        r.object = kObjUserBlock;
        r.subindex = kSubReadLamps;
        r.send = Send::Read;
        e.netJobs().add(std::move(r));
    }
    {
        JobRow r;
        r.job = NET_JOB_LIGHT_LAMP;
        r.name = "NET_JOB_LIGHT_LAMP";
        r.status = StatusText::of("正在点亮");
        r.object = kObjUserBlock;
        r.subindex = kSubWriteLamps;
        r.send = Send::Write;
        r.build = [&l](link::Job& j) { return l.buildNetWrite(j); };
        r.wait.ms = kWriteWaitMs;
        e.netJobs().add(std::move(r));
    }
    {
        ReplyRow r;
        r.decode = [&l](Reply& reply) { l.decodeLamps(reply.bytes().subspan(12)); };
        r.then = [&l](Reply&) { l.show(); };
        e.addNetReadReply(kObjUserBlock, kSubReadLamps, std::move(r));
    }
    {
        ReplyRow r;
        r.status = "点亮成功";
        r.pump = PumpEffect::Resume;
        r.then = [&l](Reply&) { l.show(); };
        e.addNetWriteReply(kObjUserBlock, kSubWriteLamps, std::move(r));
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
