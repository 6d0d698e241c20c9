// Internal, self and cold-junction calibration of the analog inputs, and
// the buttons of the alarm limits, engineering values and calibration.
#include <string>

#include "channels/channels.h"
#include "channels/channels_jobs.h"
#include "common/bytes.h"
#include "common/numconv.h"
#include "mainwin/sysinfo_jobs.h"
#include "platform/dialogs.h"

namespace qmx::channels {

namespace {

constexpr const char* kBadTemperatureText = "通道温度值存在问题，请检查";
// The device takes the cold-junction value over its serial line only.
constexpr const char* kColdCalSerialOnlyText = "冷端校准值只能通过串口写入";

}  // namespace

void Channels::wireCalibration() {
    f_.cmdFreshAI.onClick = [this] { cmdFreshAI_Click(); };
    f_.cmd_ReadAIWarning.onClick = [this] { cmd_ReadAIWarning_Click(); };
    f_.cmd_WriteAIWarning.onClick = [this] { cmd_WriteAIWarning_Click(); };
    f_.cmdWriteprj.onClick = [this] { cmdWriteprj_Click(); };
    f_.Cmd_LeiCheck.onClick = [this] { Cmd_LeiCheck_Click(); };
    f_.Cmd_Wtite_Temprature.onClick = [this] { Cmd_Wtite_Temprature_Click(); };
}

// ===================================================================
// Internal calibration values
// ===================================================================

void Channels::Cmd_LeiCheck_Click() {
    common::guarded(log_, "Cmd_LeiCheck_Click(Form1)", [&] {
        if (e_.serialChosen()) e_.push(JOB_WRITE_LEI_CHECK);
        else if (e_.networkChosen()) e_.push(NET_JOB_WRITE_LEI_CHECK);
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
            const auto t = common::textToInteger<std::int16_t>(f_.ChnlDis[i].text());
            if (t > 6000 || t < 0) {
                e_.message(kBadTemperatureText);
                return;
            }
            sum = static_cast<std::int16_t>(sum + (3000 - t));
        }
        const auto correction = common::toInteger<std::int32_t>(sum / 8.0);
        const auto comp = common::textToInteger<std::int32_t>(sys_.txtTempComp.text());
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
    if (e_.networkChosen()) e_.push(mainwin::NET_JOB_READ_SYSINFO);
    e_.push(JOB_WRITE_SELF_GAIN, mode);
    st_.SelfCalMode = mode;
}

void Channels::CmdGainE_Click() {
    common::guarded(log_, "CmdGainE_Click(Form1)", [&] { selfCalibration(0, "确定要执行自增益校准？"); });
}

void Channels::CmdGainD_Click() {
    common::guarded(log_, "CmdGainD_Click(Form1)", [&] { selfCalibration(1, "确定要执行自偏移校准？"); });
}

void Channels::ExecuteSelfGain(std::uint8_t mode) {
    common::guarded(log_, "ExecuteSelfGain(Form1)", [&] {
        e_.prepareFrame(11, 8, 14);
        common::put8(e_.state().Serial.Frame, 3, mode);
        e_.SendCommand();
    });
}

bool Channels::StoreSelfGain(std::uint8_t mode) {
    return common::guarded(log_, "StoreSelfGain(Form1)", [&] { e_.state().NetSendBuf.assign(1, mode); });
}

void Channels::ExecuteSelfOffect() {
    common::guarded(log_, "ExecuteSelfOffect(Form1)", [&] {
        e_.prepareFrame(10, 8, 14);
        common::put8(e_.state().Serial.Frame, 3, st_.SelfOffsetByte);
        e_.SendCommand();
    });
}

void Channels::StoreSelfoffset() {
    common::guarded(log_, "StoreSelfoffset(Form1)", [&] { e_.state().NetSendBuf.assign(1, st_.SelfOffsetByte); });
}

}  // namespace qmx::channels
