// The engineering calibration values of AI channels 0 to 10: the boxes
// prjTxt are their only store; the write checks and sends them as they
// stand and its read-back fills them again.
#include <array>
#include <cstdint>

#include "channels/channel_rows.h"
#include "channels/channels.h"
#include "channels/jobs_port.h"
#include "common/bytes.h"
#include "common/numconv.h"
#include "common/refused_box.h"
#include "platform/dialogs.h"

namespace qmx::channels {

namespace {

constexpr const char* kPrjvalNotNumberText = "工程校准值错误!";
constexpr const char* kPrjvalRangeText = "工程校准值超出范围!";

// The message that refuses a box, or nullptr for one that passed.
const char* refusalText(PrjvalCheck check) {
    switch (check) {
        case PrjvalCheck::NotNumber: return kPrjvalNotNumberText;
        case PrjvalCheck::OutOfRange: return kPrjvalRangeText;
        case PrjvalCheck::Ok: break;
    }
    return nullptr;
}

void showPrjvalRefusal(platform::Dialogs& dialogs, const char* text) {
    dialogs.message({text, "提示", platform::MessageButtons::Ok, platform::MessageIcon::Exclamation});
}

}  // namespace

// A whole number as it stands: a fraction is as wrong a value as a word,
// and is never rounded into the field. A value beyond 32 bits fails the
// conversion itself (for the caller's trap).
PrjvalCheck Channels::checkPrjval(int i, std::int16_t& value) const {
    const common::WholeText w = common::wholeText(f_.prjTxt[i].text());
    if (w.kind == common::WholeKind::NotNumber || w.kind == common::WholeKind::Fraction)
        return PrjvalCheck::NotNumber;
    if (w.kind == common::WholeKind::Beyond || w.value < INT32_MIN || w.value > INT32_MAX)
        throw Failure(failtext::kOverflow);
    if (w.value < -32768 || w.value > 32767) return PrjvalCheck::OutOfRange;
    value = static_cast<std::int16_t>(w.value);
    return PrjvalCheck::Ok;
}

// The boxes are checked first, as the write will check them: a box that
// fails is shown with its message, selected, and neither the write nor
// its read-back goes on the stack, so the edits stay in the boxes. A value
// beyond 32 bits, which the write's conversion fails on, is out of range
// all the same; its failure still leaves the builder's log line.
// Otherwise the read-back is pushed first, so that it runs after the write.
void Channels::cmdWriteprj_Click() {
    common::guarded(log_, "cmdWriteprj_Click(Form1)", [&] {
        const bool serial = e_.serialChosen();
        // Neither link chosen: nothing is pushed, and nothing checked.
        if (!serial && !e_.networkChosen()) return;
        const char* builder = serial ? "SetPrjval(Form1)" : "StorPrj(Form1)";
        for (int i = 0; i < 11; ++i) {
            ui::TextBox& box = f_.prjTxt[i];
            const char* refusal = kPrjvalRangeText;
            std::int16_t value = 0;
            common::guarded(log_, builder, [&] { refusal = refusalText(checkPrjval(i, value)); });
            if (!refusal) continue;
            common::selectRefusedBox(box);
            showPrjvalRefusal(e_.dialogs(), refusal);
            return;
        }
        e_.push(link::JobPair{JOB_READ_PRJVAL, NET_JOB_READ_PRJVAL});
        e_.push(link::JobPair{JOB_WRITE_PRJVAL, NET_JOB_WRITE_PRJVAL});
    });
}

// The write's own entry leaves the stack before its message opens: while
// the box is open the job cannot come round again, and the pump, told by
// takePrjvalJobRemoved, removes nothing more after the tick.
void Channels::removeOwnJob(std::int16_t job) {
    auto& ch = e_.state().MainChannel;
    if (ch.JobTop > 0 && ch.JobTop <= link::kJobStackLast && ch.JobStack[static_cast<std::size_t>(ch.JobTop)] == job) {
        --ch.JobTop;
        prjvalJobRemoved_ = true;
    }
}

bool Channels::takePrjvalJobRemoved() {
    const bool removed = prjvalJobRemoved_;
    prjvalJobRemoved_ = false;
    return removed;
}

// Channel by channel: a box that is no number, or whose value lies outside
// 16 bits, shows its message and stops the write; a value beyond 32 bits
// fails the conversion (the caller's trap logs it). The click checked the
// boxes already: this meets only a box edited since.
bool Channels::checkPrjvals(std::array<std::int16_t, 11>& values, std::int16_t job) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (const char* refusal = refusalText(checkPrjval(static_cast<int>(i), values[i]))) {
            removeOwnJob(job);
            showPrjvalRefusal(e_.dialogs(), refusal);
            return false;
        }
    }
    return true;
}

// The same 22 bytes on both links; a refused value takes the row's own job
// off the stack.
bool Channels::SetPrjval(link::Job& j) {
    bool complete = false;
    common::guarded(log_, j.out.serial() ? "SetPrjval(Form1)" : "StorPrj(Form1)", [&] {
        std::array<std::int16_t, 11> values{};
        if (!checkPrjvals(values, j.row.job)) return;
        common::Bytes block(22, 0);
        for (std::size_t i = 0; i < values.size(); ++i)
            common::put16le(block, 2 * i, static_cast<std::uint16_t>(values[i]));
        j.out.assign(block);
        complete = true;
    });
    return complete;
}

void registerEngineering(link::Engine& e, Channels& c) {
    using common::ByteView;
    using link::replyRow;
    using rows::decoded;
    using rows::text;
    constexpr auto Leave = link::PumpEffect::Leave;
    constexpr auto Resume = link::PumpEffect::Resume;
    constexpr auto InOrder = link::ReplyOrder::TextDecodePump;

    e.add(link::Operation{
        .serial = link::serialRow(JOB_READ_PRJVAL, "JOB_READ_PRJVAL", text("读工程校准值"), 18, 7, 29, {}, 0),
        .net = rows::netRead(NET_JOB_READ_PRJVAL, "JOB_READ_PRJVAL", text("读工程校准值"), 4, 0),
        .build = {},
        .serialReply = decoded("读工程校准值成功", Leave, InOrder, [&c](ByteView p) { c.decodePrjval(p); }),
        .netReply = decoded("读工程校准值成功", Leave, InOrder, [&c](ByteView p) { c.DistriPrj(p); }),
        .decode = {},
    });
    {
        link::Operation op{
            .serial = link::serialRow(JOB_WRITE_PRJVAL, "JOB_WRITE_PRJVAL", text("写工程校准值"), 17, 29, 29, {}, 1000),
            .net = rows::netWrite(NET_JOB_WRITE_PRJVAL, "JOB_WRITE_PRJVAL", text("写工程校准值"), 8, 1000),
            .build = [&c](link::Job& j) { return c.SetPrjval(j); },
            .serialReply = replyRow("置工程校准值成功", Resume),
            .netReply = replyRow("写工程校准值成功", Resume),
            .decode = {},
        };
        // A refused value took the job off the stack already.
        auto refused = [&c] { return c.takePrjvalJobRemoved(); };
        op.serial.keepWhile = refused;
        op.net.keepWhile = refused;
        e.add(std::move(op));
    }

    c.panel().cmdWriteprj.onClick = [&c] { c.cmdWriteprj_Click(); };
}

}  // namespace qmx::channels
