#pragma once
// The program's main window with the fake production data service and a
// scripted upload department, on a simulated device over a pty.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fake_production_service.h"
#include "images/production.h"
#include "link_rig.h"

namespace qmx::images::testing {

// The stack's entries above the idle poll, top first, as (job, argument).
inline std::vector<std::pair<int, int>> entriesTopFirst(const link::JobChannel& c) {
    std::vector<std::pair<int, int>> out;
    for (int i = c.JobTop; i >= 1; --i)
        out.emplace_back(c.JobStack[static_cast<std::size_t>(i)], c.JobArgs[static_cast<std::size_t>(i)]);
    return out;
}

struct ProductionRig : link::testing::LinkRig {
    FakeProductionService fake;
    Production& p = window.w.production;
    std::map<std::string, std::string> env;

    ProductionRig() {
        p.service = fake.factory();
        p.environment = [this](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
    }

    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (const auto& m : dialogs.messages()) out.push_back(m.text);
        return out;
    }
    std::vector<std::string> firmwareLogTags() const { return firmwareLogItems(3); }
    std::vector<std::string> firmwareLogTexts() const {
        std::vector<std::string> out;
        for (const auto& d : firmwareLogItems(2)) out.push_back(platform::cp936ToUtf8(d));
        return out;
    }
    // One quoted item of each line of the firmware chain's log.
    std::vector<std::string> firmwareLogItems(std::size_t n) const {
        std::ifstream in(common::kFirmwareLogName, std::ios::binary);
        std::vector<std::string> tags;
        std::string line;
        while (std::getline(in, line)) {
            // the tag is the fourth quoted item
            std::vector<std::string> items;
            std::size_t q = 0;
            while ((q = line.find('"', q)) != std::string::npos) {
                auto r = line.find('"', q + 1);
                if (r == std::string::npos) break;
                items.push_back(line.substr(q + 1, r - q - 1));
                q = r + 1;
            }
            tags.push_back(items.size() > n ? items[n] : "?");
        }
        return tags;
    }
    std::vector<std::pair<int, int>> stackTopFirst() const { return entriesTopFirst(st.MainChannel); }
};

}  // namespace qmx::images::testing
