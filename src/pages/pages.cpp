#include "pages/pages.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "common/device_constants.h"
#include "link/row_makers.h"
#include "pages/jobs_port.h"

namespace qmx::pages {

using common::tryStep;
using link::Job;
using link::PumpEffect;
using link::Reply;
using link::ReplyOrder;
using link::ReplyRow;
using link::Send;
using link::netRow;
using link::replyRow;
using link::serialRow;

Pages::Pages(link::Engine& engine, PagesPanel& panel, PagesState& state, images::UpgradeStatePort& upgrade,
             mainwin::SysParamPort& sysParams, common::ErrorLog& log)
    : stored(engine, panel, upgrade, sysParams, log),
      profibus(engine, panel, log),
      slaves(engine, panel, state, log),
      e_(engine),
      f_(panel),
      st_(state) {}

void Pages::decodeZigbeeRecord(common::ByteView b) {
    st_.ZigbeeLogic = common::u8(b, 0);
    st_.ZigbeeNetType = common::u8(b, 1);
    st_.ZigbeeDevNo = static_cast<std::int32_t>((static_cast<std::uint32_t>(st_.ZigbeeDevNo) & 0xFFFF0000u) |
                                                common::u16le(b, 2));
    st_.ZigbeeChannels = common::i32le(b, 4);
    for (std::size_t i = 0; i < 8; ++i) st_.ZigbeeMac[i] = common::u8(b, 8 + i);
    for (std::size_t i = 0; i < 8; ++i) st_.ZigbeeExtPan[i] = common::u8(b, 16 + i);
    st_.ZigbeeEnable = common::u8(b, 24);
    st_.ZigbeeChainAddr = common::u8(b, 25);
    st_.ZigbeeReadIntv = common::i16le(b, 26);
    st_.ZigbeeWriteIntv = common::i16le(b, 28);
    st_.ZigbeeMaxWait = common::i16le(b, 30);
    st_.ZigbeeSelfTest = common::i16le(b, 32);
}

void Pages::decodeZigbeeTest(common::ByteView b) {
    auto& text = e_.panel().Text2;
    switch (common::u8(b, 0)) {
        case 0: text.setText("测试zigbee成功"); break;
        case 1: text.setText("测试zigbee失败:  设备未上线"); break;
        case 2: text.setText("测试zigbee失败:  设备不通信"); break;
        default: text.setText("测试zigbee失败:  未知错误"); break;
    }
}

void Pages::disableOpeners() {
    f_.btSlaveShow.setEnabled(false);
    f_.btShowZigBee.setEnabled(false);
    f_.btReadProfibus.setEnabled(false);
}

// A freshly shown device: the openers enabled, the stored-parameter
// buttons waiting for what the device allows, no group checked.
void Pages::controlsReset() {
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.btReadProfibus, &f_.btShowZigBee, &f_.btSlaveShow})
        w->setEnabled(true);
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.Cmd_SetDefault, &f_.Command_Store, &f_.Command_Resume})
        w->setEnabled(false);
    f_.Cmd_ResumeParam.setVisible(false);
    for (int i = 0; i < 8; ++i) f_.Check_SysParam[i].setValue(0);
}

// The link reset: the ZigBee window's controls disabled, the openers
// disabled; each step whatever the one before did.
void Pages::onLinkStopped() {
    tryStep([&] { windows.zigbee.DisableZigbeePage(); });
    tryStep([&] { f_.btSlaveShow.setEnabled(false); });
    tryStep([&] { f_.btShowZigBee.setEnabled(false); });
    tryStep([&] { f_.btReadProfibus.setEnabled(false); });
}

// ===================================================================
// Rows
// ===================================================================

namespace {

// A page's read or write on both links, under one job name: the serial
// frame of its command, with the length of the frame sent and of the reply
// awaited; the network request of its object and subindex; the status text
// each link shows while it waits, and the wait, the same on both.
struct PageOp {
    const char* name;
    struct Serial {
        std::int16_t job;
        const char* status;
        std::uint8_t command;
        std::int16_t sendLen;
        std::int16_t replyLen;
    } serial;
    struct Net {
        std::int16_t job;
        const char* status;
        std::int32_t object;
        std::int32_t subindex;
    } net;
    std::int32_t waitMs;
};

link::JobRow serialJob(const PageOp& o) {
    return serialRow(o.serial.job, o.name, o.serial.status, o.serial.command, o.serial.sendLen, o.serial.replyLen, {},
                     o.waitMs);
}

link::JobRow netJob(const PageOp& o, Send send) {
    return netRow(o.net.job, o.name, o.net.status, o.net.object, o.net.subindex, send, {}, o.waitMs);
}

link::Operation pageRead(const PageOp& o, ReplyRow serialReply, std::optional<ReplyRow> netReply) {
    link::Operation op;
    op.serial = serialJob(o);
    op.net = netJob(o, Send::Read);
    op.serialReply = std::move(serialReply);
    op.netReply = std::move(netReply);
    return op;
}

// The builder fills the payload on either link; the serial row sends a
// frame of its command (its length set by the builder), the network row a
// write with the builder's data.
link::Operation pageWrite(const PageOp& o, link::Builder build, const char* serialDone, const char* netDone) {
    link::Operation op;
    op.serial = serialJob(o);
    op.net = netJob(o, Send::Write);
    op.build = std::move(build);
    op.serialReply = replyRow(serialDone, PumpEffect::Resume);
    op.netReply = replyRow(netDone, PumpEffect::Resume);
    return op;
}

// A page read's reply on either link: its text, then the page's read
// callback, which traps its own failures, then the pump resumed.
ReplyRow readDone(const char* text, link::Decoder decode) {
    return replyRow(text, PumpEffect::Resume, ReplyOrder::TextDecodePump, std::move(decode));
}

}  // namespace

void registerPages(link::Engine& e, Pages& p, mainwin::SysInfoEvents& sysInfo) {
    sysInfo.controlsReset.subscribe([&p] { p.controlsReset(); });
    registerStoredParams(e, p.stored);
    registerProfibus(e, p.profibus);
    registerSlaveRows(e, p.slaves);

    constexpr auto Resume = PumpEffect::Resume;
    using common::OBJ_COMM_PARAM;
    using common::OBJ_CTRL_PARAM;
    using common::OBJ_RONGYU;
    using common::OBJ_SM_AREA;
    auto& w = p.windows;

    // ---- the ZigBee record and its test
    {
        // The same on both links: the pump resumed before the text, then
        // the record decoded and shown.
        ReplyRow read = replyRow("读取zigbee参数成功", Resume, ReplyOrder::PumpTextDecode,
                                 [&p](Reply& r) { p.decodeZigbeeRecord(r.payload()); });
        read.then = [&p](Reply&) { p.windows.zigbee.ShowZigbeeParam(); };
        e.add(pageRead({.name = "JOB_READ_ZIGBEE",
                        .serial = {.job = JOB_READ_ZIGBEE, .status = "正在读取zigbee配置参数", .command = 57,
                                   .sendLen = 7, .replyLen = 41},
                        .net = {.job = NET_JOB_READ_ZIGBEE, .status = "读取以太网zigbee参数", .object = OBJ_COMM_PARAM,
                                .subindex = 1},
                        .waitMs = 1000},
                       read, read));
    }
    // The record is 34 bytes in a frame of 41, 42 bytes on the network.
    e.add(pageWrite({.name = "JOB_WRITE_ZIGBEE",
                     .serial = {.job = JOB_WRITE_ZIGBEE, .status = "正在写入zigbee配置参数", .command = 64,
                                .sendLen = 41, .replyLen = 41},
                     .net = {.job = NET_JOB_WRITE_ZIGBEE, .status = "写入以太网zigbee参数", .object = OBJ_COMM_PARAM,
                             .subindex = 1},
                     .waitMs = 1000},
                    [&w](Job& j) { return w.zigbee.WriteZigbeeParam(j.out); }, "写入zigbee参数成功",
                    "写入zigbee参数成功"));
    // A serial request alone; the test result chooses the text itself.
    e.serialJobs().add(serialRow(JOB_TEST_ZIGBEE, "JOB_TEST_ZIGBEE", "正在进行zigbee通信测试", 65, 7, 9, {}, 12000));
    e.addSerialReply(65, replyRow(nullptr, Resume, ReplyOrder::DecodeTextPump,
                                  [&p](Reply& r) { p.decodeZigbeeTest(r.payload()); }));

    // ---- the control parameters
    {
        const auto onRead = [&w](Reply& r) { w.ctrl.OnReadCtrl(r.payload()); };
        e.add(pageRead({.name = "JOB_READ_CTRL",
                        .serial = {.job = JOB_READ_CTRL, .status = "正在读取控制参数", .command = 75, .sendLen = 7,
                                   .replyLen = 249},
                        .net = {.job = NET_JOB_READ_CTRL, .status = "正在读取控制参数", .object = OBJ_CTRL_PARAM,
                                .subindex = 0},
                        .waitMs = 10000},
                       readDone("读取控制参数成功", onRead), readDone("读取控制参数成功", onRead)));
    }
    e.add(pageWrite({.name = "JOB_WRITE_CTRL",
                     .serial = {.job = JOB_WRITE_CTRL, .status = "正在写入控制参数", .command = 76, .sendLen = 249,
                                .replyLen = 7},
                     .net = {.job = NET_JOB_WRITE_CTRL, .status = "正在写入控制参数", .object = OBJ_CTRL_PARAM,
                             .subindex = 0},
                     .waitMs = 10000},
                    [&w](Job& j) { return w.ctrl.WriteCtrl(j.out); }, "写入控制参数成功", "写入控制参数成功"));

    // ---- the SM area: the retained words of object 107, read at offset
    // 256 (common::readsKeyedByOffset: its reads are told apart by offset;
    // the week day of the clock is read from the same object at 0).
    {
        const auto onRead = [&w](Reply& r) { w.sm.OnReadSM(r.payload()); };
        link::Operation read = pageRead({.name = "JOB_READ_SM",
                                         .serial = {.job = JOB_READ_SM, .status = "正在读取SM区数据", .command = 73,
                                                    .sendLen = 7, .replyLen = 519},
                                         .net = {.job = NET_JOB_READ_SM, .status = "正在读取SM区信息",
                                                 .object = OBJ_SM_AREA, .subindex = 0},
                                         .waitMs = 10000},
                                        readDone("读取SM区数据成功", onRead), std::nullopt);
        read.net.offset = 256;
        e.add(std::move(read));
        e.addNetReadReplyAtOffset(OBJ_SM_AREA, 256, readDone(nullptr, onRead));
    }
    e.add(pageWrite({.name = "JOB_WRITE_SM",
                     .serial = {.job = JOB_WRITE_SM, .status = "正在写入SM区数据", .command = 74, .sendLen = 519,
                                .replyLen = 7},
                     .net = {.job = NET_JOB_WRITE_SM, .status = "正在写入SM区信息", .object = OBJ_SM_AREA,
                             .subindex = 257},
                     .waitMs = 10000},
                    [&w](Job& j) { return w.sm.WriteSM(j.out); }, "写入SM区数据成功", "写SM区信息成功"));

    // ---- the forwarding parameters; the serial frame of a write is as
    // long as its entries in use need.
    {
        const auto onRead = [&w](Reply& r) { w.resend.OnReadResend(r.payload()); };
        e.add(pageRead({.name = "JOB_READ_RESEND",
                        .serial = {.job = JOB_READ_RESEND, .status = "正在读取转发参数", .command = 68, .sendLen = 7,
                                   .replyLen = 495},
                        .net = {.job = NET_JOB_READ_RESEND, .status = "正在读取转发信息", .object = OBJ_COMM_PARAM,
                                .subindex = 4},
                        .waitMs = 10000},
                       readDone("读取转发参数成功", onRead), readDone("读取转发信息成功", onRead)));
    }
    e.add(pageWrite({.name = "JOB_WRITE_RESEND",
                     .serial = {.job = JOB_WRITE_RESEND, .status = "正在写入转发参数", .command = 69,
                                .sendLen = static_cast<std::int16_t>(common::kFrameOverhead), .replyLen = 7},
                     .net = {.job = NET_JOB_WRITE_RESEND, .status = "正在写入转发信息", .object = OBJ_COMM_PARAM,
                             .subindex = 6},
                     .waitMs = 10000},
                    [&w](Job& j) { return w.resend.WriteResend(j.out); }, "写入转发参数成功", "写入转发信息成功"));

    // ---- the redundancy parameters
    {
        const auto onRead = [&w](Reply& r) { w.rongyu.OnReadRongyu(r.payload()); };
        e.add(pageRead({.name = "JOB_READ_RONGYU",
                        .serial = {.job = JOB_READ_RONGYU, .status = "正在读取冗余信息", .command = 70, .sendLen = 7,
                                   .replyLen = 215},
                        .net = {.job = NET_JOB_READ_RONGYU, .status = "正在读取冗余信息", .object = OBJ_RONGYU,
                                .subindex = 0},
                        .waitMs = 10000},
                       readDone("读取冗余信息成功", onRead), readDone("读取冗余信息成功", onRead)));
    }
    e.add(pageWrite({.name = "JOB_WRITE_RONGYU",
                     .serial = {.job = JOB_WRITE_RONGYU, .status = "正在写入冗余信息", .command = 71, .sendLen = 215,
                                .replyLen = 7},
                     .net = {.job = NET_JOB_WRITE_RONGYU, .status = "正在写入冗余信息", .object = OBJ_RONGYU,
                             .subindex = 0},
                     .waitMs = 10000},
                    [&w](Job& j) { return w.rongyu.WriteRongyu(j.out); }, "写入冗余信息成功", "写入冗余信息成功"));

    // ---- the slave forwarding map
    {
        const auto onRead = [&w](Reply& r) { w.resendSlave.OnReadSlave(r.payload()); };
        e.add(pageRead({.name = "JOB_READ_RESEND_SLAVE",
                        .serial = {.job = JOB_READ_RESEND_SLAVE, .status = "正在读取从设备转发信息", .command = 66,
                                   .sendLen = 7, .replyLen = 71},
                        .net = {.job = NET_JOB_READ_RESEND_SLAVE, .status = "正在读取从设备转发信息",
                                .object = OBJ_COMM_PARAM, .subindex = 3},
                        .waitMs = 3000},
                       readDone("读取从设备转发参数成功", onRead), readDone("读取从设备转发信息成功", onRead)));
    }
    e.add(pageWrite({.name = "JOB_WRITE_RESEND_SLAVE",
                     .serial = {.job = JOB_WRITE_RESEND_SLAVE, .status = "正在写入从设备转发信息", .command = 67,
                                .sendLen = 71, .replyLen = 7},
                     .net = {.job = NET_JOB_WRITE_RESEND_SLAVE, .status = "正在写入从设备转发信息",
                             .object = OBJ_COMM_PARAM, .subindex = 5},
                     .waitMs = 3000},
                    [&w](Job& j) { return w.resendSlave.WriteSlave(j.out); }, "写从设备转发参数成功",
                    "写入从设备转发信息成功"));

    // ---- events
    // The ZigBee window's test button is a serial-only request: hidden
    // first of all for the network option, shown after the RAM test button
    // for the serial one.
    e.events.linkChoosing.subscribe(
        [&p](int index) {
            if (index == 1) p.windows.zigbee.ShowZigbeeTest(false);
        },
        1);
    e.events.linkChosen.subscribe(
        [&p](int index) {
            if (index == 0) p.windows.zigbee.ShowZigbeeTest(true);
        },
        2);
    e.events.linkStopped.subscribe([&p](link::LinkKind) { p.onLinkStopped(); });
    e.events.deviceChoosing.subscribe([&p](const link::DeviceRecord&, const std::string&) { p.disableOpeners(); });
    e.events.deviceSilent.subscribe([&p](link::DeviceSilence s) {
        if (s == link::DeviceSilence::Chosen) p.disableOpeners();
    });
    e.events.deviceListEmpty.subscribe([&p] { p.disableOpeners(); });
}

}  // namespace qmx::pages
