// qmxsim: a simulated device for trying the tool without hardware. Serves
// the device on a pseudo-terminal and on one or more UDP addresses, sends
// announcements, and runs until SIGINT or SIGTERM.
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp936.h"
#include "platform/poll_loop.h"
#include "sim/ref_modules.h"
#include "sim/sim_device.h"

using namespace qmx;
using namespace qmx::sim;

namespace {

// Printed for --help and after any parse error.
const char* kUsage =
    "usage: qmxsim [options]\n"
    "  --type N               device type code (default 7)\n"
    "  --version HEX          firmware version word, e.g. 2604 (default 2604)\n"
    "  --series N             serial-number sequence (default 12)\n"
    "  --device-id TEXT       DeviceID (32 characters, padded with 0)\n"
    "  --pd-tag TEXT          PD_Tag (UTF-8; stored as CP936, padded with blanks)\n"
    "  --no-serial            no pseudo-terminal\n"
    "  --link PATH            also make PATH a symlink to the pseudo-terminal\n"
    "  --pace                 serial line at its speed: a reply begins once the\n"
    "                         request could have arrived, its bytes at 10 bits each\n"
    "  --udp IP:PORT          serve a device there (repeatable; default 127.0.0.2:50000)\n"
    "  --no-udp               no UDP service\n"
    "  --announce-to IP:PORT  announcement target (default 127.0.0.1:12000)\n"
    "  --announce-ms N        announcement interval (default 3000)\n"
    "  --no-announce          send no announcements\n"
    "  --aq-kinds K,K,...     kinds of the analog outputs 0 to 7 (0 voltage, 1 current, 2 switch)\n"
    "  --lamps L,L,...        states of the lamps 0 to 17 (0 off, 1 on, others kept)\n"
    "  --ram-result N         the RAM test's answer (0 to 255)\n"
    "  --fault WHAT           serial:CMD:KIND[:ARG...] or udp:OBJ[/SUB]:KIND[:ARG...]\n"
    "                         KIND: delay:MS drop late[:MS] split[:N[:GAP]] badcrc short[:N]\n"
    "                               other[:IP:PORT]   (repeatable)\n"
    "  --io DI:DO             digital inputs and outputs, hexadecimal bytes (default 0:0)\n"
    "  --stuck-do MASK:VALUE  outputs of MASK stay at VALUE whatever is written (hexadecimal)\n"
    "  --battery-2604         version 2604 answers the DI/DO read with the battery byte\n"
    "  --quiet                do not print each request\n"
    "  --no-ref               no AQ reference modules (default: current module at\n"
    "                         127.0.0.201, voltage module at 127.0.0.202)\n"
    "  --ref-port N           the reference modules' port (default 11000)\n"
    "  --ref-offset CH:N      add N thousandths to output CH's readings (repeatable)\n";

// The -1 defaults mean the option was not given, so configure leaves the device's own value; for
// --series this means an explicit -1 also leaves the device's sequence unchanged.
struct Options {
    int type = -1;
    long version = -1;
    long series = -1;
    std::string deviceId, pdTag;
    bool serial = true, udp = true, announce = true, pace = false, quiet = false;
    std::string link;
    std::vector<UdpAddress> udpAt;
    UdpAddress announceTo{"127.0.0.1", 12000};
    Millis announceMs = 3000;
    std::vector<std::string> faults;
    // A zero stuck mask means no output is held at a fixed value.
    long di = -1, dOut = -1, stuckMask = 0, stuckValue = 0;
    bool battery2604 = false;
    std::vector<long> aqTypes;
    std::vector<long> lamps;
    long ramResult = -1;
    bool ref = true;
    std::uint16_t refPort = 11000;
    std::vector<std::pair<int, int>> refOffsets;
};

// The whole text must be consumed: "12x" stops after two of three characters and is refused. An
// empty text passes as 0 when 0 is in range, because stol throws, used stays 0 and equals the
// empty size; for example, "delay" with no milliseconds gives a delay of 0.
long number(const std::string& text, int base, long lo, long hi, const char* what) {
    std::size_t used = 0;
    long v = 0;
    try {
        v = std::stol(text, &used, base);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || v < lo || v > hi) throw std::invalid_argument(std::string("bad ") + what + ": " + text);
    return v;
}

// Empty parts are kept: "a::b" gives "a", "" and "b", and an empty string gives one empty part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto c = s.find(sep, start);
        parts.push_back(s.substr(start, c == std::string::npos ? std::string::npos : c - start));
        if (c == std::string::npos) return parts;
        start = c + 1;
    }
}

// serial:CMD:KIND[:ARG...] or udp:OBJ[/SUB]:KIND[:ARG...]
void applyFault(SimDevice& dev, const std::string& text) {
    // For example, "serial:3:delay:50" gives serial, 3, delay and 50; because the split is on
    // every colon, an IP:PORT argument arrives as two parts.
    const auto p = split(text, ':');
    if (p.size() < 3) throw std::invalid_argument("bad fault: " + text);
    const bool serial = p[0] == "serial";
    if (!serial && p[0] != "udp") throw std::invalid_argument("bad fault link: " + text);
    const std::string& kind = p[2];
    // Past the end this yields an empty string, which number reads as 0 where 0 is allowed.
    auto arg = [&](std::size_t i) { return i < p.size() ? p[i] : std::string(); };
    Fault f;
    // A split without a chunk size passes 0 and defaults its gap to 20, a short reply defaults to
    // 1, and "other" takes an address only when both its IP and port parts are present.
    if (kind == "delay") f = Fault::delay(number(arg(3), 10, 0, 600000, "delay"));
    else if (kind == "drop") f = Fault::drop();
    else if (kind == "late") f = p.size() > 3 ? Fault::late(number(arg(3), 10, 0, 600000, "delay")) : Fault::late();
    else if (kind == "split")
        f = Fault::split(p.size() > 3 ? number(arg(3), 10, 1, 1024, "chunk") : 0,
                         p.size() > 4 ? number(arg(4), 10, 0, 60000, "gap") : 20);
    else if (kind == "badcrc") f = Fault::badCrc();
    else if (kind == "short") f = Fault::shortReply(p.size() > 3 ? number(arg(3), 10, 1, 1024, "count") : 1);
    else if (kind == "fail") f = Fault::failService();
    else if (kind == "other") f = Fault::fromOtherAddress(p.size() > 4 ? arg(3) + ":" + arg(4) : std::string());
    else throw std::invalid_argument("bad fault kind: " + text);
    // The kind is parsed before the link is checked, so a malformed argument is reported even for
    // a kind the link would refuse.
    if (serial) {
        if (kind == "other" || kind == "fail") throw std::invalid_argument("fault " + kind + " applies to UDP only: " + text);
        dev.faults().setSerial(static_cast<std::uint8_t>(number(p[1], 10, 0, 255, "command")), f);
        return;
    }
    // A UDP fault without "/SUB" uses subindex -1.
    if (kind == "split" || kind == "badcrc") throw std::invalid_argument("fault " + kind + " applies to the serial line only");
    const auto slash = p[1].find('/');
    const long obj = number(p[1].substr(0, slash), 10, 0, 65535, "object");
    const int sub = slash == std::string::npos ? -1 : static_cast<int>(number(p[1].substr(slash + 1), 10, 0, 65535, "subindex"));
    dev.faults().setUdp(static_cast<std::uint16_t>(obj), sub, f);
}

// Errors are raised as invalid_argument and caught by main, which prints the usage and exits with
// status 2.
Options parse(int argc, char** argv) {
    Options o;
    // Advances i past the value it returns, so the loop's own increment moves on to the next
    // option.
    auto need = [&](int& i) -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(std::string("missing value after ") + argv[i]);
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--type") o.type = static_cast<int>(number(need(i), 10, 0, 255, "type"));
        else if (a == "--version") o.version = number(need(i), 16, 0, 0xFFFF, "version");
        else if (a == "--series") o.series = number(need(i), 10, INT32_MIN, INT32_MAX, "series");
        else if (a == "--device-id") o.deviceId = need(i);
        else if (a == "--pd-tag") o.pdTag = need(i);
        else if (a == "--no-serial") o.serial = false;
        else if (a == "--link") o.link = need(i);
        else if (a == "--pace") o.pace = true;
        else if (a == "--udp") o.udpAt.push_back(UdpAddress::parse(need(i)));
        else if (a == "--no-udp") o.udp = false;
        else if (a == "--announce-to") o.announceTo = UdpAddress::parse(need(i));
        else if (a == "--announce-ms") o.announceMs = number(need(i), 10, 100, 3600000, "interval");
        else if (a == "--no-announce") o.announce = false;
        else if (a == "--fault") o.faults.push_back(need(i));
        else if (a == "--io" || a == "--stuck-do") {
            // --io and --stuck-do share one format of two hexadecimal bytes; with base 16, "ff:0"
            // gives 255 and 0.
            const auto p = split(need(i), ':');
            if (p.size() != 2) throw std::invalid_argument("bad " + a + ": two bytes expected");
            const long first = number(p[0], 16, 0, 255, "byte"), second = number(p[1], 16, 0, 255, "byte");
            if (a == "--io") o.di = first, o.dOut = second;
            else o.stuckMask = first, o.stuckValue = second;
        } else if (a == "--battery-2604") o.battery2604 = true;
        else if (a == "--aq-kinds") {
            const auto kinds = split(need(i), ',');
            // Fewer than 8 kinds are allowed; configure sets only the outputs listed, in order
            // from output 0.
            if (kinds.size() > 8) throw std::invalid_argument("more than 8 AQ kinds");
            for (const auto& k : kinds) o.aqTypes.push_back(number(k, 10, 0, 255, "AQ kind"));
        }
        else if (a == "--lamps") {
            const auto lamps = split(need(i), ',');
            // Up to 18 lamps, set from lamp 0 in order; the rest keep their values.
            if (lamps.size() > 18) throw std::invalid_argument("more than 18 lamps");
            for (const auto& l : lamps) o.lamps.push_back(number(l, 10, 0, 255, "lamp"));
        }
        else if (a == "--ram-result") o.ramResult = number(need(i), 10, 0, 255, "RAM result");
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--no-ref") o.ref = false;
        else if (a == "--ref-port") o.refPort = static_cast<std::uint16_t>(number(need(i), 10, 0, 65535, "port"));
        else if (a == "--ref-offset") {
            const std::string v = need(i);
            const auto colon = v.find(':');
            if (colon == std::string::npos) throw std::invalid_argument("bad --ref-offset " + v);
            // The offset is in thousandths and may be negative, within plus or minus 65536.
            o.refOffsets.emplace_back(static_cast<int>(number(v.substr(0, colon), 10, 0, 7, "channel")),
                                      static_cast<int>(number(v.substr(colon + 1), 10, -65536, 65536, "offset")));
        }
        else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            // Exits directly from inside parsing, so no device is ever built for --help.
            std::exit(0);
        } else throw std::invalid_argument("unknown option " + a);
    }
    // Added even under --no-udp; main then builds one device and never uses this address.
    if (o.udpAt.empty()) o.udpAt.push_back(UdpAddress{});
    if (!o.serial && !o.udp) throw std::invalid_argument("nothing to serve (--no-serial and --no-udp)");
    return o;
}

// Options that were not given leave the device's values alone, while the stuck mask, stuck value
// and battery choice are always written; with the defaults of 0 and false, no output is held
// stuck.
void configure(SimDevice& dev, const Options& o) {
    auto& s = dev.state();
    if (o.type >= 0) s.sys.deviceCode = static_cast<std::uint8_t>(o.type);
    if (o.version >= 0) s.sys.innerVersion = static_cast<std::uint16_t>(o.version);
    if (o.series != -1) s.sys.series = static_cast<std::int32_t>(o.series);
    if (!o.deviceId.empty()) s.setDeviceId(o.deviceId);
    if (!o.pdTag.empty()) s.setPdTag(platform::utf8ToCp936(o.pdTag));
    if (o.di >= 0) s.di = static_cast<std::uint8_t>(o.di);
    if (o.dOut >= 0) s.doMask = static_cast<std::uint8_t>(o.dOut);
    s.doStuckMask = static_cast<std::uint8_t>(o.stuckMask);
    s.doStuckValue = static_cast<std::uint8_t>(o.stuckValue);
    s.batteryAt2604 = o.battery2604;
    // parse caps the counts at 8 kinds and 18 lamps, which bounds i here.
    for (std::size_t i = 0; i < o.aqTypes.size(); ++i) s.aqType[i] = static_cast<std::uint8_t>(o.aqTypes[i]);
    for (std::size_t i = 0; i < o.lamps.size(); ++i) s.lamps[i] = static_cast<std::uint8_t>(o.lamps[i]);
    if (o.ramResult != -1) s.ramTestResult = static_cast<std::uint8_t>(o.ramResult);
    // Faults go last, and a bad one throws out through main's try, so the run ends with status 1.
    for (const auto& f : o.faults) applyFault(dev, f);
}

// Replaces a symlink left by an earlier run; never replaces anything else.
void makeLink(const std::string& link, const std::string& target) {
    // lstat checks the link itself, not its target, so a dangling link from an earlier run is
    // still replaced.
    struct stat st {};
    if (::lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) throw std::runtime_error(link + " exists and is not a symlink");
        ::unlink(link.c_str());
    }
    if (::symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("symlink " + link + ": " + std::strerror(errno));
}

// Times are printed relative to the start the log callback captured, not absolute loop time.
void printEntry(const std::string& who, const LogEntry& e, Millis start) {
    std::cout << "[" << (e.time - start) << " ms] " << who << " " << (e.link == Link::Serial ? "serial" : "udp")
              << (e.peer.empty() ? "" : " from " + e.peer) << ": " << e.fields << " -> " << e.outcome << "\n"
              << "    req " << hexBytes(e.request, 24) << "\n";
    if (!e.reply.empty()) std::cout << "    rep " << hexBytes(e.reply, 24) << "\n";
    std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    try {
        opt = parse(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "qmxsim: " << e.what() << "\n" << kUsage;
        return 2;
    }

    // Signals arrive through a descriptor, so the loop ends cleanly between
    // two events instead of inside one.
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    // The signals must be blocked before signalfd, or their default action would end the process
    // instead of queuing them on the descriptor.
    sigprocmask(SIG_BLOCK, &mask, nullptr);
    const int sfd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
    if (sfd < 0) {
        std::perror("qmxsim: signalfd");
        return 1;
    }
    // With SIGPIPE ignored, writing to a closed peer returns an error instead of killing the
    // simulator.
    signal(SIGPIPE, SIG_IGN);

    platform::PollLoop loop;
    std::vector<std::unique_ptr<SimDevice>> devices;
    bool linked = false;
    int rc = 0;
    try {
        // One device per UDP address; without UDP, a single device serves the serial line alone.
        const std::size_t count = opt.udp ? opt.udpAt.size() : 1;
        for (std::size_t i = 0; i < count; ++i) {
            auto dev = std::make_unique<SimDevice>(loop);
            if (opt.udp) dev->serveUdp(opt.udpAt[i]);
            configure(*dev, opt);
            // The factory state is captured after configure, so the command-line settings are part
            // of it.
            dev->model().captureFactoryState();
            const std::string who = "device " + std::to_string(i + 1);
            dev->setLogLimit(1000);
            // The start time is taken once per device, so each device's log times count from when
            // it was built.
            if (!opt.quiet) dev->setOnLog([who, start = loop.now()](const LogEntry& e) { printEntry(who, e, start); });
            devices.push_back(std::move(dev));
        }
        SimDevice& first = *devices.front();
        if (opt.serial) {
            // Only the first device gets the pseudo-terminal and the serial pacing.
            const std::string path = first.openPty();
            first.setPacing(opt.pace);
            first.setRequestPacing(opt.pace);
            std::cout << "pty: " << path << "\n";
            if (!opt.link.empty()) {
                // linked is set only after makeLink succeeds, so cleanup removes only a link this
                // run made.
                makeLink(opt.link, path);
                linked = true;
                std::cout << "link: " << opt.link << "\n";
            }
        }
        for (auto& d : devices) {
            // Under --no-udp the single device has no UDP address to print or announce from.
            if (!opt.udp) break;
            std::cout << "udp: " << d->udpAddress().text() << "\n";
            if (opt.announce) d->startAnnouncements(opt.announceTo, opt.announceMs);
        }
        if (opt.udp && opt.announce) std::cout << "announce: " << opt.announceTo.text() << " every " << opt.announceMs << " ms\n";
        // The AQ station's reference modules over the first device; a
        // module that cannot bind is left out with a warning.
        std::unique_ptr<sim::RefModules> ref;
        if (opt.ref) {
            // The reference modules read the first device's state, so they follow that device's
            // outputs.
            ref = std::make_unique<sim::RefModules>(loop, first.state());
            // The channel is already bounded to 0 through 7 by parse.
            for (const auto& [ch, off] : opt.refOffsets) ref->fixture.offset[static_cast<std::size_t>(ch)] = off;
            try {
                const std::uint16_t port = ref->serve("127.0.0.201", "127.0.0.202", opt.refPort);
                std::cout << "reference modules: 127.0.0.201:" << port << " (current), 127.0.0.202:" << port
                          << " (voltage)\n";
            } catch (const std::exception& e) {
                std::cerr << "qmxsim: no reference modules: " << e.what() << "\n";
                // Dropping the modules leaves the device service running without them.
                ref.reset();
            }
        }
        // endl flushes, so a script waiting for this word sees it at once.
        std::cout << "ready" << std::endl;

        bool quit = false;
        loop.watchReadable(sfd, [&] {
            signalfd_siginfo info{};
            while (::read(sfd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) quit = true;
        });
        // The loop checks quit between events, so a signal never interrupts one midway.
        loop.runUntil([&] { return quit; }, platform::PollLoop::kForever);
        std::cout << "qmxsim: stopped" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "qmxsim: " << e.what() << std::endl;
        rc = 1;
    }
    // Runs after both normal and failed runs, but only removes a link this run created.
    if (linked) ::unlink(opt.link.c_str());
    // ref lived inside the try, so it is already gone before the devices whose state it read are
    // destroyed here.
    devices.clear();
    ::close(sfd);
    return rc;
}
