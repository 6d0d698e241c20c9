#pragma once
// Reading back the error logs the program writes: each line holds quoted
// items (time, blanks, description, tag, ...); these return one item of
// every line.
#include <cstddef>
#include <string>
#include <vector>

namespace qmx::testsupport {

// Item `item` (0-based, counting quoted items) of every line of `file`, "?"
// for a line with fewer items; empty when the file does not exist.
std::vector<std::string> logItems(const std::string& file, std::size_t item);

// The tag of every line of `file` (the main error log when not named).
std::vector<std::string> logTags(const std::string& file);
std::vector<std::string> logTags();

// The description of every line of `file`, turned from the log's CP936
// into UTF-8.
std::vector<std::string> logTexts(const std::string& file);

}  // namespace qmx::testsupport
