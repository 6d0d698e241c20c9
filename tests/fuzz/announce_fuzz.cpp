// Fuzz target over device discovery on the program's main window; the run and
// its input are described in link_targets.h.
#include "link_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return qmx::fuzz::runOnce<qmx::fuzz::AnnounceTarget>(data, size);
}
