#pragma once
// The runs of the window targets (serial receive path, UDP reply path,
// device discovery, the AQ station's replies), each on one Window and its line or sockets,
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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/bytes.h"
#include "common/device_constants.h"
#include "platform/pty.h"
#include "platform/udp_socket.h"
#include "ui/controls.h"
#include "window_fuzz.h"

namespace qmx::fuzz {

inline std::string dotted(const std::array<std::uint8_t, 4>& a) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

// ---------------------------------------------------------------------
// COM1 of the targets: a pseudo-terminal kept for the whole process. Its
// slave side is opened once more, only to learn when written bytes have
// crossed the pseudo-terminal and to drop what a run left in the line;
// never read. Polling it would not do: the port wakes only once the bytes
// it waits for have come, and so does any descriptor of the line.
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
    // are in the line's input, where the port can see them. A kernel
    // worker moves them there soon after the write; yielding the processor
    // lets it run, where a sleep would add the timer's slack and a wake-up
    // to every chunk (about a quarter of the serial target's wall time).
    void send(std::span<const std::uint8_t> bytes) {
        const int want = waiting() + static_cast<int>(bytes.size());
        pty.write(bytes);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (waiting() < want && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
    // Nothing of the last run left in either direction.
    void drain() {
        ::tcflush(probe, TCIOFLUSH);
        (void)pty.readAvailable();
    }
    // The serial link chosen and COM1 opened on the line, as the start
    // button does, without the read-back.
    void open(Window& win) {
        drain();
        win.f.optComm[0].setValue(true);
        win.comm1.open(pty.slavePath(), "9600,N,8,1");
    }
    // Whatever the tool wrote since the last call, appended to `into`.
    void takeSent(common::Bytes& into) {
        const auto out = pty.readAvailable();
        into.insert(into.end(), out.begin(), out.end());
    }
};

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
        win_.beginRun();
        sent_.clear();
        Input in(data, size);
        auto& link = win_.link;
        line_.open(win_);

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
    void takeSent() { line_.takeSent(sent_); }

    Line line_;
    Window win_{[this](int n) { return n == 1 ? line_.pty.slavePath() : std::string(); }};
    common::Bytes sent_;
};

// ---------------------------------------------------------------------
// A stand-in device on 127.0.0.3, and another port of its address, kept for
// the whole process.
struct ChosenDevice {
    explicit ChosenDevice(Window& win) : device(win.loop), other(win.loop) {
        device.bind(0, "127.0.0.3");
        device.setOnDataArrival([this](std::size_t) {
            while (auto d = device.receive()) {
                sent.insert(sent.end(), d->data.begin(), d->data.end());
                last = std::move(d->data);
            }
        });
        other.bind(0, "127.0.0.3");
        other.setOnDataArrival([this](std::size_t) {
            while (other.receive()) {
            }
        });
    }

    // The network link started on loopback, the device announced and
    // chosen; then the pump is stopped and its seeded jobs dropped, and
    // only what the tool sends after that is kept in `sent`. The tool binds
    // its read/write socket to the port the device announces, on its own
    // address; while it is closed between runs another program on the
    // machine may take that port, and then the device moves to another one
    // and the window starts again.
    void choose(Window& win) {
        auto& link = win.link;
        for (int attempt = 0;; ++attempt) {
            win.f.optComm[1].setValue(true);
            link.StartRun_Click();
            device.setRemote("127.0.0.1", link.discoverySocket().localPort());
            device.send(announcement(device.localPort()));
            win.loop.settle();
            check(win.f.cmbDevice.listCount() == 1);
            win.f.cmbDevice.setListIndex(0);
            if (link.serviceSocket().localPort() == device.localPort()) break;
            check(attempt < 20);
            device.close();
            device.bind(0, "127.0.0.3");
            win.reset();
        }
        win.f.Timer1.setEnabled(false);
        win.st.MainChannel.clear();
        win.loop.settle();
        sent.clear();
        last.clear();
        device.setRemote("127.0.0.1", link.serviceSocket().localPort());
        other.setRemote("127.0.0.1", link.serviceSocket().localPort());
    }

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

    platform::UdpSocket device;
    platform::UdpSocket other;
    common::Bytes sent;  // everything the device received
    common::Bytes last;  // the last datagram it received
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
    void run(const std::uint8_t* data, std::size_t size) {
        win_.beginRun();
        Input in(data, size);
        auto& link = win_.link;
        auto& st = win_.st;
        dev_.choose(win_);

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
                    (step % 4 == 1 ? dev_.device : dev_.other).send(d);
                    break;
                }
                case 2: win_.loop.advance(static_cast<platform::Millis>(in.byte()) * 10); break;
            }
            win_.loop.settle();
        }
    }

    Window& window() { return win_; }
    // What the tool sent the device during the last run, after its choice.
    const common::Bytes& sent() const { return dev_.sent; }

private:
    Window win_{[](int) { return std::string(); }};
    ChosenDevice dev_{win_};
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
        win_.beginRun();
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

// ---------------------------------------------------------------------
// The AQ station: while its window is open it holds the link, so every
// serial reply or datagram of the device under test goes to its own
// decoders, and the reference modules' replies come to its two sockets.
//
// One run: the serial link (first input byte even: COM1 opened, no
// read-back) or the network link with the stand-in device chosen (odd) is
// started, the reference modules are at 127.0.0.201 and 127.0.0.202, and
// the station is opened (its pump reads the channel types and the zero and
// full values first); the input is then a series of steps:
//   0: bytes from the device under test: on the serial link a length byte
//      and that many bytes down the line; on the network a datagram
//      (2-byte length) whose invoke ID, with the step's flag, is that of
//      the last request the device received;
//   1: the virtual clock moves by the next byte times 10 ms (the station's
//      pump and its time-out run);
//   2, 3: a datagram from the current (2) or voltage (3) module, 2-byte
//      length, its invoke ID as for 0;
//   4: the engineer presses control k of the station's window (a button,
//      an option or a check box), as far as it can be reached.
class StationTarget {
public:
    StationTarget() : m_(win_.loop), v_(win_.loop) {
        for (int attempt = 0; attempt < 20 && !v_.isOpen(); ++attempt) {
            m_.close();
            m_.bind(0, kModuleM);
            try {
                v_.bind(m_.localPort(), kModuleV);
            } catch (const std::exception&) {
            }
        }
        check(v_.isOpen());
        m_.setOnDataArrival([this](std::size_t) { take(m_, fromM_); });
        v_.setOnDataArrival([this](std::size_t) { take(v_, fromV_); });
        win_.w.station.setReferencePort(m_.localPort());
        for (ui::Control* c : win_.w.station.form().controls()) {
            if (auto* b = dynamic_cast<ui::CommandButton*>(c)) presses_.push_back([b] { b->press(); });
            if (auto* o = dynamic_cast<ui::OptionButton*>(c)) presses_.push_back([o] { o->press(); });
            if (auto* k = dynamic_cast<ui::CheckBox*>(c)) presses_.push_back([k] { k->press(); });
        }
        check(!presses_.empty());
    }

    void run(const std::uint8_t* data, std::size_t size) {
        win_.beginRun();
        fromM_.reset();
        fromV_.reset();
        Input in(data, size);
        const bool network = (in.byte() & 1) != 0;
        if (network)
            dev_.choose(win_);
        else
            line_.open(win_);
        win_.st.RefHostM = kModuleM;
        win_.st.RefHostV = kModuleV;
        win_.w.station.bt_AQAuto_Click();
        settle();

        while (!in.empty()) {
            const std::uint8_t step = in.byte();
            switch (step % 5) {
                case 0:
                    if (network) {
                        dev_.device.send(withInvokeId(in.take(in.word() % 1100), step, dev_.last));
                    } else {
                        const auto chunk = in.take(in.byte());
                        line_.send(std::span<const std::uint8_t>(chunk.data(), chunk.size()));
                    }
                    break;
                case 1: win_.loop.advance(static_cast<platform::Millis>(in.byte()) * 10); break;
                case 2:
                case 3: {
                    auto& socket = step % 5 == 2 ? m_ : v_;
                    const auto& from = step % 5 == 2 ? fromM_ : fromV_;
                    const auto body = in.take(in.word() % 1100);
                    if (!from) break;  // the station has not spoken to it yet
                    socket.setRemote(from->address, from->port);
                    socket.send(withInvokeId(body, step, from->data));
                    break;
                }
                case 4: presses_[in.byte() % presses_.size()](); break;
            }
            settle();
        }
    }

    Window& window() { return win_; }

private:
    static constexpr const char* kModuleM = "127.0.0.201";
    static constexpr const char* kModuleV = "127.0.0.202";

    // The body, its invoke ID that of `request` where the step's flag says
    // so.
    static common::Bytes withInvokeId(std::basic_string_view<std::uint8_t> body, std::uint8_t step,
                                      const common::Bytes& request) {
        common::Bytes d(body.begin(), body.end());
        if ((step & 0x80) && d.size() >= 8 && request.size() >= 8) {
            d[6] = request[6];
            d[7] = request[7];
        }
        return d;
    }
    static void take(platform::UdpSocket& s, std::optional<platform::Datagram>& from) {
        while (auto d = s.receive()) from = std::move(d);
    }
    // Runs what is ready; whatever the tool sent the device meanwhile is
    // not answered unless the input says so.
    void settle() {
        win_.loop.settle();
        common::Bytes dropped;
        line_.takeSent(dropped);
    }

    Line line_;
    Window win_{[this](int n) { return n == 1 ? line_.pty.slavePath() : std::string(); }};
    ChosenDevice dev_{win_};
    platform::UdpSocket m_, v_;
    std::optional<platform::Datagram> fromM_, fromV_;
    std::vector<std::function<void()>> presses_;
};

// One fuzz run: the input, then the reset that the next run would start
// with (see Window::endRun).
template <class Target>
void fuzzOne(Target& target, const std::uint8_t* data, std::size_t size) {
    target.run(data, size);
    target.window().endRun();
}

// One target per process, built on its first run.
template <class Target>
int runOnce(const std::uint8_t* data, std::size_t size) {
    static Target* target = new Target;  // kept to the end of the process
    fuzzOne(*target, data, size);
    return 0;
}

}  // namespace qmx::fuzz
