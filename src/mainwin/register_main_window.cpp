#include "mainwin/register_main_window.h"

#include <string>
#include <utility>

#include "common/device_constants.h"
#include "common/sysinfo.h"
#include "link/row_makers.h"
#include "mainwin/jobs_port.h"
#include "platform/cp936.h"

namespace qmx::mainwin {

using common::tryStep;
using link::Job;
using link::JobRow;
using link::PumpEffect;
using link::Reply;
using link::ReplyOrder;
using link::ReplyRow;
using link::Send;
using link::StatusText;
using link::netRow;
using link::replyRow;

namespace {

// A serial job of one frame of its command and lengths; a builder, if the
// row gets one, fills the payload.
JobRow frameRow(std::int16_t job, const char* name, StatusText status, std::uint8_t command, std::int16_t sendLen,
                std::int16_t replyLen, std::int32_t waitMs) {
    return link::serialRow(job, name, status, command, sendLen, replyLen, {}, waitMs);
}

// The frame of the short write block; the builder sets the frame of the
// block it sends.
constexpr auto kShortSysInfoFrame = static_cast<std::int16_t>(common::kSysInfoShortBlockLen + common::kFrameOverhead);

// ---- the window's system-information controls on the link's events

void clearSysInfoTexts(SysInfoPanel& f) {
    for (ui::TextBox* t : {&f.lblNUM, &f.txtSeries, &f.txtInnerVersion, &f.txtModuleAddr, &f.txtDevID,
                           &f.txtPD_Tag, &f.txtPallTime, &f.txt_HardAddr, &f.txtCellPressure})
        t->setText("");
    f.lblVersion.setCaption("");
}

// The port and A/D settings emptied, with the production date the network
// resets use.
void clearSettings(SysInfoPanel& f) {
    for (int i = 0; i < 2; ++i) {
        for (ui::ComboBox* c : {&f.Combo6[i], &f.Combo7[i], &f.Combo8[i], &f.Combo9[i], &f.Combo10[i], &f.ComboMS[i]})
            c->setText("");
    }
    f.ComboADFilter.setText("");
    f.ComboADRate1.setText("");
    f.ComboADRate.setText("");
    f.datePicker.setDate(1900, 1, 1);
    f.timePicker.setTime(0, 0, 0);
}

void disableSettings(SysInfoPanel& f) {
    for (int i = 0; i < 2; ++i) {
        for (ui::ComboBox* c : {&f.Combo6[i], &f.Combo7[i], &f.Combo8[i], &f.Combo9[i], &f.Combo10[i], &f.ComboMS[i]})
            c->setEnabled(false);
    }
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.ComboADFilter, &f.ComboADRate1, &f.ComboADRate,
                                                            &f.datePicker, &f.timePicker, &f.ophandornot[0],
                                                            &f.ophandornot[1]})
        w->setEnabled(false);
}

void disableCommands(SysInfoPanel& f) {
    f.cmdGetSys.setEnabled(false);
    f.cmdSetPara.setEnabled(false);
}

// The link reset: each step runs whatever the one before did.
void linkStopped(SysInfoPanel& f, ShellPanel& s) {
    auto enable = [](ui::Widget& w, bool on) { tryStep([&] { w.setEnabled(on); }); };
    auto clearText = [](ui::TextBox& t) { tryStep([&] { t.setText(""); }); };
    auto clearCombo = [](ui::ComboBox& c) { tryStep([&] { c.setText(""); }); };

    for (int i = 0; i < 16; ++i) tryStep([&] { f.shpFlash[i].setBackColor(ui::colors::White); });
    clearText(f.txtSubErr);
    clearText(f.txtSubcommIntv);
    clearText(f.txtSubWaitTime);
    for (ui::TextBox* t : {&f.lblNUM, &f.txthardwarenum, &f.txtSeries, &f.txtInnerVersion, &f.txtModuleAddr,
                           &f.txtDevID, &f.txtPD_Tag, &f.txtPallTime, &f.txt_HardAddr, &f.txtCellPressure})
        clearText(*t);
    tryStep([&] { f.lblVersion.setCaption(""); });
    // The display mode waits for the next device.
    enable(s.Option1, false);
    enable(s.Option2, false);
    enable(s.Option3, false);
    clearCombo(f.ComboCold);
    enable(f.ComboCold, false);
    clearText(f.txtTempComp);
    for (int i = 0; i < 2; ++i) {
        clearCombo(f.Combo6[i]);
        clearCombo(f.Combo7[i]);
        clearCombo(f.Combo8[i]);
        clearCombo(f.Combo9[i]);
        clearCombo(f.Combo10[i]);
        clearCombo(f.ComboMS[i]);
    }
    clearCombo(f.ComboADFilter);
    clearCombo(f.ComboADRate1);
    clearCombo(f.ComboADRate);
    tryStep([&] { f.datePicker.setDate(1976, 4, 5); });
    tryStep([&] { f.timePicker.setTime(0, 0, 0); });
    for (int i = 0; i < 2; ++i) {
        enable(f.Combo6[i], false);
        enable(f.Combo7[i], false);
        enable(f.Combo8[i], false);
        enable(f.Combo9[i], false);
        enable(f.Combo10[i], false);
        enable(f.ComboMS[i], false);
    }
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.ComboADFilter, &f.ComboADRate1, &f.ComboADRate,
                                                            &f.datePicker, &f.timePicker, &f.ophandornot[0],
                                                            &f.ophandornot[1]})
        enable(*w, false);
    enable(f.cmdGetSys, false);
    enable(f.cmdSetPara, false);
    // Temperatures again, as by the option's click.
    tryStep([&] { s.Option1.setValue(true); });
    for (int i = 0; i < 4; ++i) clearText(f.txtIp[i]);
    for (int i = 0; i < 6; ++i) clearText(f.txt_MAC[i]);
    clearText(f.uPortTxt);
    clearText(f.cpuTxt);
    clearText(f.txt_RSDataTime[0]);
    clearText(f.txt_RSDataTime[1]);
    clearText(f.ScanCtrl);
    clearText(f.ScanInterval);
    clearText(f.txtDIPrevent);
    clearText(f.txtInnerVersion);
    tryStep([&] { s.ProgressBar.setMax(1); });
    tryStep([&] { s.ProgressBar.setValue(0); });
    tryStep([&] { s.ProgressBar.setVisible(false); });
}

std::vector<std::string> splitDots(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const auto dot = text.find('.', from);
        parts.push_back(text.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    return parts;
}

template <std::size_t N>
std::string fieldText(const std::array<std::uint8_t, N>& bytes) {
    return platform::cp936ToUtf8(std::string(bytes.begin(), bytes.end()));
}

// The settings of the device linked before: emptied and locked, the
// commands off.
void clearDeviceSettings(SysInfoPanel& f, ShellPanel& s) {
    s.Option2.setEnabled(false);
    s.Option3.setEnabled(false);
    f.ComboCold.setText("");
    f.ComboCold.setEnabled(false);
    f.txtTempComp.setText("");
    clearSettings(f);
    disableSettings(f);
    disableCommands(f);
}

// A device chosen: the window prepared for it, then its address, hardware
// number and PD_Tag as the announcement gave them.
void deviceChoosing(SysInfoPanel& f, ShellPanel& s, const link::DeviceRecord& rec, const std::string& item) {
    clearSysInfoTexts(f);
    s.Option1.setEnabled(true);
    clearDeviceSettings(f, s);
    f.cmdGetSys.setEnabled(true);
    s.Option1.setValue(true);
    f.ComboCold.setEnabled(true);
    for (int i = 0; i < 6; ++i) f.txt_MAC[i].setText("");

    const auto parts = splitDots(item);
    for (int k = 0; k < 4; ++k)
        f.txtIp[k].setText(static_cast<std::size_t>(k) < parts.size() ? parts[static_cast<std::size_t>(k)] : "");
    f.txtDevID.setFontBold(false);
    // The hardware-number form of the DeviceID: characters 2 to 16, and
    // 2 to 15 of those when they begin with "0".
    std::string hw = common::CharSlice(fieldText(rec.DeviceID), 1, 15);
    if (!hw.empty() && hw[0] == '0') hw = common::CharSlice(hw, 1, 14);
    f.txthardwarenum.setText(hw);
    f.txtPD_Tag.setText(fieldText(rec.PD_Tag));
}

void chosenDeviceSilent(SysInfoPanel& f, ShellPanel& s) {
    for (int k = 0; k < 4; ++k) f.txtIp[k].setText("");
    clearSysInfoTexts(f);
    s.Option1.setEnabled(false);
    clearDeviceSettings(f, s);
}

void onlyDeviceSilent(SysInfoPanel& f) {
    for (int k = 0; k < 4; ++k) f.txtIp[k].setText("");
    clearSysInfoTexts(f);
    f.ComboCold.setEnabled(false);
    if (f.ComboCold.listCount() > 0) f.ComboCold.setListIndex(0);
    f.txtTempComp.setText("");
}

}  // namespace

void registerMainWindow(link::Engine& e, const MainWindowParts& p) {
    auto& st = p.state;
    auto& f = p.sysinfoPanel;
    auto& s = p.shellPanel;
    auto& info = p.sysinfo;
    auto& write = p.syswrite;
    auto& log = p.log;
    const StatusText none = StatusText::none();
    auto text = [](const char* t) { return StatusText::of(t); };
    constexpr auto Resume = PumpEffect::Resume;
    constexpr auto Leave = PumpEffect::Leave;

    // The user-block file is named after the DeviceID the window shows.
    e.deviceIdText = [&f] { return f.txtDevID.text(); };

    // The system-information write takes the device long: the receive
    // watchdog waits longer for it.
    e.setSerialSendWatchdog(4, 5000);
    e.setNetWriteWatchdog(4, 10000);

    using common::OBJ_COMM_PARAM;
    using common::OBJ_DEVICE_TAG;
    using common::OBJ_USER_BLOCK;

    // ---- the system information
    {
        link::Operation op;
        op.serial = frameRow(JOB_READ_SYSINFO, "JOB_READ_SYSINFO", none, 1, 7,
                             static_cast<std::int16_t>(common::kSysInfoSerialReplyLen), 0);
        op.net = netRow(NET_JOB_READ_SYSINFO, "JOB_READ_SYSINFO", none, OBJ_USER_BLOCK, 1, Send::Read, {}, 0);
        // Serial: decoded, followed by the others, then shown. What was read
        // of a device before may belong to whatever device answered before.
        ReplyRow sr = replyRow("取系统信息", Leave, ReplyOrder::TextDecodePump, [&info](Reply& r) {
            info.events().serialReplyArriving.raise();
            info.DecodeSysInfoSerial(r.payload());
            info.events().decoded.raise(link::LinkKind::Serial);
        });
        sr.then = [&info](Reply&) { info.ShowSysInfo(); };
        op.serialReply = std::move(sr);
        // Network: decoded and shown by its decoder, then followed by the
        // others. A reply too short for the whole record is refused by the
        // decoder before it reads a field (one line under its trap): the
        // record, the window, the channel rows and the status line keep
        // what they showed, and the others hear nothing of it. The decoder
        // says the record was read once it takes the reply.
        op.netReply = replyRow(nullptr, Leave, ReplyOrder::TextDecodePump, [&info](Reply& r) {
            if (info.DistributeSysParam(r.payload())) info.events().decoded.raise(link::LinkKind::Network);
        });
        e.add(std::move(op));
    }
    {
        // The long or the short write block, by type and version; the
        // serial frame's length follows the block.
        link::Operation op;
        op.serial = frameRow(JOB_WRITE_SYSINFO, "JOB_WRITE_SYSINFO", text("置系统信息"), 4, kShortSysInfoFrame,
                             kShortSysInfoFrame, 5000);
        op.net = netRow(NET_JOB_WRITE_SYSINFO, "JOB_WRITE_SYSINFO", text("正在写入系统参数，请等待"), OBJ_USER_BLOCK, 4,
                        Send::Write, {}, 10000);
        op.build = [&write](Job& j) { return write.WriteSysInfo(j); };
        op.serialReply = replyRow("设置配置信息成功", PumpEffect::ResumeAtPollInterval);
        op.netReply = replyRow("写系统参数成功", Resume);
        e.add(std::move(op));
    }

    // ---- DeviceID and PD_Tag
    {
        link::Operation op;
        op.serial = frameRow(JOB_READ_PDTAG, "JOB_READ_PDTAG", text("读DeviceID、PDTag"), 21, 7, 71, 0);
        // While a tag write is being prepared, the read ahead of it holds
        // the pump until its reply, so the write always finds the block it
        // needs.
        op.net = netRow(NET_JOB_READ_PDTAG, "JOB_READ_PDTAG", none, OBJ_DEVICE_TAG, 2, Send::Read, {}, 0);
        op.net.wait.when = [&st] { return st.PdTagToSend != 0 ? kTagReadWaitMs : 0; };
        op.serialReply = replyRow("读PDTag、DeviceID成功", Leave, ReplyOrder::TextDecodePump,
                                  [&write](Reply& r) { write.DecodePdtagSerial21(r.payload()); });
        // The tag block shows itself, or becomes the base of the tag write
        // while one is being prepared.
        op.netReply = replyRow(nullptr, Leave, ReplyOrder::TextDecodePump, [&write, &log](Reply& r) {
            common::guarded(log, "OnDeviceTagRead(Form1)", [&] { write.OnDeviceTagRead(r.payload(), &r); });
        });
        e.add(std::move(op));
    }
    {
        // The same two fields on both links; over the network they go back
        // inside the block the read ahead of the write brought.
        link::Operation op;
        op.serial = frameRow(JOB_WRITE_PDTAG, "JOB_WRITE_PDTAG", text("正在写DeviceID、PDTag"), 22, 71, 71, 2000);
        op.serial.build = [&write](Job& j) { return write.SetPdtag(j.out); };
        op.net = netRow(NET_JOB_WRITE_PDTAG, "JOB_WRITE_PDTAG", none, OBJ_DEVICE_TAG, 1, Send::Write,
                        [&write](Job& j) { return write.StorePDTag(j.out); }, 5000);
        op.serialReply = replyRow("写PDTag、DeviceID成功", Resume, ReplyOrder::PumpTextDecode,
                                  [&write](Reply& r) { write.ShowPdTagSerial22(r.payload()); });
        op.netReply = replyRow("写PD_Tag成功", Resume);
        e.add(std::move(op));
    }

    // ---- MAC address
    {
        link::Operation op;
        op.serial = frameRow(JOB_READ_MAC, "JOB_READ_MAC", text("正在读设备MAC地址"), 37, 7, 13, 1000);
        op.net = netRow(NET_JOB_READ_MAC, "JOB_READ_MAC", text("正在读MAC地址"), OBJ_USER_BLOCK, 16, Send::Read, {}, 0);
        op.decode = [&write](Reply& r) { write.DistributeMAC(r.payload()); };
        op.serialReply = replyRow("读设备MAC地址成功", Resume, ReplyOrder::PumpTextDecode);
        op.netReply = replyRow("读设备MAC地址成功", Leave, ReplyOrder::TextDecodePump);
        e.add(std::move(op));
    }
    {
        link::Operation op;
        op.serial = frameRow(JOB_WRITE_MAC, "JOB_WRITE_MAC", text("正在写设备MAC地址"), 36, 13, 13, 1000);
        op.net = netRow(NET_JOB_WRITE_MAC, "JOB_WRITE_MAC", text("正在写MAC地址"), OBJ_USER_BLOCK, 19, Send::Write, {},
                        2000);
        op.build = [&write](Job& j) { return write.WriteMAC(j.out); };
        op.serialReply = replyRow("写设备MAC地址成功", Resume);
        op.netReply = replyRow("写MAC地址成功", Resume);
        e.add(std::move(op));
    }

    // ---- gateway
    {
        link::Operation op;
        op.serial = frameRow(JOB_READ_NETGATE, "JOB_READ_NETGATE", text("正在读取网关信息"), 77, 7, 15, 1000);
        op.net = netRow(NET_JOB_READ_NETGATE, "JOB_READ_NETGATE", text("正在读取网关信息"), OBJ_COMM_PARAM, 5,
                        Send::Read, {}, 3000);
        op.decode = [&write](Reply& r) { write.DistributeNetGate(r.payload()); };
        op.serialReply = replyRow("读取网关信息成功", Resume, ReplyOrder::TextDecodePump);
        op.netReply = replyRow("读取网关信息成功", Resume, ReplyOrder::TextDecodePump);
        e.add(std::move(op));
    }
    {
        link::Operation op;
        op.serial = frameRow(JOB_WRITE_NETGATE, "JOB_WRITE_NETGATE", text("正在写入网关信息"), 78, 15, 7, 3000);
        op.net = netRow(NET_JOB_WRITE_NETGATE, "JOB_WRITE_NETGATE", text("正在写入网关信息"), OBJ_COMM_PARAM, 7,
                        Send::Write, {}, 3000);
        op.build = [&write](Job& j) { return write.WriteNetGate(j.out); };
        op.serialReply = replyRow("写入网关信息成功", Resume);
        op.netReply = replyRow("写入网关信息成功", Resume);
        e.add(std::move(op));
    }

    // ---- events
    e.events.linkChosen.subscribe([&f](int index) {
        if (index != 1) return;
        f.txtDevID.setText("");
        f.txtPD_Tag.setText("");
    });
    e.events.linkStarting.subscribe([&f, &write](link::LinkKind kind) {
        // Values read before belong to whatever device was linked then.
        write.linkStarted();
        f.txtDevID.setFontBold(false);
        f.txtPD_Tag.setFontBold(false);
        if (kind != link::LinkKind::Serial) return;
        f.txtDevID.setText("");
        f.txtPD_Tag.setText("");
        f.cmdGetSys.setEnabled(true);
        for (int i = 0; i < 2; ++i) {
            f.Combo6[i].setEnabled(true);
            f.Combo7[i].setEnabled(true);
            f.Combo8[i].setEnabled(true);
            f.Combo9[i].setEnabled(true);
            f.Combo10[i].setEnabled(true);
            f.ComboMS[i].setEnabled(true);
        }
        f.ComboCold.setEnabled(true);
        f.ComboADFilter.setEnabled(true);
        f.ComboADRate1.setEnabled(true);
        f.ComboADRate.setEnabled(true);
    });
    e.events.linkStopped.subscribe([&f, &s](link::LinkKind) { linkStopped(f, s); });
    e.events.deviceChoosing.subscribe(
        [&f, &s](const link::DeviceRecord& rec, const std::string& item) { deviceChoosing(f, s, rec, item); });
    e.events.deviceChosen.subscribe([&st, &write] {
        // The DeviceID/PD_Tag reply coming is shown rather than copied.
        st.PdTagToSend = 0;
        write.linkStarted();
    });
    e.events.deviceSilent.subscribe([&f, &s](link::DeviceSilence silence) {
        if (silence == link::DeviceSilence::Chosen) chosenDeviceSilent(f, s);
        else onlyDeviceSilent(f);
    });
    e.events.deviceListEmpty.subscribe([&f] {
        disableSettings(f);
        disableCommands(f);
    });
}

}  // namespace qmx::mainwin
