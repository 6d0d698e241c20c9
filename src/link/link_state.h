#pragma once
// The link's own variables: the main job pump, the serial frame buffer, the
// pending network request and its buffers, the invoke-ID counters, the
// devices heard on the network and the counters the window shows. The
// program composes this with the other subsystems' state; the link sees
// only this part.
#include <array>
#include <cstdint>
#include <vector>

#include "common/bytes.h"
#include "link/job_stack.h"

namespace qmx::link {

// The one serial frame buffer: the request being built, then the reply.
struct SerialBuffer {
    std::size_t FrameLen = 0;
    common::Bytes Frame;
    std::int32_t Crc = 0;
};

// One device heard on the network: its announced IPv4 address (first
// octet first; all zero marks the empty record), DeviceID and PD_Tag as the
// announcement carried them (CP936 bytes), its service port and when it
// was last heard (monotonic ms of the program's loop).
struct DeviceRecord {
    std::array<std::uint8_t, 4> Address{};
    std::array<std::uint8_t, 32> DeviceID{};
    std::array<std::uint8_t, 32> PD_Tag{};
    std::uint16_t Port = 0;
    std::int64_t LastSeen = 0;

    bool empty() const { return Address == std::array<std::uint8_t, 4>{}; }
};

struct LinkState {
    // --- the main job pump and the serial link
    JobChannel MainChannel;
    SerialBuffer Serial;
    std::int16_t PollInterval = 300;
    std::int16_t ComPortIndex = 0;

    // --- the pending network request; JobArg is also the sub-argument of
    // some serial jobs. The pump sets JobArg as it prepares a job: the
    // entry's argument, or on the network the offset the row names (its
    // own, or the one its builder sets).
    common::Bytes NetSendBuf;
    common::Bytes NetRecvBuf;
    std::int32_t NetObject = 0;
    std::int32_t NetSubindex = 0;
    std::int32_t JobArg = 0;
    std::int32_t ReadInvokeID = 0;
    std::int32_t WriteInvokeID = 0;
    // The devices heard on the network, record k being item k of cmbDevice;
    // a fresh list holds one empty record.
    std::vector<DeviceRecord> DeviceList{DeviceRecord{}};

    // --- counters shown in Text4 and Text3
    std::int32_t SerialReplyCount = 0;
    std::int32_t NetReplyCount = 0;
    std::int32_t WatchdogCount = 0;
};

}  // namespace qmx::link
