#pragma once
// Rigs of the analog-output tests: the program's window on a bare pty (the
// test writes the replies) or against a UDP stand-in, with the AQ controls
// as a link start leaves them; and what the tests read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "channels/aq_outputs.h"
#include "channels/jobs_port.h"
#include "link_rig.h"
#include "net_rig.h"

namespace qmx::channels::testing {

using common::Bytes;
using link::testing::NetRig;
using link::testing::RawRig;

// The AQ controls as the start of a link leaves them: the kind lists
// filled, both kind options enabled, one kind per channel.
inline void startAqControls(Channels& c) {
    c.ResetAQTypes();
    c.panel().OpAqSingle.setEnabled(true);
    c.panel().OpAqUnion.setEnabled(true);
    c.aq().chooseSingleMode();
}

// The tags of the error log's lines in the working directory.
inline std::vector<std::string> logTagsHere() {
    std::ifstream in(common::kMainLogName, std::ios::binary);
    std::vector<std::string> tags;
    std::string line;
    while (std::getline(in, line)) {
        // The tag is the fourth quoted item.
        std::vector<std::string> items;
        for (std::size_t p = line.find('"'); p != std::string::npos; p = line.find('"', p)) {
            const auto q = line.find('"', p + 1);
            if (q == std::string::npos) break;
            items.push_back(line.substr(p + 1, q - p - 1));
            p = q + 1;
        }
        tags.push_back(items.size() > 3 ? items[3] : "?");
    }
    return tags;
}

// The jobs on the stack above the idle poll, the top last.
inline std::vector<int> jobsAbovePoll(const link::JobChannel& ch) {
    std::vector<int> out;
    for (int i = 1; i <= ch.JobTop; ++i) out.push_back(ch.JobStack[static_cast<std::size_t>(i)]);
    return out;
}

// The serial window on a bare pty.
struct AqSerialRig : RawRig {
    AqOutputs& aq = channels.aq();

    AqSerialRig() {
        startAqControls(channels);
        st.MainChannel.clear();
    }
    // One tick with the stack holding `job` (pushed with `arg`) above the
    // idle poll; returns the frame it sent.
    Bytes dispatch(std::int16_t job, std::int32_t arg = 0) {
        st.MainChannel.seed(JOB_CIRCULAR_READ, {});
        st.MainChannel.push(job, arg);
        link.Timer1_Timer();
        return wire();
    }
    // One tick with the stack as it is.
    Bytes tick() {
        link.Timer1_Timer();
        return wire();
    }
    std::vector<int> jobs() const { return jobsAbovePoll(st.MainChannel); }
};

// A write datagram's payload (after its 18-byte header) and offset.
inline Bytes payloadOf(const Bytes& d) { return d.size() > 18 ? Bytes(d.begin() + 18, d.end()) : Bytes{}; }
inline int offsetOf(const Bytes& d) { return link::testing::u16(d, 14); }
inline std::uint16_t invokeIdOf(const Bytes& d) { return link::testing::u16(d, 6); }

// The network window against a stand-in device that answers when told.
struct AqNetRig : NetRig {
    AqOutputs& aq = channels.aq();

    AqNetRig() {
        choosePeer();
        startAqControls(channels);
    }
    // One tick with the stack as it is; the request it sent, or nothing.
    Bytes tick() {
        link.Timer1_Timer();
        auto sent = drain();
        return sent.empty() ? Bytes{} : sent.back();
    }
    // The stand-in acknowledges a write (or answers a read with `data`).
    void ack(const Bytes& request, const Bytes& data = {}) {
        answer(link::testing::reply(request[0] == 0x0D ? 0x4D : 0x4C, invokeIdOf(request), data));
    }
    std::vector<int> jobs() const { return jobsAbovePoll(st.MainChannel); }
};

}  // namespace qmx::channels::testing
