/*
 * Declares the serial and UDP endpoints through which a SimDevice is reached, each holding a
 * reference to the device it answers for. SerialEndpoint owns a pty. It collects incoming bytes in
 * rx_, finds frames in them, and holds reply bytes the pty has not yet taken in out_ for a retry
 * task. UdpEndpoint owns a socket bound to its address, answers datagrams with sendTo, and can
 * send periodic announcements to a target. Both keep their event-loop watch and task ids as
 * members.
 */
#pragma once
// The two links of a SimDevice. Internal to the simulator.
#include <netinet/in.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/event_loop.h"
#include "platform/pty.h"
#include "sim/sim_device.h"

namespace qmx::sim {

class SerialEndpoint {
public:
    explicit SerialEndpoint(SimDevice& dev);
    ~SerialEndpoint();
    const std::string& path() const { return path_; }
    void setPacing(bool on) { pacing_ = on; }
    void setRequestPacing(bool on) { pacingRequests_ = on; }
    // A frame half received when the power went is gone.
    void dropPartial() { rx_.clear(); }
    int lineBaud() const;

    // Frames found in `rx_` so far are handled; exposed for the unit test of
    // the frame finder.
    void feed(common::ByteView bytes);

private:
    void watch();
    void onReadable();
    void lineGone();
    void recheckLine();
    void extractFrames();
    void handleFrame(common::ByteView frame, const SerialCommand* row, bool lengthOk);
    void discard(std::size_t n, const std::string& why);
    void armStall();
    void sendReply(common::Bytes frame, const std::optional<Fault>& fault, std::size_t requestLen);
    void queueOut(common::Bytes bytes, Millis at);
    void flushOut();

    SimDevice& dev_;
    std::unique_ptr<platform::Pty> pty_;
    int master_ = -1;
    std::string path_;
    platform::WatchId watch_ = 0;
    platform::TaskId recheck_ = 0;
    platform::TaskId stall_ = 0;
    common::Bytes rx_;
    common::Bytes out_;  // bytes the pty did not take yet
    platform::TaskId outRetry_ = 0;
    Millis outStuckSince_ = 0;
    bool pacing_ = false;
    bool pacingRequests_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class UdpEndpoint {
public:
    UdpEndpoint(SimDevice& dev, const UdpAddress& at);
    ~UdpEndpoint();
    const UdpAddress& address() const { return at_; }
    void startAnnouncements(const UdpAddress& target, Millis intervalMs);
    void stopAnnouncements();
    // True only while an announcement task id is held.
    bool announcing() const { return announceTask_ != 0; }
    common::Bytes announcement() const;

private:
    void onReadable();
    void handle(common::ByteView d, const sockaddr_in& from);
    void sendTo(int fd, common::ByteView data, const sockaddr_in& to);
    void announce();

    SimDevice& dev_;
    UdpAddress at_;
    int fd_ = -1;
    int otherFd_ = -1;
    std::string otherBound_;
    platform::WatchId watch_ = 0;
    platform::TaskId announceTask_ = 0;
    UdpAddress announceTarget_;
    // The interval in milliseconds used before startAnnouncements supplies another one.
    Millis announceInterval_ = 3000;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Conversions between UdpAddress and the socket address form used by sendTo and incoming
// datagrams.
sockaddr_in toSockaddr(const UdpAddress& a);
std::string fromSockaddr(const sockaddr_in& a);

}  // namespace qmx::sim
