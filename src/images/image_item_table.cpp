/*
 * Keeps the registered image and record items sorted by place (group, then index) and serves both
 * the file writers and imports from them. Conditions and facts are one function per key, with a
 * later registration replacing an earlier one, while import steps keep every function added. The
 * item walks insert a group-break line after each group that produced a line, and apply wraps an
 * imported text in Value, whose conversions throw Failure when the text does not fit.
 */
#include "images/image_item_table.h"

#include <algorithm>
#include <utility>

#include "common/numconv.h"
#include "images/item_dispatcher.h"
#include "images/param_text.h"
#include "platform/failure.h"

namespace qmx::images {

namespace {

// Holds a reference to the text rather than a copy, so a Value is only used within apply's call.
class Value final : public ItemValue {
public:
    explicit Value(const std::string& text) : text_(text) {}
    const std::string& text() const override { return text_; }
    std::int16_t listCode() const override { return common::toInteger<std::int16_t>(ParamTextToCode(text_)); }
    std::string part(std::string_view separator, int i) const override {
        // The split runs on the text with its surrounding spaces removed; a negative or too large
        // i throws kSubscript instead of giving an empty part.
        const auto parts = SplitAt(trimSpaces(text_), separator);
        if (i < 0 || static_cast<std::size_t>(i) >= parts.size()) throw Failure(failtext::kSubscript);
        return std::string(parts[static_cast<std::size_t>(i)]);
    }
    std::array<int, 3> threeNumbers() const override {
        const std::string_view value = text_;
        std::array<int, 3> out{};
        std::vector<std::string_view> parts;
        std::size_t from = 0;
        // The loop runs one past the end so the last part is pushed too; the three separators may
        // be mixed, so "12:5/300" gives {12, 5, 300}.
        for (std::size_t i = 0; i <= value.size(); ++i) {
            if (i == value.size() || value[i] == '-' || value[i] == '/' || value[i] == ':') {
                parts.push_back(value.substr(from, i - from));
                from = i + 1;
            }
        }
        // Exactly three parts are accepted: "1-2" gives two and "1--2-3" gives four, and both
        // fail.
        if (parts.size() != 3) throw Failure(failtext::kTypeMismatch);
        for (std::size_t k = 0; k < 3; ++k) {
            const auto p = parts[k];
            // Each part must have one to four digits, so n stays below 10000; signs and blanks
            // fail the digit check below.
            if (p.empty() || p.size() > 4) throw Failure(failtext::kTypeMismatch);
            int n = 0;
            for (char c : p) {
                if (c < '0' || c > '9') throw Failure(failtext::kTypeMismatch);
                n = n * 10 + (c - '0');
            }
            out[k] = n;
        }
        return out;
    }

private:
    const std::string& text_;
};

template <class Def>
void insertInPlace(std::vector<Def>& items, Def item) {
    // upper_bound puts a new item after every item with an equal place, so equal places keep their
    // order of addition: adding (Ip, 2) to (Ip, 0), (Ip, 2) places it last.
    const auto at = std::upper_bound(items.begin(), items.end(), item, [](const Def& a, const Def& b) {
        return std::pair(static_cast<int>(a.group), a.index) < std::pair(static_cast<int>(b.group), b.index);
    });
    items.insert(at, std::move(item));
}

}  // namespace

void ImageItemTable::addImageItem(ImageItemDef item) { insertInPlace(image_, std::move(item)); }
void ImageItemTable::addRecordItem(RecordItemDef item) { insertInPlace(record_, std::move(item)); }

void ImageItemTable::addCondition(ItemCondition condition, std::function<bool()> holds) {
    conditions_[condition] = std::move(holds);
}

void ImageItemTable::addFact(ItemFact fact, std::function<std::string()> read) { facts_[fact] = std::move(read); }

void ImageItemTable::addImportStep(ImportStep step, std::function<void()> run) {
    steps_.emplace(step, std::move(run));
}

bool ImageItemTable::holds(ItemCondition condition) const {
    // Always needs no owner; any other condition with no function, or an empty one, does not hold.
    if (condition == ItemCondition::Always) return true;
    const auto it = conditions_.find(condition);
    return it != conditions_.end() && it->second && it->second();
}

std::vector<ImageItem> ImageItemTable::imageItems(const std::function<bool(ItemCondition)>& holding) const {
    std::vector<ImageItem> out;
    bool wrote = false;
    // A break closes a group only if that group produced a line: groups A (two lines), B (none)
    // and C (one) give A, A, break, C, break.
    auto closeGroup = [&] {
        if (wrote) out.push_back({std::string(kGroupBreakKey), ""});
        wrote = false;
    };
    for (std::size_t i = 0; i < image_.size(); ++i) {
        const auto& item = image_[i];
        if (i > 0 && image_[i - 1].group != item.group) closeGroup();
        // An item without a reader is import-only; its condition is asked through `holding`, not
        // through holds().
        if (!item.read || !holding(item.when)) continue;
        if (auto v = item.read()) {
            out.push_back({item.key, std::move(*v)});
            wrote = true;
        }
    }
    closeGroup();
    return out;
}

void ImageItemTable::recordItems(const std::function<void(std::string_view, std::string_view)>& put) const {
    bool wrote = false;
    auto closeGroup = [&] {
        // Same grouping as imageItems, but with no condition; lines already handed to put stay put
        // if a later reader throws.
        if (wrote) put(kGroupBreakKey, "");
        wrote = false;
    };
    for (std::size_t i = 0; i < record_.size(); ++i) {
        const auto& item = record_[i];
        if (i > 0 && record_[i - 1].group != item.group) closeGroup();
        if (!item.read) continue;
        if (auto v = item.read()) {
            put(item.key, *v);
            wrote = true;
        }
    }
    closeGroup();
}

std::string ImageItemTable::imageValue(std::string_view key) const {
    for (const auto& item : image_) {
        // The first item with this key and a reader answers; its condition is not consulted.
        if (item.key != key || !item.read) continue;
        return item.read().value_or(std::string());
    }
    return {};
}

std::string ImageItemTable::fact(ItemFact fact) const {
    const auto it = facts_.find(fact);
    return it != facts_.end() && it->second ? it->second() : std::string();
}

void ImageItemTable::runImportStep(ImportStep step) const {
    auto [first, last] = steps_.equal_range(step);
    for (auto it = first; it != last; ++it) it->second();
}

void ImageItemTable::apply(const std::string& key, const std::string& value) const {
    // One Value serves every writer of the key; a throwing writer stops the loop.
    const Value v(value);
    for (const auto& item : image_)
        if (item.write && item.key == key) item.write(v);
}

}  // namespace qmx::images
