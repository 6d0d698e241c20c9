// The alarm limits and alarm lamps of AI channels 0 to 7. The limit boxes
// are the only store of the limits: the write reads them as they stand and
// the read-back fills them again.
#include <array>
#include <cstdint>
#include <string>

#include "channels/channel_rows.h"
#include "channels/channels.h"
#include "channels/jobs_port.h"
#include "common/bytes.h"
#include "common/numconv.h"
#include "common/refused_box.h"

namespace qmx::channels {

// The limit boxes in the order of the block (upper then lower limit,
// channel by channel): each a whole number as it stands, an empty box 0.
// A text that is no whole number ("1OO", "7abc", "2.7"), or a value beyond
// the 16 bits the device keeps a limit in, is refused, named by its column
// and channel: it would reach the device as another value.
std::array<std::int16_t, 16> Channels::alarmLimits() {
    std::array<std::int16_t, 16> limits{};
    for (int i = 0; i < 8; ++i)
        for (const bool upper : {true, false}) {
            ui::TextBox& box = upper ? f_.txt_AIUp[i] : f_.txt_AIDown[i];
            const std::string field = std::string(upper ? "上限报警" : "下限报警") + " 通道" + std::to_string(i);
            limits[static_cast<std::size_t>(2 * i + (upper ? 0 : 1))] =
                common::fieldIntegerOrZero<std::int16_t>(box, field);
        }
    return limits;
}

void Channels::cmdFreshAI_Click() {
    common::guarded(log_, "cmdFreshAI_Click(Form1)", [&] { e_.push(JOB_READ_AI_WARNING); });
}

void Channels::cmd_ReadAIWarning_Click() {
    common::guarded(log_, "cmd_ReadAIWarning_Click(Form1)", [&] { cmdFreshAI_Click(); });
}

// With a link chosen the boxes are converted first, as the write will
// convert them: a box that does not convert is refused, and neither the
// write nor its read-back goes on the stack, so the edits stay in the
// boxes. Otherwise the read-back is pushed first, so that it runs after
// the write.
void Channels::cmd_WriteAIWarning_Click() {
    common::guarded(log_, "cmd_WriteAIWarning_Click(Form1)", [&] {
        const bool linked = e_.serialChosen() || e_.networkChosen();
        if (linked && !common::boxesConvert(log_, "WriteAIWarning(Form1)", e_.dialogs(),
                                            [&] { alarmLimits(); }))
            return;
        cmd_ReadAIWarning_Click();
        e_.push(JOB_WRITE_AI_WARNING);
    });
}

// Every limit is converted before anything is packed: one box out of
// range sends nothing at all.
bool Channels::WriteAIWarning(link::Job& j) {
    return common::guarded(log_, "WriteAIWarning(Form1)", [&] {
        const auto limits = alarmLimits();
        common::Bytes block(32, 0);
        for (std::size_t k = 0; k < limits.size(); ++k)
            common::put16le(block, 2 * k, static_cast<std::uint16_t>(limits[k]));
        j.out.assign(block);
    });
}

// Lamp, upper and lower limit of each channel in turn: a short reply sets
// the channels it holds whole and stops at the first field it lacks.
void Channels::DistributeAIWarning(common::ByteView b) {
    common::guarded(log_, "DistributeAIWarning(Form1)", [&] {
        const std::uint8_t flags = common::u8(b, 0);
        for (std::size_t i = 0; i < 8; ++i) {
            const int k = static_cast<int>(i);
            f_.sapAI[k].setBackColor((flags >> i) & 1 ? ui::colors::Red : ui::colors::White);
            f_.txt_AIUp[k].setText(std::to_string(common::i16le(b, 1 + 4 * i)));
            f_.txt_AIDown[k].setText(std::to_string(common::i16le(b, 3 + 4 * i)));
        }
    });
}

void registerAlarms(link::Engine& e, Channels& c) {
    using link::Reply;
    using link::ReplyOrder;
    using link::replyRow;
    using rows::text;
    constexpr auto Resume = link::PumpEffect::Resume;

    // Jobs 50 and 51: their network pushers set no offset either.
    e.add(link::Operation{
        .serial = link::serialRow(JOB_READ_AI_WARNING, "JOB_READ_AI_WARNING", text("正在刷新AI报警灯状态"), 50, 7, 40, {},
                                  3000),
        .net = rows::netRead(NET_JOB_READ_AI_WARNING, "JOB_READ_AI_WARNING", text("正在刷新AI报警灯状态"), 20, 3000),
        .build = {},
        .serialReply = replyRow("读取AI通道报警灯成功", Resume, ReplyOrder::PumpTextDecode),
        .netReply = replyRow("读AI上下限报警状态成功", Resume, ReplyOrder::TextDecodePump),
        .decode = [&c](Reply& r) { c.DistributeAIWarning(r.payload()); },
    });
    e.add(link::Operation{
        .serial = link::serialRow(JOB_WRITE_AI_WARNING, "JOB_WRITE_AI_WARNING", text("正在写AI报警上下限值"), 51, 39, 39, {},
                                  3000),
        .net = rows::netWrite(NET_JOB_WRITE_AI_WARNING, "JOB_WRITE_AI_WARNING", text("正在写AI上下限报警值"), 26, 3000),
        .build = [&c](link::Job& j) { return c.WriteAIWarning(j); },
        .serialReply = replyRow("写入AI通道报警值成功", Resume),
        .netReply = replyRow("写AI报警值成功", Resume),
        .decode = {},
    });

    auto& f = c.panel();
    f.cmdFreshAI.onClick = [&c] { c.cmdFreshAI_Click(); };
    f.cmd_ReadAIWarning.onClick = [&c] { c.cmd_ReadAIWarning_Click(); };
    f.cmd_WriteAIWarning.onClick = [&c] { c.cmd_WriteAIWarning_Click(); };
}

}  // namespace qmx::channels
