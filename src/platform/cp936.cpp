#include "platform/cp936.h"

#include <cerrno>
#include <iconv.h>

namespace qmx::platform {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts, replacing each unconvertible or malformed input unit by
    // `replacement`. `unitLength` says how many input bytes one bad unit
    // spans, so that resynchronisation lands on the next character.
    template <class UnitLength>
    std::string run(std::string_view in, std::string_view replacement, UnitLength unitLength) const {
        std::string out;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            out.assign(in);
            return out;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buf[256];
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, static_cast<size_t>(dst - buf));
            if (r != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a truncated sequence at the end).
            size_t skip = unitLength(std::string_view(src, srcLeft));
            if (skip == 0 || skip > srcLeft) skip = 1;
            src += skip;
            srcLeft -= skip;
            out.append(replacement);
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

size_t cp936BadUnit(std::string_view s) {
    auto b0 = static_cast<unsigned char>(s[0]);
    // A lead byte followed by a valid trail byte forms one (unmapped)
    // character; anything else is a single bad byte.
    if (b0 >= 0x81 && b0 <= 0xFE && s.size() >= 2) {
        auto b1 = static_cast<unsigned char>(s[1]);
        if (b1 >= 0x40 && b1 <= 0xFE && b1 != 0x7F) return 2;
    }
    return 1;
}

size_t utf8BadUnit(std::string_view s) {
    auto b0 = static_cast<unsigned char>(s[0]);
    size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 1;
    if (n > s.size()) return 1;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

std::string cp936ToUtf8(std::string_view cp936) {
    static const Converter conv("UTF-8", "CP936");
    return conv.run(cp936, "\xEF\xBF\xBD", cp936BadUnit);
}

std::string utf8ToCp936(std::string_view utf8) {
    static const Converter conv("CP936", "UTF-8");
    return conv.run(utf8, "?", utf8BadUnit);
}

}  // namespace qmx::platform
