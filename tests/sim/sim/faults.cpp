/*
 * Gives fault kinds short names for the log, selects the fault that applies to a request, and
 * formats bytes as hex text for log lines.
 */
#include "sim/faults.h"

namespace qmx::sim {

const char* faultName(FaultKind k) {
    switch (k) {
        case FaultKind::Delay: return "delay";
        case FaultKind::Drop: return "drop";
        case FaultKind::Late: return "late";
        case FaultKind::Split: return "split";
        case FaultKind::BadCrc: return "badcrc";
        case FaultKind::Short: return "short";
        case FaultKind::OtherAddress: return "other";
    }
    return "?";
}

// Looks up from most to least specific: the exact selector, then the subindex with any selector,
// then the whole command or object. A negative selector skips the first step. A copy is returned.
// A fault with positive `times` counts down and is erased at zero, so a once() fault fires a
// single time, while -1 stays for ever.
std::optional<Fault> FaultTable::take(Link link, int code, int subindex, int selector) {
    auto it = selector >= 0 ? table_.find({link, code, subindex, selector}) : table_.end();
    if (it == table_.end()) it = table_.find({link, code, subindex, -1});
    if (it == table_.end()) it = table_.find({link, code, -1, -1});
    if (it == table_.end()) return std::nullopt;
    Fault f = it->second;
    if (it->second.times > 0 && --it->second.times == 0) table_.erase(it);
    return f;
}

// Each byte becomes two uppercase hex digits, separated by spaces, up to `max` bytes. Longer input
// gets its total length appended.
std::string hexBytes(common::ByteView b, std::size_t max) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < b.size() && i < max; ++i) {
        if (i) s += ' ';
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    if (b.size() > max) s += " ... (" + std::to_string(b.size()) + " bytes)";
    return s;
}

}  // namespace qmx::sim
