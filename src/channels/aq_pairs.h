#pragma once
// The push of an AQ zero/full pair on a given stack with a given pair flag.
// The analog outputs offer it through AqPairPort (aq_pair_port.h); this
// header keeps it for the callers that queue a pair on their own stack.
#include <cstdint>

#include "channels/aq_pair_port.h"
#include "channels/jobs_port.h"
#include "link/job_stack.h"

namespace qmx::channels {

// Queues both writes of a pair; the zero points go out first. The write
// command's pair runs `markPending` between its pushes.
template <class MarkPending>
void pushAQZeroFullPairWith(link::JobChannel& stack, bool serial, AQZeroFullPair pair, MarkPending markPending) {
    const std::int16_t job = serial ? JOB_WRITE_OR_OUT_AQ_ZEROFULL : NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL;
    if (pair == AQZeroFullPair::Download) {
        stack.push(job, kAQPairSecond);
        stack.push(job, kAQPairFirst);
    } else {
        stack.push(job, kAQWriteFullMode);
        markPending();
        stack.push(job, kAQWriteZeroMode);
    }
}

inline void pushAQZeroFullPair(link::JobChannel& stack, bool serial, AQZeroFullPair pair, std::int16_t& pairFlag) {
    pushAQZeroFullPairWith(stack, serial, pair, [&pairFlag] { pairFlag = -1; });
}

}  // namespace qmx::channels
