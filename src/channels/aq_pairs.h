#pragma once
// The two-entry writes of the AQ zero and full points that other parts of
// the window queue (the system-information write command now, the image
// and order downloads later): each entry carries its own request, so a job
// run between them cannot change what either sends. Header-only, so that
// the callers below the channel services can queue a pair.
#include <cstdint>

#include "channels/channels_jobs.h"
#include "link/job_stack.h"

namespace qmx::channels {

// Arguments of the zero/full job's entries: 0 to 3 are the buttons' modes
// (and network offsets); 8 and 9 are the two halves of the downloads' pair.
inline constexpr std::int32_t kAQOutputZero = 0;
inline constexpr std::int32_t kAQOutputFull = 1;
inline constexpr std::int32_t kAQWriteZeroMode = 2;
inline constexpr std::int32_t kAQWriteFullMode = 3;
inline constexpr std::int32_t kAQPairFirst = 8;   // zero points, network offset 9
inline constexpr std::int32_t kAQPairSecond = 9;  // full points, network offset 0

enum class AQZeroFullPair {
    // The downloads: zero points at offset 9, then full points at offset 0.
    Download,
    // The production write command: zero points at offset 2, then full
    // points at offset 3, with the flag set between the pushes (the upper
    // entry's reply or time-out clears it).
    WriteCommand,
};

// Queues both writes of a pair; the zero points go out first.
inline void pushAQZeroFullPair(link::JobChannel& stack, bool serial, AQZeroFullPair pair, std::int16_t& pairFlag) {
    const std::int16_t job = serial ? JOB_WRITE_OR_OUT_AQ_ZEROFULL : NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL;
    if (pair == AQZeroFullPair::Download) {
        stack.push(job, kAQPairSecond);
        stack.push(job, kAQPairFirst);
    } else {
        stack.push(job, kAQWriteFullMode);
        pairFlag = -1;
        stack.push(job, kAQWriteZeroMode);
    }
}

}  // namespace qmx::channels
