/*
 * Keeps at most kLimit unanswered requests, oldest first, each peer, service and invoke ID at most
 * once; take removes what it finds, so a repeated reply gets nullopt.
 */
#include "aqstation/sent_requests.h"

#include <algorithm>

namespace qmx::aqstation {

void SentRequests::remember(const SentRequest& r) {
    // An ID that comes round again replaces the request it named before.
    std::erase_if(entries_, [&](const SentRequest& e) {
        return e.peer == r.peer && e.service == r.service && e.invokeId == r.invokeId;
    });
    // A 65th entry pushes out the oldest, whose late reply then finds nothing.
    entries_.push_back(r);
    while (entries_.size() > kLimit) entries_.pop_front();
}

std::optional<SentRequest> SentRequests::take(Peer peer, link::NetService service, std::uint16_t invokeId) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const SentRequest& e) {
        return e.peer == peer && e.service == service && e.invokeId == invokeId;
    });
    if (it == entries_.end()) return std::nullopt;
    const SentRequest r = *it;
    entries_.erase(it);
    return r;
}

}  // namespace qmx::aqstation
