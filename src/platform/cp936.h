#pragma once
// Text on the wire and in files is CP936 (the Chinese ANSI code page);
// inside the program it is UTF-8. Neither direction ever fails: a byte
// sequence that does not convert is replaced and conversion goes on, so a
// damaged device field can still be shown.
#include <string>
#include <string_view>

namespace qmx::platform {

// Undecodable CP936 bytes become U+FFFD.
std::string cp936ToUtf8(std::string_view cp936);
// Characters CP936 cannot hold (and malformed UTF-8) become '?'.
std::string utf8ToCp936(std::string_view utf8);

}  // namespace qmx::platform
