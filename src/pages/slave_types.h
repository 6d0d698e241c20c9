#pragma once
// The slave device types of the slave-device table, in the order of the
// type list of every row; the code is what travels in a slave row. The
// last two codes do not rise with the list.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qmx::pages {

struct SlaveTypeEntry {
    std::uint16_t code;
    const char* text;
};

inline constexpr std::array<SlaveTypeEntry, 21> kSlaveTypes{{
    {1, "QMX6000"},   {2, "LPF2000"},  {3, "RGM6000"},     {4, "LPF1000"},    {5, "VBY2000"},  {6, "LPF3000"},
    {7, "KVR3000"},   {8, "KVR7000"},  {9, "KVR8000"},     {10, "KVR3400"},   {11, "KVR3300"}, {12, "KVR5000"},
    {13, "ZNB5000"},  {14, "LPF3400"}, {15, "XJS2000"},    {254, "其它设备"}, {255, "未配置设备"},
    {21, "HWT50DQ"},  {27, "KVR4000"}, {33, "KVR5ADQ"},    {29, "KVR5AAQ"},
}};

// What a type box shows for a code the table does not have.
inline constexpr const char* kUnknownSlaveType = "错误！";

// The list index of a code; nullopt for a code the table does not have.
inline std::optional<int> slaveTypeIndex(std::uint16_t code) {
    for (std::size_t i = 0; i < kSlaveTypes.size(); ++i)
        if (kSlaveTypes[i].code == code) return static_cast<int>(i);
    return std::nullopt;
}

// The code of a type text, compared exactly; nullopt for any other text.
inline std::optional<std::uint16_t> slaveTypeCode(std::string_view text) {
    for (const auto& t : kSlaveTypes)
        if (text == t.text) return t.code;
    return std::nullopt;
}

}  // namespace qmx::pages
