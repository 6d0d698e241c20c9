#include "link/net_link.h"
#include "link/record_decoders.h"

#include <string>
#include <utility>

#include "common/bytes.h"
#include "common/device_constants.h"
#include "common/numconv.h"
#include "common/print_zone.h"
#include "platform/files.h"
#include "platform/failure.h"

namespace qmx::link {

using common::OBJ_COMM_PARAM;
using common::OBJ_CTRL_PARAM;
using common::OBJ_DEVICE_TAG;
using common::OBJ_RONGYU;
using common::OBJ_SM_AREA;
using common::OBJ_USER_BLOCK;

namespace {

// A byte in tenths with a point and no zero in front: 36 "3.6", 30 "3",
// 5 ".5", 0 "0".
std::string tenthsText(std::uint8_t v) {
    const int whole = v / 10;
    const int tenth = v % 10;
    if (tenth == 0) return std::to_string(whole);
    return (whole == 0 ? std::string() : std::to_string(whole)) + "." + std::to_string(tenth);
}

}  // namespace

NetLink::NetLink(platform::EventLoop& loop, common::State& state, common::Form1Controls& f,
                 platform::Dialogs& dialogs, common::ErrorLog& log, Form1Link& link, LinkServices& services,
                 platform::UdpSocket& wsckDeviceQuery, platform::UdpSocket& wsckR_W, NetLinkConfig config)
    : loop_(loop),
      st_(state),
      f_(f),
      dialogs_(dialogs),
      log_(log),
      link_(link),
      svc_(services),
      discovery_(wsckDeviceQuery),
      rw_(wsckR_W),
      config_(std::move(config)) {}

void NetLink::wire() {
    link_.setDiscoverySocket(discovery_, config_.discoveryAddress, config_.discoveryPort);
    svc_.NetDispatchJob = [this](std::int16_t job, bool& keepJob) { dispatchJob(job, keepJob); };
    svc_.ResetDeviceList = [this] { resetDeviceList(); };
    svc_.NetLinkClose = [this] { closeSockets(); };
    discovery_.setOnDataArrival([this](std::size_t n) { wsckDeviceQuery_DataArrival(n); });
    rw_.setOnDataArrival([this](std::size_t n) { wsckR_W_DataArrival(n); });
    f_.timCheckDevice.onTimer = [this] { timCheckDevice_Timer(); };
    f_.cmbDevice.onClick = [this] { cmbDevice_Click(); };
}

// ===================================================================
// Requests
// ===================================================================

void NetLink::ReadCmd() {
    common::guarded(log_, "ReadCmd(Form1)", [&] {
        st_.ReadInvokeID = NextInvokeID(st_.ReadInvokeID);
        const auto id = static_cast<std::uint16_t>(st_.ReadInvokeID);
        const NetRequestKey key{st_.NetObject, st_.NetSubindex, st_.JobArg};
        const common::Bytes d = BuildReadRequest(id, key);
        // Slave rows are read one per request with consecutive offsets.
        if (st_.NetSubindex == 14) ++st_.JobArg;
        rw_.send(d);
        pending_.remember(NetService::Read, id, key);
        lastSent_ = WaitKey{NetService::Read, id};
        f_.timMscon.setEnabled(true);
    });
}

void NetLink::WriteCmd() {
    common::guarded(log_, "WriteCmd(Form1)", [&] {
        st_.WriteInvokeID = NextInvokeID(st_.WriteInvokeID);
        const auto id = static_cast<std::uint16_t>(st_.WriteInvokeID);
        // A payload that no builder sized is not a request.
        if (st_.NetSendBuf.empty()) throw Failure(failtext::kSubscript, 9);
        const NetRequestKey key{st_.NetObject, st_.NetSubindex, st_.JobArg};
        const common::Bytes d = BuildWriteRequest(id, key, st_.NetSendBuf);
        if (st_.NetSubindex == 4 || st_.NetSubindex == 10 || st_.NetSubindex == 11) f_.timMscon.setInterval(10000);
        rw_.send(d);
        pending_.remember(NetService::Write, id, key);
        lastSent_ = WaitKey{NetService::Write, id};
        f_.timMscon.setEnabled(true);
    });
}

// ===================================================================
// Job pump, network branch
// ===================================================================

void NetLink::armWait(std::int32_t ms) {
    f_.Timer1.setEnabled(false);
    f_.Timer2.setInterval(ms);
    f_.Timer2.setEnabled(true);
    waitKey_ = lastSent_;
}

void NetLink::dispatchJob(std::int16_t job, bool& keepJob) {
    const NetJobRow* row = catalogue_.find(job);
    if (!row) {
        f_.Text2.setText("无此功能号");
        return;
    }
    const auto& e = row->effects;
    if (!e.builderSetsRequest) {
        st_.NetObject = row->object;
        st_.NetSubindex = row->subindex;
        // A row that takes its offset from the job sends the argument its
        // entry carries; the others their own offset.
        st_.JobArg = row->keepJobArg ? st_.MainChannel.topArg() : row->offset;
    }
    if (row->statusByJobArg) {
        if (st_.JobArg == 1) f_.Text2.setText(row->status);
        else if (st_.JobArg == 0) f_.Text2.setText(row->statusArg0);
    } else if (row->status) {
        f_.Text2.setText(row->status);
    }
    if (e.firmware) st_.FlashPending = 1;
    if (e.pollInterval) f_.Timer1.setInterval(st_.PollInterval);
    lastSent_.reset();

    auto send = [&] {
        switch (row->send) {
            case NetSend::Read: ReadCmd(); break;
            case NetSend::StoreThenWrite:
                // A block cut short is never sent; the wait still follows.
                if (row->build(*this)) WriteCmd();
                break;
            case NetSend::Builder: row->build(*this); break;
        }
    };

    if (e.ramTest) {
        // The RAM test runs long: the watchdog is stretched before the
        // request goes out, and the bar shows that something happens.
        f_.timMscon.setEnabled(false);
        f_.timMscon.setInterval(8000);
        f_.Timer1.setEnabled(false);
        f_.Timer2.setInterval(row->waitMs);
        f_.Timer2.setEnabled(true);
        f_.timMscon.setEnabled(true);
        send();
        waitKey_ = lastSent_;
        common::ProgressStart(f_, 9, true);
        return;
    }
    if (e.firmwareStart) {
        f_.timMscon.setEnabled(false);
        f_.timMscon.setInterval(10000);
    }
    send();
    if (row->waitMs > 0) armWait(row->waitMs);
    if (e.firmwareStart) f_.timMscon.setEnabled(true);
    if (e.pumpIntervalAfterWait > 0) f_.Timer1.setInterval(e.pumpIntervalAfterWait);
    if (e.firmware) common::ProgressStep(f_, 1);
    if (e.slaveRows) {
        callHook(svc_.SlaveInfoFormEnable, "SlaveInfoFormEnable", true);
        bool anyLeft = false;
        for (bool changed : st_.SlaveChanged) anyLeft = anyLeft || changed;
        if (anyLeft) keepJob = true;
        else callHook(svc_.SlaveInfoFormEnable, "SlaveInfoFormEnable", true);
    }
}

bool NetLink::storeSysInfo() {
    const std::uint16_t version = link_.versionCopy();
    if (common::UseSysInfoFix(st_.SysInfo.DeviceCode, version)) return callHook(hooks.StoreSysInfoFix, "StoreSysInfoFix");
    return callHook(hooks.StoreSysInfo, "StoreSysInfo");
}

void NetLink::buildLeiCheckWrite() {
    // Converted before the buffer is touched: a box that holds no number
    // stops the job with nothing sent.
    std::array<std::int32_t, 8> values{};
    for (int i = 0; i < 8; ++i)
        values[static_cast<std::size_t>(i)] = common::textToInteger<std::int32_t>(f_.txt_LeiCkeck[i].text());
    st_.NetSendBuf.assign(16, 0);
    for (std::size_t i = 0; i < 8; ++i)
        common::put16le(st_.NetSendBuf, 2 * i, static_cast<std::uint16_t>(values[i] & 0xFFFF));
    WriteCmd();
}

void NetLink::CircularRead() {
    common::guarded(log_, "CircularRead(Form1)", [&] {
        if (netPollPhase_ == 0) {
            netPollPhase_ = 1;
            std::int32_t sub = 0;
            switch (st_.MeasMode) {
                case 0: sub = 9; break;
                case 1: sub = 8; break;
                case 2: sub = 12; break;
                default: return;
            }
            st_.NetObject = OBJ_USER_BLOCK;
            st_.NetSubindex = sub;
            st_.JobArg = 0;
            ReadCmd();
        } else if (netPollPhase_ == 1) {
            netPollPhase_ = 0;
            st_.NetObject = OBJ_USER_BLOCK;
            st_.NetSubindex = 13;
            st_.JobArg = 0;
            ReadCmd();
        }
    });
}

// ===================================================================
// Replies
// ===================================================================

bool NetLink::ownsWait(NetService service, std::uint16_t invokeId) const {
    if (!f_.Timer2.enabled()) return true;
    return waitKey_ && waitKey_->service == service && waitKey_->invokeId == invokeId;
}

void NetLink::resume(NetService service, std::uint16_t invokeId) {
    // A reply ends the wait only when it answers the request waited for;
    // the reply of an earlier request that did not wait leaves it alone.
    if (!ownsWait(service, invokeId)) return;
    f_.Timer2.setEnabled(false);
    f_.Timer1.setEnabled(true);
    waitKey_.reset();
}

void NetLink::callOut(const Proc& p, const char* name) {
    common::guarded(log_, std::string(name) + "(Form1)", [&] { callHook(p, name); });
}

void NetLink::wsckR_W_DataArrival(std::size_t) {
    common::guarded(log_, "wsckR_W_DataArrival(Form1)", [&] {
        auto dg = rw_.receive();
        if (!dg) return;
        // Only the chosen device answers here; anything else is not a reply.
        if (!peerSet_ || dg->address != peerAddress_ || dg->port != peerPort_) return;
        if (dg->data.empty()) throw Failure(failtext::kSubscript, 9);
        st_.NetRecvBuf = std::move(dg->data);
        ++st_.NetReplyCount;
        f_.Text4.setText(std::to_string(st_.NetReplyCount));
        f_.timMscon.setEnabled(false);
        if (st_.AQStationOpen != 0) {
            callHook(hooks.OnDevReturnFromSock, "OnDevReturnFromSock");
            return;
        }
        const auto& buf = st_.NetRecvBuf;
        const std::uint8_t first = buf[0];
        const std::uint8_t service = first & common::kServiceMask;
        if (service != common::kServiceRead && service != common::kServiceWrite) return;
        const NetService s = service == common::kServiceRead ? NetService::Read : NetService::Write;
        const std::uint16_t id = common::u16le(buf, common::kInvokeIdAt);
        const auto key = pending_.take(s, id);
        // A reply to no request of ours (stray, duplicated or forgotten)
        // acts on nothing, a failure reply included.
        if (!key) return;
        if ((first & common::kServiceStatusMask) != common::kServiceOk) {
            f_.Text2.setText(s == NetService::Read ? "读服务响应错误" : "写服务失败");
            resume(s, id);
            return;
        }
        if (s == NetService::Read) readReply(*key, id);
        else writeReply(*key, id);
    });
}

void NetLink::readReply(const NetRequestKey& key, std::uint16_t id) {
    auto text = [&](const char* t) { f_.Text2.setText(t); };
    auto done = [&] { resume(NetService::Read, id); };
    switch (key.object) {
        case OBJ_USER_BLOCK:
            switch (key.subindex) {
                case 0: userBlock(); break;
                case 1:
                    text("读系统参数成功");
                    callOut(hooks.DistributeSysParam, "DistributeSysParam");
                    break;
                case 2:
                    text("读零点数据成功");
                    DistributeZero();
                    break;
                case 3:
                    text("读满度数据成功");
                    DistributeFull();
                    break;
                case 4:
                    text("读工程校准值成功");
                    DistriPrj();
                    break;
                case 5:
                    f_.clkDate.setEnabled(true);
                    f_.clkTime.setEnabled(true);
                    f_.cmdWrclock.setEnabled(true);
                    f_.cmdReclock.setEnabled(true);
                    f_.cmdNowclock.setEnabled(true);
                    text("读实时时钟成功");
                    decodeClock();
                    break;
                case 8:
                    text("读A/D值成功");
                    DistributeADMeas();
                    break;
                case 9:
                    text("读温度值成功");
                    DistributeTemMeas();
                    break;
                case 10:
                    text("读小灯状态成功");
                    DistributeLightState();
                    break;
                case 12:
                    text("读电压值成功");
                    DistributeVoltMeas();
                    break;
                case 13:
                    text("读AO/DI/DO值成功");
                    DistributeDIDO();
                    break;
                case 14:
                    text("读从设备配置信息成功");
                    callOut(svc_.SlaveCheckTimerStop, "SlaveCheckTimerStop");
                    callOut(svc_.DistributeSlaveInfo, "DistributeSlaveInfo");
                    break;
                case 15:
                    text("读AQ零点满度信息成功");
                    callOut(svc_.DistributeAQZeroFullInfo, "DistributeAQZeroFullInfo");
                    break;
                case 16:
                    text("读设备MAC地址成功");
                    callOut(svc_.DistributeMAC, "DistributeMAC");
                    break;
                case 17:
                    text("读AQ通道类型成功");
                    callOut(svc_.DistributeAQChnlType, "DistributeAQChnlType");
                    break;
                case 18:
                    text("测试RAM结束");
                    callOut(svc_.DistributeRAMCheck, "DistributeRAMCheck");
                    f_.timMscon.setEnabled(false);
                    f_.timMscon.setInterval(5000);
                    f_.timMscon.setEnabled(true);
                    done();
                    break;
                case 19:
                    text("读取AQ转DQ状态成功");
                    callOut(svc_.DistributeAQDQ, "DistributeAQDQ");
                    break;
                case 20:
                    text("读AI上下限报警状态成功");
                    callOut(svc_.DistributeAIWarning, "DistributeAIWarning");
                    done();
                    break;
                case 21:
                    text("读内部AI校准值成功");
                    decodeLeiCheck();
                    done();
                    break;
                default: break;
            }
            break;
        case OBJ_DEVICE_TAG:
            // The tag block shows itself, or becomes the base of the tag
            // write while one is being prepared.
            if (key.subindex == 2) callOut(hooks.OnDeviceTagRead, "OnDeviceTagRead");
            break;
        case OBJ_CTRL_PARAM:
            if (key.subindex == 0) {
                text("读取控制参数成功");
                callOut(svc_.OnReadCtrl, "OnReadCtrl");
                done();
            }
            break;
        case OBJ_COMM_PARAM:
            switch (key.subindex) {
                case 1:
                    done();
                    text("读取zigbee参数成功");
                    decodeZigbee();
                    callOut(svc_.ShowZigbeeParam, "ShowZigbeeParam");
                    break;
                case 3:
                    text("读取从设备转发信息成功");
                    callOut(svc_.OnReadSlave, "OnReadSlave");
                    done();
                    break;
                case 4:
                    text("读取转发信息成功");
                    callOut(svc_.OnReadResend, "OnReadResend");
                    done();
                    break;
                case 5:
                    text("读取网关信息成功");
                    callOut(svc_.DistributeNetGate, "DistributeNetGate");
                    done();
                    break;
                default: break;
            }
            break;
        case OBJ_RONGYU:
            if (key.subindex == 0) {
                text("读取冗余信息成功");
                callOut(svc_.OnReadRongyu, "OnReadRongyu");
                done();
            }
            break;
        case OBJ_SM_AREA:
            // Object 107 is a table of words: the offset says which part.
            if (key.offset == 0) {
                decodeWeekDay();
                done();
            } else if (key.offset == 256) {
                callOut(svc_.OnReadSM, "OnReadSM");
                done();
            }
            break;
        default: break;
    }
}

void NetLink::writeReply(const NetRequestKey& key, std::uint16_t id) {
    auto text = [&](const char* t) { f_.Text2.setText(t); };
    auto done = [&] { resume(NetService::Write, id); };
    auto plain = [&](const char* t) {
        text(t);
        done();
    };
    switch (key.object) {
        case OBJ_USER_BLOCK:
            switch (key.subindex) {
                case 0:
                    st_.JobArg = 0;
                    text("开始升级，请等待...");
                    // A late but good acknowledgement must not be taken for
                    // a lost one while the pump rests.
                    if (ownsWait(NetService::Write, id)) {
                        f_.Timer2.setEnabled(false);
                        waitKey_.reset();
                    }
                    link_.Sleeping(5000);
                    break;
                case 1:
                    done();
                    st_.JobArg = 0;
                    text("下载升级包大小成功");
                    break;
                case 2:
                    done();
                    st_.JobArg = 0;
                    text("发送升级数据成功");
                    if (f_.ProgressBar.value() >= f_.ProgressBar.max()) {
                        f_.ProgressBar.setValue(0);
                        f_.ProgressBar.setVisible(false);
                        f_.lb_ProgProc.setVisible(false);
                        f_.Timer1.setInterval(st_.PollInterval);
                        f_.timCheckDevice.setEnabled(false);
                        f_.timCheckDevice.setInterval(7000);
                        f_.timCheckDevice.setEnabled(true);
                        dialogs_.message(platform::MessageBox{"升级成功！", common::kAppTitle,
                                                              platform::MessageButtons::Ok,
                                                              platform::MessageIcon::None});
                    }
                    break;
                case 4: plain("写系统参数成功"); break;
                case 5:
                    text("写传感器类型成功");
                    done();
                    st_.MainChannel.push(NET_JOB_READ_SYSINFO);
                    break;
                case 6: plain("写零点数据成功"); break;
                case 7: plain("写满度数据成功"); break;
                case 8: plain("写工程校准值成功"); break;
                case 9: plain("写实时时钟成功"); break;
                case 10: plain("写AQ工程校准值成功"); break;
                case 11: plain("写自增益校准成功"); break;
                case 12: plain("写小灯成功"); break;
                case 14: plain("写DO值成功"); break;
                case 15: plain("写零点满度成功"); break;
                case 16: plain("写AO值成功"); break;
                case 17: plain("写从设备信息成功"); break;
                case 18:
                    text("写AO值成功");
                    if (st_.AQPairWrite != 0) {
                        st_.AQPairWrite = 0;
                        st_.JobArg = 3;
                    }
                    done();
                    break;
                case 19: plain("写MAC地址成功"); break;
                case 20:
                    text("写AQ通道类型成功");
                    done();
                    if (st_.SkipAQViewRefresh != 0) st_.SkipAQViewRefresh = 0;
                    else callOut(svc_.SetAQDQChange, "SetAQDQChange");
                    break;
                case 21:
                    text("写AQ转DQ状态成功");
                    done();
                    for (int i = 0; i < 8; ++i) {
                        const auto s = st_.AQDQState[static_cast<std::size_t>(i)];
                        if (s == 1) f_.cmdDQ3[i].setBackColor(ui::colors::Green);
                        else if (s == 0) f_.cmdDQ3[i].setBackColor(ui::colors::LightGrey);
                    }
                    break;
                case 22:
                    text("写停止下位机运行并清除下位机命令成功");
                    if (ownsWait(NetService::Write, id)) f_.Timer1.setInterval(st_.PollInterval);
                    done();
                    break;
                case 23:
                    text("灯板检测通信成功");
                    done();
                    st_.JobArg = 0;
                    break;
                case 25:
                    text("启动成功");
                    if (f_.bt_RunStop.backColor() == ui::colors::ButtonFace)
                        f_.bt_RunStop.setBackColor(ui::colors::Green);
                    else
                        f_.bt_RunStop.setBackColor(ui::colors::ButtonFace);
                    done();
                    break;
                case 26: plain("写AI报警值成功"); break;
                case 27: plain("写内部AI校准值成功"); break;
                case 28: plain("恢复系统参数成功"); break;
                default: break;  // 3, 13, 29 and above: nothing
            }
            break;
        case OBJ_DEVICE_TAG:
            if (key.subindex == 1) plain("写PD_Tag成功");
            break;
        case OBJ_CTRL_PARAM:
            if (key.subindex == 0) plain("写入控制参数成功");
            break;
        case OBJ_COMM_PARAM:
            switch (key.subindex) {
                case 1: plain("写入zigbee参数成功"); break;
                case 5: plain("写入从设备转发信息成功"); break;
                case 6: plain("写入转发信息成功"); break;
                case 7: plain("写入网关信息成功"); break;
                default: break;
            }
            break;
        case OBJ_RONGYU:
            if (key.subindex == 0) plain("写入冗余信息成功");
            break;
        case OBJ_SM_AREA:
            if (key.subindex == 59) done();
            else if (key.subindex == 257) plain("写SM区信息成功");
            break;
        default: break;
    }
}

// ---- the user block

std::string NetLink::UserBlockFileName(std::string_view id) {
    std::string out;
    std::size_t i = 0;
    while (i < id.size()) {
        const auto c = static_cast<unsigned char>(id[i]);
        std::size_t n = 1;
        char32_t cp = c;
        if (c >= 0xF0) {
            n = 4;
            cp = c & 0x07;
        } else if (c >= 0xE0) {
            n = 3;
            cp = c & 0x0F;
        } else if (c >= 0xC0) {
            n = 2;
            cp = c & 0x1F;
        } else if (c >= 0x80) {
            ++i;  // a stray continuation byte is no character
            continue;
        }
        if (i + n > id.size()) break;
        bool valid = true;
        for (std::size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(id[i + k]);
            if ((cc & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (valid) {
            const bool ascii = (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
                               cp == '-' || cp == '_' || cp == '.';
            const bool cjk = (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
                             (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x2FA1F);
            if (ascii || cjk) out.append(id.substr(i, n));
            i += n;
        } else {
            ++i;
        }
    }
    return out + ".DAT";
}

void NetLink::userBlock() {
    f_.Text2.setText("正在将数据写入文件，请等待……");
    const auto& buf = st_.NetRecvBuf;
    if (buf.size() < common::kUserBlockDataAt + 1) throw Failure(failtext::kSubscript, 9);
    const common::ByteView data =
        common::slice(buf, common::kUserBlockDataAt, buf.size() - common::kUserBlockDataAt);
    platform::appendBinary(UserBlockFileName(f_.txtDevID.text()), data);
    // The pump stays stopped until the job's time-out resumes it.
}

// ---- decoders

void NetLink::DistributeZero() {
    common::guarded(log_, "DistributeZero(Form1)", [&] {
        decodeZeroRecord(st_, f_, st_.NetRecvBuf, 12);
    });
}

void NetLink::DistributeFull() {
    common::guarded(log_, "DistributeFull(Form1)", [&] {
        const auto& b = st_.NetRecvBuf;
        for (std::size_t i = 0; i < 11; ++i) {
            const std::int32_t v = common::i32le(b, 12 + 4 * i);
            st_.FullPoint[i] = v;
            const auto code = st_.SysInfo.SensorCode[i];
            if (code == 1 || code == 24) st_.VFull[i] = v;
            if (code == 2 || code == 25) st_.IFull[i] = v;
            f_.ChnlDis[static_cast<int>(22 + i)].setText(std::to_string(v));
        }
    });
}

void NetLink::DistributeADMeas() {
    common::guarded(log_, "DistributeADMeas(Form1)", [&] {
        decodeADRecord(st_, f_, st_.NetRecvBuf, 12);
    });
}

void NetLink::DistributeTemMeas() {
    common::guarded(log_, "DistributeTemMeas(Form1)", [&] {
        decodeTemRecord(st_, f_, st_.NetRecvBuf, 12);
    });
}

void NetLink::DistributeVoltMeas() {
    common::guarded(log_, "DistributeVoltMeas(Form1)", [&] {
        decodeVoltRecord(st_, f_, st_.NetRecvBuf, 12);
    });
}

void NetLink::DistributeDIDO() {
    common::guarded(log_, "DistributeDIDO(Form1)", [&] {
        const auto& b = st_.NetRecvBuf;
        const std::uint8_t di = common::u8(b, 12);
        for (int i = 0; i < 4; ++i) {
            const bool on = (di >> i) & 1;
            st_.DIBits[static_cast<std::size_t>(i)] = on ? 1 : 0;
            f_.shpDI[i].setFillColor(on ? ui::colors::Green : ui::colors::ButtonFace);
        }
        const std::uint8_t dout = common::u8(b, 13);
        for (int i = 0; i < 2; ++i) {
            const bool on = (dout >> i) & 1;
            st_.DOBits[static_cast<std::size_t>(i)] = on ? 1 : 0;
            st_.DOState[static_cast<std::size_t>(i)] = on ? 1 : 0;
            f_.cmdDO[i].setBackColor(on ? ui::colors::Green : ui::colors::ButtonFace);
            f_.cmdDO[i].setEnabled(true);
        }
        for (std::size_t k = 0; k < 8; ++k)
            f_.txtAQ[static_cast<int>(k)].setText(common::doubleText(common::i16le(b, 14 + 2 * k) / 1000.0));
        st_.SysInfo.HardAddr = common::u8(b, 30);
        f_.txt_HardAddr.setText(std::to_string(st_.SysInfo.HardAddr));
        f_.cmdSetAO.setEnabled(true);
        if (common::HasBattery(st_.SysInfo.DeviceCode, st_.SysInfo.InnerVersion))
            f_.txtCellPressure.setText(tenthsText(common::u8(b, 31)));
        else
            f_.txtCellPressure.setText("");
    });
}

void NetLink::DistributeLightState() {
    common::guarded(log_, "DistributeLightState(Form1)", [&] {
        const common::ByteView lamps = common::slice(st_.NetRecvBuf, 12, 18);
        for (std::size_t i = 0; i < 18; ++i) st_.LampState[i] = lamps[i];
        for (std::size_t i = 0; i < 18; ++i) {
            if (st_.LampState[i] == 0) f_.LightState[static_cast<int>(i)].setBackColor(ui::colors::ButtonFace);
            else if (st_.LampState[i] == 1) f_.LightState[static_cast<int>(i)].setBackColor(ui::colors::Green);
        }
    });
}

void NetLink::DistriPrj() {
    common::guarded(log_, "DistriPrj(Form1)", [&] {
        decodePrjRecord(f_, st_.NetRecvBuf, 12);
    });
}

void NetLink::decodeClock() {
    const auto& b = st_.NetRecvBuf;
    f_.clkDate.setDate(common::i16le(b, 12), common::u8(b, 14), common::u8(b, 15));
    f_.clkTime.setTime(common::u8(b, 16), common::u8(b, 17), common::u8(b, 18));
}

void NetLink::decodeZigbee() { decodeZigbeeRecord(st_, st_.NetRecvBuf, 12); }

void NetLink::decodeLeiCheck() { decodeLeiCheckRecord(f_, st_.NetRecvBuf, 12); }

void NetLink::decodeWeekDay() {
    const std::int16_t day = common::i16le(st_.NetRecvBuf, 128);
    f_.Combo_WeekDay.setListIndex(day - 1);
}

}  // namespace qmx::link
