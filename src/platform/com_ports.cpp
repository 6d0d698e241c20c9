/*
 * Maps a COM number to a device path: pathFor asks the injected environment first and otherwise
 * falls back to devices(). devices() rescans the folder on every call, keeps only names classify
 * accepts and sorts them by group and then number.
 */
#include "platform/com_ports.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <tuple>

namespace qmx::platform {
namespace {

// Position in this list is the sort key, so all ttyUSB devices come before ttyACM, and ttyACM
// before ttyS.
const char* const kGroups[] = {"ttyUSB", "ttyACM", "ttyS"};

// Group and number of a serial device name, or false for other names.
bool classify(const std::string& name, int& group, unsigned long& number) {
    for (int g = 0; g < 3; ++g) {
        std::string prefix = kGroups[g];
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        // A matching prefix with a non-digit tail rejects the name outright. The nine-digit cap
        // keeps stoul in range.
        if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        group = g;
        number = std::stoul(digits);
        return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> ComPortCatalogue::systemEnvironment(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

ComPortCatalogue::ComPortCatalogue(std::string deviceDir, Environment env)
    : dir_(std::move(deviceDir)), env_(std::move(env)) {}

std::vector<std::string> ComPortCatalogue::devices() const {
    std::vector<std::tuple<int, unsigned long, std::string>> found;
    if (DIR* d = ::opendir(dir_.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            int group;
            unsigned long number;
            if (classify(name, group, number)) found.emplace_back(group, number, name);
        }
        ::closedir(d);
    }
    // Tuples compare group first, then number: ttyUSB2 (0,2) sorts before ttyUSB10 (0,10), which
    // sorts before ttyACM0 (1,0).
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    std::string base = dir_;
    if (!base.empty() && base.back() != '/') base += '/';
    for (const auto& f : found) out.push_back(base + std::get<2>(f));
    return out;
}

std::string ComPortCatalogue::pathFor(int n) const {
    if (n < 1) return {};
    if (env_) {
        // An empty variable counts as unset and falls through to the scan.
        if (auto v = env_("QMXSETW_COM" + std::to_string(n)); v && !v->empty()) return *v;
    }
    auto list = devices();
    // n is 1-based, so COM1 is list[0]; an n past the device count gives empty text.
    if (static_cast<size_t>(n) <= list.size()) return list[static_cast<size_t>(n) - 1];
    return {};
}

}  // namespace qmx::platform
