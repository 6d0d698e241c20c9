/*
 * Registers, for each of seven result kinds and each of eight channels, two image items and one
 * record item that read and write the station's result texts through pointers into `st`, so `st`
 * must outlive the registry's use of them. Reading an image file also sets AQResultsLoaded to -1.
 */
#include "aqstation/image_items.h"

#include <string>

namespace qmx::aqstation {

using images::ImageGroup;
using images::RecordGroup;

void registerStationImageItems(images::ImageItemRegistry& items, StationState& st) {
    // An imported image's results are the ones the station shows.
    items.addImportStep(images::ImportStep::FileRead, [&st] { st.AQResultsLoaded = -1; });

    // Only the channels that have a result are written, so a group without
    // one leaves no trace. An import takes a result under either channel
    // word.
    const struct {
        ImageGroup group;
        RecordGroup inRecord;
        const char *suffix, *recordSuffix;
        Texts8* results;
    } kinds[] = {
        {ImageGroup::AQResult0mA, RecordGroup::AQResult0mA, "0mA电流值", "路AQ通道0mA验证值", &st.AQResultM0},
        {ImageGroup::AQResult10mA, RecordGroup::AQResult10mA, "10mA电流值", "路AQ通道10mA验证值", &st.AQResultM10},
        {ImageGroup::AQResult20mA, RecordGroup::AQResult20mA, "20mA电流值", "路AQ通道20mA验证值", &st.AQResultM20},
        {ImageGroup::AQResult5V, RecordGroup::AQResult5V, "5V电压值", "路AQ通道5V验证值", &st.AQResultV5},
        {ImageGroup::AQResult10V, RecordGroup::AQResult10V, "10V电压值", "路AQ通道10V验证值", &st.AQResultV10},
        {ImageGroup::AQResultDQLow, RecordGroup::AQResultDQLow, "DQ低值", "路DQ通道低电平验证值", &st.AQResultT0},
        {ImageGroup::AQResultDQHigh, RecordGroup::AQResultDQHigh, "DQ高值", "路DQ通道高电平验证值", &st.AQResultF0},
    };
    for (const auto& kind : kinds) {
        for (int i = 0; i < 8; ++i) {
            auto* results = kind.results;
            const auto k = static_cast<std::size_t>(i);
            // Captures the results pointer and index by value, so each of the 56 readers keeps its
            // own channel; an empty text gives nullopt.
            auto read = [results, k]() -> std::optional<std::string> {
                const auto& v = (*results)[k];
                if (v.empty()) return std::nullopt;
                return v;
            };
            auto write = [results, k](const images::ItemValue& v) { (*results)[k] = v.text(); };
            const std::string n = std::to_string(i);
            // For channel 3 of the first kind the name is "3号AQ通道自动验证0mA电流值".
            items.addImageItem({kind.group, i, n + "号AQ通道自动验证" + kind.suffix, read, write});
            // The AI-worded name has no reader: it is only taken on import, while exports carry
            // the AQ wording.
            items.addImageItem({kind.group, i, n + "号AI通道自动验证" + kind.suffix, nullptr, write});
            items.addRecordItem({kind.inRecord, i, n + kind.recordSuffix, read});
        }
    }
}

}  // namespace qmx::aqstation
