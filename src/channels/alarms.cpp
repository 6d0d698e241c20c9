// The alarm limits and alarm lamps of AI channels 0 to 7. The limit boxes
// are the only store of the limits: the write reads them as they stand and
// the read-back fills them again.
#include <array>
#include <string>

#include "channels/channel_rows.h"
#include "channels/channels.h"
#include "channels/jobs_port.h"
#include "common/bytes.h"
#include "common/numconv.h"

namespace qmx::channels {

namespace {

// A limit box read leniently: the number it starts with (0 when there is
// none), rounded half to even; beyond 16 bits the conversion fails.
std::int16_t alarmLimit(const ui::TextBox& box) {
    return common::toInteger<std::int16_t>(common::leadingNumber(box.text()));
}

}  // namespace

void Channels::cmdFreshAI_Click() {
    common::guarded(log_, "cmdFreshAI_Click(Form1)", [&] { e_.push(JOB_READ_AI_WARNING); });
}

void Channels::cmd_ReadAIWarning_Click() {
    common::guarded(log_, "cmd_ReadAIWarning_Click(Form1)", [&] { cmdFreshAI_Click(); });
}

// The read-back is pushed first, so it runs after the write.
void Channels::cmd_WriteAIWarning_Click() {
    common::guarded(log_, "cmd_WriteAIWarning_Click(Form1)", [&] {
        cmd_ReadAIWarning_Click();
        e_.push(JOB_WRITE_AI_WARNING);
    });
}

void Channels::WriteAIWarning() {
    common::guarded(log_, "WriteAIWarning(Form1)", [&] {
        // Upper then lower limit of each channel, converted before anything
        // is packed: one box out of range sends nothing at all.
        std::array<std::int16_t, 16> limits{};
        for (int i = 0; i < 8; ++i) {
            limits[static_cast<std::size_t>(2 * i)] = alarmLimit(f_.txt_AIUp[i]);
            limits[static_cast<std::size_t>(2 * i + 1)] = alarmLimit(f_.txt_AIDown[i]);
        }
        if (e_.serialChosen()) {
            e_.prepareFrame(51, 39, 39);
            for (std::size_t k = 0; k < limits.size(); ++k)
                common::put16le(e_.state().Serial.Frame, 3 + 2 * k, static_cast<std::uint16_t>(limits[k]));
            e_.SendCommand();
        } else if (e_.networkChosen()) {
            auto& buf = e_.state().NetSendBuf;
            buf.assign(32, 0);
            for (std::size_t k = 0; k < limits.size(); ++k)
                common::put16le(buf, 2 * k, static_cast<std::uint16_t>(limits[k]));
            e_.WriteCmd();
        }
    });
}

// Lamp, upper and lower limit of each channel in turn: a short reply sets
// the channels it holds whole and stops at the first field it lacks.
void Channels::DistributeAIWarning() {
    common::guarded(log_, "DistributeAIWarning(Form1)", [&] {
        const bool serial = e_.serialChosen();
        const common::ByteView b = serial ? e_.replyBody() : common::ByteView(e_.state().NetRecvBuf);
        const std::size_t base = serial ? 3 : 12;
        const std::uint8_t flags = common::u8(b, base);
        for (std::size_t i = 0; i < 8; ++i) {
            const int k = static_cast<int>(i);
            f_.sapAI[k].setBackColor((flags >> i) & 1 ? ui::colors::Red : ui::colors::White);
            f_.txt_AIUp[k].setText(std::to_string(common::i16le(b, base + 1 + 4 * i)));
            f_.txt_AIDown[k].setText(std::to_string(common::i16le(b, base + 3 + 4 * i)));
        }
    });
}

void registerAlarms(link::Engine& e, Channels& c) {
    using link::Reply;
    using link::ReplyOrder;
    using link::replyRow;
    using rows::text;
    constexpr auto Resume = link::PumpEffect::Resume;
    constexpr auto U = common::OBJ_USER_BLOCK;

    e.serialJobs().add(link::serialRow(JOB_READ_AI_WARNING, "JOB_READ_AI_WARNING", text("正在刷新AI报警灯状态"), 50, 7,
                                       40, link::runs([&c] { c.ReadFreshAI(); }), 3000));
    e.serialJobs().add(link::serialRow(JOB_WRITE_AI_WARNING, "JOB_WRITE_AI_WARNING", text("正在写AI报警上下限值"), 51,
                                       39, 39, link::runs([&c] { c.WriteAIWarning(); }), 3000));
    e.addSerialReply(50, replyRow("读取AI通道报警灯成功", Resume, ReplyOrder::PumpTextDecode,
                                  [&c](Reply&) { c.DistributeAIWarning(); }));
    e.addSerialReply(51, replyRow("写入AI通道报警值成功", Resume));

    // Jobs 50 and 51: their pushers set no offset either.
    e.netJobs().add(rows::netRead(NET_JOB_READ_AI_WARNING, "JOB_READ_AI_WARNING", text("正在刷新AI报警灯状态"), 20, 3000));
    e.netJobs().add(link::netRow(NET_JOB_WRITE_AI_WARNING, "JOB_WRITE_AI_WARNING", text("正在写AI上下限报警值"), U, 26,
                                 link::Send::Builder, link::runs([&c] { c.WriteAIWarning(); }), 3000));
    e.addNetReadReply(U, 20, replyRow("读AI上下限报警状态成功", Resume, ReplyOrder::TextDecodePump,
                                      [&c](Reply&) { c.DistributeAIWarning(); }));
    e.addNetWriteReply(U, 26, replyRow("写AI报警值成功", Resume));

    auto& f = c.panel();
    f.cmdFreshAI.onClick = [&c] { c.cmdFreshAI_Click(); };
    f.cmd_ReadAIWarning.onClick = [&c] { c.cmd_ReadAIWarning_Click(); };
    f.cmd_WriteAIWarning.onClick = [&c] { c.cmd_WriteAIWarning_Click(); };
}

}  // namespace qmx::channels
