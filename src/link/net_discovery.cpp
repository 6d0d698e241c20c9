// Device discovery on the network: announcements into the device list, the
// presence check that drops silent devices, the choice of a device, and the
// window resets that go with them.
#include <string>

#include "common/bytes.h"
#include "common/device_constants.h"
#include "common/sysinfo.h"
#include "link/net_link.h"
#include "platform/cp936.h"
#include "platform/failure.h"

namespace qmx::link {

namespace {

using Address = std::array<std::uint8_t, 4>;

std::string addressText(const Address& a) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

// A device can only be talked to at a unicast address.
bool unicast(const Address& a) {
    if (a == Address{}) return false;
    if (a == Address{255, 255, 255, 255}) return false;
    return a[0] < 224 || a[0] > 239;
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

}  // namespace

void NetLink::resetDeviceList() {
    st_.DeviceList.assign(1, common::DeviceRecord{});
    chosen_.reset();
}

void NetLink::closeSockets() {
    discovery_.close();
    rw_.close();
    peerSet_ = false;
    pending_.clear();
    waitKey_.reset();
    resetDeviceList();
}

void NetLink::wsckDeviceQuery_DataArrival(std::size_t) {
    common::guarded(log_, "wsckdevicequery_DataArrival(Form1)", [&] {
        const auto dg = discovery_.receive();
        if (!dg) return;
        const auto& d = dg->data;
        if (d.size() != common::kAnnouncementLen || d[0] != common::kAnnouncementKind) return;
        Address addr{};
        for (std::size_t i = 0; i < 4; ++i) addr[i] = d[common::kAnnounceAddressAt + i];
        // A device announces itself: the address it names must be the one it
        // speaks from, and one that can be talked to.
        if (!unicast(addr) || addressText(addr) != dg->address) return;
        const std::uint16_t port = common::u16le(d, common::kAnnouncePortAt);
        auto& list = st_.DeviceList;
        bool known = false;
        for (auto& r : list) {
            if (r.Address == addr) {
                r.LastSeen = loop_.now();
                r.Port = port;
                known = true;
                break;
            }
        }
        if (!known) {
            const bool reuseEmpty = !list.empty() && list.back().empty();
            const std::size_t heard = reuseEmpty ? list.size() - 1 : list.size();
            if (heard >= kDeviceListLimit) return;
            common::DeviceRecord rec;
            rec.Address = addr;
            for (std::size_t i = 0; i < 32; ++i) rec.DeviceID[i] = d[common::kAnnounceDeviceIdAt + i];
            for (std::size_t i = 0; i < 32; ++i) rec.PD_Tag[i] = d[common::kAnnouncePdTagAt + i];
            rec.Port = port;
            rec.LastSeen = loop_.now();
            if (reuseEmpty) list.back() = rec;
            else list.push_back(rec);
            f_.cmbDevice.addItem(addressText(addr));
            f_.Text2.setText("有新设备上线");
        }
        if (!f_.timCheckDevice.enabled()) f_.timCheckDevice.setEnabled(true);
        if (!f_.cmbDevice.visible()) {
            f_.cmbDevice.setVisible(true);
            f_.Text2.setText("当前有设备在线,请选择设备IP");
            f_.cmbDevice.setFocus();
        }
    });
}

void NetLink::timCheckDevice_Timer() {
    common::guarded(log_, "timCheckDevice_Timer(Form1)", [&] {
        auto& list = st_.DeviceList;
        if (list.size() == 1 && list[0].empty()) return;  // nothing heard: no device to check
        std::size_t i = 0;
        while (i < list.size()) {
            const auto& rec = list[i];
            if (rec.empty()) {
                ++i;
                continue;
            }
            // Whole seconds, cut: a device heard 10.9 s ago is still online.
            const auto age = (loop_.now() - rec.LastSeen) / 1000;
            if (age <= 10) {
                ++i;
                continue;
            }
            if (list.size() == 1) {
                list.assign(1, common::DeviceRecord{});
                chosen_.reset();
                for (int k = 0; k < 4; ++k) f_.txtIp[k].setText("");
                f_.cmbDevice.removeItem(0);
                f_.timCheckDevice.setEnabled(false);
                f_.cmbDevice.setVisible(false);
                f_.Text2.setText("当前无在线设备,请检查设备状态");
                resetOnlySilent();
                break;
            }
            const Address gone = rec.Address;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            if (chosen_ && *chosen_ == gone) {
                chosen_.reset();
                for (int k = 0; k < 4; ++k) f_.txtIp[k].setText("");
                f_.Text2.setText("当前设备下线");
                resetChosenSilent();
            } else {
                f_.Text2.setText("有设备下线");
            }
            f_.cmbDevice.removeItem(static_cast<int>(i));
        }
        if (f_.cmbDevice.listCount() == 0) closeListEmpty();
    });
}

void NetLink::cmbDevice_Click() {
    common::guarded(log_, "CmbDevice_Click(Form1)", [&] {
        resetDeviceChosen();
        f_.Text2.setText("正在读取信息");
        const std::string item = f_.cmbDevice.text();
        const auto parts = splitDots(item);
        for (int k = 0; k < 4; ++k)
            f_.txtIp[k].setText(static_cast<std::size_t>(k) < parts.size() ? parts[static_cast<std::size_t>(k)] : "");
        f_.txtDevID.setFontBold(false);
        const int k = f_.cmbDevice.listIndex();
        if (k < 0 || static_cast<std::size_t>(k) >= st_.DeviceList.size()) throw Failure(failtext::kSubscript, 9);
        const common::DeviceRecord rec = st_.DeviceList[static_cast<std::size_t>(k)];
        // The hardware-number form of the DeviceID: characters 2 to 16, and
        // 2 to 15 of those when they begin with "0".
        std::string hw = common::CharSlice(fieldText(rec.DeviceID), 1, 15);
        if (!hw.empty() && hw[0] == '0') hw = common::CharSlice(hw, 1, 14);
        f_.txthardwarenum.setText(hw);
        f_.txtPD_Tag.setText(fieldText(rec.PD_Tag));
        for (int c = 0; c <= 32; ++c) f_.ChnlDis[c].setText("");
        st_.OrderText.clear();
        st_.FinalTestText.clear();

        rw_.close();
        peerSet_ = false;
        pending_.clear();
        waitKey_.reset();
        rw_.setRemote(item, rec.Port);
        rw_.bind(rec.Port, config_.serviceAddress);
        peerAddress_ = addressText(rec.Address);
        peerPort_ = rec.Port;
        peerSet_ = true;
        chosen_ = rec.Address;

        st_.PdTagToSend = 0;
        common::ResetAQTypes(f_);
        if (hooks.DeviceChosen) hooks.DeviceChosen();
        st_.MainChannel.seed(NET_JOB_CIRCULAR_READ,
                             {NET_JOB_READ_AI_WARNING, NET_JOB_READ_PRJVAL, NET_JOB_READ_AQ_TYPE, NET_JOB_READ_MAC,
                              NET_JOB_READ_NETGATE, NET_JOB_READ_FULL, NET_JOB_READ_LIGHT_STATE, NET_JOB_READ_CLOCK,
                              NET_JOB_READ_WEEKDAY, NET_JOB_READ_ZERO, NET_JOB_READ_SYSINFO, NET_JOB_READ_PDTAG,
                              NET_JOB_READ_LEI_CHECK, NET_JOB_READ_ZIGBEE});
        f_.Timer1.setEnabled(true);
    });
}

// ===================================================================
// Window resets
// ===================================================================

namespace {

void clearSysInfoTexts(common::Form1Controls& f) {
    for (ui::TextBox* t : {&f.lblNUM, &f.txtSeries, &f.txtInnerVersion, &f.txtModuleAddr, &f.txtDevID,
                           &f.txtPD_Tag, &f.txtPallTime, &f.txt_HardAddr, &f.txtCellPressure})
        t->setText("");
    f.lblVersion.setCaption("");
    for (int i = 0; i < 8; ++i) f.txt_AQjust[i].setText("");
}

void clearCounters(common::State& st, common::Form1Controls& f) {
    f.Text4.setText("0");
    f.Text3.setText("0");
    st.WatchdogCount = 0;
    st.NetReplyCount = 0;
}

void clearChannelsAndOrder(common::State& st, common::Form1Controls& f) {
    for (int i = 0; i <= 32; ++i) f.ChnlDis[i].setText("");
    st.OrderText.clear();
    st.FinalTestText.clear();
    for (int i = 0; i < 4; ++i) f.bt_WriteOrOut[i].setEnabled(false);
    f.bt_ReadAQZeroFull.setEnabled(false);
}

// Steps 19 to 24 of the link reset, with the production date the network
// resets use.
void clearSettings(common::Form1Controls& f) {
    for (int i = 0; i < 2; ++i) {
        for (ui::ComboBox* c : {&f.Combo6[i], &f.Combo7[i], &f.Combo8[i], &f.Combo9[i], &f.Combo10[i], &f.ComboMS[i]})
            c->setText("");
    }
    f.ComboADFilter.setText("");
    f.ComboADRate1.setText("");
    f.ComboADRate.setText("");
    f.datePicker.setDate(1900, 1, 1);
    f.timePicker.setTime(0, 0, 0);
    for (int i = 0; i < 11; ++i) f.ChnlSensor[i].setText("");
    for (int i = 0; i < 8; ++i) {
        f.txtAQ[i].setText("");
        f.txtAQ_Set[i].setText("10");
    }
    for (int i = 0; i < 4; ++i) f.shpDI[i].setFillColor(ui::colors::ButtonFace);
    f.cmdDO[0].setBackColor(ui::colors::ButtonFace);
    f.cmdDO[1].setBackColor(ui::colors::ButtonFace);
}

void disableSettings(common::Form1Controls& f) {
    for (int i = 0; i < 2; ++i) {
        for (ui::ComboBox* c : {&f.Combo6[i], &f.Combo7[i], &f.Combo8[i], &f.Combo9[i], &f.Combo10[i], &f.ComboMS[i]})
            c->setEnabled(false);
    }
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.ComboADFilter, &f.ComboADRate1, &f.ComboADRate,
                                                            &f.datePicker, &f.timePicker, &f.opSingle, &f.opUnion,
                                                            &f.ophandornot[0], &f.ophandornot[1]})
        w->setEnabled(false);
    for (int i = 0; i < 11; ++i) f.ChnlSensor[i].setEnabled(false);
}

void disableCommands(common::Form1Controls& f) {
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{
             &f.cmdGetSys, &f.cmdSetPara, &f.cmdClearCode, &f.cmdCheckLight, &f.cmdStopCheck, &f.cmdFreshAI,
             &f.cmd_ReadAIWarning, &f.cmd_WriteAIWarning, &f.Command3, &f.cmdSetZero, &f.cmdSetFull,
             &f.btSlaveShow, &f.btShowZigBee, &f.btReadProfibus, &f.cmdDO[0]})
        w->setEnabled(false);
}

void clearChannelEnable(common::Form1Controls& f) {
    for (int i = 0; i < 11; ++i) {
        auto& b = f.cmdChnlEnable[i];
        b.setEnabled(false);
        b.setBackColor(ui::colors::ButtonFace);
        b.setFontBold(false);
        b.setCaption("");
    }
}

void clearAQViews(common::Form1Controls& f) {
    for (int i = 0; i < 8; ++i) f.ComboType2[i].setText("");
    for (int i = 0; i < 16; ++i) {
        f.txt_AQM[i].setText("");
        f.txt_AQV[i].setText("");
    }
}

// The disabling part of step 29.
void disableFileAndEditButtons(common::Form1Controls& f) {
    f.cmdSave.setEnabled(false);
    f.bt_FindUpdataFile.setEnabled(false);
    f.cmdPause.setEnabled(false);
    f.cmdPause.setCaption("暂停");
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{
             &f.cmdRead, &f.ReadTxtAndDown, &f.ReadTxt, &f.bt_Updata, &f.bt_RunStop, &f.cmdSetAO, &f.cmdZFSave,
             &f.cmdZFCancel, &f.cmdRight, &f.cmdLeft, &f.cmdEnter})
        w->setEnabled(false);
}

void whiteLamps(common::Form1Controls& f) {
    for (int i = 0; i < 8; ++i) {
        f.ram_sap[i].setBackColor(ui::colors::White);
        f.sapAI[i].setBackColor(ui::colors::White);
    }
}

}  // namespace

// A device that is gone must not be talked to again: besides the pump and
// the watchdog, the reply time-out and a firmware pause are stopped too,
// either of which would restart the pump.
static void stopPumpForSilentDevice(common::Form1Controls& f) {
    f.Timer1.setEnabled(false);
    f.timMscon.setEnabled(false);
    f.Timer2.setEnabled(false);
    f.Sleep_Timer.setEnabled(false);
}

void NetLink::resetDeviceChosen() {
    auto& f = f_;
    clearCounters(st_, f);
    f.cmdReclock.setEnabled(true);
    f.Timer1.setEnabled(false);
    f.timMscon.setEnabled(false);
    clearSysInfoTexts(f);
    f.Option1.setEnabled(true);
    f.Option2.setEnabled(false);
    f.Option3.setEnabled(false);
    f.ComboCold.setText("");
    f.ComboCold.setEnabled(false);
    f.txtTempComp.setText("");
    clearChannelsAndOrder(st_, f);
    clearSettings(f);
    disableSettings(f);
    disableCommands(f);
    f.cmdGetSys.setEnabled(true);
    clearChannelEnable(f);
    for (int i = 0; i < 11; ++i) f.prjTxt[i].setText("");
    clearAQViews(f);
    // step 29, without bt_RunStop, with ReadTxt
    f.cmdSave.setEnabled(false);
    f.bt_FindUpdataFile.setEnabled(false);
    f.cmdPause.setEnabled(false);
    f.cmdPause.setCaption("暂停");
    f.cmdSave.setVisible(true);
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.cmdRead, &f.ReadTxtAndDown, &f.ReadTxt, &f.bt_Updata})
        w->setEnabled(false);
    f.cmdRead.setVisible(true);
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.cmdSetAO, &f.cmdZFSave, &f.cmdZFCancel, &f.cmdRight,
                                                            &f.cmdLeft, &f.cmdEnter})
        w->setEnabled(false);
    f.Option1.setValue(true);
    f.cmdWriteprj.setEnabled(false);
    f.ComboCold.setEnabled(true);
    for (int i = 0; i < 6; ++i) f.txt_MAC[i].setText("");
    whiteLamps(f);
}

void NetLink::resetChosenSilent() {
    auto& f = f_;
    stopPumpForSilentDevice(f);
    clearSysInfoTexts(f);
    f.txtAQ_Set[0].setText("10");
    f.txtAQ_Set[1].setText("10");
    f.bt_AQAdjust.setEnabled(false);
    f.Option1.setEnabled(false);
    f.Option2.setEnabled(false);
    f.Option3.setEnabled(false);
    f.ComboCold.setText("");
    f.ComboCold.setEnabled(false);
    f.txtTempComp.setText("");
    clearChannelsAndOrder(st_, f);
    clearSettings(f);
    disableSettings(f);
    clearCounters(st_, f);
    disableCommands(f);
    clearChannelEnable(f);
    for (int i = 0; i < 11; ++i) f.prjTxt[i].setText("");
    clearAQViews(f);
    disableFileAndEditButtons(f);
    whiteLamps(f);
    f.opSingle.setValue(false);
    restoreEditCell();
}

void NetLink::resetOnlySilent() {
    auto& f = f_;
    stopPumpForSilentDevice(f);
    clearSysInfoTexts(f);
    for (int i = 0; i < 8; ++i) f.txtAQ_Set[i].setText("10");
    f.ComboCold.setEnabled(false);
    if (f.ComboCold.listCount() > 0) f.ComboCold.setListIndex(0);
    f.txtTempComp.setText("");
    clearChannelsAndOrder(st_, f);
    clearCounters(st_, f);
    for (int i = 0; i < 11; ++i) f.prjTxt[i].setText("");
    clearAQViews(f);
    whiteLamps(f);
}

void NetLink::closeListEmpty() {
    auto& f = f_;
    disableSettings(f);
    disableCommands(f);
    for (int i = 0; i < 11; ++i) f.cmdChnlEnable[i].setEnabled(false);
    disableFileAndEditButtons(f);
    whiteLamps(f);
    f.opSingle.setValue(false);
    restoreEditCell();
}

void NetLink::restoreEditCell() {
    const ui::Color mark = ui::Color::palette(9);
    for (int j = 0; j <= 10; ++j) {
        for (int cell : {j + 11, j + 22}) {
            if (f_.ChnlDis[cell].backColor() == mark) {
                f_.ChnlDis[cell].setBackColor(ui::Color::palette(15));
                f_.ChnlDis[cell].setForeColor(ui::Color::palette(0));
                return;
            }
        }
    }
}

}  // namespace qmx::link
