#pragma once
// One simulated device on the tool's event loop: the device model behind a
// pseudo-terminal (the device holds the master, the tool opens the slave
// path) and behind a UDP service socket, with announcements, faults and a
// request log.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "sim/faults.h"
#include "sim/protocol.h"

namespace qmx::sim {

class SerialEndpoint;
class UdpEndpoint;

struct UdpAddress {
    std::string ip = "127.0.0.2";
    std::uint16_t port = 50000;
    std::string text() const { return ip + ":" + std::to_string(port); }
    // "ip:port"; throws std::invalid_argument.
    static UdpAddress parse(const std::string& text);
};

class SimDevice {
public:
    explicit SimDevice(platform::EventLoop& loop);
    ~SimDevice();
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    platform::EventLoop& loop() { return loop_; }
    DeviceModel& model() { return model_; }
    DeviceState& state() { return model_.state(); }
    FaultTable& faults() { return faults_; }

    // ---- Serial ----
    // Creates the pseudo-terminal and returns the path the tool opens.
    // Throws std::runtime_error when the system refuses.
    std::string openPty();
    std::string ptyPath() const;
    // Sends reply bytes at the line's speed (10 bits per byte) instead of
    // all at once.
    void setPacing(bool on);
    // Answers each request only once its bytes would have crossed the line
    // at its speed (off by default).
    void setRequestPacing(bool on);
    // Speed the tool set on the line (read from the terminal settings).
    int lineBaud() const;

    // ---- UDP ----
    // Binds the service socket; throws std::runtime_error on failure. The
    // device's IP address and UDP port in its system information follow.
    // Port 0 takes a port the tool can bind on 127.0.0.1 too (twin_port.h).
    void serveUdp(const UdpAddress& at);
    UdpAddress udpAddress() const;
    // Sends a DeviceAnnouncement to `target` now and every `intervalMs`.
    void startAnnouncements(const UdpAddress& target = {"127.0.0.1", 12000}, Millis intervalMs = 3000);
    void stopAnnouncements();
    bool announcing() const;
    common::Bytes announcement() const;

    // The device switched off and on (the engineer's power cycle, in a test
    // from inside a message box): a half-received serial frame is lost and
    // the count of power cycles goes up; what the device stores stays.
    void powerCycle();

    // ---- Log ----
    const std::vector<LogEntry>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // Keeps only the newest `entries` (0: all), for long runs of qmxsim.
    void setLogLimit(std::size_t entries) { logLimit_ = entries; }
    void setOnLog(std::function<void(const LogEntry&)> fn) { onLog_ = std::move(fn); }

    // Used by the endpoints.
    void addLog(LogEntry e);

private:
    platform::EventLoop& loop_;
    DeviceModel model_;
    FaultTable faults_;
    std::vector<LogEntry> log_;
    std::size_t logLimit_ = 0;
    std::function<void(const LogEntry&)> onLog_;
    std::unique_ptr<SerialEndpoint> serial_;
    std::unique_ptr<UdpEndpoint> udp_;
};

}  // namespace qmx::sim
