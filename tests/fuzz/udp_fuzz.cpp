// Fuzz target over the UDP reply path: datagrams from the chosen device
// through the reply dispatch and the decoder of whatever request is
// pending, on the program's main window with every subsystem registered.
//
// One run: the network link is started on loopback, a stand-in device
// announces itself and is chosen (the pump is then stopped and its seeded
// jobs dropped); the input is then a series of steps:
//   0: a job of the network catalogue goes out with an argument, as the
//      pump sends it, and becomes the pending request;
//   1: a datagram from the device; with the step's flag its invoke ID is
//      set to that of the last request of the kind its first byte names,
//      so that it is dispatched rather than ignored;
//   2: the virtual clock moves (the watchdog, a time-out, the pump run);
//   3: a datagram from another port of the device's address.
#include <vector>

#include "common/bytes.h"
#include "common/device_constants.h"
#include "platform/udp_socket.h"
#include "window_fuzz.h"

using namespace qmx;
using fuzz::Input;

namespace {

common::Bytes announcement(std::uint16_t port) {
    common::Bytes a(common::kAnnouncementLen, 0);
    a[0] = common::kAnnouncementKind;
    const std::string id = "0212345678901234";
    for (std::size_t i = 0; i < id.size(); ++i) a[common::kAnnounceDeviceIdAt + i] = static_cast<std::uint8_t>(id[i]);
    const std::uint8_t ip[4] = {127, 0, 0, 3};
    for (std::size_t i = 0; i < 4; ++i) a[common::kAnnounceAddressAt + i] = ip[i];
    common::put16le(a, common::kAnnouncePortAt, port);
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    fuzz::Window win([](int) { return std::string(); });
    auto& link = win.link;
    auto& st = win.st;
    win.f.optComm[1].setValue(true);
    link.StartRun_Click();

    platform::UdpSocket device(win.loop);
    device.bind(0, "127.0.0.3");
    device.setOnDataArrival([&](std::size_t) { (void)device.receive(); });
    device.setRemote("127.0.0.1", link.discoverySocket().localPort());
    device.send(announcement(device.localPort()));
    win.loop.settle();
    fuzz::check(win.f.cmbDevice.listCount() == 1);
    win.f.cmbDevice.setListIndex(0);
    win.f.Timer1.setEnabled(false);
    st.MainChannel.clear();
    win.loop.settle();
    device.setRemote("127.0.0.1", link.serviceSocket().localPort());
    platform::UdpSocket other(win.loop);
    other.bind(0, "127.0.0.3");
    other.setRemote("127.0.0.1", link.serviceSocket().localPort());

    std::vector<std::int16_t> jobs;
    for (const auto& [job, row] : link.netJobs().rows()) jobs.push_back(job);

    while (!in.empty()) {
        const std::uint8_t step = in.byte();
        switch (step % 4) {
            case 0: {
                const std::int16_t job = jobs[in.byte() % jobs.size()];
                const std::int32_t arg = static_cast<std::int16_t>(in.word());
                st.MainChannel.seed(link.netSeed().idlePoll, {});
                st.MainChannel.push(job, arg);
                link.Timer1_Timer();
                break;
            }
            case 1:
            case 3: {
                const auto body = in.take(in.word() % 1100);
                common::Bytes d(body.begin(), body.end());
                if ((step & 0x80) && d.size() >= 8) {
                    const auto id = (d[0] & 0x3F) == 0x0D ? st.WriteInvokeID : st.ReadInvokeID;
                    common::put16le(d, 6, static_cast<std::uint16_t>(id));
                }
                (step % 4 == 1 ? device : other).send(d);
                break;
            }
            case 2: win.loop.advance(static_cast<platform::Millis>(in.byte()) * 10); break;
        }
        win.loop.settle();
    }
    return 0;
}
