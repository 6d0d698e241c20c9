#pragma once
// The runs of the three window targets (serial receive path, UDP reply
// path, device discovery), each on one Window and its line or sockets,
// built once and reset before every run. The fuzz programs run them on the
// fuzzer's inputs; tests/e2e/fuzz_reset_test.cpp checks that a run after a
// reset does what it does on a new Window.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/bytes.h"
#include "common/device_constants.h"
#include "platform/pty.h"
#include "platform/udp_socket.h"
#include "window_fuzz.h"

namespace qmx::fuzz {

inline std::string dotted(const std::array<std::uint8_t, 4>& a) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

// ---------------------------------------------------------------------
// Serial receive path: bytes as they come from the port, in chunks of any
// size, through the reply handler and the decoder of whatever command they
// carry.
//
// One run: the serial option is chosen and COM1 (a pseudo-terminal) opened;
// a job of the serial catalogue, chosen by the input, goes out as the pump
// sends it (so its reply is awaited, its threshold set, its time-out armed),
// or no job and a threshold from the input; then the rest of the input
// comes down the line chunk by chunk, with the virtual clock moved between
// chunks where the input says so (the watchdog, the time-out and the pump
// run as they would).
//
// Input: job selector, argument (2 bytes), threshold (2 bytes), then
// chunks: a length byte and that many bytes; a length of 0 moves the clock
// by the next byte times 10 ms instead.
class SerialTarget {
public:
    void run(const std::uint8_t* data, std::size_t size) {
        win_.reset();
        line_.drain();
        sent_.clear();
        Input in(data, size);
        auto& link = win_.link;
        win_.f.optComm[0].setValue(true);
        win_.comm1.open(line_.pty.slavePath(), "9600,N,8,1");

        std::vector<std::int16_t> jobs;
        for (const auto& [job, row] : link.serialJobs().rows()) jobs.push_back(job);
        const std::uint8_t pick = in.byte();
        const std::int32_t arg = static_cast<std::int16_t>(in.word());
        const std::uint16_t threshold = in.word();
        if (pick < jobs.size()) {
            win_.st.MainChannel.seed(link.serialSeed().idlePoll, {});
            win_.st.MainChannel.push(jobs[pick], arg);
            link.Timer1_Timer();
        } else {
            win_.comm1.setRThreshold(threshold % 1100 + 1);
        }
        takeSent();

        while (!in.empty()) {
            const std::uint8_t n = in.byte();
            if (n == 0) {
                win_.loop.advance(static_cast<platform::Millis>(in.byte()) * 10);
            } else {
                const auto chunk = in.take(n);
                line_.send(std::span<const std::uint8_t>(chunk.data(), chunk.size()));
                win_.loop.settle();
            }
            // Whatever the tool sent meanwhile is not answered.
            takeSent();
        }
    }

    Window& window() { return win_; }
    // What the tool wrote on the line during the last run.
    const common::Bytes& sent() const { return sent_; }

private:
    // The slave side opened once more, only to learn when written bytes
    // have crossed the pseudo-terminal, and to drop what a run left in the
    // line; never read. Polling it would not do: the port wakes only once
    // the bytes it waits for have come, and so does any descriptor of the
    // line.
    struct Line {
        platform::Pty pty;
        int probe = ::open(pty.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        Line() { check(probe >= 0); }
        ~Line() {
            if (probe >= 0) ::close(probe);
        }
        int waiting() const {
            int n = 0;
            ::ioctl(probe, FIONREAD, &n);
            return n;
        }
        // Writes `bytes` and waits (up to a second of real time) until they
        // are in the line's input, where the port can see them.
        void send(std::span<const std::uint8_t> bytes) {
            const int want = waiting() + static_cast<int>(bytes.size());
            pty.write(bytes);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (waiting() < want && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        // Nothing of the last run left in either direction.
        void drain() {
            ::tcflush(probe, TCIOFLUSH);
            (void)pty.readAvailable();
        }
    };

    void takeSent() {
        const auto out = line_.pty.readAvailable();
        sent_.insert(sent_.end(), out.begin(), out.end());
    }

    Line line_;
    Window win_{[this](int n) { return n == 1 ? line_.pty.slavePath() : std::string(); }};
    common::Bytes sent_;
};

// ---------------------------------------------------------------------
// UDP reply path: datagrams from the chosen device through the reply
// dispatch and the decoder of whatever request is pending.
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
class UdpTarget {
public:
    UdpTarget() {
        device_.bind(0, "127.0.0.3");
        device_.setOnDataArrival([this](std::size_t) {
            while (auto d = device_.receive()) sent_.insert(sent_.end(), d->data.begin(), d->data.end());
        });
        other_.bind(0, "127.0.0.3");
        other_.setOnDataArrival([this](std::size_t) {
            while (other_.receive()) {
            }
        });
    }

    void run(const std::uint8_t* data, std::size_t size) {
        win_.reset();
        sent_.clear();
        Input in(data, size);
        auto& link = win_.link;
        auto& st = win_.st;
        win_.f.optComm[1].setValue(true);
        link.StartRun_Click();

        device_.setRemote("127.0.0.1", link.discoverySocket().localPort());
        device_.send(announcement(device_.localPort()));
        win_.loop.settle();
        check(win_.f.cmbDevice.listCount() == 1);
        win_.f.cmbDevice.setListIndex(0);
        win_.f.Timer1.setEnabled(false);
        st.MainChannel.clear();
        win_.loop.settle();
        sent_.clear();
        device_.setRemote("127.0.0.1", link.serviceSocket().localPort());
        other_.setRemote("127.0.0.1", link.serviceSocket().localPort());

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
                    (step % 4 == 1 ? device_ : other_).send(d);
                    break;
                }
                case 2: win_.loop.advance(static_cast<platform::Millis>(in.byte()) * 10); break;
            }
            win_.loop.settle();
        }
    }

    Window& window() { return win_; }
    // What the tool sent the device during the last run, after its choice.
    const common::Bytes& sent() const { return sent_; }

private:
    static common::Bytes announcement(std::uint16_t port) {
        common::Bytes a(common::kAnnouncementLen, 0);
        a[0] = common::kAnnouncementKind;
        const std::string id = "0212345678901234";
        for (std::size_t i = 0; i < id.size(); ++i)
            a[common::kAnnounceDeviceIdAt + i] = static_cast<std::uint8_t>(id[i]);
        const std::uint8_t ip[4] = {127, 0, 0, 3};
        for (std::size_t i = 0; i < 4; ++i) a[common::kAnnounceAddressAt + i] = ip[i];
        common::put16le(a, common::kAnnouncePortAt, port);
        return a;
    }

    Window win_{[](int) { return std::string(); }};
    platform::UdpSocket device_{win_.loop};
    platform::UdpSocket other_{win_.loop};
    common::Bytes sent_;
};

// ---------------------------------------------------------------------
// Device discovery: announcements of any payload from any loopback address,
// the presence check and the choice of a listed device.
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
class AnnounceTarget {
public:
    void run(const std::uint8_t* data, std::size_t size) {
        win_.reset();
        Input in(data, size);
        auto& link = win_.link;
        win_.f.optComm[1].setValue(true);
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
                    platform::UdpSocket device(win_.loop);
                    try {
                        device.bind(0, dotted(from));
                    } catch (const std::exception&) {
                        break;  // an address this machine will not send from
                    }
                    device.setRemote("127.0.0.1", discoveryPort);
                    device.send(d);
                    win_.loop.settle();
                    break;
                }
                case 1: win_.loop.advance(static_cast<platform::Millis>(in.byte()) * 100); break;
                case 2: {
                    const int n = win_.f.cmbDevice.listCount();
                    if (n == 0) break;
                    const int k = in.byte() % n;
                    const auto rec = win_.st.DeviceList[static_cast<std::size_t>(k)];
                    win_.f.cmbDevice.setListIndex(k);
                    if (link.chosenDevice() == rec.Address) {
                        check(rec.Port != 0 && link.serviceSocket().localPort() == rec.Port);
                    }
                    break;
                }
            }
            checkList();
        }
    }

    Window& window() { return win_; }

private:
    void checkList() {
        const auto& list = win_.st.DeviceList;
        auto& combo = win_.f.cmbDevice;
        check(!list.empty() && list.size() <= link::kDeviceListLimit);
        if (list.size() == 1 && list[0].empty()) {
            check(combo.listCount() == 0);
            return;
        }
        check(static_cast<std::size_t>(combo.listCount()) == list.size());
        for (std::size_t k = 0; k < list.size(); ++k)
            check(combo.list(static_cast<int>(k)) == dotted(list[k].Address));
    }

    Window win_{[](int) { return std::string(); }};
};

// One target per process, built on its first run.
template <class Target>
int runOnce(const std::uint8_t* data, std::size_t size) {
    static Target* target = new Target;  // kept to the end of the process
    target->run(data, size);
    return 0;
}

}  // namespace qmx::fuzz
