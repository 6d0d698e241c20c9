#pragma once
// Shared test scaffolding for the decoder: a scratch working directory (the
// error log lands in the current directory), a listing, a log with a fixed
// clock and a fresh decoder state, plus helpers to read both back.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/cp936.h"
#include "project/frame.h"

namespace qmx::project::testing {

class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("qmx-project-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

    static std::tm fixedTime() {
        std::tm t{};
        t.tm_year = 2027 - 1900;
        t.tm_mon = 0;
        t.tm_mday = 2;
        t.tm_hour = 3;
        t.tm_min = 4;
        t.tm_sec = 5;
        return t;
    }

    // The listing so far, as UTF-8 (NULs kept).
    std::string listing() const { return platform::cp936ToUtf8(listing_.bytes()); }
    // The listing's raw CP936 bytes.
    const std::string& listingBytes() const { return listing_.bytes(); }

    // Lines of the error log, as UTF-8, CR LF removed.
    std::vector<std::string> logLines() const {
        std::ifstream f("QMX7000ErrorLog.ini", std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        std::string all = platform::cp936ToUtf8(ss.str());
        std::vector<std::string> lines;
        std::size_t pos = 0;
        while (pos < all.size()) {
            std::size_t end = all.find("\r\n", pos);
            if (end == std::string::npos) end = all.size();
            lines.push_back(all.substr(pos, end - pos));
            pos = end + 2;
        }
        return lines;
    }
    // The tags of the logged lines (the fourth quoted item of each line).
    std::vector<std::string> loggedTags() const {
        std::vector<std::string> tags;
        for (const std::string& line : logLines()) {
            std::size_t q = 0;
            std::vector<std::string> quoted;
            while ((q = line.find('"', q)) != std::string::npos) {
                std::size_t e = line.find('"', q + 1);
                if (e == std::string::npos) break;
                quoted.push_back(line.substr(q + 1, e - q - 1));
                q = e + 1;
            }
            tags.push_back(quoted.size() >= 4 ? quoted[3] : std::string());
        }
        return tags;
    }

    Listing listing_{1};
    common::ErrorLog log_{&ProjectTest::fixedTime};
    // The tool's records the module printer loads.
    struct Records : common::AIZeroFull {
        common::SysInfoRecord SysInfo;
    } app_;
    DecoderState state_{app_.SysInfo, app_};
    PrinterContext ctx_{listing_, log_, state_, 1};

private:
    std::filesystem::path old_, dir_;
};

// A record of n zero bytes, filled by the test with the put* writers of
// common/bytes.h.
inline std::vector<std::uint8_t> record(std::size_t n) { return std::vector<std::uint8_t>(n, 0); }

inline void putText(std::vector<std::uint8_t>& rec, std::size_t off, std::string_view ascii) {
    for (std::size_t i = 0; i < ascii.size(); ++i) rec.at(off + i) = static_cast<std::uint8_t>(ascii[i]);
}

}  // namespace qmx::project::testing
