#pragma once
// Puts one key/value pair of an image, order or final-test text into the
// main window or a shared variable. Keys are compared exactly; a key the
// table lacks is ignored. List texts become list indexes through one flat
// code table.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "common/error_log.h"
#include "link/engine.h"
#include "mainwin/form1_controls.h"
#include "mainwin/state.h"

namespace qmx::images {

// The code of a list text, from one table for every list of the window; 0
// for a text the table lacks.
std::int32_t ParamTextToCode(std::string_view text);

// The message of a pair that could not be applied.
std::string BadItemText(std::string_view key, std::string_view value);

class ItemDispatcher {
public:
    ItemDispatcher(link::Engine& engine, mainwin::Form1Controls& f, mainwin::State& st, common::ErrorLog& log);

    // Applies every row the key matches, in the table's order. A failing
    // row ends the call with a message and one log line; what earlier rows
    // wrote stays.
    void SetParamItem(const std::string& key, const std::string& value);

private:
    using Apply = std::function<void(const std::string& value)>;
    void addRows();
    void addPatterns();
    void row(std::string key, Apply apply);

    link::Engine& e_;
    mainwin::Form1Controls& f_;
    mainwin::State& st_;
    common::ErrorLog& log_;
    // Equal keys keep the order in which they were added.
    std::multimap<std::string, Apply, std::less<>> rows_;
    std::map<std::string, Apply, std::less<>> patterns_;
};

}  // namespace qmx::images
