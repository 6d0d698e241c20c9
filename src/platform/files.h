#pragma once
// Whole-operation file access: every call opens, writes and closes, so
// nothing stays open between operations. Errors become Failures.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qmx::platform {

void appendBytes(const std::string& path, std::string_view bytes);
void appendBinary(const std::string& path, std::span<const std::uint8_t> bytes);
void writeWholeFile(const std::string& path, std::string_view bytes);
std::vector<std::uint8_t> readWholeFile(const std::string& path);
bool fileExists(const std::string& path);

}  // namespace qmx::platform
