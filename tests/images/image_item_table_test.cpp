// The registry of image items on its own: the files' order comes from the
// places the owners give, not from the order in which they register, and
// an import reaches a key's writers in the order of their places.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "images/image_item_table.h"
#include "images/image_save.h"
#include "platform/failure.h"

namespace qmx::images {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

Lines linesOf(const std::vector<ImageItem>& items) {
    Lines out;
    for (const auto& i : items) out.emplace_back(i.key, i.value);
    return out;
}

ItemReader fixed(std::optional<std::string> v) {
    return [v] { return v; };
}

TEST(ImageItemTable, FilesFollowThePlacesAndBreakOnlyAfterAGroupThatWrote) {
    ImageItemTable t;
    bool group = false;
    t.addCondition(ItemCondition::VoltageCurrentGroup, [&] { return group; });
    // registered out of order, as owners registering one after another do
    t.addImageItem({ImageGroup::AQTypes, 0, "0号AQ通道类型", fixed("电压输出"), nullptr});
    t.addImageItem({ImageGroup::AIVoltageZero, 0, "0路AI通道0~5V型零点", fixed("7"), nullptr,
                    ItemCondition::VoltageCurrentGroup});
    t.addImageItem({ImageGroup::Identity, 1, "硬件版号", fixed("HW"), nullptr});
    t.addImageItem({ImageGroup::Identity, 0, "设备序列号", fixed("1962"), nullptr});
    t.addImageItem({ImageGroup::OrderData, 0, "员工编号", nullptr, [](const ItemValue&) {}});
    t.addImageItem({ImageGroup::AQResult0mA, 3, "3号AQ通道自动验证0mA电流值", fixed(std::nullopt), nullptr});
    t.addRecordItem({RecordGroup::Header, 1, "设备编号", fixed("1962")});
    t.addRecordItem({RecordGroup::Header, 0, "员工编号", fixed("E7")});
    t.addRecordItem({RecordGroup::AQResultDQHigh, 0, "0路DQ通道高电平验证值", fixed(std::nullopt)});

    const Lines without = {{"设备序列号", "1962"}, {"硬件版号", "HW"}, {"换行符", ""},
                           {"0号AQ通道类型", "电压输出"}, {"换行符", ""}};
    EXPECT_EQ(linesOf(ImageItems(t, GroupCondition(t))), without);
    group = true;
    const Lines with = {{"设备序列号", "1962"}, {"硬件版号", "HW"},     {"换行符", ""}, {"0路AI通道0~5V型零点", "7"},
                        {"换行符", ""},         {"0号AQ通道类型", "电压输出"}, {"换行符", ""}};
    EXPECT_EQ(linesOf(ImageItems(t, GroupCondition(t))), with);

    Lines record;
    t.recordItems([&](std::string_view k, std::string_view v) { record.emplace_back(k, v); });
    EXPECT_EQ(record, (Lines{{"员工编号", "E7"}, {"设备编号", "1962"}, {"换行符", ""}}));
}

TEST(ImageItemTable, AKeysWritersRunInPlaceOrderAndAFailureStopsTheRest) {
    ImageItemTable t;
    std::vector<std::string> ran;
    auto note = [&](std::string who) { return [&ran, who](const ItemValue& v) { ran.push_back(who + ":" + v.text()); }; };
    t.addImageItem({ImageGroup::OrderData, 5, "设备序列号", nullptr, note("order")});
    t.addImageItem({ImageGroup::Identity, 0, "设备序列号", fixed("x"), note("box")});
    t.addImageItem({ImageGroup::Ip, -1, "IP地址", nullptr, [&](const ItemValue& v) {
                        for (int i = 0; i < 4; ++i) ran.push_back(v.part(".", i));
                    }});
    t.apply("设备序列号", "42");
    EXPECT_EQ(ran, (std::vector<std::string>{"box:42", "order:42"}));

    ran.clear();
    t.apply("未知", "1");
    EXPECT_TRUE(ran.empty());
    // fewer parts than boxes: the boxes before the missing part are filled
    EXPECT_THROW(t.apply("IP地址", "10.0.7"), Failure);
    EXPECT_EQ(ran, (std::vector<std::string>{"10", "0", "7"}));
}

}  // namespace
}  // namespace qmx::images
