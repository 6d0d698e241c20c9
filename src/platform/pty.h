#pragma once
// A pseudo-terminal pair standing in for a serial line: the program opens
// slavePath() with SerialPort like any serial device, and the other end (a
// test, the simulated device) reads and writes master().
//
// The pair keeps a slave descriptor of its own open (never read), so the
// master end does not see a hang-up each time the program closes its port,
// and puts the line in raw mode from the start, so nothing written before
// the program opens the port is echoed or translated.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qmx::platform {

class Pty {
public:
    Pty();  // throws std::runtime_error when no pty can be had
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master() const { return master_; }  // non-blocking
    const std::string& slavePath() const { return slavePath_; }

    // Writes everything to the master end (retrying while the line is full).
    void write(std::span<const std::uint8_t> bytes);
    void write(const std::vector<std::uint8_t>& bytes) { write(std::span<const std::uint8_t>(bytes)); }
    // Whatever is waiting at the master end now; empty when nothing is.
    std::vector<std::uint8_t> readAvailable();

private:
    int master_ = -1;
    int keeper_ = -1;
    std::string slavePath_;
};

}  // namespace qmx::platform
