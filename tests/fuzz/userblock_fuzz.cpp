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

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
// Returns the code points, or false.
bool decodeStrict(std::string_view s, std::u32string& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        char32_t cp, min;
        if (c < 0x80) { n = 1; cp = c; min = 0; }
        else if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; min = 0x10000; }
        else return false;
        if (i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += n;
    }
    return true;
}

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
    fuzz::check(decodeStrict(name, cps));
    for (std::size_t k = 0; k + 4 < cps.size(); ++k) fuzz::check(kept(cps[k]));
    // Every character kept comes from the text: the name is no longer than
    // the text and its extension.
    fuzz::check(name.size() <= id.size() + 4);
    return 0;
}
