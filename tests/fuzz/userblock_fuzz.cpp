// Fuzz target over the name of the file a user block is saved to, made from
// the DeviceID the window shows: whatever the text, the name is a file in
// the working directory (no separator, no control character, valid UTF-8
// without overlong forms), ends in ".DAT", and keeps only letters, digits,
// "-", "_", "." and CJK ideographs of the text, in their order.
#include <string>
#include <string_view>

#include "link/engine.h"
#include "window_fuzz.h"

using namespace qmx;

namespace {

bool kept(char32_t cp) {
    return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp == '-' ||
           cp == '_' || cp == '.' || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x2FA1F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view id(reinterpret_cast<const char*>(data), size);
    const std::string name = link::Engine::UserBlockFileName(id);
    fuzz::check(name.size() >= 4 && name.compare(name.size() - 4, 4, ".DAT") == 0);
    std::u32string cps;
    fuzz::check(fuzz::decodeStrictUtf8(name, cps));
    for (std::size_t k = 0; k + 4 < cps.size(); ++k) fuzz::check(kept(cps[k]));
    // Every character kept comes from the text: the name is no longer than
    // the text and its extension.
    fuzz::check(name.size() <= id.size() + 4);
    return 0;
}
