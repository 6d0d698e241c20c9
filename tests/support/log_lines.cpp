/*
 * Reads a log file line by line, splits each line into the texts found between successive pairs of
 * double quotes, and picks one position from every line; logTags takes position 3 and logTexts
 * position 2, converting each description from CP936 to UTF-8.
 */
#include "log_lines.h"

#include <fstream>

#include "common/error_log.h"
#include "platform/cp936.h"

namespace qmx::testsupport {

std::vector<std::string> logItems(const std::string& file, std::size_t item) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> items;
        std::size_t p = 0;
        // Quotes pair off in order, so "t","","d" gives t, an empty item and d; a lone trailing
        // quote stops the scan and its text is dropped.
        while ((p = line.find('"', p)) != std::string::npos) {
            const auto q = line.find('"', p + 1);
            if (q == std::string::npos) break;
            items.push_back(line.substr(p + 1, q - p - 1));
            p = q + 1;
        }
        out.push_back(items.size() > item ? items[item] : "?");
    }
    return out;
}

std::vector<std::string> logTags(const std::string& file) { return logItems(file, 3); }
std::vector<std::string> logTags() { return logTags(common::kMainLogName); }

std::vector<std::string> logTexts(const std::string& file) {
    std::vector<std::string> out;
    for (const auto& d : logItems(file, 2)) out.push_back(platform::cp936ToUtf8(d));
    return out;
}

}  // namespace qmx::testsupport
