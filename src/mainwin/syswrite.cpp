#include "mainwin/syswrite.h"

#include <cstdio>
#include <utility>

#include "common/device_constants.h"
#include "common/numconv.h"
#include "common/sysinfo.h"
#include "channels/jobs_port.h"
#include "mainwin/syswrite_text.h"
#include "mainwin/jobs_port.h"
#include "platform/failure.h"

namespace qmx::mainwin {


Form1SysWrite::Form1SysWrite(link::Engine& engine, MainState& state, SysInfoPanel& panel, ShellPanel& shell,
                             platform::Dialogs& dialogs, common::ErrorLog& log, channels::SysWritePort& channels,
                             channels::AqPairPort& aqPairs)
    : link_(engine),
      ls_(engine.state()),
      lp_(engine.panel()),
      st_(state),
      f_(panel),
      shell_(shell),
      dialogs_(dialogs),
      log_(log),
      channels_(channels),
      aqPairs_(aqPairs) {}

void Form1SysWrite::wire() {
    f_.cmdSetPara.onClick = [this] { cmdSetPara_Click(); };
    f_.bt_MAC.onClick = [this] { bt_MAC_Click(); };
    f_.bt_NetGate.onClick = [this] { bt_NetGate_Click(); };
    f_.ophandornot.wire(&ui::OptionButton::onClick, [this](int i) { ophandornot_Click(i); });
    f_.txt_MAC.wire(&ui::TextBox::onGotFocus, [this](int i) { txt_MAC_GotFocus(i); });
    channels_.enableToggled().subscribe(
        [this](int channel, std::uint8_t flag) { cmdSetPara_Click(channel, flag); });
    // New sensor types change the system information: it is read back,
    // unless this write still waits on the stack. The write sends the
    // window's boxes, and the read-back would first put the device's old
    // values into them: the engineer's edits would be lost and the write
    // reported as done.
    channels_.sensorTypesAcknowledged().subscribe([this] {
        if (!ls_.MainChannel.holds(NET_JOB_WRITE_SYSINFO)) link_.push(NET_JOB_READ_SYSINFO);
    });
}

bool Form1SysWrite::macBoxValid(int i) {
    auto& box = f_.txt_MAC[i];
    const std::string t = box.text();
    if (isHexText(t)) return true;
    box.setFocus();
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(charCount(t)));
    message(" " + std::to_string(i) + kMacBoxErrorSuffix, common::kAppTitle);
    return false;
}

void Form1SysWrite::message(const std::string& text, const std::string& title, platform::MessageIcon icon) {
    platform::MessageBox box;
    box.text = text;
    box.title = title;
    box.icon = icon;
    dialogs_.message(box);
}

Form1SysWrite::Date Form1SysWrite::productionDate() const {
    if (!st_.SysInfoShown.DateShown) {
        const auto& r = st_.SysInfo;
        return {r.ProdYear, r.ProdMonth, r.ProdDay};
    }
    return {f_.datePicker.year(), f_.datePicker.month(), f_.datePicker.day()};
}

void Form1SysWrite::queueAQKinds() {
    common::guarded(log_, "bt_WriteAQType_Click(Form1)", [&] { channels_.bt_WriteAQType_Click(); });
}

void Form1SysWrite::queueSensorTypes() {
    common::guarded(log_, "Command3_Click(Form1)", [&] { channels_.Command3_Click(); });
}

bool Form1SysWrite::anyMixedSensor() const { return common::anyVoltageCurrentChannel(st_.SysInfo); }

bool Form1SysWrite::converted(std::string_view tag, const std::function<void()>& convert) {
    return common::boxesConvert(log_, tag, dialogs_, convert, shell_.bringIntoView);
}

void Form1SysWrite::linkStarted() {
    tagWriteBase_.reset();
    macRead_.reset();
}

// ===================================================================
// The write command
// ===================================================================

bool Form1SysWrite::CheckParam() {
    auto filled = [](const ui::TextBox& t) { return !t.text().empty(); };
    for (const ui::TextBox* t : {&f_.txtSeries, &f_.txtModuleAddr, &f_.uPortTxt, &f_.cpuTxt, &f_.txtDIPrevent,
                                 &f_.txtTempComp})
        if (!filled(*t)) return false;
    if (f_.ComboCold.text().empty()) return false;
    for (const ui::TextBox* t : {&f_.ScanCtrl, &f_.ScanInterval, &f_.txtSubErr, &f_.txtSubcommIntv,
                                 &f_.txt_RSDataTime[0], &f_.txtSubWaitTime, &f_.Text_ErrorTimeComm2,
                                 &f_.Text_InterTimeComm2, &f_.txt_RSDataTime[1], &f_.Text_WaitTimeComm2})
        if (!filled(*t)) return false;
    for (int i = 0; i <= 10; ++i)
        if (channels_.prjvalText(i).empty()) return false;
    for (int i = 0; i < 8; ++i)
        if (channels_.aqPrjvalText(i).empty() || channels_.aiUpText(i).empty() || channels_.aiDownText(i).empty()) return false;
    for (int i = 0; i < 6; ++i)
        if (!filled(f_.txt_MAC[i])) return false;
    for (int i = 0; i < 4; ++i)
        if (!filled(f_.txtIp[i])) return false;
    return true;
}

bool Form1SysWrite::checkPrjval(int i, const char* notNumberText, std::int16_t* value) {
    std::int16_t v = 0;
    const auto check = channels_.checkPrjval(i, v);
    if (check != channels::PrjvalCheck::Ok) {
        message(check == channels::PrjvalCheck::NotNumber ? notNumberText : kPrjvalRangeText, "提示",
                platform::MessageIcon::Exclamation);
        return false;
    }
    if (value) *value = v;
    return true;
}

// A value beyond 32 bits fails the check's own conversion: out of range all
// the same, and its failure still leaves the command's log line.
bool Form1SysWrite::prjvalsPass() {
    for (int i = 0; i <= 10; ++i) {
        auto check = channels::PrjvalCheck::OutOfRange;
        std::int16_t v = 0;
        common::guarded(log_, "cmdSetPara_Click(Form1)", [&] { check = channels_.checkPrjval(i, v); });
        if (check == channels::PrjvalCheck::Ok) continue;
        common::selectRefusedBox(channels_.prjvalBox(i), shell_.bringIntoView);
        message(check == channels::PrjvalCheck::NotNumber ? kPrjvalErrorText : kPrjvalRangeText, "提示",
                platform::MessageIcon::Exclamation);
        return false;
    }
    return true;
}

bool Form1SysWrite::composeIds(Draft& d, DeviceIdStyle style, const std::string& hardware) {
    // The serial number keeps four digits of the series, and puts them back
    // into its box: a series they cannot carry is refused before it is cut.
    std::int32_t series = 0;
    if (!converted("ChangeParameter(Form1)", [&] { series = seriesValue(); })) return false;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(series));
    // Every type keeps its own prefix, so the DeviceID written is the one
    // the device's type calls for.
    const Date date = productionDate();
    d.serialNumber = common::ComposeSerialNumber(d.record.DeviceCode, date.year, date.month, date.day, digits);
    d.deviceId = ComposeDeviceId(style, d.record.DeviceCode, d.serialNumber, hardware);
    return true;
}

bool Form1SysWrite::takeWindow(Draft& d, bool production) {
    common::SysInfoRecord r;
    if (!converted("ChangeParameter(Form1)", [&] { r = windowRecord(d.record); })) return false;
    d.record = r;
    d.longBlock = common::UseSysInfoFix(r.DeviceCode, r.InnerVersion);
    // Neither link chosen: nothing of the write is sent, and nothing more
    // is converted.
    if (!link_.serialChosen() && !link_.networkChosen()) return true;
    // The long block carries the MAC as its boxes will show it once the
    // automatic one is filled in.
    std::array<std::string, 6> mac;
    if (d.longBlock && !converted("ChangeParameter(Form1)", [&] { mac = macTexts(r.Series); })) return false;
    const bool sideWrites = production || !d.longBlock;
    const bool gateway = !production && !d.longBlock;
    return writeBoxesConvert(d.longBlock, sideWrites, gateway, mac);
}

std::optional<Form1SysWrite::Draft> Form1SysWrite::clickDraft(const std::optional<EnableChange>& enable) {
    const std::string hardware = f_.txthardwarenum.text();
    const std::size_t hwLen = charCount(hardware);
    if (hwLen != 14 && hwLen != 15) {
        message(kHardwareNumberText, common::kAppTitle);
        return std::nullopt;
    }
    Draft d{st_.SysInfo, {}, {}, false};
    if (enable) d.record.ChnlEnable.at(static_cast<std::size_t>(enable->channel)) = enable->flag;
    if (!composeIds(d, DeviceIdStyle::Click, hardware)) return std::nullopt;
    for (int i = 0; i <= 10; ++i) {
        const int idx = channels_.sensorIndex(i);
        if (idx >= 0) d.record.SensorCode[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(idx);
    }
    if (!prjvalsPass()) return std::nullopt;
    // The AQ engineering values as their own write takes them.
    if (!converted("cmdSetPara_Click(Form1)", [&] { d.record.AQPrjval = channels_.aqPrjvals(); }))
        return std::nullopt;
    if (!CheckParam()) {
        message(kParamEmptyText, common::kAppTitle);
        return std::nullopt;
    }
    if (!takeWindow(d, false)) return std::nullopt;
    return d;
}

std::optional<Form1SysWrite::Draft> Form1SysWrite::productionDraft() {
    Draft d{st_.SysInfo, {}, {}, false};
    if (!composeIds(d, DeviceIdStyle::Production, f_.txthardwarenum.text())) return std::nullopt;
    // Its other writes convert their boxes when they are sent.
    if (!takeWindow(d, true)) return std::nullopt;
    return d;
}

void Form1SysWrite::keep(const Draft& d) {
    st_.SysInfo = d.record;
    f_.lblNUM.setText(d.serialNumber);
    f_.txtDevID.setText(d.deviceId);
}

void Form1SysWrite::cmdSetPara_Click() { writeSysParams(std::nullopt); }

void Form1SysWrite::cmdSetPara_Click(int channel, std::uint8_t flag) {
    writeSysParams(EnableChange{channel, flag});
}

// The command works on a draft: a refusal leaves the record and the window
// as they were, and only a write that is queued keeps what it sends.
void Form1SysWrite::writeSysParams(const std::optional<EnableChange>& enable) {
    common::guarded(log_, "cmdSetPara_Click(Form1)", [&] {
        const auto draft = clickDraft(enable);
        if (!draft) return;
        keep(*draft);
        if (enable) channels_.showEnable(enable->channel);

        auto& ch = ls_.MainChannel;
        // One rule decides both the sequence and the block job 4 sends: a
        // single-block sequence always carries the long block, so no edit
        // of the long block's fields is left unsent.
        if (draft->longBlock) {
            bt_MAC_Click();
            if (link_.serialChosen()) {
                if (anyMixedSensor()) {
                    // Job 90 writes back values read from this device; when
                    // none were read, job 89 reads them first.
                    if (channels_.aiMixFromDevice())
                        ch.seed(channels::JOB_CIRCULAR_READ, {channels::JOB_WRITE_AI_MIX_ZEROFULL, JOB_WRITE_SYSINFO});
                    else
                        ch.seed(channels::JOB_CIRCULAR_READ, {channels::JOB_WRITE_AI_MIX_ZEROFULL,
                                                              channels::JOB_READ_AI_MIX_ZEROFULL, JOB_WRITE_SYSINFO});
                } else {
                    ch.seed(channels::JOB_CIRCULAR_READ, {JOB_WRITE_SYSINFO});
                }
            } else if (link_.networkChosen()) {
                ch.seed(channels::NET_JOB_CIRCULAR_READ, {NET_JOB_WRITE_SYSINFO});
            }
        } else {
            if (link_.serialChosen()) {
                ch.seed(channels::JOB_CIRCULAR_READ, {JOB_READ_PDTAG, JOB_WRITE_SYSINFO});
                queueAQKinds();
                ch.push(channels::JOB_WRITE_AI_WARNING);
            } else if (link_.networkChosen()) {
                ch.seed(channels::NET_JOB_CIRCULAR_READ, {NET_JOB_READ_PDTAG, NET_JOB_WRITE_SYSINFO});
                queueAQKinds();
                ch.push(channels::NET_JOB_WRITE_AI_WARNING);
                // The tag read ahead of the write (job 101) now waits for its
                // reply, which becomes the base of the write.
                st_.PdTagToSend = -1;
                tagWriteBase_.reset();
            }
            queueSensorTypes();
            bt_NetGate_Click();
        }
        lp_.Text2.setText(kWritingSysInfoText);
    });
}

bool Form1SysWrite::cmdSetPara_Vk() {
    bool queued = false;
    common::guarded(log_, "cmdSetPara_Vk(Form1)", [&] {
        const auto draft = productionDraft();
        if (!draft) return;
        keep(*draft);
        queued = true;

        auto& ch = ls_.MainChannel;
        if (link_.serialChosen()) {
            ch.seed(channels::JOB_CIRCULAR_READ, {channels::JOB_WRITE_FULL, channels::JOB_WRITE_ZERO,
                                                  JOB_WRITE_SYSINFO, JOB_READ_PDTAG, JOB_WRITE_PDTAG});
            queueAQKinds();
            // The zero points (mode 2), then the full points (mode 3).
            aqPairs_.pushAQZeroFullPair(true, channels::AQZeroFullPair::WriteCommand);
            ch.push(channels::JOB_WRITE_AI_WARNING);
        } else if (link_.networkChosen()) {
            ch.seed(channels::NET_JOB_CIRCULAR_READ,
                    {channels::NET_JOB_WRITE_FULL, channels::NET_JOB_WRITE_ZERO, NET_JOB_READ_PDTAG,
                     NET_JOB_WRITE_SYSINFO, NET_JOB_WRITE_PDTAG, NET_JOB_READ_PDTAG});
            queueAQKinds();
            aqPairs_.pushAQZeroFullPair(false, channels::AQZeroFullPair::WriteCommand);
            ch.push(channels::NET_JOB_WRITE_AI_WARNING);
            st_.PdTagToSend = -1;
            tagWriteBase_.reset();
        }
        queueSensorTypes();
        bt_MAC_Click();
        lp_.Text2.setText(kWritingSysInfoText);
    });
    return queued;
}

// ===================================================================
// Window into record
// ===================================================================

namespace {

std::string portField(int p, const char* caption) {
    return std::string(p == 0 ? "串口1设置" : "串口2设置") + " " + caption;
}

}  // namespace

bool Form1SysWrite::ChangeParameter() {
    // The copy goes to a record of its own and replaces the device's only
    // when every box converted: a write is sent whole or not at all.
    common::SysInfoRecord r;
    if (!converted("ChangeParameter(Form1)", [&] { r = windowRecord(st_.SysInfo); })) return false;
    st_.SysInfo = r;
    return true;
}

std::int32_t Form1SysWrite::seriesValue() {
    return common::fieldInteger<std::int32_t>(f_.txtSeries, "序列", 0, 9999);
}

common::SysInfoRecord Form1SysWrite::windowRecord(const common::SysInfoRecord& base) {
    common::SysInfoRecord r = base;
    r.ModuleAddr = common::fieldInteger<std::uint8_t>(f_.txtModuleAddr, "软地址");
    r.Series = seriesValue();

    for (int i = 0; i < 4; ++i)
        r.IpAddr[static_cast<std::size_t>(i)] =
            common::fieldInteger<std::uint8_t>(f_.txtIp[i], "IP地址(第" + std::to_string(i + 1) + "段)");

    // Each field of the port settings comes from its own list; a list
    // without a selection keeps the record's bits, so a device whose
    // code the window could not show keeps it, and a lower baud rate
    // can be written over a higher one.
    static constexpr std::uint8_t kParityBits[5] = {0x00, 0x40, 0x80, 0xC0, 0xC0};
    for (int p = 0; p < 2; ++p) {
        auto& port = r.PortCfg[static_cast<std::size_t>(p)];
        std::uint8_t line = port.LineCfg;
        const int parity = f_.Combo6[p].listIndex();
        if (parity >= 0 && parity < 5) line = static_cast<std::uint8_t>((line & 0x3F) | kParityBits[parity]);
        if (const int i = f_.Combo7[p].listIndex(); i >= 0)
            line = static_cast<std::uint8_t>((line & ~0x20) | ((i & 1) << 5));
        if (const int i = f_.Combo8[p].listIndex(); i >= 0)
            line = static_cast<std::uint8_t>((line & ~0x10) | ((i & 1) << 4));
        if (const int i = f_.Combo9[p].listIndex(); i >= 0)
            line = static_cast<std::uint8_t>((line & 0xF0) | (i & 0x0F));
        port.LineCfg = line;

        // Mark parity is the parity bits of LineCfg together with bit 4
        // of ProtoCfg.
        const int protocol = f_.Combo10[p].listIndex();
        const int base = protocol >= 0 ? protocol : (port.ProtoCfg & ~0x10);
        const int mark = parity >= 0 ? (parity == 4 ? 0x10 : 0) : (port.ProtoCfg & 0x10);
        port.ProtoCfg = static_cast<std::uint8_t>(base | mark);
    }

    const int filter = f_.ComboADFilter.listIndex();
    if (filter == 0) {
        const int rate = f_.ComboADRate.listIndex();
        r.ADRate = static_cast<std::uint8_t>(rate >= 0 ? rate : (r.ADRate & 0x0F));
    } else if (filter == 1) {
        const int rate = f_.ComboADRate1.listIndex();
        r.ADRate = static_cast<std::uint8_t>(0x10 | (rate >= 0 ? rate : (r.ADRate & 0x0F)));
    }

    const auto di = common::fieldInteger<std::uint16_t>(f_.txtDIPrevent, "DI防抖(ms)");
    r.DIPrevent = {static_cast<std::uint8_t>(di & 0xFF), static_cast<std::uint8_t>(di >> 8)};

    r.TempComp = common::fieldInteger<std::int16_t>(f_.txtTempComp, "冷校准");

    r.ColdFlags = common::ColdFlagsToWrite(r.ColdFlags, st_.SysInfoShown.ColdIndex, f_.ComboCold.listIndex());

    if (st_.SysInfoShown.DateShown) {
        const int year = f_.datePicker.year();
        r.ProdYear = static_cast<std::uint16_t>(year < 1 || year > 3000 ? 1900 : year);
        r.ProdMonth = static_cast<std::uint8_t>(f_.datePicker.month());
        r.ProdDay = static_cast<std::uint8_t>(f_.datePicker.day());
    }
    r.ProdHour = static_cast<std::uint8_t>(f_.timePicker.hour());
    r.ProdMinute = static_cast<std::uint8_t>(f_.timePicker.minute());
    r.ProdSecond = static_cast<std::uint8_t>(f_.timePicker.second());

    for (int p = 0; p < 2; ++p) {
        const int i = f_.ComboMS[p].listIndex();
        if (i >= 0) r.MasterSlave[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(i);
    }

    r.UdpPort = common::fieldInteger<std::uint16_t>(f_.uPortTxt, "UDP端口");
    r.CpuType = common::fieldInteger<std::uint16_t>(f_.cpuTxt, "CPU");
    r.SubErr = common::fieldInteger<std::uint8_t>(f_.txtSubErr, portField(0, "错误数"));
    r.SubIntv = common::fieldInteger<std::uint16_t>(f_.txtSubcommIntv, portField(0, "通信间隔 ms"));
    r.SubWait = common::fieldInteger<std::uint16_t>(f_.txtSubWaitTime, portField(0, "等待时间ms"));
    r.RecoverCtrl = common::fieldInteger<std::uint16_t>(f_.ScanCtrl, "自恢复控制字");
    r.RecoverInterval = common::fieldInteger<std::uint16_t>(f_.ScanInterval, "自恢复间隔");

    for (int p = 0; p < 2; ++p)
        r.PacketGap[static_cast<std::size_t>(p)] =
            common::fieldInteger<std::uint8_t>(f_.txt_RSDataTime[p], portField(p, "数据包间隔(ms)"));
    return r;
}

// ===================================================================
// Record into blocks
// ===================================================================

namespace {

// Port 2's values, which the block takes from their boxes when it is sent;
// the device keeps them in 16 bits and reports them unsigned.
std::uint8_t comm2Err(ui::TextBox& box) {
    return common::fieldInteger<std::uint8_t>(box, portField(1, "错误数"));
}
std::uint16_t comm2Word(ui::TextBox& box, const char* caption) {
    return common::fieldInteger<std::uint16_t>(box, portField(1, caption));
}

// MAC box i holding `text` as one byte of hexadecimal text.
std::uint8_t macByte(ui::TextBox& box, int i, const std::string& text) {
    return common::fromField(box, "MAC(第" + std::to_string(i + 1) + "段)", "0", "FF",
                             [&] { return hexByte(text, false); });
}

// The hardware number goes into the DeviceID one byte per character, and
// the device gives the field back as text of its code page: only ASCII
// comes back as it was typed.
void checkHardwareNumber(ui::TextBox& box) {
    for (const char c : box.text())
        if (static_cast<unsigned char>(c) >= 0x80)
            throw common::BoxRefused(Failure(failtext::kInvalidPropertyValue, 380), box, "硬件号",
                                     "应只含ASCII字符");
}

}  // namespace

void Form1SysWrite::convertBlockBoxes(bool longBlock, const std::array<std::string, 6>& mac) {
    comm2Err(f_.Text_ErrorTimeComm2);
    comm2Word(f_.Text_InterTimeComm2, "通信间隔 ms");
    comm2Word(f_.Text_WaitTimeComm2, "等待时间ms");
    if (!longBlock) return;
    for (int i = 0; i < 6; ++i) macByte(f_.txt_MAC[i], i, mac[static_cast<std::size_t>(i)]);
    channels_.aqKinds();
    channels_.alarmLimits();
    checkHardwareNumber(f_.txthardwarenum);
    pdTagField(f_.txtPD_Tag, common::kPdTagPadLong);
}

bool Form1SysWrite::writeBoxesConvert(bool longBlock, bool sideWrites, bool gateway,
                                      const std::array<std::string, 6>& mac) {
    const bool serial = link_.serialChosen();
    const char* blockTag = longBlock ? (serial ? "SetSysInfoFix(Form1)" : "StoreSysInfoFix(Form1)")
                                     : (serial ? "SetSysInfo(Form1)" : "StoreSysInfo(Form1)");
    return converted(blockTag, [&] { convertBlockBoxes(longBlock, mac); }) &&
           (!sideWrites || converted("bt_WriteAQType_Click(Form1)", [&] { channels_.aqTypeWrite(); })) &&
           (!sideWrites || converted("WriteAIWarning(Form1)", [&] { channels_.alarmLimits(); })) &&
           (!gateway || converted("WriteNetGate(Form1)", [&] { netGateBlock(); }));
}

bool Form1SysWrite::buildBlock(common::Bytes& b, bool longBlock, bool serialLong) {
    using namespace common;
    const auto& r = st_.SysInfo;
    b.assign(longBlock ? kSysInfoFixBlockLen : kSysInfoShortBlockLen, 0);

    put32le(b, 0, static_cast<std::uint32_t>(r.Series));
    for (std::size_t i = 0; i < 4; ++i) b[4 + i] = r.IpAddr[i];
    b[8] = r.ModuleAddr;
    b[9] = r.PortCfg[0].LineCfg;
    b[10] = r.PortCfg[0].ProtoCfg;
    b[11] = r.PortCfg[1].LineCfg;
    b[12] = r.PortCfg[1].ProtoCfg;
    b[13] = r.ADRate;
    b[14] = r.DIPrevent[0];
    b[15] = r.DIPrevent[1];
    put16le(b, 16, static_cast<std::uint16_t>(r.TempComp));
    b[18] = r.ColdFlags;
    put16le(b, 19, r.ProdYear);
    b[21] = r.ProdMonth;
    b[22] = r.ProdDay;
    b[23] = r.ProdHour;
    b[24] = r.ProdMinute;
    b[25] = r.ProdSecond;
    b[26] = r.MasterSlave[0];
    b[27] = r.MasterSlave[1];
    std::uint8_t low = 0, high = 0;
    for (std::size_t i = 0; i < 8; ++i) low = static_cast<std::uint8_t>(low | ((r.ChnlEnable[i] & 1) << i));
    for (std::size_t i = 8; i < 11; ++i) high = static_cast<std::uint8_t>(high | ((r.ChnlEnable[i] & 1) << (i - 8)));
    b[28] = low;
    put16le(b, 29, r.UdpPort);
    put16le(b, 31, r.CpuType);
    b[33] = r.SubErr;
    put16le(b, 34, r.SubIntv);
    put16le(b, 36, r.SubWait);
    put16le(b, 38, r.RecoverCtrl);
    put16le(b, 40, r.RecoverInterval);
    b[42] = r.PacketGap[0];
    b[43] = r.PacketGap[1];
    b[44] = high;

    putBytes(b, kGuardMarkAt, GuardMark);
    b[47] = comm2Err(f_.Text_ErrorTimeComm2);
    put16le(b, 48, comm2Word(f_.Text_InterTimeComm2, "通信间隔 ms"));
    put16le(b, 50, comm2Word(f_.Text_WaitTimeComm2, "等待时间ms"));
    if (!longBlock) return true;

    putBytes(b, kGuardMarkLongAt, GuardMark);
    for (int i = 0; i < 6; ++i) {
        if (!macBoxValid(i)) return false;
        b[54 + static_cast<std::size_t>(i)] = hexByte(f_.txt_MAC[i].text(), false);
    }
    for (std::size_t i = 0; i < 11; ++i) b[60 + i] = r.SensorCode[i];
    for (int i = 0; i <= 10; ++i) {
        std::int16_t v = 0;
        if (!checkPrjval(i, kPrjvalErrorBlockText, &v)) return false;
        put16le(b, 71 + 2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>(v));
    }
    putBytes(b, 93, channels_.aqKinds());
    for (std::size_t i = 0; i < 8; ++i) put16le(b, 101 + 2 * i, static_cast<std::uint16_t>(r.AQPrjval[i]));
    // The limits as the alarm write sends them.
    const auto limits = channels_.alarmLimits();
    for (std::size_t i = 0; i < 8; ++i) {
        put16le(b, 117 + 2 * i, static_cast<std::uint16_t>(limits[2 * i]));
        put16le(b, 133 + 2 * i, static_cast<std::uint16_t>(limits[2 * i + 1]));
    }
    const std::string deviceId = f_.txtDevID.text();
    if (serialLong) f_.txtDevID.setText(std::string(16, '0') + midChars(deviceId, 17, 16));
    putBytes(b, 149, PackDeviceId(deviceId));
    putBytes(b, 181, pdTagField(f_.txtPD_Tag, kPdTagPadLong));
    return true;
}

bool Form1SysWrite::sendSerialBlock(link::Request& out, bool longBlock, const char* tag) {
    bool complete = false;
    common::guarded(log_, tag, [&] {
        // The long block does not fit a frame whole: serial carries its
        // first bytes only.
        const std::size_t carried = longBlock ? common::kSysInfoFixSerialLen : common::kSysInfoShortBlockLen;
        const auto frameLen = static_cast<std::int16_t>(carried + common::kFrameOverhead);
        out.setCommand(4, frameLen, frameLen);
        common::Bytes block;
        if (!buildBlock(block, longBlock, longBlock)) return;
        out.assign(common::ByteView(block).first(carried));
        complete = true;
    });
    return complete;
}

bool Form1SysWrite::storeNetBlock(link::Request& out, bool longBlock, const char* tag) {
    bool complete = false;
    common::guarded(log_, tag, [&] {
        out.resize(longBlock ? common::kSysInfoFixBlockLen : common::kSysInfoShortBlockLen);
        common::Bytes block;
        if (!buildBlock(block, longBlock, false)) return;
        out.assign(block);
        complete = true;
    });
    return complete;
}

bool Form1SysWrite::WriteSysInfo(link::Job& j) {
    // One rule for both links, the same that chose the write's sequence.
    const bool fix = common::UseSysInfoFix(st_.SysInfo.DeviceCode, st_.SysInfo.InnerVersion);
    if (j.out.serial()) return fix ? SetSysInfoFix(j.out) : SetSysInfo(j.out);
    return fix ? StoreSysInfoFix(j.out) : StoreSysInfo(j.out);
}

bool Form1SysWrite::SetSysInfoFix(link::Request& out) { return sendSerialBlock(out, true, "SetSysInfoFix(Form1)"); }
bool Form1SysWrite::SetSysInfo(link::Request& out) { return sendSerialBlock(out, false, "SetSysInfo(Form1)"); }
bool Form1SysWrite::StoreSysInfoFix(link::Request& out) {
    return storeNetBlock(out, true, "StoreSysInfoFix(Form1)");
}
bool Form1SysWrite::StoreSysInfo(link::Request& out) { return storeNetBlock(out, false, "StoreSysInfo(Form1)"); }

}  // namespace qmx::mainwin
