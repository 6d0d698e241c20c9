// Writes seed inputs for the fuzz campaign into OUT:
//   OUT/serial/    every serial reply of the simulated device, as the frame
//                  it sent over its pseudo-terminal
//   OUT/udp/       every UDP reply datagram it sent over loopback
//   OUT/announce/  its announcement
//   OUT/serial-path/, OUT/udp-path/, OUT/announce-path/, OUT/station-path/
//                  the same replies in the input layouts of the link
//                  targets: each after the request it answers, as the
//                  pump sends it, where the window has a job for it
//   OUT/project/   the synthetic project image of the decoder's tests, in
//                  the decoder target's input layout (whole image, and
//                  each kind of record)
// Each request is the smallest one the device's own tables accept, with a
// zero payload; which requests it refuses does not matter, only that every
// reply it gives is kept.
// Usage: fuzz_seeds OUT
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/bytes.h"
#include "common/device_constants.h"
#include "image_builder.h"
#include "platform/poll_loop.h"
#include "platform/serial_port.h"
#include "sim/sim_device.h"
#include "window_fuzz.h"

using namespace qmx;
using common::Bytes;
namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& p, const Bytes& b) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!f) throw std::runtime_error("cannot write " + p.string());
}

std::string numbered(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// Runs the loop until the device has logged one more request, or a second
// has passed (a request it drops is logged too, without a reply).
void awaitLog(platform::PollLoop& loop, sim::SimDevice& dev, std::size_t before) {
    loop.runUntil([&] { return dev.log().size() > before; }, 1000);
    loop.runFor(5);  // a reply sent late still lands in the log entry
}

void serialReplies(platform::PollLoop& loop, sim::SimDevice& dev, const fs::path& out) {
    platform::SerialPort port(loop);
    port.open(dev.openPty(), "9600,N,8,1");
    port.setOnComm([&] { (void)port.readAll(); });
    for (const auto& [command, row] : dev.model().serialCommands()) {
        if (row.requestLengths.empty()) continue;
        const std::size_t length = *std::min_element(row.requestLengths.begin(), row.requestLengths.end());
        const Bytes payload(length - std::min(length, common::kFrameOverhead), 0);
        const std::size_t before = dev.log().size();
        port.write(sim::makeFrame(command, payload));
        awaitLog(loop, dev, before);
    }
    port.close();
    std::set<int> seen;
    for (const auto& e : dev.log())
        if (e.link == sim::Link::Serial && !e.reply.empty() && seen.insert(e.command).second)
            writeFile(out / numbered("cmd-%03d.bin", e.command), e.reply);
}

void udpReplies(platform::PollLoop& loop, sim::SimDevice& dev, const fs::path& out) {
    dev.serveUdp({"127.0.0.2", 0});
    const sim::UdpAddress at = dev.udpAddress();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(at.port);
    ::inet_pton(AF_INET, at.ip.c_str(), &to.sin_addr);
    std::uint16_t invoke = 1;
    for (const auto& item : dev.model().netItems()) {
        const std::size_t header = !item.write                           ? 16
                                   : item.object == common::OBJ_SM_AREA ? common::kWriteHeaderLenSm
                                                                        : common::kWriteHeaderLen;
        std::size_t payload = 0;
        if (item.write)
            payload = item.payloadLengths.empty()
                          ? 1
                          : *std::min_element(item.payloadLengths.begin(), item.payloadLengths.end());
        Bytes req(header + payload, 0);
        req[0] = item.write ? common::kServiceWrite : common::kServiceRead;
        common::put16le(req, 4, static_cast<std::uint16_t>(req.size()));
        common::put16le(req, common::kInvokeIdAt, invoke++);
        common::put16le(req, 10, item.object);
        common::put16le(req, 12, static_cast<std::uint16_t>(std::max(item.subindex, 0)));
        const std::size_t before = dev.log().size();
        ::sendto(fd, req.data(), req.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        awaitLog(loop, dev, before);
    }
    ::close(fd);
    for (const auto& e : dev.log())
        if (e.link == sim::Link::Udp && !e.reply.empty())
            writeFile(out / (numbered("obj-%05d-%02d", e.object, e.subindex) + (e.write ? "-write.bin" : "-read.bin")),
                      e.reply);
}

void projectSeeds(const fs::path& out) {
    // The decoder target: byte 0 a multiple of 16, then the head of the
    // image.
    const Bytes image = project::testing::buildImage();
    Bytes head{0x00};
    head.insert(head.end(), image.begin(), image.begin() + static_cast<long>(std::min<std::size_t>(image.size(), 1000)));
    writeFile(out / "image.bin", head);
    // One record of each kind: mode 1, the kind's index, its first number,
    // the listing's own file, then the record.
    const auto& kinds = project::testing::builderKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        Bytes rec{0x01, static_cast<std::uint8_t>(i), 0x00, 0, 0, 0, 0, 0x02, 0x00};
        const Bytes body = project::testing::buildRecord(kinds[i], kinds[i].firstNumber);
        rec.insert(rec.end(), body.begin(), body.end());
        writeFile(out / numbered("record-%02d.bin", static_cast<int>(i)), rec);
    }
}

Bytes readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void putWord(Bytes& b, std::size_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The layouts are those of the targets in link_targets.h; a job is named
// by its index in the window's catalogue.
void linkPathSeeds(const fs::path& out) {
    fuzz::Window win([](int) { return std::string(); });
    std::vector<const link::JobRow*> serialJobs, netJobs;
    for (const auto& [job, row] : win.link.serialJobs().rows()) serialJobs.push_back(&row);
    for (const auto& [job, row] : win.link.netJobs().rows()) netJobs.push_back(&row);

    for (const auto& e : fs::directory_iterator(out / "serial")) {
        const Bytes reply = readFile(e.path());
        if (reply.size() < 3) continue;
        std::uint8_t pick = 0xFF;  // no job: the threshold below
        for (std::size_t k = 0; k < serialJobs.size() && k < 0xFF; ++k)
            if (serialJobs[k]->command == reply[2]) {
                pick = static_cast<std::uint8_t>(k);
                break;
            }
        Bytes in{pick, 0, 0};
        putWord(in, reply.size() - 1);
        for (std::size_t at = 0; at < reply.size(); at += 200) {
            const std::size_t n = std::min<std::size_t>(200, reply.size() - at);
            in.push_back(static_cast<std::uint8_t>(n));
            in.insert(in.end(), reply.begin() + static_cast<long>(at), reply.begin() + static_cast<long>(at + n));
        }
        writeFile(out / "serial-path" / e.path().filename(), in);
    }

    for (const auto& e : fs::directory_iterator(out / "udp")) {
        const Bytes reply = readFile(e.path());
        if (reply.size() < 14) continue;
        const bool write = (reply[0] & 0x3F) == 0x0D;
        const int object = common::u16le(reply, 10), subindex = common::u16le(reply, 12);
        Bytes in;
        for (std::size_t k = 0; k < netJobs.size(); ++k) {
            const auto& row = *netJobs[k];
            const bool rowWrites = row.send == link::Send::StoreThenWrite || row.send == link::Send::Builder;
            if (row.object == object && row.subindex == subindex && rowWrites == write) {
                in = {0x00, static_cast<std::uint8_t>(k), 0, 0};
                break;
            }
        }
        in.push_back(0x81);  // the reply, with the request's invoke ID
        putWord(in, reply.size());
        in.insert(in.end(), reply.begin(), reply.end());
        writeFile(out / "udp-path" / e.path().filename(), in);
    }

    // The station: each serial reply down the line, each datagram from the
    // device with the last request's invoke ID.
    for (const auto& e : fs::directory_iterator(out / "serial")) {
        const Bytes reply = readFile(e.path());
        Bytes in{0x00};
        for (std::size_t at = 0; at < reply.size(); at += 200) {
            const std::size_t n = std::min<std::size_t>(200, reply.size() - at);
            in.insert(in.end(), {0x00, static_cast<std::uint8_t>(n)});
            in.insert(in.end(), reply.begin() + static_cast<long>(at), reply.begin() + static_cast<long>(at + n));
        }
        writeFile(out / "station-path" / e.path().filename(), in);
    }
    for (const auto& e : fs::directory_iterator(out / "udp")) {
        const Bytes reply = readFile(e.path());
        Bytes in{0x01, 0x80};
        putWord(in, reply.size());
        in.insert(in.end(), reply.begin(), reply.end());
        writeFile(out / "station-path" / e.path().filename(), in);
    }
    for (const auto& e : fs::directory_iterator(out / "announce")) {
        const Bytes a = readFile(e.path());
        Bytes in{0x81, 0, 0, 3};  // from 127.0.0.3, made an announcement in form
        putWord(in, a.size());
        in.insert(in.end(), a.begin(), a.end());
        in.insert(in.end(), {0x02, 0x00, 0x01, 0x6E});  // chosen, then 11 s of silence
        writeFile(out / "announce-path" / e.path().filename(), in);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        const char* const dirs[] = {"serial", "udp", "announce", "project", "serial-path", "udp-path", "announce-path",
                                   "station-path"};
        for (const char* d : dirs) fs::create_directories(out / d);
        platform::PollLoop loop;
        sim::SimDevice dev(loop);
        serialReplies(loop, dev, out / "serial");
        udpReplies(loop, dev, out / "udp");
        writeFile(out / "announce" / "device.bin", dev.announcement());
        projectSeeds(out / "project");
        linkPathSeeds(out);
        for (const char* d : dirs) {
            const auto n = std::distance(fs::directory_iterator(out / d), fs::directory_iterator());
            std::printf("%-13s %ld seeds\n", d, static_cast<long>(n));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
