/*
 * Reads, decodes and shows the device's system information on the main window. A read click queues
 * the read jobs of the chosen link on the main channel. A serial reply reaches DecodeSysInfoSerial
 * and a network reply reaches DistributeSysParam; each copies the payload and hands it to decode.
 * decode fills st_.SysInfo, the boot and port-2 boxes and the flash lamps, and raises the decoding
 * events. ShowSysInfo resets the controls, writes every field of the record into the panel and
 * raises the display events at fixed points, so the other parts follow in order. An edit of the
 * serial-number box is parsed back into type, series and date, and then passed to the
 * serial-number listeners.
 */
#include "mainwin/sysinfo_view.h"

#include <initializer_list>
#include <string>

#include "common/numconv.h"
#include "channels/jobs_port.h"
#include "mainwin/jobs_port.h"
#include "platform/failure.h"
#include "ui/color.h"

namespace qmx::mainwin {

using common::SysLink;

namespace {

// Shared by ShowSysInfo's trap and by the lines that pick and showProductionDate log, so values
// refused during the display are filed under the display's own tag.
constexpr const char* kShowTag = "ShowSysInfo(Form1)";

}  // namespace

Form1SysInfo::Form1SysInfo(link::Engine& engine, MainState& state, SysInfoPanel& panel, ShellPanel& shell,
                           platform::Dialogs& dialogs, common::ErrorLog& log)
    : ls_(engine.state()),
      lp_(engine.panel()),
      st_(state),
      f_(panel),
      shell_(shell),
      dialogs_(dialogs),
      log_(log) {}

void Form1SysInfo::wire() {
    f_.cmdGetSys.onClick = [this] { cmdGetSys_Click(); };
    // lblNUM_Change runs first, so listeners get the text only after the type, series and date
    // boxes have followed it. The text is read once and handed to each listener in the order they
    // were added.
    f_.lblNUM.onChange = [this] {
        lblNUM_Change();
        if (serialListeners_.empty()) return;
        const std::string serial = f_.lblNUM.text();
        for (const Listener& l : serialListeners_) l(serial);
    };
}

std::string Form1SysInfo::serialNumber() const { return f_.lblNUM.text(); }

// Listeners are never removed; each one added, even the same one twice, is called at every change.
void Form1SysInfo::followSerialNumber(Listener listener) { serialListeners_.push_back(std::move(listener)); }

// ------------------------------------------------------------ read button

void Form1SysInfo::cmdGetSys_Click() {
    common::guarded(log_, "cmdGetSys_Click(Form1)", [&] {
        auto& ch = ls_.MainChannel;
        // The first link option queues the serial jobs and the second the network ones, each in
        // list order; with neither option selected, nothing is queued.
        if (lp_.optComm[0].value()) {
            namespace c = channels;
            for (std::int16_t j : {c::JOB_CIRCULAR_READ, c::JOB_READ_AQ_TYPE, JOB_READ_MAC, JOB_READ_NETGATE,
                                   c::JOB_READ_PRJVAL, c::JOB_READ_FULL, c::JOB_READ_ZERO, c::JOB_READ_LIGHT_STATE,
                                   c::JOB_READ_CLOCK, c::JOB_READ_LEI_CHECK, JOB_READ_SYSINFO, JOB_READ_PDTAG,
                                   c::JOB_READ_AQ_ZEROFULL, c::JOB_READ_AI_WARNING})
                ch.push(j);
        } else if (lp_.optComm[1].value()) {
            namespace c = channels;
            for (std::int16_t j :
                 {c::NET_JOB_READ_PRJVAL, c::NET_JOB_READ_AQ_TYPE, NET_JOB_READ_MAC, NET_JOB_READ_NETGATE,
                  c::NET_JOB_READ_FULL, c::NET_JOB_READ_LIGHT_STATE, c::NET_JOB_READ_CLOCK, c::NET_JOB_READ_WEEKDAY,
                  c::NET_JOB_READ_LEI_CHECK, NET_JOB_READ_SYSINFO, NET_JOB_READ_PDTAG, c::NET_JOB_READ_AQ_ZEROFULL,
                  c::NET_JOB_READ_AI_WARNING})
                ch.push(j);
            // Only the network read clears PdTagToSend; the network write sets it to -1 while the
            // tag read ahead of it waits.
            st_.PdTagToSend = 0;
        }
    });
}

// -------------------------------------------------------------- decodings

void Form1SysInfo::DecodeSysInfoSerial(common::ByteView payload) {
    // A message box below lets other events run; the reply is decoded from
    // this copy whatever arrives meanwhile.
    const common::Bytes reply(payload.begin(), payload.end());
    // The serial path only decodes; unlike the network path, nothing here calls ShowSysInfo.
    decode(reply, SysLink::Serial);
}

bool Form1SysInfo::DistributeSysParam(common::ByteView payload) {
    const bool done = common::guarded(log_, "DistributeSysParam(Form1)", [&] {
        // The decoding shows each field as it reads it, so a reply too short
        // for the whole record is refused before the first: it would leave
        // half a device in the record and the window.
        common::requireBytes(payload, 0, common::kSysInfoNetReplyMinLen);
        lp_.Text2.setText(kSysParamReadText);
        const common::Bytes reply(payload.begin(), payload.end());
        decode(reply, SysLink::Network);
    });
    // The record is shown only after a decoding that completed, so a refused or failed reply
    // leaves the window as it was; ShowSysInfo has its own trap.
    if (done) ShowSysInfo();
    return done;
}

void Form1SysInfo::decode(common::ByteView b, SysLink link) {
    auto& r = st_.SysInfo;
    common::SysInfoExtras x;

    x.BootVerCode = common::u8(b, common::kSysBootVerAt);
    const std::string boot = common::BootVerText(x.BootVerCode);
    // Only a serial reply stores BootVer in the record and prefixes the caption; a network reply
    // shows the bare text.
    if (link == SysLink::Serial) {
        f_.lb_BookNo.setCaption("BootVer " + boot);
        r.BootVer = boot;
    } else {
        f_.lb_BookNo.setCaption(boot);
    }

    // The message does not stop the decoding; the remaining fields are still read from the copy.
    if (common::u8(b, common::kSysNoUserProgAt) == 1) message(kNoUserProgText);

    common::DecodeSysInfoHead(b, r);
    // The serial link first offers the RAM test, and applyDeviceType may then withdraw it by the
    // device's type.
    if (link == SysLink::Serial) events_.ramTestOffered.raise(true);
    // Reads the record's DeviceCode as the head decoding just left it, so it must come after
    // DecodeSysInfoHead.
    applyDeviceType(link);

    common::DecodeSysInfoBody(b, r);

    // Port 2's values go into the extras, not the record; the write takes them from these boxes
    // again when it builds the block.
    common::DecodeSysInfoComm2(b, link, x);
    f_.Text_ErrorTimeComm2.setText(std::to_string(x.Comm2Err));
    f_.Text_InterTimeComm2.setText(std::to_string(x.Comm2Intv));
    f_.Text_WaitTimeComm2.setText(std::to_string(x.Comm2Wait));

    r.RunState = common::u8(b, common::kSysRunStateAt);

    // The flag word sits at an offset that depends on the link, as sysInfoTail gives it.
    showFlashFlags(common::u16le(b, common::sysInfoTail(link).flashFlags));
}

void Form1SysInfo::applyDeviceType(SysLink link) {
    const std::uint8_t code = st_.SysInfo.DeviceCode;
    f_.txtDeviceType.setText(common::DeviceTypeText(code));
    // A type for which CheckRamEnabled has no answer offers the test on serial and raises nothing
    // on the network link.
    if (auto ram = common::CheckRamEnabled(code))
        events_.ramTestOffered.raise(*ram);
    else if (link == SysLink::Serial)
        events_.ramTestOffered.raise(true);

    // Rows the previous device's type hid must not stay hidden for this one.
    auto row = [&](int c, bool on, bool withLabel) { events_.channelRowShown.raise(c, on, withLabel); };
    // Every row is shown first and only then hidden by type, so a row hidden for the previous
    // device does not stay hidden.
    for (int c : {4, 5, 6, 7}) row(c, true, false);
    for (int c : {9, 10}) row(c, true, true);

    if (common::HidesChannels9And10(code)) {
        for (int c : {9, 10}) row(c, false, true);
    }
    // Channels 4 to 7 are hidden only on the serial link; over the network they stay shown for the
    // same type.
    if (common::HidesChannels4To7(code) && link == SysLink::Serial) {
        for (int c : {4, 5, 6, 7}) row(c, false, false);
    }
}

// Bit i colours lamp i: for flags 0x0011, lamps 0 and 4 turn red and the other fourteen green, and
// bit 4 also raises the parameter-error message.
void Form1SysInfo::showFlashFlags(std::uint16_t flags) {
    for (int i = 0; i < 16; ++i)
        f_.shpFlash[i].setFillColor((flags >> i) & 1 ? ui::colors::Red : ui::colors::Green);
    if (flags & 0x10) message(kFlashParamErrorText);
}

void Form1SysInfo::message(const char* text) {
    platform::MessageBox box;
    box.text = text;
    box.title = common::kAppTitle;
    dialogs_.message(box);
}

// ---------------------------------------------------------------- display

void Form1SysInfo::pick(ui::ComboBox& list, int index) {
    // A list that refuses the index is logged and left with no selection (-1). The write then
    // keeps the record's bits for that list instead of taking a wrong item.
    try {
        list.setListIndex(index);
    } catch (const Failure& e) {
        log_.append(common::LogFile::Main, kShowTag, e.what());
        list.setListIndex(-1);
    }
}

void Form1SysInfo::ShowSysInfo() {
    common::guarded(log_, kShowTag, [&] {
        auto& r = st_.SysInfo;
        // The reset comes first, both here and through controlsReset, so every value shown
        // afterwards lands on controls already in their fresh state.
        InitControlState();

        f_.txtSeries.setText(std::to_string(r.Series));
        f_.txtModuleAddr.setText(std::to_string(r.ModuleAddr));
        for (int i = 0; i < 4; ++i) f_.txtIp[i].setText(std::to_string(r.IpAddr[static_cast<std::size_t>(i)]));

        // The measurement mode returns to the first option (MeasMode 0), and the sensor-mode reset
        // is raised before sensorsShown, so the sensor lists are enabled when they are filled.
        shell_.Option1.setValue(true);
        st_.MeasMode = 0;
        events_.sensorModeReset.raise();
        lp_.cmdPause.setCaption("暂停");
        events_.sensorsShown.raise(r);

        const int filter = common::ADFilterIndex(r.ADRate);
        pick(f_.ComboADFilter, filter);
        // This overrides InitControlState, which enabled ComboADRate1 and disabled ComboADRate.
        // For example, with a filter index of 1, ComboADRate1 is shown and enabled while
        // ComboADRate is hidden and disabled.
        ui::ComboBox& rate = filter == 1 ? f_.ComboADRate1 : f_.ComboADRate;
        ui::ComboBox& other = filter == 1 ? f_.ComboADRate : f_.ComboADRate1;
        rate.setVisible(true);
        rate.setEnabled(true);
        other.setVisible(false);
        other.setEnabled(false);
        pick(rate, common::ADRateIndex(r.ADRate));

        f_.txtDIPrevent.setText(std::to_string(common::DIPreventValue(r.DIPrevent)));
        f_.txtTempComp.setText(std::to_string(r.TempComp));
        const int cold = common::ColdIndex(r.ColdFlags);
        pick(f_.ComboCold, cold);
        // The index actually selected is kept, which is -1 if the list refused it;
        // ColdFlagsToWrite later compares the list against this value.
        st_.SysInfoShown.ColdIndex = static_cast<std::int16_t>(f_.ComboCold.listIndex());

        for (int p = 0; p < 2; ++p) {
            const auto& cfg = r.PortCfg[static_cast<std::size_t>(p)];
            const auto items = common::DecodePort(cfg.LineCfg, cfg.ProtoCfg);
            pick(f_.Combo6[p], items.parity);
            pick(f_.Combo7[p], items.dataBits);
            pick(f_.Combo8[p], items.stopBits);
            pick(f_.Combo9[p], items.baud);
            pick(f_.Combo10[p], items.protocol);
        }

        f_.ScanCtrl.setText(std::to_string(r.RecoverCtrl));
        f_.ScanInterval.setText(std::to_string(r.RecoverInterval));
        f_.lblVersion.setCaption(common::MainVersionText(r.MainVersion));

        // Runs before the serial number is composed, because that composition reads the year from
        // the date picker.
        showProductionDate();

        // These lists are set directly rather than through pick, so a refused index ends the rest
        // of the display under its trap.
        for (int p = 0; p < 2; ++p)
            f_.ComboMS[p].setListIndex(common::MasterSlaveIndex(r.MasterSlave[static_cast<std::size_t>(p)]));

        events_.channelEnablesShown.raise(r);

        // The year the date control shows; the record's own when the
        // control refused the date.
        const int year = st_.SysInfoShown.DateShown ? f_.datePicker.year() : r.ProdYear;
        // Built from the series text just set in txtSeries, and then used in turn for the DeviceID
        // below.
        f_.lblNUM.setText(
            common::ComposeSerialNumber(r.DeviceCode, year, r.ProdMonth, r.ProdDay, f_.txtSeries.text()));
        f_.txtDevID.setText(common::ComposeDeviceId(r.DeviceCode, f_.lblNUM.text()));

        events_.aqPrjvalShown.raise(r);

        f_.uPortTxt.setText(std::to_string(r.UdpPort));
        f_.cpuTxt.setText(std::to_string(r.CpuType));
        f_.txtSubErr.setText(std::to_string(r.SubErr));
        f_.txtSubcommIntv.setText(std::to_string(r.SubIntv));
        f_.txtSubWaitTime.setText(std::to_string(r.SubWait));

        f_.txtInnerVersion.setText(common::InnerVersionText(r.InnerVersion));
        // BinVer is derived here from InnerVersion, alongside the text shown for it.
        r.BinVer = common::BinVerText(r.InnerVersion);

        for (int p = 0; p < 2; ++p) f_.txt_RSDataTime[p].setText(std::to_string(r.PacketGap[static_cast<std::size_t>(p)]));

        events_.runStateShown.raise(r);

        f_.ophandornot[0].setValue(false);
        f_.ophandornot[1].setValue(true);
    });
}

void Form1SysInfo::showProductionDate() {
    auto& r = st_.SysInfo;
    // The record's date and time are corrected in place before any of them reaches the pickers.
    common::CorrectProdDateTime(r);
    try {
        f_.datePicker.setDate(r.ProdYear, r.ProdMonth, r.ProdDay);
        st_.SysInfoShown.DateShown = true;
    } catch (const Failure& e) {
        // A date the control cannot hold (before its first year, a day the
        // month lacks): the control shows its first day instead of the last
        // device's date, and the write keeps the record's date.
        log_.append(common::LogFile::Main, kShowTag, e.what());
        st_.SysInfoShown.DateShown = false;
        f_.datePicker.setDate(ui::DTPicker::kMinYear, 1, 1);
    }
    // The time is set whether or not the date was refused.
    f_.timePicker.setTime(r.ProdHour, r.ProdMinute, r.ProdSecond);
}

void Form1SysInfo::InitControlState() {
    // Has its own trap, so a failure during the reset is logged under this tag and ShowSysInfo
    // goes on showing the values.
    common::guarded(log_, "InitControlState(Form1)", [&] {
        auto& f = f_;
        auto each = [](auto& arr, int n, auto fn) {
            for (int i = 0; i < n; ++i) fn(arr[i]);
        };
        auto enable = [](ui::Widget& w) { w.setEnabled(true); };
        auto disable = [](ui::Widget& w) { w.setEnabled(false); };

        for (ui::Widget* w : std::initializer_list<ui::Widget*>{
                 &f.bt_NetGate, &lp_.cmdPause, &f.cmdSetPara, &f.ComboADFilter, &f.ComboADRate1, &shell_.Option1,
                 &shell_.Option2, &shell_.Option3})
            enable(*w);
        for (int p = 0; p < 2; ++p) {
            enable(f.Combo6[p]);
            enable(f.Combo7[p]);
            enable(f.Combo8[p]);
            enable(f.Combo9[p]);
            enable(f.Combo10[p]);
            enable(f.ComboMS[p]);
        }

        for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.ComboADRate, &f.cpuTxt, &f.datePicker,
                                                                &f.timePicker, &f.lblNUM, &f.txtPD_Tag,
                                                                &f.txtSeries, &f.txtTempComp})
            disable(*w);
        each(f.txt_MAC, 6, disable);

        // The MAC button and both MAC options are disabled and hidden together.
        for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.bt_MAC, &f.ophandornot[0], &f.ophandornot[1]}) {
            w->setEnabled(false);
            w->setVisible(false);
        }
        // The controls of the other parts, as each owner sets them.
        events_.controlsReset.raise();
    });
}

// ---------------------------------------------------- serial-number change

void Form1SysInfo::lblNUM_Change() {
    // Failures here are filed in the firmware log rather than the main one.
    common::guarded(log_, "lblNUM_Change(Form1)", common::LogFile::Firmware, [&] {
        const std::string num = f_.lblNUM.text();
        const std::size_t len = common::CharCount(num);
        // Any other length leaves the boxes as they are. For a 15-character number, at is 1, so
        // the year is read from characters 3 to 6, the month from 7 to 8, the day from 9 to 10,
        // and the series from the last four, 11 to 14.
        if (len != 14 && len != 15) return;
        const std::size_t at = len - 14;  // one more prefix character at 15

        if (auto model = common::PrefixModel(num)) f_.txtDeviceType.setText(*model);
        f_.txtSeries.setText(common::CharSlice(num, len - 4, 4));

        auto number = [&](std::size_t from, std::size_t n) {
            return common::toInteger<int>(common::strictNumber(common::CharSlice(num, from, n)));
        };
        auto& d = f_.datePicker;
        // Each call changes one part of the date and keeps the picker's current other parts. If a
        // later slice is not a number, the parts already set stay set.
        d.setDate(number(2 + at, 4), d.month(), d.day());
        d.setDate(d.year(), number(6 + at, 2), d.day());
        d.setDate(d.year(), d.month(), number(8 + at, 2));
    });
}

}  // namespace qmx::mainwin
