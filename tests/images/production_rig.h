#pragma once
// The program's main window with the fake production data service and a
// scripted upload department, on a simulated device over a pty.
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
    // The fake as the program's service, or the program's own: none.
    enum class Service { Fake, ThisPortsOwn };

    FakeProductionService fake;
    Production& p = window.w.production;
    std::map<std::string, std::string> env;

    explicit ProductionRig(Service service = Service::Fake) {
        if (service == Service::Fake) fake.serve(window.w.images);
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
    // The firmware chain's log: tags and descriptions.
    std::vector<std::string> firmwareLogTags() const { return logItemsOf(common::kFirmwareLogName, 3); }
    std::vector<std::string> firmwareLogTexts() const { return testsupport::logTexts(common::kFirmwareLogName); }
    std::vector<std::pair<int, int>> stackTopFirst() const { return entriesTopFirst(st.MainChannel); }
};

}  // namespace qmx::images::testing
