// The analog inputs' sensor types and enable flags: the set operation and
// its write on both links, the two mode options, the display of a group's
// zero and full values when a list changes, and the enable buttons.
#include "channels/channel_rows.h"
#include "channels/channels.h"
#include "channels/jobs_port.h"
#include "link/row_makers.h"
#include "platform/failure.h"

namespace qmx::channels {

// A code the list has no item for shows no selection; the code itself is
// kept, so the next write sends it back unchanged.
void showSensorCode(ui::ComboBox& list, std::uint8_t code) {
    list.setListIndex(code < list.listCount() ? code : -1);
}

void showChannelEnable(ui::CommandButton& b, bool on) {
    b.setCaption(on ? "Enabled" : "Disabled");
    b.setBackColor(on ? ui::colors::Green : ui::colors::ButtonFace);
    b.setFontBold(false);
}

void Channels::Command3_Click() {
    common::guarded(log_, "Command3_Click(Form1)", [&] {
        auto& codes = sys_.SensorCode;
        const bool single = f_.opSingle.value();
        if (f_.opUnion.value() || single) {
            if (!single) {
                const int picked = f_.ChnlSensor[0].listIndex();
                if (picked >= 0) codes.fill(static_cast<std::uint8_t>(picked));
            } else {
                for (int i = 0; i < 11; ++i) {
                    const int picked = f_.ChnlSensor[i].listIndex();
                    if (picked >= 0) codes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(picked);
                }
            }
            e_.push(link::JobPair{JOB_WRITE_SENSOR_TYPE, NET_JOB_WRITE_SENSOR_TYPE});
        }
        if (!f_.opSingle.setFocus()) throw Failure(failtext::kInvalidCall);
    });
}

void Channels::opSingle_Click() {
    common::guarded(log_, "opSingle_Click(Form1)", [&] {
        if (!f_.opSingle.value()) return;
        f_.opUnion.setValue(false);
        for (int i = 0; i < 11; ++i) f_.ChnlSensor[i].setEnabled(true);
    });
}

void Channels::opUnion_Click() {
    common::guarded(log_, "opUnion_Click(Form1)", [&] {
        if (!f_.opUnion.value()) return;
        f_.opSingle.setValue(false);
        f_.ChnlSensor[0].setEnabled(true);
        for (int i = 1; i < 11; ++i) f_.ChnlSensor[i].setEnabled(false);
    });
}

void Channels::ChnlSensor_Click(int index) {
    common::guarded(log_, "ChnlSensor_Click(Form1)", [&] {
        if (index < 0 || index > 7) return;
        const auto i = static_cast<std::size_t>(index);
        const int picked = f_.ChnlSensor[index].listIndex();
        if (picked < 0) return;
        const auto code = static_cast<std::uint8_t>(picked);
        std::int32_t zero = 0, full = 0;
        if (isVoltageGroup(code)) {
            zero = st_.VZero[i];
            full = st_.VFull[i];
        } else if (isCurrentGroup(code)) {
            zero = st_.IZero[i];
            full = st_.IFull[i];
        } else {
            return;
        }
        f_.ChnlDis[index + 11].setText(std::to_string(zero));
        f_.ChnlDis[index + 22].setText(std::to_string(full));
    });
}

// The press asks for the enable toggled; a flag holding any other value
// is asked for as it is. The write that carries it keeps it and shows it
// once it is queued: a refused write leaves the button and the flag as
// they were, and the next write does not send a toggle the engineer was
// told had not been written.
void Channels::cmdChnlEnable_Click(int index) {
    common::guarded(log_, "cmdChnlEnable_Click(Form1)", [&] {
        const std::uint8_t flag = sys_.ChnlEnable.at(static_cast<std::size_t>(index));
        enableToggled_.raise(index, flag == 1 ? 0 : flag == 0 ? 1 : flag);
    });
}

void Channels::showEnable(int i) {
    showChannelEnable(f_.cmdChnlEnable[i], sys_.ChnlEnable.at(static_cast<std::size_t>(i)) == 1);
}

// The eleven codes on both links; only the serial write has a trap.
bool Channels::SetSensorType(link::Job& j) {
    return common::guarded(log_, "SetSensorType(Form1)", [&] { j.out.assign(sys_.SensorCode); });
}

bool Channels::StoreSensortype(link::Job& j) {
    j.out.assign(sys_.SensorCode);
    return true;
}

// The serial echo: the codes the device now has, channel by channel, as far
// as the reply holds them.
void Channels::decodeSensorEcho(common::ByteView fr) {
    for (std::size_t i = 0; i < 11; ++i) {
        const std::uint8_t code = common::u8(fr, i);
        sys_.SensorCode[i] = code;
        showSensorCode(f_.ChnlSensor[static_cast<int>(i)], code);
    }
}

void registerSensors(link::Engine& e, Channels& c) {
    using link::Reply;
    using rows::text;
    constexpr auto Resume = link::PumpEffect::Resume;
    const link::StatusText writing = text("正在写入传感器类型，请等待");
    // New sensor types change the system information, which the network's
    // acknowledgement does not carry: the owner of the system information
    // reads it back when it may (SysWritePort::sensorTypesAcknowledged).
    link::ReplyRow netReply = link::replyRow("写传感器类型成功", Resume);
    netReply.then = [&c](Reply&) { c.sensorTypesAcknowledged().raise(); };
    e.add(link::Operation{
        .serial = link::serialRow(JOB_WRITE_SENSOR_TYPE, "JOB_WRITE_SENSOR_TYPE", writing, 5, 18, 18,
                                  [&c](link::Job& j) { return c.SetSensorType(j); }, 5000),
        .net = rows::netWrite(NET_JOB_WRITE_SENSOR_TYPE, "JOB_WRITE_SENSOR_TYPE", writing, 5, 5000,
                              [&c](link::Job& j) { return c.StoreSensortype(j); }),
        .build = {},
        .serialReply = rows::decoded("设置传感器类型成功", Resume, link::ReplyOrder::DecodeTextPump,
                                     [&c](common::ByteView p) { c.decodeSensorEcho(p); }),
        .netReply = std::move(netReply),
        .decode = {},
    });

    auto& f = c.panel();
    f.Command3.onClick = [&c] { c.Command3_Click(); };
    f.opSingle.onClick = [&c] { c.opSingle_Click(); };
    f.opUnion.onClick = [&c] { c.opUnion_Click(); };
    f.ChnlSensor.wire(&ui::ComboBox::onClick, [&c](int i) { c.ChnlSensor_Click(i); });
    f.cmdChnlEnable.wire(&ui::CommandButton::onClick, [&c](int i) { c.cmdChnlEnable_Click(i); });
}

}  // namespace qmx::channels
