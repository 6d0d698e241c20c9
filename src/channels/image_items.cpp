/*
 * Registers how each channel setting is read from and written back to the panel, the channel state
 * and the system record, as image entries and record entries. Each entry pairs a group, a channel
 * index and a key made of the index and a suffix with a reader that returns the current text;
 * image entries also get a writer that puts a loaded value back. The readers and writers keep
 * references to the panel's controls, the state and the record, so these must outlive the
 * registry. The voltage/current condition registered first is attached to the group zero/full
 * entries and the base value.
 */
#include "channels/image_items.h"

#include <string>
#include <utility>

#include "channels/channels.h"
#include "common/numconv.h"
#include "common/text.h"

namespace qmx::channels {

using images::ImageGroup;
using images::ItemCondition;
using images::ItemValue;
using images::RecordGroup;

namespace {

// Shared by every writer that stores a number in the state arrays rather than in a box.
std::int32_t whole(const ItemValue& v) { return common::textToInteger<std::int32_t>(v.text()); }

}  // namespace

void registerChannelsImageItems(images::ImageItemRegistry& items, ChannelsPanel& f, ChannelsState& st,
                                common::SysInfoRecord& sysInfo) {
    using Reader = images::ItemReader;
    using Writer = images::ItemWriter;
    // Builds a key from the channel number: n(3, "路AI通道零点") gives "3路AI通道零点".
    auto n = [](int i, const char* suffix) { return std::to_string(i) + suffix; };
    auto item = [&items](ImageGroup group, int index, std::string key, Reader read, Writer write,
                         ItemCondition when = ItemCondition::Always) {
        items.addImageItem({group, index, std::move(key), std::move(read), std::move(write), when});
    };
    auto record = [&items](RecordGroup group, int index, std::string key, Reader read) {
        items.addRecordItem({group, index, std::move(key), std::move(read)});
    };
    // Readers capture the control by reference and take its text at each call, not at
    // registration.
    auto textOf = [](ui::TextBox& box) { return [&box]() -> std::optional<std::string> { return box.text(); }; };
    auto setText = [](ui::TextBox& box) { return [&box](const ItemValue& v) { box.setText(v.text()); }; };
    auto listTextOf = [](ui::ComboBox& list) {
        return [&list]() -> std::optional<std::string> { return list.text(); };
    };
    // A list is read as its shown text but written back by the value's list code.
    auto setCode = [](ui::ComboBox& list) { return [&list](const ItemValue& v) { list.setListIndex(v.listCode()); }; };
    auto trimmedOf = [](ui::TextBox& box) {
        // Live readings are read with blanks trimmed, while setText writes a loaded value back as
        // it stands.
        return [&box]() -> std::optional<std::string> { return common::trimBlanks(box.text()); };
    };
    auto captionOf = [](ui::CommandButton& b) {
        return [&b]() -> std::optional<std::string> { return b.caption(); };
    };

    // Some AI channel is of the voltage or current group: the image then
    // carries the zero and full values of both groups.
    items.addCondition(ItemCondition::VoltageCurrentGroup, [&f] {
        // All 11 sensor lists are checked; one voltage or current sensor is enough to make the
        // condition true.
        for (int i = 0; i < 11; ++i)
            if (common::isVoltageCurrentSensor(f.ChnlSensor[i].listIndex())) return true;
        return false;
    });

    // ---- AI channels
    for (int i = 0; i < 11; ++i) {
        const auto k = static_cast<std::size_t>(i);
        item(ImageGroup::AIProject, i, n(i, "路AI工程校准值"), textOf(f.prjTxt[i]), setText(f.prjTxt[i]));
        record(RecordGroup::AIProject, i, n(i, "路AI工程校准值"), textOf(f.prjTxt[i]));
        if (i < 8) {
            item(ImageGroup::AIInternal, i, n(i, "路AI内部校准值"), textOf(f.txt_LeiCkeck[i]),
                 setText(f.txt_LeiCkeck[i]));
            record(RecordGroup::AIInternal, i, n(i, "路AI内部校准值"), textOf(f.txt_LeiCkeck[i]));
        }
        item(ImageGroup::AIReadings, i, n(i, "路AI实时值"), trimmedOf(f.ChnlDis[i]), setText(f.ChnlDis[i]));
        record(RecordGroup::AIReadings, i, n(i, "路AI实时值"), trimmedOf(f.ChnlDis[i]));
        // The box shows the text before the number is taken from it.
        item(ImageGroup::AIZero, i, n(i, "路AI通道零点"), textOf(f.ChnlDis[11 + i]), [&f, &st, i, k](const ItemValue& v) {
            f.ChnlDis[11 + i].setText(v.text());
            // One zero cell feeds both the current and the voltage arrays of its channel: channel
            // 3's cell ChnlDis[14] sets IZero[3] and VZero[3] alike.
            const auto w = whole(v);
            st.IZero[k] = w;
            st.VZero[k] = w;
        });
        // The record key adds 值 to the image key, unlike the project and reading entries, which
        // share one key.
        record(RecordGroup::AIZero, i, n(i, "路AI通道零点值"), textOf(f.ChnlDis[11 + i]));
        item(ImageGroup::AIFull, i, n(i, "路AI通道满度"), textOf(f.ChnlDis[22 + i]), [&f, &st, i, k](const ItemValue& v) {
            f.ChnlDis[22 + i].setText(v.text());
            const auto w = whole(v);
            st.IFull[k] = w;
            st.VFull[k] = w;
        });
        record(RecordGroup::AIFull, i, n(i, "路AI通道满度值"), textOf(f.ChnlDis[22 + i]));

        // the group zero/full values: written for every channel, read for
        // channels 0 to 7
        const std::pair<ImageGroup, std::pair<const char*, decltype(st.VZero)*>> groups[] = {
            {ImageGroup::AIVoltageZero, {"路AI通道0~5V型零点", &st.VZero}},
            {ImageGroup::AIVoltageFull, {"路AI通道0~5V型满度", &st.VFull}},
            {ImageGroup::AICurrentZero, {"路AI通道0~20mA型零点", &st.IZero}},
            {ImageGroup::AICurrentFull, {"路AI通道0~20mA型满度", &st.IFull}}};
        for (const auto& [group, named] : groups) {
            // The reader takes the number from the state array, not from a box, so it gives the
            // array's current value.
            auto* values = named.second;
            Writer write;
            if (i < 8) write = [values, k](const ItemValue& v) { (*values)[k] = whole(v); };
            item(group, i, n(i, named.first),
                 [values, k]() -> std::optional<std::string> { return std::to_string((*values)[k]); },
                 std::move(write), ItemCondition::VoltageCurrentGroup);
        }

        item(ImageGroup::AITypes, i, n(i, "路AI通道类型"), listTextOf(f.ChnlSensor[i]), setCode(f.ChnlSensor[i]));
        record(RecordGroup::AITypes, i, n(i, "路AI通道类型"), listTextOf(f.ChnlSensor[i]));
        item(ImageGroup::AIEnables, i, n(i, "路AI通道是否有效"), captionOf(f.cmdChnlEnable[i]),
             [&f, &sysInfo, i](const ItemValue& v) {
                 // Only the exact text "Disabled" turns a channel off; any other text, such as
                 // "disabled", enables it, and the button is shown to match.
                 const bool off = v.text() == "Disabled";
                 sysInfo.ChnlEnable.at(static_cast<std::size_t>(i)) = off ? 0 : 1;
                 showChannelEnable(f.cmdChnlEnable[i], !off);
             });
        record(RecordGroup::AIEnables, i, n(i, "路AI通道是否有效"), captionOf(f.cmdChnlEnable[i]));
        if (i < 8) {
            item(ImageGroup::AIAlarmHigh, i, n(i, "路AI上限报警值"), textOf(f.txt_AIUp[i]), setText(f.txt_AIUp[i]));
            record(RecordGroup::AIAlarmHigh, i, n(i, "路AI通道上限报警值"), textOf(f.txt_AIUp[i]));
            item(ImageGroup::AIAlarmLow, i, n(i, "路AI下限报警值"), textOf(f.txt_AIDown[i]),
                 setText(f.txt_AIDown[i]));
            record(RecordGroup::AIAlarmLow, i, n(i, "路AI通道下限报警值"), textOf(f.txt_AIDown[i]));
        }
    }
    item(ImageGroup::AIZeroFullBase, 0, "AI零点满度基准值",
         [&st]() -> std::optional<std::string> { return std::to_string(st.ZeroFullBase); },
         [&st](const ItemValue& v) { st.ZeroFullBase = v.text() == "10000" ? 10000 : 11056; },
         ItemCondition::VoltageCurrentGroup);

    // ---- AQ channels
    for (int i = 0; i < 8; ++i) {
        item(ImageGroup::AQTypes, i, n(i, "号AQ通道类型"), listTextOf(f.ComboType2[i]), setCode(f.ComboType2[i]));
        record(RecordGroup::AQTypes, i, n(i, "路AQ通道类型"), listTextOf(f.ComboType2[i]));
        // Each AQ channel's five boxes: the zero value sits at index i and the full value at 8 +
        // i, so channel 2's full current is txt_AQM[10].
        const struct {
            ImageGroup group;
            RecordGroup inRecord;
            const char *key, *recordKey;
            ui::TextBox& box;
        } boxes[] = {
            {ImageGroup::AQCurrentZero, RecordGroup::AQCurrentZero, "号AQ通道零点的电流值", "路AQ零点电流值", f.txt_AQM[i]},
            {ImageGroup::AQCurrentFull, RecordGroup::AQCurrentFull, "号AQ通道满度的电流值", "路AQ满度电流值",
             f.txt_AQM[8 + i]},
            {ImageGroup::AQVoltageZero, RecordGroup::AQVoltageZero, "号AQ通道零点的电压值", "路AQ零点电压值", f.txt_AQV[i]},
            {ImageGroup::AQVoltageFull, RecordGroup::AQVoltageFull, "号AQ通道满度的电压值", "路AQ满度电压值",
             f.txt_AQV[8 + i]},
            {ImageGroup::AQProject, RecordGroup::AQProject, "号AQ通道工程校准值", "路AQ通道工程校准值", f.txt_AQjust[i]},
        };
        // Each box is registered both as an image entry and as a record entry, each under its own
        // key.
        for (const auto& b : boxes) {
            item(b.group, i, n(i, b.key), textOf(b.box), setText(b.box));
            record(b.inRecord, i, n(i, b.recordKey), textOf(b.box));
        }
    }
}

}  // namespace qmx::channels
