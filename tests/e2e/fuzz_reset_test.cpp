// The fuzz targets of the main window build it once per process and reset
// it before every run: a run after a reset must behave as on a new window,
// whatever the run before left (decoded replies in the controls, a frame
// half received, a pending request, a chosen device, timers running).
// Each case runs a probe on a new target, and on a target that ran a
// state-changing input first; what the engineer would see (every window,
// the log, the messages) and what the tool sent must be the same.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "channels/jobs_port.h"
#include "file_targets.h"
#include "link_targets.h"
#include "mainwin/jobs_port.h"
#include "platform/poll_loop.h"
#include "sim/sim_device.h"

namespace qmx::fuzz {
namespace {

using common::Bytes;

std::uint8_t jobIndex(const link::JobCatalogue& jobs, std::int16_t job) {
    std::size_t k = 0;
    for (const auto& [j, row] : jobs.rows()) {
        if (j == job) return static_cast<std::uint8_t>(k);
        ++k;
    }
    ADD_FAILURE() << "no job " << job;
    return 0xFF;
}

void putWord(Bytes& b, std::size_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The simulated device's answers to the requests the tool sent.
class Device {
public:
    Bytes serialReply(const Bytes& request) {
        if (!port_) {
            port_ = std::make_unique<platform::SerialPort>(loop_);
            port_->open(dev_.openPty(), "9600,N,8,1");
            port_->setOnComm([this] { (void)port_->readAll(); });
        }
        const std::size_t before = dev_.log().size();
        port_->write(request);
        return awaitReply(before);
    }
    Bytes udpReply(const Bytes& request) {
        if (fd_ < 0) {
            dev_.serveUdp({"127.0.0.2", 0});
            fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        }
        const sim::UdpAddress at = dev_.udpAddress();
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(at.port);
        ::inet_pton(AF_INET, at.ip.c_str(), &to.sin_addr);
        const std::size_t before = dev_.log().size();
        ::sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        return awaitReply(before);
    }
    ~Device() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    Bytes awaitReply(std::size_t before) {
        loop_.runUntil([&] { return dev_.log().size() > before; }, 1000);
        loop_.runFor(5);
        EXPECT_GT(dev_.log().size(), before);
        return dev_.log().empty() ? Bytes{} : dev_.log().back().reply;
    }
    platform::PollLoop loop_;
    sim::SimDevice dev_{loop_};
    std::unique_ptr<platform::SerialPort> port_;
    int fd_ = -1;
};

// A serial input: the job, then the device's reply to what the tool sent
// for it, in chunks of `chunk` bytes (the last `cut` bytes left out), then
// the clock moved by `ms`.
Bytes serialInput(Device& dev, std::int16_t job, std::size_t chunk, std::size_t cut, int ms) {
    SerialTarget probe;
    const std::uint8_t pick = jobIndex(probe.window().link.serialJobs(), job);
    const Bytes head{pick, 0, 0, 0, 0};
    probe.run(head.data(), head.size());
    const Bytes reply = dev.serialReply(probe.sent());
    EXPECT_GT(reply.size(), cut + 3);
    Bytes in = head;
    for (std::size_t at = 0; at + cut < reply.size(); at += chunk) {
        const std::size_t n = std::min(chunk, reply.size() - cut - at);
        in.push_back(static_cast<std::uint8_t>(n));
        in.insert(in.end(), reply.begin() + static_cast<long>(at), reply.begin() + static_cast<long>(at + n));
    }
    for (; ms > 0; ms -= 2550) in.insert(in.end(), {0x00, static_cast<std::uint8_t>(std::min(ms, 2550) / 10)});
    return in;
}

// A network input: the job goes out, the device's reply comes back with its
// invoke ID, then the clock moves by `ms`.
Bytes udpInput(Device& dev, std::int16_t job, int ms) {
    UdpTarget probe;
    const std::uint8_t pick = jobIndex(probe.window().link.netJobs(), job);
    const Bytes head{0x00, pick, 0, 0};
    probe.run(head.data(), head.size());
    const Bytes reply = dev.udpReply(probe.sent());
    EXPECT_GE(reply.size(), 14u);
    Bytes in = head;
    in.push_back(0x81);
    putWord(in, reply.size());
    in.insert(in.end(), reply.begin(), reply.end());
    for (; ms > 0; ms -= 2550) in.insert(in.end(), {0x02, static_cast<std::uint8_t>(std::min(ms, 2550) / 10)});
    return in;
}

struct Outcome {
    std::string seen;
    Bytes sent;
    bool operator==(const Outcome&) const = default;
};

template <class Target>
Outcome outcome(Target& t) {
    if constexpr (requires { t.sent(); })
        return {t.window().snapshot(), t.sent()};
    else
        return {t.window().snapshot(), {}};
}

// Runs `probe` on a new target and after `dirt` on another; the dirt must
// have changed what a run shows, and the probe must see none of it.
template <class Target>
void expectFreshAfter(const Bytes& dirt, const Bytes& probe) {
    Target fresh;
    fresh.run(nullptr, 0);
    const auto idle = outcome(fresh);
    fresh.run(probe.data(), probe.size());
    const auto expected = outcome(fresh);

    Target used;
    used.run(dirt.data(), dirt.size());
    EXPECT_NE(outcome(used).seen, idle.seen) << "the input changed nothing to reset";
    used.run(nullptr, 0);
    EXPECT_EQ(outcome(used).seen, idle.seen);
    used.run(probe.data(), probe.size());
    const auto got = outcome(used);
    EXPECT_EQ(got.seen, expected.seen);
    EXPECT_EQ(got.sent, expected.sent);

    // As the fuzz programs run them: the reset ends the run before, and the
    // probe starts without one of its own.
    Target chained;
    chained.run(dirt.data(), dirt.size());
    chained.window().endRun();
    chained.run(probe.data(), probe.size());
    const auto next = outcome(chained);
    EXPECT_EQ(next.seen, expected.seen);
    EXPECT_EQ(next.sent, expected.sent);
}

TEST(FuzzTargetReset, SerialRunSeesNothingOfTheRunBefore) {
    Device dev;
    const Bytes sysinfo = serialInput(dev, mainwin::JOB_READ_SYSINFO, 200, 0, 0);
    // The idle poll twice, its reply in small chunks, so that the poll's
    // phase, the held bytes and the pump's next request all show.
    const Bytes poll = serialInput(dev, channels::JOB_CIRCULAR_READ, 7, 0, 1200);
    // A whole reply, then the head of another left waiting in the held
    // bytes with the receive watchdog running.
    Bytes cut = sysinfo;
    const Bytes head = serialInput(dev, mainwin::JOB_READ_SYSINFO, 40, 0, 0);
    cut.insert(cut.end(), head.begin() + 5, head.begin() + 5 + 41);
    cut.insert(cut.end(), {0x00, 0x03});
    for (const auto& [dirt, probe] : {std::pair{sysinfo, poll}, {poll, poll}, {cut, sysinfo}, {cut, poll}}) {
        SCOPED_TRACE(testing::Message() << "dirt of " << dirt.size() << " bytes, probe of " << probe.size());
        expectFreshAfter<SerialTarget>(dirt, probe);
    }
}

TEST(FuzzTargetReset, UdpRunSeesNothingOfTheRunBefore) {
    Device dev;
    const Bytes sysinfo = udpInput(dev, mainwin::NET_JOB_READ_SYSINFO, 0);
    const Bytes poll = udpInput(dev, channels::NET_JOB_CIRCULAR_READ, 3000);
    // A request left pending, its time-out and the pump running.
    Bytes pending = sysinfo;
    pending.resize(4);
    pending.insert(pending.end(), {0x02, 0x05});
    for (const auto& [dirt, probe] : {std::pair{sysinfo, poll}, {poll, poll}, {pending, sysinfo}}) {
        SCOPED_TRACE(testing::Message() << "dirt of " << dirt.size() << " bytes, probe of " << probe.size());
        expectFreshAfter<UdpTarget>(dirt, probe);
    }
}

TEST(FuzzTargetReset, DiscoveryRunSeesNothingOfTheRunBefore) {
    // Announcements in form from 127.0.0.5 and 127.0.0.6, the second chosen.
    auto announce = [](std::uint8_t host) {
        Bytes in{0x81, 0, 0, host};
        putWord(in, 20);
        for (int i = 0; i < 20; ++i) in.push_back(static_cast<std::uint8_t>('0' + i % 10));
        return in;
    };
    Bytes dirt = announce(5);
    const Bytes second = announce(6);
    dirt.insert(dirt.end(), second.begin(), second.end());
    dirt.insert(dirt.end(), {0x02, 0x01});
    // One device, chosen, then silent long enough for the presence check.
    Bytes probe = announce(7);
    probe.insert(probe.end(), {0x02, 0x00, 0x01, 0x40, 0x01, 0x40});
    expectFreshAfter<AnnounceTarget>(dirt, probe);
}

TEST(FuzzTargetReset, StationRunSeesNothingOfTheRunBefore) {
    // On either link: the station's pump runs its first reads (their
    // time-outs), the engineer presses some of its controls, and the
    // device and the current module send bytes that answer nothing.
    auto input = [](std::uint8_t linkKind, std::uint8_t press) {
        return Bytes{linkKind, 0x01, 0x3C, 0x04, press, 0x01, 0x64, 0x04, static_cast<std::uint8_t>(press + 3),
                     0x00, 0x05, 0x00, 0x68, 0x01, 0x02, 0x03, 0x04, 0x02, 0x03, 0x00, 0x01, 0x02, 0x03,
                     0x01, 0xC8};
    };
    for (const auto& [dirt, probe] : {std::pair{input(0, 1), input(0, 2)}, {input(1, 5), input(0, 1)},
                                      {input(0, 7), input(1, 2)}}) {
        SCOPED_TRACE(testing::Message() << "dirt on link " << int(dirt[0]) << ", probe on link " << int(probe[0]));
        expectFreshAfter<StationTarget>(dirt, probe);
    }
}

// The image-file target: the dirt fills lists, boxes, pickers, channel 0's
// zero value and an enable button item by item (the filter's list also
// shows the other rate list; the serial number sets the model and the date)
// and refuses a few; each probe imports a file or parses a command line,
// and shows channel 0's zero value through its sensor type. The file paths
// take the Chinese code page, the command line UTF-8.
TEST(FuzzTargetReset, ImageFileRunSeesNothingOfTheRunBefore) {
    auto input = [](std::uint8_t path, const std::string& text) {
        Bytes in{path};
        in.insert(in.end(), text.begin(), text.end());
        return in;
    };
    const Bytes dirt = input(
        1, platform::utf8ToCp936("0号串口波特率€115200bps|\r\n滤波方式€滤波|\r\n转换速率€30Hz 1.2/1.4s|\r\nIP地址€10.1.2.3|\r\n"
           "生产时间 年月日€2024-3-5|\r\n生产时间 时分秒€9:5:0|\r\n0路AI通道零点€77|\r\n0路AI通道类型€0~5V|\r\n"
           "设备序列号€196202403050012|\r\n2路AI通道是否有效€Disabled|\r\n0号AQ通道类型€电流输出|\r\n"
           "MAC地址€1-2|\r\n部门编号€x|\r\n€空|\r\n"));
    const std::string items = "0号串口波特率€9600bps|\r\n3路AI通道零点€x|\r\n0路AI通道类型€V|\r\n序列号€ 12|\r\n";
    for (const Bytes& probe : {input(0, platform::utf8ToCp936(items)), input(2, items)}) {
        SCOPED_TRACE(probe[0]);
        expectFreshAfter<ImageFileTarget>(dirt, probe);
    }
}

}  // namespace
}  // namespace qmx::fuzz
