// Fuzz target over device discovery: announcements of any payload from
// any loopback address, the presence check and the choice of a listed
// device, on the program's main window with every subsystem registered.
//
// One run: the network link is started on loopback; the input is a series
// of steps:
//   0: a datagram from 127.A.B.C (the next three bytes) to the discovery
//      socket; with the step's flag it is made an announcement in form (91
//      bytes, kind 4, naming its own source address), so that the rest of
//      its bytes (DeviceID, PD_Tag, port) are taken in;
//   1: the virtual clock moves by the next byte times 100 ms (the presence
//      check drops silent devices);
//   2: the engineer picks item k of the device list (the read/write socket
//      is bound to the device's announced port).
//
// Whatever the datagrams: item k of the list shows record k's address, the
// list holds at most its limit, and a chosen device has the read/write
// socket bound to its announced port.
#include <string>

#include "common/device_constants.h"
#include "platform/udp_socket.h"
#include "window_fuzz.h"

using namespace qmx;
using fuzz::Input;

namespace {

std::string dotted(const std::array<std::uint8_t, 4>& a) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

void checkList(fuzz::Window& win) {
    const auto& list = win.st.DeviceList;
    auto& combo = win.f.cmbDevice;
    fuzz::check(!list.empty() && list.size() <= link::kDeviceListLimit);
    if (list.size() == 1 && list[0].empty()) {
        fuzz::check(combo.listCount() == 0);
        return;
    }
    fuzz::check(static_cast<std::size_t>(combo.listCount()) == list.size());
    for (std::size_t k = 0; k < list.size(); ++k)
        fuzz::check(combo.list(static_cast<int>(k)) == dotted(list[k].Address));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    fuzz::Window win([](int) { return std::string(); });
    auto& link = win.link;
    win.f.optComm[1].setValue(true);
    link.StartRun_Click();
    const std::uint16_t discoveryPort = link.discoverySocket().localPort();

    while (!in.empty()) {
        const std::uint8_t step = in.byte();
        switch (step % 3) {
            case 0: {
                const std::array<std::uint8_t, 4> from{127, in.byte(), in.byte(), in.byte()};
                const auto body = in.take(in.word() % 200);
                common::Bytes d(body.begin(), body.end());
                if (step & 0x80) {
                    d.resize(common::kAnnouncementLen);
                    d[0] = common::kAnnouncementKind;
                    for (std::size_t i = 0; i < 4; ++i) d[common::kAnnounceAddressAt + i] = from[i];
                }
                platform::UdpSocket device(win.loop);
                try {
                    device.bind(0, dotted(from));
                } catch (const std::exception&) {
                    break;  // an address this machine will not send from
                }
                device.setRemote("127.0.0.1", discoveryPort);
                device.send(d);
                win.loop.settle();
                break;
            }
            case 1: win.loop.advance(static_cast<platform::Millis>(in.byte()) * 100); break;
            case 2: {
                const int n = win.f.cmbDevice.listCount();
                if (n == 0) break;
                const int k = in.byte() % n;
                const auto rec = win.st.DeviceList[static_cast<std::size_t>(k)];
                win.f.cmbDevice.setListIndex(k);
                if (link.chosenDevice() == rec.Address) {
                    fuzz::check(rec.Port != 0 && link.serviceSocket().localPort() == rec.Port);
                }
                break;
            }
        }
        checkList(win);
    }
    return 0;
}
