#include "link/job_stack.h"

#include "platform/failure.h"

namespace qmx::link {

void JobChannel::push(std::int16_t n, std::int32_t arg) {
    // Refuse before touching JobTop: a refused push must leave the stack
    // exactly as it was, so that the pump never indexes past its end.
    if (JobTop < 0 || JobTop >= kJobStackLast) throw Failure(failtext::kSubscript);
    ++JobTop;
    JobStack[static_cast<std::size_t>(JobTop)] = n;
    JobArgs[static_cast<std::size_t>(JobTop)] = arg;
}

void JobChannel::seed(std::int16_t idlePoll, const std::vector<std::int16_t>& jobs) {
    if (jobs.size() > static_cast<std::size_t>(kJobStackLast)) throw Failure(failtext::kSubscript);
    JobStack[0] = idlePoll;
    JobArgs[0] = 0;
    std::size_t i = 1;
    for (std::int16_t j : jobs) {
        JobArgs[i] = 0;
        JobStack[i++] = j;
    }
    JobTop = static_cast<std::int16_t>(jobs.size());
}

void JobChannel::seed(std::int16_t idlePoll, std::initializer_list<std::int16_t> jobs) {
    seed(idlePoll, std::vector<std::int16_t>(jobs));
}

bool JobChannel::holds(std::int16_t n) const {
    for (int i = 1; i <= JobTop && i <= kJobStackLast; ++i)
        if (JobStack[static_cast<std::size_t>(i)] == n) return true;
    return false;
}

}  // namespace qmx::link
