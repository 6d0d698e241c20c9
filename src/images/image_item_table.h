#pragma once
// The items every subsystem registered, kept in the order of the files:
// the image file and the device record are written from it, an import's
// values go through it to their writers.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "images/image_items_port.h"

namespace qmx::images {

// One line of a file: an item, or a group break (key "换行符").
struct ImageItem {
    std::string key, value;
};

class ImageItemTable final : public ImageItemRegistry {
public:
    void addImageItem(ImageItemDef item) override;
    void addRecordItem(RecordItemDef item) override;
    void addCondition(ItemCondition condition, std::function<bool()> holds) override;
    void addFact(ItemFact fact, std::function<std::string()> read) override;
    void addImportStep(ImportStep step, std::function<void()> run) override;

    // Whether `condition` holds now; one nobody answers does not.
    bool holds(ItemCondition condition) const;
    // The image file's lines; the items of a condition that does not hold
    // in `holding` are left out.
    std::vector<ImageItem> imageItems(const std::function<bool(ItemCondition)>& holding) const;
    // The device record's lines, every item read once, in order; `put`
    // gets each line as it is read (a failing reader ends the record there).
    void recordItems(const std::function<void(std::string_view key, std::string_view value)>& put) const;
    // What the image file's item `key` holds now, read as the file would be
    // written ("" when it would be left out or nobody registered it).
    std::string imageValue(std::string_view key) const;
    std::string fact(ItemFact fact) const;
    void runImportStep(ImportStep step) const;

    // Hands `value` to every writer of `key` in the order of their places;
    // a key nobody writes is ignored. A failing writer ends the call and
    // reaches the caller; what earlier writers did stays.
    void apply(const std::string& key, const std::string& value) const;

private:
    // Both kept in the order of their places; equal places keep the order
    // in which they were added.
    std::vector<ImageItemDef> image_;
    std::vector<RecordItemDef> record_;
    std::map<ItemCondition, std::function<bool()>> conditions_;
    std::map<ItemFact, std::function<std::string()>> facts_;
    std::multimap<ImportStep, std::function<void()>> steps_;
};

}  // namespace qmx::images
