// Device discovery on the network: announcements into the device list, the
// presence check that drops silent devices and the choice of a device. The
// window resets that go with the choice and the presence check are each
// subsystem's, on deviceChoosing, deviceChosen, deviceSilent and
// deviceListEmpty; the link resets its own controls here.
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/device_constants.h"
#include "link/engine.h"
#include "platform/control_errors.h"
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

}  // namespace

void Engine::resetDeviceList() {
    st_.DeviceList.assign(1, DeviceRecord{});
    chosen_.reset();
}

void Engine::closeSockets() {
    wsckDeviceQuery_.close();
    wsckR_W_.close();
    peerSet_ = false;
    main_.forgetRequests();
    resetDeviceList();
}

// A device that is gone must not be talked to again: besides the pump and
// the watchdog, the reply time-out and a timed pause are stopped too,
// either of which would restart the pump.
void Engine::stopPumpForSilentDevice() {
    f_.Timer1.setEnabled(false);
    f_.timMscon.setEnabled(false);
    f_.Timer2.setEnabled(false);
    f_.Sleep_Timer.setEnabled(false);
    main_.pump().forgetWait();
}

namespace {

void clearCounters(LinkState& st, LinkPanel& f) {
    f.Text4.setText("0");
    f.Text3.setText("0");
    st.WatchdogCount = 0;
    st.NetReplyCount = 0;
}

void pauseButtonOff(LinkPanel& f) {
    f.cmdPause.setEnabled(false);
    f.cmdPause.setCaption("暂停");
}

}  // namespace

void Engine::wsckDeviceQuery_DataArrival(std::size_t) {
    common::guarded(log_, "wsckdevicequery_DataArrival(Form1)", [&] {
        const auto dg = wsckDeviceQuery_.receive();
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
            DeviceRecord rec;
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

void Engine::timCheckDevice_Timer() {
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
                list.assign(1, DeviceRecord{});
                chosen_.reset();
                f_.cmbDevice.removeItem(0);
                f_.timCheckDevice.setEnabled(false);
                f_.cmbDevice.setVisible(false);
                f_.Text2.setText("当前无在线设备,请检查设备状态");
                stopPumpForSilentDevice();
                clearCounters(st_, f_);
                events.deviceSilent.raise(DeviceSilence::Only);
                break;
            }
            const Address gone = rec.Address;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            if (chosen_ && *chosen_ == gone) {
                chosen_.reset();
                f_.Text2.setText("当前设备下线");
                stopPumpForSilentDevice();
                clearCounters(st_, f_);
                pauseButtonOff(f_);
                events.deviceSilent.raise(DeviceSilence::Chosen);
            } else {
                f_.Text2.setText("有设备下线");
            }
            f_.cmbDevice.removeItem(static_cast<int>(i));
        }
        if (f_.cmbDevice.listCount() == 0) {
            pauseButtonOff(f_);
            events.deviceListEmpty.raise();
        }
    });
}

void Engine::cmbDevice_Click() {
    common::guarded(log_, "CmbDevice_Click(Form1)", [&] {
        clearCounters(st_, f_);
        f_.Timer1.setEnabled(false);
        f_.timMscon.setEnabled(false);
        pauseButtonOff(f_);
        const std::string item = f_.cmbDevice.text();
        const int k = f_.cmbDevice.listIndex();
        if (k < 0 || static_cast<std::size_t>(k) >= st_.DeviceList.size()) throw Failure(failtext::kSubscript, 9);
        const DeviceRecord rec = st_.DeviceList[static_cast<std::size_t>(k)];
        events.deviceChoosing.raise(rec, item);
        f_.Text2.setText("正在读取信息");

        wsckR_W_.close();
        peerSet_ = false;
        chosen_.reset();
        main_.forgetRequests();
        // Port 0 names no service: bound to it the socket would take any
        // port the system picks and send to nowhere. What the bind itself
        // refuses (a port in use, one kept for the system) fails there.
        if (rec.Port == 0)
            throw Failure(platform::winsockErrText(platform::sockerr::kInvalidArgument, "announced port 0"),
                          platform::sockerr::kInvalidArgument);
        wsckR_W_.setRemote(item, rec.Port);
        wsckR_W_.bind(rec.Port, config_.serviceAddress);
        peerAddress_ = addressText(rec.Address);
        peerPort_ = rec.Port;
        peerSet_ = true;
        chosen_ = rec.Address;

        events.deviceChosen.raise();
        st_.MainChannel.seed(netSeed_.idlePoll, netSeed_.jobs);
        f_.Timer1.setEnabled(true);
    });
}

}  // namespace qmx::link
