#pragma once
// An event with an ordered list of subscribers. Subscribers run in order of
// their rank, and in order of subscription within one rank; the program's
// wiring subscribes in a fixed order, so the order of effects is the
// wiring's, not chance. A rank is given only where the procedures fix an
// order across subsystems that differs from the wiring's (see the link's
// events).
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/failure.h"

namespace qmx::link {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    void subscribe(Handler h, int rank = 0) {
        const auto at = std::upper_bound(subs_.begin(), subs_.end(), rank,
                                         [](int r, const Sub& s) { return r < s.rank; });
        subs_.insert(at, Sub{rank, std::move(h)});
    }

    // Runs every subscriber in order; a failing one ends the raise and its
    // failure goes on to the raiser's trap, as a failing step of one
    // procedure ends that procedure.
    void raise(Args... args) const {
        const auto subs = subs_;  // a subscriber may subscribe others
        for (const Sub& s : subs) s.fn(args...);
    }

    // Runs every subscriber whatever the others do: for the procedures that
    // must reach their end state (the link reset), where a failing step is
    // left and the next one runs.
    void raiseEach(Args... args) const {
        const auto subs = subs_;
        for (const Sub& s : subs) {
            try {
                s.fn(args...);
            } catch (...) {
            }
        }
    }

    // As raise, but a subscriber's failure that `skip` takes (returns
    // true for) is left there and the next subscriber runs; any other
    // failure ends the raise.
    template <class Skip>
    void raiseSkipping(const Skip& skip, Args... args) const {
        const auto subs = subs_;
        for (const Sub& s : subs) {
            try {
                s.fn(args...);
            } catch (const Failure& f) {
                if (!skip(f)) throw;
            }
        }
    }

    bool empty() const { return subs_.empty(); }
    std::size_t size() const { return subs_.size(); }

private:
    struct Sub {
        int rank;
        Handler fn;
    };
    std::vector<Sub> subs_;
};

}  // namespace qmx::link
