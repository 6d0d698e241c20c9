#pragma once
// Puts one key/value pair of an image, order or final-test text into the
// controls and variables of the subsystems that registered the key. Keys are
// compared exactly; a key nobody registered is ignored. List texts become
// list indexes through one flat code table.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error_log.h"
#include "images/image_item_table.h"
#include "link/engine.h"

namespace qmx::images {

// The code of a list text, from one table for every list of the window; 0
// for a text the table lacks.
std::int32_t ParamTextToCode(std::string_view text);

// The message of a pair that could not be applied.
std::string BadItemText(std::string_view key, std::string_view value);

class ItemDispatcher {
public:
    ItemDispatcher(link::Engine& engine, const ImageItemTable& items, common::ErrorLog& log);

    // Applies every writer the key has, in the order of their places. A
    // failing writer ends the call with a message and one log line; what
    // earlier writers wrote stays.
    void SetParamItem(const std::string& key, const std::string& value);

private:
    link::Engine& e_;
    const ImageItemTable& items_;
    common::ErrorLog& log_;
};

}  // namespace qmx::images
