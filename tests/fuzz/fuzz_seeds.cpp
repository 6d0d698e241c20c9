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
//   OUT/imagefile/ image files written by the window's own save (a window
//                  as new and one with every kind of value), and a few
//                  parameter-text lines, in UTF-8 and in the Chinese code
//                  page, each on every path of the image-file target
//   OUT/firmware/  packages of 1, 512 and 513 bytes, as files and cut with
//                  their own length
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
#include "platform/cp936.h"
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
        const std::size_t header = item.write ? common::writeHeaderLen(item.object) : common::kReadRequestLen;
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
            // Every network row but a read sends a write.
            const bool rowWrites = row.send != link::Send::Read;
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

// The image-file target's input: the path (0 file import, 1 item by item,
// 2 command line), then the bytes.
void imageFileSeeds(const fs::path& out, const std::string& name, std::string_view bytes) {
    for (std::uint8_t path = 0; path < 3; ++path) {
        Bytes in{path};
        in.insert(in.end(), bytes.begin(), bytes.end());
        writeFile(out / (name + "-" + std::to_string(path) + ".bin"), in);
    }
}

// An image file as the save button writes it, of a window as new (its lists
// filled as the start-up fills them) or with values of every kind.
std::string savedImage(bool full) {
    const fs::path file = fs::temp_directory_path() / ("qmx-seed-image-" + std::to_string(::getpid()) + ".txt");
    fuzz::Window win([](int) { return std::string(); });
    auto& f = win.f;
    win.w.shell.InitialComboBox();
    win.w.channels.ResetAQTypes();
    if (full) f.lblNUM.setText("196202403050012");  // model, date and series as the number gives them
    f.txtDeviceType.setText("ZNB4000");
    if (full) {
        f.txtPD_Tag.setText("ZNB4000-A");
        f.txtInnerVersion.setText("億亊個");  // trail bytes 7C, 7E, 80 in the file
        const char* ip[] = {"192", "168", "1", "20"};
        for (int i = 0; i < 4; ++i) f.txtIp[i].setText(ip[i]);
        for (int i = 0; i < 6; ++i) f.txt_MAC[i].setText(std::to_string(10 + i));
        for (int p = 0; p < 2; ++p)
            for (auto* c : {&f.Combo6[p], &f.Combo7[p], &f.Combo8[p], &f.Combo9[p], &f.Combo10[p], &f.ComboMS[p]})
                c->setListIndex(1);
        f.ComboCold.setListIndex(1);
        f.ComboADFilter.setListIndex(1);
        f.ComboADRate1.setListIndex(2);
        f.datePicker.setDate(2024, 3, 5);
        f.timePicker.setTime(9, 5, 0);
        const int sensors[11] = {24, 25, 1, 2, 16, 17, 12, 13, 0, 3, 23};
        for (int i = 0; i < 11; ++i) {
            f.ChnlSensor[i].setListIndex(sensors[i]);
            f.prjTxt[i].setText(std::to_string(1000 + i));
            f.ChnlDis[11 + i].setText(std::to_string(100 + i));
            f.ChnlDis[22 + i].setText(std::to_string(20000 + i));
            const auto k = static_cast<std::size_t>(i);
            win.st.VZero[k] = i;
            win.st.IFull[k] = 20000 + i;
            win.st.SysInfo.ChnlEnable[k] = i % 2 ? 0 : 1;
        }
        for (int i = 0; i < 8; ++i) {
            f.ComboType2[i].setListIndex(i % 3);
            f.txt_AQjust[i].setText(std::to_string(7 + i));
        }
        for (int i = 0; i < 16; ++i) f.txt_AQM[i].setText(std::to_string(4000 + i));
        win.st.AQResultM10[2] = "OK2";
    }
    // Every question answered as Enter would; the file chosen.
    win.dialogs.pushPath(file.string());
    win.w.imageSave.cmdSave_Click();
    const Bytes bytes = readFile(file);
    fs::remove(file);
    if (bytes.empty()) {
        std::string why = win.logged;
        for (const auto& m : win.dialogs.messages()) why += " / " + m.text;
        throw std::runtime_error(std::string("the save wrote no ") + (full ? "full" : "empty") + " image: " + why);
    }
    return std::string(bytes.begin(), bytes.end());
}

void imageFileSeeds(const fs::path& out) {
    imageFileSeeds(out, "saved-full", savedImage(true));
    imageFileSeeds(out, "saved-empty", savedImage(false));
    // Lines as an order or a final test brings them, and the refusals.
    const char* lines[] = {
        "员工编号€E001|\r\n部门编号€12|\r\nBin文件名称€main.bin|\r\n设备序列号€19624030500012|\r\n",
        "0号串口波特率€9600bps|\r\n1号串口检验位€Mark验|\r\n滤波方式€滤波|\r\n转换速率€30Hz 1.2/1.4s|\r\n",
        "IP地址€192.168.1.20|\r\nMAC地址€00-1A-2B|\r\n~\r\n生产时间 年月日€2024-02-30|\r\n生产时间 时分秒€9:5:0|\r\n",
        "3路AI通道零点€12x|\r\n9路AI通道满度€11056|\r\n10路AI通道是否有效€Disabled|\r\n0号AQ通道类型€电流输出|\r\n",
        "2号AQ通道自动验证10mA电流值€OK|\r\n€空键|\r\nAI零点满度基准值€10000|\r\n0路AI通道0~5V型零点€5|\r\n",
    };
    int k = 0;
    for (const char* line : lines) {
        imageFileSeeds(out, "lines-utf8-" + std::to_string(k), line);
        imageFileSeeds(out, "lines-cp936-" + std::to_string(k), platform::utf8ToCp936(line));
        ++k;
    }
}

// The firmware target's input: the path (0x00 SetBin of the package's
// size, 0x03 SetBin of the length that follows, 0xC0 the package file),
// the length, the blocks stored before, then the package.
void firmwareSeeds(const fs::path& out) {
    for (std::size_t n : {std::size_t{1}, std::size_t{512}, std::size_t{513}}) {
        Bytes pkg(n);
        for (std::size_t i = 0; i < n; ++i) pkg[i] = static_cast<std::uint8_t>((i * 7 + 3) % 251);
        for (std::uint8_t path : {0x00, 0x03, 0xC0}) {
            const std::uint32_t length = static_cast<std::uint32_t>(n);
            Bytes in{path,
                     static_cast<std::uint8_t>(length),
                     static_cast<std::uint8_t>(length >> 8),
                     static_cast<std::uint8_t>(length >> 16),
                     static_cast<std::uint8_t>(length >> 24),
                     1};
            in.insert(in.end(), pkg.begin(), pkg.end());
            writeFile(out / numbered("package-%03d-%02x.bin", static_cast<int>(n), path), in);
        }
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
        const char* const dirs[] = {"serial",       "udp",      "announce",      "project",   "serial-path",
                                    "udp-path",     "announce-path", "station-path", "imagefile", "firmware"};
        for (const char* d : dirs) fs::create_directories(out / d);
        platform::PollLoop loop;
        sim::SimDevice dev(loop);
        serialReplies(loop, dev, out / "serial");
        udpReplies(loop, dev, out / "udp");
        writeFile(out / "announce" / "device.bin", dev.announcement());
        projectSeeds(out / "project");
        linkPathSeeds(out);
        imageFileSeeds(out / "imagefile");
        firmwareSeeds(out / "firmware");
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
