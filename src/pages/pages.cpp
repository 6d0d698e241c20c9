#include "pages/pages.h"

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
      st_(state),
      log_(log) {}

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

// A decoder under its own trap (tag "<procedure>(Form1)"): the reply row
// goes on, its pump effect included, whatever the page does.
template <class Fn>
link::Decoder guardedDecode(Pages& p, const char* tag, Fn fn) {
    return [&p, tag, fn](Reply& r) { common::guarded(p.log(), tag, [&] { fn(r.payload()); }); };
}

// A page's read or write on both links: the serial frame of `command` with
// its lengths, the network request of `object`/`sub`, one builder (writes)
// and a reply row on each link.
struct PageOp {
    std::int16_t serialJob;
    std::int16_t netJob;
    const char* name;
    const char* serialText;
    const char* netText;
    std::uint8_t command;
    std::int16_t sendLen;
    std::int16_t replyLen;
    std::int32_t object;
    std::int32_t sub;
    std::int32_t waitMs;
};

link::Operation pageRead(const PageOp& o, ReplyRow serialReply, std::optional<ReplyRow> netReply) {
    link::Operation op;
    op.serial = serialRow(o.serialJob, o.name, o.serialText, o.command, o.sendLen, o.replyLen, {}, o.waitMs);
    op.net = netRow(o.netJob, o.name, o.netText, o.object, o.sub, Send::Read, {}, o.waitMs);
    op.serialReply = std::move(serialReply);
    op.netReply = std::move(netReply);
    return op;
}

// The builder fills the payload on either link; the serial row sends a
// frame of its command (its length set by the builder), the network row a
// write with the builder's data.
link::Operation pageWrite(const PageOp& o, link::Builder build, const char* serialDone, const char* netDone) {
    link::Operation op;
    op.serial = serialRow(o.serialJob, o.name, o.serialText, o.command, o.sendLen, o.replyLen, {}, o.waitMs);
    op.net = netRow(o.netJob, o.name, o.netText, o.object, o.sub, Send::Write, {}, o.waitMs);
    op.build = std::move(build);
    op.serialReply = replyRow(serialDone, PumpEffect::Resume);
    op.netReply = replyRow(netDone, PumpEffect::Resume);
    return op;
}

}  // namespace

void registerPages(link::Engine& e, Pages& p) {
    registerStoredParams(e, p.stored);
    registerProfibus(e, p.profibus);
    registerSlaveRows(e, p.slaves);

    constexpr auto Resume = PumpEffect::Resume;
    constexpr auto TDP = ReplyOrder::TextDecodePump;
    using common::OBJ_COMM_PARAM;
    using common::OBJ_CTRL_PARAM;
    using common::OBJ_RONGYU;
    using common::OBJ_SM_AREA;
    auto& w = p.windows;

    // ---- the ZigBee record and its test
    {
        ReplyRow serial = replyRow("读取zigbee参数成功", Resume, ReplyOrder::PumpTextDecode,
                                   [&p](Reply& r) { p.decodeZigbeeRecord(r.payload()); });
        serial.then = [&p](Reply&) { p.windows.zigbee.ShowZigbeeParam(); };
        ReplyRow net = replyRow("读取zigbee参数成功", Resume, ReplyOrder::PumpTextDecode,
                                [&p](Reply& r) { p.decodeZigbeeRecord(r.payload()); });
        net.then = guardedDecode(p, "ShowZigbeeParam(Form1)", [&p](common::ByteView) { p.windows.zigbee.ShowZigbeeParam(); });
        e.add(pageRead({JOB_READ_ZIGBEE, NET_JOB_READ_ZIGBEE, "JOB_READ_ZIGBEE", "正在读取zigbee配置参数",
                        "读取以太网zigbee参数", 57, 7, 41, OBJ_COMM_PARAM, 1, 1000},
                       std::move(serial), std::move(net)));
    }
    // The record is 34 bytes in a frame of 41, 42 bytes on the network.
    e.add(pageWrite({JOB_WRITE_ZIGBEE, NET_JOB_WRITE_ZIGBEE, "JOB_WRITE_ZIGBEE", "正在写入zigbee配置参数",
                     "写入以太网zigbee参数", 64, 41, 41, OBJ_COMM_PARAM, 1, 1000},
                    [&w](Job& j) { return w.zigbee.WriteZigbeeParam(j.out); }, "写入zigbee参数成功",
                    "写入zigbee参数成功"));
    // A serial request alone; the test result chooses the text itself.
    e.serialJobs().add(serialRow(JOB_TEST_ZIGBEE, "JOB_TEST_ZIGBEE", "正在进行zigbee通信测试", 65, 7, 9, {}, 12000));
    e.addSerialReply(65, replyRow(nullptr, Resume, ReplyOrder::DecodeTextPump,
                                  [&p](Reply& r) { p.decodeZigbeeTest(r.payload()); }));

    // ---- the control parameters
    e.add(pageRead({JOB_READ_CTRL, NET_JOB_READ_CTRL, "JOB_READ_CTRL", "正在读取控制参数", "正在读取控制参数", 75, 7, 249,
                    OBJ_CTRL_PARAM, 0, 10000},
                   replyRow("读取控制参数成功", Resume, TDP, [&w](Reply& r) { w.ctrl.OnReadCtrl(r.payload()); }),
                   replyRow("读取控制参数成功", Resume, TDP,
                            guardedDecode(p, "OnReadCtrl(Form1)", [&w](common::ByteView b) { w.ctrl.OnReadCtrl(b); }))));
    e.add(pageWrite({JOB_WRITE_CTRL, NET_JOB_WRITE_CTRL, "JOB_WRITE_CTRL", "正在写入控制参数", "正在写入控制参数", 76,
                     249, 7, OBJ_CTRL_PARAM, 0, 10000},
                    [&w](Job& j) { return w.ctrl.WriteCtrl(j.out); }, "写入控制参数成功", "写入控制参数成功"));

    // ---- the SM area. Object 107 is a table of words: its reads are told
    // apart by their offset (the retained area at 256), and its writes
    // carry a header without the last reserved pair.
    {
        link::Operation read = pageRead({JOB_READ_SM, NET_JOB_READ_SM, "JOB_READ_SM", "正在读取SM区数据",
                                         "正在读取SM区信息", 73, 7, 519, OBJ_SM_AREA, 0, 10000},
                                        replyRow("读取SM区数据成功", Resume, TDP,
                                                 [&w](Reply& r) { w.sm.OnReadSM(r.payload()); }),
                                        std::nullopt);
        read.net.offset = 256;
        e.add(std::move(read));
        e.keyReadsByOffset(OBJ_SM_AREA, common::kWriteHeaderLenSm);
        e.addNetReadReplyAtOffset(OBJ_SM_AREA, 256, replyRow(nullptr, Resume, TDP,
                                                             guardedDecode(p, "OnReadSM(Form1)", [&w](common::ByteView b) {
                                                                 w.sm.OnReadSM(b);
                                                             })));
    }
    e.add(pageWrite({JOB_WRITE_SM, NET_JOB_WRITE_SM, "JOB_WRITE_SM", "正在写入SM区数据", "正在写入SM区信息", 74, 519, 7,
                     OBJ_SM_AREA, 257, 10000},
                    [&w](Job& j) { return w.sm.WriteSM(j.out); }, "写入SM区数据成功", "写SM区信息成功"));

    // ---- the forwarding parameters; the serial frame of a write is as
    // long as its entries in use need.
    e.add(pageRead({JOB_READ_RESEND, NET_JOB_READ_RESEND, "JOB_READ_RESEND", "正在读取转发参数", "正在读取转发信息", 68,
                    7, 495, OBJ_COMM_PARAM, 4, 10000},
                   replyRow("读取转发参数成功", Resume, TDP, [&w](Reply& r) { w.resend.OnReadResend(r.payload()); }),
                   replyRow("读取转发信息成功", Resume, TDP,
                            guardedDecode(p, "OnReadResend(Form1)",
                                          [&w](common::ByteView b) { w.resend.OnReadResend(b); }))));
    e.add(pageWrite({JOB_WRITE_RESEND, NET_JOB_WRITE_RESEND, "JOB_WRITE_RESEND", "正在写入转发参数", "正在写入转发信息",
                     69, static_cast<std::int16_t>(common::kFrameOverhead), 7, OBJ_COMM_PARAM, 6, 10000},
                    [&w](Job& j) { return w.resend.WriteResend(j.out); }, "写入转发参数成功", "写入转发信息成功"));

    // ---- the redundancy parameters
    e.add(pageRead({JOB_READ_RONGYU, NET_JOB_READ_RONGYU, "JOB_READ_RONGYU", "正在读取冗余信息", "正在读取冗余信息", 70,
                    7, 215, OBJ_RONGYU, 0, 10000},
                   replyRow("读取冗余信息成功", Resume, TDP, [&w](Reply& r) { w.rongyu.OnReadRongyu(r.payload()); }),
                   replyRow("读取冗余信息成功", Resume, TDP,
                            guardedDecode(p, "OnReadRongyu(Form1)",
                                          [&w](common::ByteView b) { w.rongyu.OnReadRongyu(b); }))));
    e.add(pageWrite({JOB_WRITE_RONGYU, NET_JOB_WRITE_RONGYU, "JOB_WRITE_RONGYU", "正在写入冗余信息", "正在写入冗余信息",
                     71, 215, 7, OBJ_RONGYU, 0, 10000},
                    [&w](Job& j) { return w.rongyu.WriteRongyu(j.out); }, "写入冗余信息成功", "写入冗余信息成功"));

    // ---- the slave forwarding map
    e.add(pageRead({JOB_READ_RESEND_SLAVE, NET_JOB_READ_RESEND_SLAVE, "JOB_READ_RESEND_SLAVE", "正在读取从设备转发信息",
                    "正在读取从设备转发信息", 66, 7, 71, OBJ_COMM_PARAM, 3, 3000},
                   replyRow("读取从设备转发参数成功", Resume, TDP,
                            [&w](Reply& r) { w.resendSlave.OnReadSlave(r.payload()); }),
                   replyRow("读取从设备转发信息成功", Resume, TDP,
                            guardedDecode(p, "OnReadSlave(Form1)",
                                          [&w](common::ByteView b) { w.resendSlave.OnReadSlave(b); }))));
    e.add(pageWrite({JOB_WRITE_RESEND_SLAVE, NET_JOB_WRITE_RESEND_SLAVE, "JOB_WRITE_RESEND_SLAVE",
                     "正在写入从设备转发信息", "正在写入从设备转发信息", 67, 71, 7, OBJ_COMM_PARAM, 5, 3000},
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
