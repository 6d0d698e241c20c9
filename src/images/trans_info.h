#pragma once
// The device record that the upload hands to the production data service:
// items in the parameter text syntax, group by group.
#include <string>
#include <string_view>

namespace qmx::images {

// What the byte 0x80 of the Chinese ANSI code page stands for in text: the
// separator of key and value.
inline constexpr std::string_view kParamSeparator = "\xE2\x82\xAC";
// The key that writes a group break instead of an item.
inline constexpr std::string_view kGroupBreakKey = "换行符";

// Appends one item to `text`: key, separator, value, "|", CR LF; a blank
// key is written as "其它信息" and a blank value as "0"; the key "换行符"
// (blanks around it allowed) writes the break "~" CR LF.
void appendRecordItem(std::string& text, std::string_view key, std::string_view value);

}  // namespace qmx::images
