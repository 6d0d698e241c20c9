// The lamp panel's layout fragment places every control of the panel and
// names no control of any other panel.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "demo/lamps_layout.h"
#include "demo/lamps_panel.h"
#include "ui/form.h"

namespace qmx::demo {
namespace {

TEST(LampsLayout, TheFragmentNamesEveryLampControlAndNoOther) {
    ui::Form window("FormLamps");
    LampsPanel panel(window);
    std::set<std::string> named;
    for (const auto& row : lamps_layout::lampsBox().rows)
        for (const auto& cell : row)
            for (const auto& ref : gui::layout::parseCell(cell.ref))
                for (const auto& [name, element] : ref.controls) {
                    EXPECT_NE(window.findControl(name, element), nullptr) << name << " is not a lamp control";
                    named.insert(name);
                }
    std::set<std::string> onPanel;
    for (const ui::Control* c : window.controls()) onPanel.insert(c->name());
    EXPECT_EQ(named, onPanel);
}

}  // namespace
}  // namespace qmx::demo
