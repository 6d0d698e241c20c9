// Fuzz target over the serial receive path: bytes as they come from the
// port, in chunks of any size, through the reply handler and the decoder
// of whatever command they carry, on the program's main window with every
// subsystem registered and its controls present.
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
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <vector>

#include "platform/pty.h"
#include "window_fuzz.h"

using namespace qmx;
using fuzz::Input;

namespace {

// The slave side opened once more, only to learn when written bytes have
// crossed the pseudo-terminal; never read. Polling it would not do: the
// port wakes only once the bytes it waits for have come, and so does any
// descriptor of the line.
struct Line {
    platform::Pty pty;
    int probe = ::open(pty.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ~Line() {
        if (probe >= 0) ::close(probe);
    }
    int waiting() const {
        int n = 0;
        ::ioctl(probe, FIONREAD, &n);
        return n;
    }
    // Writes `bytes` and waits (up to a second of real time) until they are
    // in the line's input, where the port can see them.
    void send(std::span<const std::uint8_t> bytes) {
        const int want = waiting() + static_cast<int>(bytes.size());
        pty.write(bytes);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (waiting() < want && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    Line line;
    fuzz::Window win([&](int n) { return n == 1 ? line.pty.slavePath() : std::string(); });
    auto& link = win.link;
    win.f.optComm[0].setValue(true);
    win.comm1.open(line.pty.slavePath(), "9600,N,8,1");

    std::vector<std::int16_t> jobs;
    for (const auto& [job, row] : link.serialJobs().rows()) jobs.push_back(job);
    const std::uint8_t pick = in.byte();
    const std::int32_t arg = static_cast<std::int16_t>(in.word());
    const std::uint16_t threshold = in.word();
    if (pick < jobs.size()) {
        win.st.MainChannel.seed(link.serialSeed().idlePoll, {});
        win.st.MainChannel.push(jobs[pick], arg);
        link.Timer1_Timer();
    } else {
        win.comm1.setRThreshold(threshold % 1100 + 1);
    }
    (void)line.pty.readAvailable();

    while (!in.empty()) {
        const std::uint8_t n = in.byte();
        if (n == 0) {
            win.loop.advance(static_cast<platform::Millis>(in.byte()) * 10);
        } else {
            const auto chunk = in.take(n);
            line.send(std::span<const std::uint8_t>(chunk.data(), chunk.size()));
            win.loop.settle();
        }
        // Whatever the tool sent meanwhile is not answered.
        (void)line.pty.readAvailable();
    }

    return 0;
}
