#include "pages/pages.h"

#include <string>
#include <utility>

#include "common/device_constants.h"
#include "link/row_makers.h"
#include "pages/jobs_port.h"

namespace qmx::pages {

using common::tryStep;
using link::Job;
using link::JobRow;
using link::OffsetFrom;
using link::PumpEffect;
using link::Reply;
using link::ReplyOrder;
using link::ReplyRow;
using link::Send;
using link::StatusText;
using link::runs;
using link::netRow;
using link::replyRow;
using link::serialRow;

Pages::Pages(link::Engine& engine, PagesPanel& panel, PagesState& state, images::UpgradeStatePort& upgrade,
             mainwin::SysParamPort& sysParams, common::ErrorLog& log)
    : stored(engine, panel, state, upgrade, sysParams, log),
      profibus(engine, panel, log),
      slaves(engine, panel, state, log),
      e_(engine),
      f_(panel),
      st_(state),
      log_(log) {}

void Pages::decodeZigbeeRecord(common::ByteView b, std::size_t base) {
    st_.ZigbeeLogic = common::u8(b, base);
    st_.ZigbeeNetType = common::u8(b, base + 1);
    st_.ZigbeeDevNo = static_cast<std::int32_t>((static_cast<std::uint32_t>(st_.ZigbeeDevNo) & 0xFFFF0000u) |
                                                common::u16le(b, base + 2));
    st_.ZigbeeChannels = common::i32le(b, base + 4);
    for (std::size_t i = 0; i < 8; ++i) st_.ZigbeeMac[i] = common::u8(b, base + 8 + i);
    for (std::size_t i = 0; i < 8; ++i) st_.ZigbeeExtPan[i] = common::u8(b, base + 16 + i);
    st_.ZigbeeEnable = common::u8(b, base + 24);
    st_.ZigbeeChainAddr = common::u8(b, base + 25);
    st_.ZigbeeReadIntv = common::i16le(b, base + 26);
    st_.ZigbeeWriteIntv = common::i16le(b, base + 28);
    st_.ZigbeeMaxWait = common::i16le(b, base + 30);
    st_.ZigbeeSelfTest = common::i16le(b, base + 32);
}

void Pages::decodeZigbeeTest() {
    auto& text = e_.panel().Text2;
    switch (common::u8(e_.replyBody(), 3)) {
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
    return [&p, tag, fn](Reply&) { common::guarded(p.log(), tag, fn); };
}

}  // namespace

void registerPages(link::Engine& e, Pages& p) {
    registerStoredParams(e, p.stored);
    registerProfibus(e, p.profibus);
    registerSlaveRows(e, p.slaves);

    auto& sj = e.serialJobs();
    auto& nj = e.netJobs();
    constexpr auto Resume = PumpEffect::Resume;
    constexpr auto Builder = Send::Builder;
    constexpr auto Read = Send::Read;

    // ---- serial job rows
    sj.add(serialRow(JOB_READ_ZIGBEE, "JOB_READ_ZIGBEE", "正在读取zigbee配置参数", 57, 7, 41, {}, 1000));
    sj.add(serialRow(JOB_WRITE_ZIGBEE, "JOB_WRITE_ZIGBEE", "正在写入zigbee配置参数", 64, 41, 41,
                  runs([&p] { p.windows.zigbee.WriteZigbeeParam(); }), 1000));
    sj.add(serialRow(JOB_TEST_ZIGBEE, "JOB_TEST_ZIGBEE", "正在进行zigbee通信测试", 65, 7, 9, {}, 12000));
    sj.add(serialRow(JOB_READ_CTRL, "JOB_READ_CTRL", "正在读取控制参数", 75, 7, 249, {}, 10000));
    sj.add(serialRow(JOB_WRITE_CTRL, "JOB_WRITE_CTRL", "正在写入控制参数", 76, 249, 7, runs([&p] { p.windows.ctrl.WriteCtrl(); }), 10000));
    sj.add(serialRow(JOB_READ_SM, "JOB_READ_SM", "正在读取SM区数据", 73, 7, 519, {}, 10000));
    sj.add(serialRow(JOB_WRITE_SM, "JOB_WRITE_SM", "正在写入SM区数据", 74, 519, 7, runs([&p] { p.windows.sm.WriteSM(); }), 10000));
    sj.add(serialRow(JOB_READ_RESEND, "JOB_READ_RESEND", "正在读取转发参数", 68, 7, 495, {}, 10000));
    sj.add(serialRow(JOB_WRITE_RESEND, "JOB_WRITE_RESEND", "正在写入转发参数", 69, 0, 7, runs([&p] { p.windows.resend.WriteResend(); }), 10000));
    sj.add(serialRow(JOB_READ_RONGYU, "JOB_READ_RONGYU", "正在读取冗余信息", 70, 7, 215, {}, 10000));
    sj.add(serialRow(JOB_WRITE_RONGYU, "JOB_WRITE_RONGYU", "正在写入冗余信息", 71, 215, 7, runs([&p] { p.windows.rongyu.WriteRongyu(); }), 10000));
    sj.add(serialRow(JOB_READ_RESEND_SLAVE, "JOB_READ_RESEND_SLAVE", "正在读取从设备转发信息", 66, 7, 71, {}, 3000));
    sj.add(serialRow(JOB_WRITE_RESEND_SLAVE, "JOB_WRITE_RESEND_SLAVE", "正在写入从设备转发信息", 67, 71, 7,
                  runs([&p] { p.windows.resendSlave.WriteSlave(); }), 3000));

    // ---- serial reply rows
    {
        ReplyRow r = replyRow("读取zigbee参数成功", Resume, ReplyOrder::PumpTextDecode,
                           [&p](Reply&) { p.decodeZigbeeRecord(p.engine().replyBody(), 3); });
        r.then = [&p](Reply&) { p.windows.zigbee.ShowZigbeeParam(); };
        e.addSerialReply(57, std::move(r));
    }
    e.addSerialReply(64, replyRow("写入zigbee参数成功", Resume));
    // The test result chooses the text itself.
    e.addSerialReply(65, replyRow(nullptr, Resume, ReplyOrder::DecodeTextPump, [&p](Reply&) { p.decodeZigbeeTest(); }));
    e.addSerialReply(66, replyRow("读取从设备转发参数成功", Resume, ReplyOrder::TextDecodePump,
                               [&p](Reply&) { p.windows.resendSlave.OnReadSlave(); }));
    e.addSerialReply(67, replyRow("写从设备转发参数成功", Resume));
    e.addSerialReply(68, replyRow("读取转发参数成功", Resume, ReplyOrder::TextDecodePump, [&p](Reply&) { p.windows.resend.OnReadResend(); }));
    e.addSerialReply(69, replyRow("写入转发参数成功", Resume));
    e.addSerialReply(70, replyRow("读取冗余信息成功", Resume, ReplyOrder::TextDecodePump, [&p](Reply&) { p.windows.rongyu.OnReadRongyu(); }));
    e.addSerialReply(71, replyRow("写入冗余信息成功", Resume));
    e.addSerialReply(73, replyRow("读取SM区数据成功", Resume, ReplyOrder::TextDecodePump, [&p](Reply&) { p.windows.sm.OnReadSM(); }));
    e.addSerialReply(74, replyRow("写入SM区数据成功", Resume));
    e.addSerialReply(75, replyRow("读取控制参数成功", Resume, ReplyOrder::TextDecodePump, [&p](Reply&) { p.windows.ctrl.OnReadCtrl(); }));
    e.addSerialReply(76, replyRow("写入控制参数成功", Resume));

    // ---- network job rows
    nj.add(netRow(NET_JOB_READ_CTRL, "JOB_READ_CTRL", "正在读取控制参数", common::OBJ_CTRL_PARAM, 0, Read, {}, 10000));
    nj.add(netRow(NET_JOB_WRITE_CTRL, "JOB_WRITE_CTRL", "正在写入控制参数", common::OBJ_CTRL_PARAM, 0, Builder,
               runs([&p] { p.windows.ctrl.WriteCtrl(); }), 10000));
    {
        // The retained area is read at offset 256 of object 107.
        JobRow r = netRow(NET_JOB_READ_SM, "JOB_READ_SM", "正在读取SM区信息", common::OBJ_SM_AREA, 0, Read, {}, 10000);
        r.offset = 256;
        nj.add(std::move(r));
    }
    nj.add(netRow(NET_JOB_WRITE_SM, "JOB_WRITE_SM", "正在写入SM区信息", common::OBJ_SM_AREA, 257, Builder,
               runs([&p] { p.windows.sm.WriteSM(); }), 10000));
    nj.add(netRow(NET_JOB_READ_RESEND, "JOB_READ_RESEND", "正在读取转发信息", common::OBJ_COMM_PARAM, 4, Read, {}, 10000));
    nj.add(netRow(NET_JOB_WRITE_RESEND, "JOB_WRITE_RESEND", "正在写入转发信息", common::OBJ_COMM_PARAM, 6, Builder,
               runs([&p] { p.windows.resend.WriteResend(); }), 10000));
    nj.add(netRow(NET_JOB_READ_RONGYU, "JOB_READ_RONGYU", "正在读取冗余信息", common::OBJ_RONGYU, 0, Read, {}, 10000));
    nj.add(netRow(NET_JOB_WRITE_RONGYU, "JOB_WRITE_RONGYU", "正在写入冗余信息", common::OBJ_RONGYU, 0, Builder,
               runs([&p] { p.windows.rongyu.WriteRongyu(); }), 10000));
    nj.add(netRow(NET_JOB_READ_RESEND_SLAVE, "JOB_READ_RESEND_SLAVE", "正在读取从设备转发信息", common::OBJ_COMM_PARAM, 3,
               Read, {}, 3000));
    nj.add(netRow(NET_JOB_WRITE_RESEND_SLAVE, "JOB_WRITE_RESEND_SLAVE", "正在写入从设备转发信息", common::OBJ_COMM_PARAM,
               5, Builder, runs([&p] { p.windows.resendSlave.WriteSlave(); }), 3000));
    nj.add(netRow(NET_JOB_READ_ZIGBEE, "JOB_READ_ZIGBEE", "读取以太网zigbee参数", common::OBJ_COMM_PARAM, 1, Read, {},
               1000));
    nj.add(netRow(NET_JOB_WRITE_ZIGBEE, "JOB_WRITE_ZIGBEE", "写入以太网zigbee参数", common::OBJ_COMM_PARAM, 1, Builder,
               runs([&p] { p.windows.zigbee.WriteZigbeeParam(); }), 1000));

    // ---- network read replies
    e.addNetReadReply(common::OBJ_CTRL_PARAM, 0, replyRow("读取控制参数成功", Resume, ReplyOrder::TextDecodePump,
                                                       guardedDecode(p, "OnReadCtrl(Form1)", [&p] { p.windows.ctrl.OnReadCtrl(); })));
    {
        ReplyRow r = replyRow("读取zigbee参数成功", Resume, ReplyOrder::PumpTextDecode,
                           [&p](Reply&) { p.decodeZigbeeRecord(p.engine().state().NetRecvBuf, 12); });
        r.then = guardedDecode(p, "ShowZigbeeParam(Form1)", [&p] { p.windows.zigbee.ShowZigbeeParam(); });
        e.addNetReadReply(common::OBJ_COMM_PARAM, 1, std::move(r));
    }
    e.addNetReadReply(common::OBJ_COMM_PARAM, 3, replyRow("读取从设备转发信息成功", Resume, ReplyOrder::TextDecodePump,
                                                       guardedDecode(p, "OnReadSlave(Form1)", [&p] { p.windows.resendSlave.OnReadSlave(); })));
    e.addNetReadReply(common::OBJ_COMM_PARAM, 4, replyRow("读取转发信息成功", Resume, ReplyOrder::TextDecodePump,
                                                       guardedDecode(p, "OnReadResend(Form1)", [&p] { p.windows.resend.OnReadResend(); })));
    e.addNetReadReply(common::OBJ_RONGYU, 0, replyRow("读取冗余信息成功", Resume, ReplyOrder::TextDecodePump,
                                                   guardedDecode(p, "OnReadRongyu(Form1)", [&p] { p.windows.rongyu.OnReadRongyu(); })));
    // Object 107 is a table of words: its reads are told apart by their
    // offset, and its writes carry a header without the last reserved pair.
    e.keyReadsByOffset(common::OBJ_SM_AREA, common::kWriteHeaderLenSm);
    // Object 107 at offset 256: the retained area.
    e.addNetReadReplyAtOffset(common::OBJ_SM_AREA, 256, replyRow(nullptr, Resume, ReplyOrder::TextDecodePump,
                                                              guardedDecode(p, "OnReadSM(Form1)", [&p] { p.windows.sm.OnReadSM(); })));

    // ---- network write replies
    e.addNetWriteReply(common::OBJ_CTRL_PARAM, 0, replyRow("写入控制参数成功", Resume));
    e.addNetWriteReply(common::OBJ_COMM_PARAM, 1, replyRow("写入zigbee参数成功", Resume));
    e.addNetWriteReply(common::OBJ_COMM_PARAM, 5, replyRow("写入从设备转发信息成功", Resume));
    e.addNetWriteReply(common::OBJ_COMM_PARAM, 6, replyRow("写入转发信息成功", Resume));
    e.addNetWriteReply(common::OBJ_RONGYU, 0, replyRow("写入冗余信息成功", Resume));
    e.addNetWriteReply(common::OBJ_SM_AREA, 257, replyRow("写SM区信息成功", Resume));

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
