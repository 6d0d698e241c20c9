#pragma once
// Offered by the lamps to the subsystems that need to know them (in the
// demo's test, a counter that holds nothing else): the lamps as last read
// or written, in plain types. Implemented by Lamps over its own state; the
// program hands it to a user at the user's construction.
#include <string>

namespace qmx::demo {

class LampsPort {
public:
    virtual ~LampsPort() = default;
    // Whether lamp `n` is on; a number outside the lamps is off.
    virtual bool lampOn(int n) const = 0;
    // The lamps as the panel shows them, one digit each ("1" on).
    virtual std::string lampsLine() const = 0;
};

}  // namespace qmx::demo
