// Internal, self and cold-junction calibration of the analog inputs, and
// the buttons of the alarm limits, engineering values and calibration.
#include <string>

#include "channels/channel_rows.h"
#include "channels/channels.h"
#include "channels/jobs_port.h"
#include "common/bytes.h"
#include "common/numconv.h"
#include "mainwin/jobs_port.h"
#include "platform/dialogs.h"

namespace qmx::channels {

namespace {

constexpr const char* kBadTemperatureText = "通道温度值存在问题，请检查";
// The device takes the cold-junction value over its serial line only.
constexpr const char* kColdCalSerialOnlyText = "冷端校准值只能通过串口写入";

}  // namespace

// ===================================================================
// Internal calibration values
// ===================================================================

void Channels::Cmd_LeiCheck_Click() {
    common::guarded(log_, "Cmd_LeiCheck_Click(Form1)", [&] {
        e_.push(link::JobPair{JOB_WRITE_LEI_CHECK, NET_JOB_WRITE_LEI_CHECK});
    });
}

// ===================================================================
// Cold-junction calibration
// ===================================================================

// The correction is the mean distance of the live temperatures of channels
// 0 to 7 from 3000, added to the device's cold-junction value. Everything is
// computed before ColdCalValue changes, so a failure leaves it as it was.
void Channels::Cmd_Wtite_Temprature_Click() {
    common::guarded(log_, "Cmd_Wtite_Temprature_Click(Form1)", [&] {
        std::int16_t sum = 0;
        for (int i = 0; i < 8; ++i) {
            const auto t = common::wholeInteger<std::int16_t>(f_.ChnlDis[i].text());
            if (t > 6000 || t < 0) {
                e_.message(kBadTemperatureText);
                return;
            }
            sum = static_cast<std::int16_t>(sum + (3000 - t));
        }
        const auto correction = common::toInteger<std::int32_t>(sum / 8.0);
        const auto comp = common::wholeInteger<std::int32_t>(ports_.deviceBoxes.coldJunctionText());
        st_.ColdCalValue =
            common::toInteger<std::int16_t>(static_cast<double>(comp) + static_cast<double>(correction));
        if (e_.serialChosen()) {
            e_.push(mainwin::JOB_READ_SYSINFO);
            e_.push(JOB_WRITE_COLD_CAL);
        } else if (e_.networkChosen()) {
            e_.panel().Text2.setText(kColdCalSerialOnlyText);
        }
    });
}

// ===================================================================
// Self-gain and self-offset calibration
// ===================================================================

// The mode travels as the job's argument, so whatever runs before the job
// is dispatched, the request carries the mode confirmed here.
void Channels::selfCalibration(std::uint8_t mode, const char* question) {
    const platform::Answer a = e_.dialogs().message(
        {question, common::kAppTitle, platform::MessageButtons::OkCancel, platform::MessageIcon::None});
    if (a != platform::Answer::Ok) return;
    // The network reads the system information back after the calibration.
    e_.push(link::JobPair{link::kNoJob, mainwin::NET_JOB_READ_SYSINFO});
    e_.push(JOB_WRITE_SELF_GAIN, mode);
    st_.SelfCalMode = mode;
}

void Channels::CmdGainE_Click() {
    common::guarded(log_, "CmdGainE_Click(Form1)", [&] { selfCalibration(0, "确定要执行自增益校准？"); });
}

void Channels::CmdGainD_Click() {
    common::guarded(log_, "CmdGainD_Click(Form1)", [&] { selfCalibration(1, "确定要执行自偏移校准？"); });
}

bool Channels::ExecuteSelfGain(link::Job& j) {
    const auto mode = static_cast<std::uint8_t>(j.arg);
    return common::guarded(log_, j.out.serial() ? "ExecuteSelfGain(Form1)" : "StoreSelfGain(Form1)",
                           [&] { j.out.assign({&mode, 1}); });
}

bool Channels::ExecuteSelfOffect(link::Job& j) {
    return common::guarded(log_, "ExecuteSelfOffect(Form1)", [&] {
        j.out.setCommand(10, 8, 14);
        common::put8(j.out.bytes(), 0, st_.SelfOffsetByte);
    });
}

bool Channels::StoreSelfoffset(link::Job& j) {
    return common::guarded(log_, "StoreSelfoffset(Form1)", [&] { j.out.assign({&st_.SelfOffsetByte, 1}); });
}

// ===================================================================
// Rows
// ===================================================================

void registerCalibration(link::Engine& e, Channels& c) {
    using link::Job;
    using link::Reply;
    using link::ReplyOrder;
    using link::replyRow;
    using rows::text;
    constexpr auto Resume = link::PumpEffect::Resume;

    // The self-gain calibration takes the device long: the receive
    // watchdog waits longer for it.
    e.setSerialSendWatchdog(11, 5000);
    e.setNetWriteWatchdog(11, 10000);

    {
        // The request goes out before the status text; the mode is the
        // entry's argument. The calibration writes bring the watchdog back
        // to its normal time on the serial link.
        link::Operation op{
            .serial = link::serialRow(JOB_WRITE_SELF_GAIN, "JOB_WRITE_SELF_GAIN", text("正在写入自增益校准值，请等待"), 11,
                                      8, 14, {}, 20000),
            .net = rows::netWrite(NET_JOB_WRITE_SELF_GAIN, "JOB_WRITE_SELF_GAIN",
                                  text("正在写入自增益校准值，请等待"), 11, 20000),
            .build = [&c](Job& j) { return c.ExecuteSelfGain(j); },
            .serialReply = replyRow("执行自增益校准成功", Resume, ReplyOrder::TextPumpDecode,
                                    [&e](Reply&) { e.panel().timMscon.setInterval(5000); }),
            .netReply = replyRow("写自增益校准成功", Resume),
            .decode = {},
        };
        op.serial.statusLast = true;
        op.net.statusLast = true;
        e.add(std::move(op));
    }
    // The device takes the cold-junction value over its serial line only.
    e.serialJobs().add(link::serialRow(JOB_WRITE_COLD_CAL, "JOB_WRITE_COLD_CAL", text("正在写入冷端校准值"), 60, 9, 9,
                                       [&c](Job& j) { return c.buildColdCalWrite(j); }, 1000));
    e.addSerialReply(60, replyRow("写入冷端校准成功", Resume));
    e.add(link::Operation{
        .serial = link::serialRow(JOB_WRITE_LEI_CHECK, "JOB_WRITE_LEI_CHECK", text("正在写入内部AI工程校准值"), 61, 23, 7,
                                  {}, 1000),
        .net = rows::netWrite(NET_JOB_WRITE_LEI_CHECK, "JOB_WRITE_LEI_CHECK", text("正在写入内部AI参数校准值"), 27,
                              1000),
        .build = [&c](Job& j) { return c.buildLeiCheckWrite(j); },
        .serialReply = replyRow("写入内部工程校准值成功", Resume),
        .netReply = replyRow("写内部AI校准值成功", Resume),
        .decode = {},
    });
    e.add(link::Operation{
        .serial = link::serialRow(JOB_READ_LEI_CHECK, "JOB_READ_LEI_CHECK", text("正在读取内部AI工程校准值"), 62, 7, 23,
                                  {}, 1000),
        .net = rows::netRead(NET_JOB_READ_LEI_CHECK, "JOB_READ_LEI_CHECK", text("正在读取内部AI参数校准值"), 21, 1000),
        .build = {},
        .serialReply = rows::decoded("读取内部工程校准值成功", Resume, ReplyOrder::TextDecodePump,
                                     [&c](common::ByteView p) { c.decodeLeiCheck(p); }),
        .netReply = rows::decoded("读内部AI校准值成功", Resume, ReplyOrder::TextDecodePump,
                                  [&c](common::ByteView p) { c.decodeNetLeiCheck(p); }),
        .decode = {},
    });

    auto& f = c.panel();
    f.Cmd_LeiCheck.onClick = [&c] { c.Cmd_LeiCheck_Click(); };
    f.Cmd_Wtite_Temprature.onClick = [&c] { c.Cmd_Wtite_Temprature_Click(); };
}

}  // namespace qmx::channels
