#pragma once
// The main window's serial and network link with their controls, on the
// virtual clock, and a stand-in device: a plain UDP socket on 127.0.0.3
// that announces itself to the discovery socket and sees every request the
// tool sends. The error log and the user-block files go to a fresh working
// directory per rig.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/device_constants.h"
#include "channels/jobs_port.h"
#include "images/jobs_port.h"
#include "link_rig.h"
#include "mainwin/jobs_port.h"
#include "pages/jobs_port.h"
#include "platform/udp_socket.h"
#include "sim/twin_port.h"

namespace qmx::link::testing {

// The 91-byte announcement of a device at `ip` (dotted) serving `port`.
inline Bytes announcement(const std::array<std::uint8_t, 4>& ip, std::uint16_t port, const std::string& deviceId,
                          const std::string& pdTag = "TAG") {
    Bytes a(common::kAnnouncementLen, 0);
    a[0] = common::kAnnouncementKind;
    for (std::size_t i = 0; i < deviceId.size() && i < 32; ++i) a[8 + i] = static_cast<std::uint8_t>(deviceId[i]);
    for (std::size_t i = 0; i < 32; ++i) a[40 + i] = i < pdTag.size() ? static_cast<std::uint8_t>(pdTag[i]) : ' ';
    for (std::size_t i = 0; i < 4; ++i) a[72 + i] = ip[i];
    common::put16le(a, 87, port);
    return a;
}

// A reply datagram: status/service byte, invoke ID at 6, data from 12.
inline Bytes reply(std::uint8_t first, std::uint16_t invokeId, const Bytes& data = {}) {
    Bytes r(12, 0);
    r[0] = first;
    common::put16le(r, 6, invokeId);
    common::put16le(r, 4, static_cast<std::uint16_t>(12 + data.size()));
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

struct NetRig {
    TempCwd cwd;
    platform::VirtualLoop loop;
    platform::ScriptedDialogs dialogs{loop};
    app::State st;
    common::ErrorLog log{fixedTime};
    platform::SerialPort comm1{loop};
    Window window{loop, dialogs, log, st, comm1, [](int) { return std::string(); },
                  link::NetLinkConfig{"127.0.0.1", 0, "127.0.0.1"}};
    app::Form1Controls& f = window.w.controls;
    link::Engine& link = window.w.link;
    link::Engine& net = window.w.link;
    channels::Channels& channels = window.w.channels;
    platform::UdpSocket& wsckDeviceQuery = link.discoverySocket();
    platform::UdpSocket& wsckR_W = link.serviceSocket();
    // The stand-in device.
    platform::UdpSocket peer{loop};
    std::vector<Bytes> received;

    NetRig() {
        f.load();
        for (const char* d : {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"})
            f.Combo_WeekDay.addItem(d);
        f.optComm[1].setValue(true);
        peer.bind(sim::twinPort("127.0.0.3"), "127.0.0.3");
        peer.setOnDataArrival([this](std::size_t) {
            if (auto d = peer.receive()) received.push_back(d->data);
        });
    }

    // Network start, then the stand-in announces itself and is chosen. The
    // pump is stopped again and the seeded jobs dropped, so that a test
    // drives the requests itself.
    void choosePeer() {
        link.StartRun_Click();
        announce(peer, {127, 0, 0, 3}, peer.localPort(), "0212345678901234");
        ASSERT_EQ(f.cmbDevice.listCount(), 1);
        f.cmbDevice.setListIndex(0);
        f.Timer1.setEnabled(false);
        st.MainChannel.clear();
        loop.settle();
        drain();
    }

    void announce(platform::UdpSocket& from, const std::array<std::uint8_t, 4>& ip, std::uint16_t port,
                  const std::string& id) {
        from.setRemote("127.0.0.1", wsckDeviceQuery.localPort());
        from.send(announcement(ip, port, id));
        loop.settle();
    }

    // What the stand-in received since the last call.
    std::vector<Bytes> drain() {
        loop.settle();
        std::vector<Bytes> out;
        out.swap(received);
        return out;
    }
    Bytes lastRequest() {
        auto all = drain();
        return all.empty() ? Bytes{} : all.back();
    }

    // The stand-in answers.
    void answer(const Bytes& datagram) {
        peer.setRemote("127.0.0.1", wsckR_W.localPort());
        peer.send(datagram);
        loop.settle();
    }

    std::vector<std::string> logTags() const { return testsupport::logTags(); }

    // One tick of the pump with `job` on top, pushed with `arg`.
    void dispatch(std::int16_t job, std::int32_t arg = 0) {
        st.MainChannel.seed(channels::NET_JOB_CIRCULAR_READ, {});
        st.MainChannel.push(job, arg);
        link.Timer1_Timer();
    }
};

inline std::uint16_t u16(const Bytes& b, std::size_t at) { return common::u16le(b, at); }

}  // namespace qmx::link::testing
