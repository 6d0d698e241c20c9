// Fuzz target over the image files and the order text (file_targets.h).
#include "file_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qmx::fuzz::ImageFileTarget* target = new qmx::fuzz::ImageFileTarget;  // kept to the end of the process
    target->run(data, size);
    return 0;
}
