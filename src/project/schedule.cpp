// Device description, sub-schedules and start entities: print only, each
// line's fields read before the line is written.
#include <string>

#include "project/frame.h"

namespace qmx::project {

using common::ByteView;

namespace {

// State byte 69 of the device description. Codes above 2 print the empty text.
std::string_view devStateText(std::uint8_t b) {
    switch (b) {
        case 0: return "无地址";
        case 1: return "待组态";
        case 2: return "已组态";
        default: return "";
    }
}

// Redundancy state byte 76. Codes above 1 print the empty text.
std::string_view redundancyText(std::uint8_t b) {
    switch (b) {
        case 0: return "活动状态";
        case 1: return "备份状态";
        default: return "";
    }
}

}  // namespace

void Analy_DevDescrip(PrinterContext& ctx, ByteView rec) {
    runPrinter(ctx, Kind::DevDescrip, [&] {
        // Layout: two tags at 0 and 32, the IP at 64, then bytes and little-endian 16-bit fields
        // up to byte 81, filling the 82-byte record size in the kind table.
        std::string deviceId = tagText(rec, 0);
        std::string pdTag = tagText(rec, 32);
        std::string ip = ipText(rec, 64);
        // The first line's fields are read before the heading, so a record too short for them
        // stops before any output.
        printHeading(ctx, Kind::DevDescrip);
        ctx.out()
            .spc(2).text("DeviceID:").raw(deviceId)
            .spc(2).text("PD_Tag:").raw(pdTag)
            .spc(2).text("IP地址：").text(ip)
            .endLine();

        // Bytes 68 to 75 hold the type and state bytes, then the version, the announcement
        // interval in seconds and the announcement version as 16-bit values.
        std::uint8_t type = common::u8(rec, 68);
        std::uint8_t state = common::u8(rec, 69);
        std::int16_t version = common::i16le(rec, 70);
        std::int16_t interval = common::i16le(rec, 72);
        std::int16_t annVersion = common::i16le(rec, 74);
        ctx.out()
            .spc(2).text("设备类型:").integer(type)
            .spc(2).text("设备状态：").text(devStateText(state))
            .spc(2).text("设备版本：").integer(version)
            .spc(2).text("声明间隔（s）:").integer(interval)
            .spc(2).text("声明版本：").integer(annVersion)
            .endLine();

        std::uint8_t redState = common::u8(rec, 76);
        std::uint8_t redNumber = common::u8(rec, 77);
        std::int16_t redPort = common::i16le(rec, 78);
        std::uint8_t redMax = common::u8(rec, 80);
        // Any non-zero conflict byte selects the conflict text.
        std::uint8_t conflict = common::u8(rec, 81);
        ctx.out()
            .spc(2).text("设备冗余状态：").text(redundancyText(redState))
            .spc(2).text("冗余号：").integer(redNumber)
            .spc(2).text("冗余端口：").integer(redPort)
            .spc(2).text("最大冗余数量：").integer(redMax)
            .spc(2).text(conflict == 0 ? "该设备PD_Tag不与其他设备冲突" : "该设备与其他设备的PD_Tag冲突");
        printClosing(ctx);
    });
}

void Analy_SubSchedule(PrinterContext& ctx, std::int32_t number, ByteView rec) {
    runPrinter(ctx, Kind::SubSchedule, [&] {
        // The 12 bytes are the id at 0, the period at 2, the instance count at 6 and the end flag
        // at 8.
        std::int16_t id = common::i16le(rec, 0);
        std::int32_t period = common::i32le(rec, 2);
        std::int16_t instances = common::i16le(rec, 6);
        std::int32_t endFlag = common::i32le(rec, 8);
        // Sub-schedules have no heading; each record opens with its own numbered line.
        ctx.out().text("子调度").integer(number).text(":").endLine();
        ctx.out()
            .spc(2).text("子调度标识符：").integer(id)
            .spc(2).text("子调度周期(1/32ms):").integer(period)
            .spc(2).text("子调度包含功能块实例个数：").integer(instances)
            .spc(2).text(endFlag == 0 ? "子调度结束" : "子调度未结束")
            .endLine();
        // With three records numbered from 0, the closing pair follows number 2.
        closeIfLast(ctx, Kind::SubSchedule, number);
    });
}

void Analy_StartEntity(PrinterContext& ctx, std::int32_t number, ByteView rec) {
    runPrinter(ctx, Kind::StartEntity, [&] {
        // Numbers run from 1 to 119, so a width of 3 holds the largest.
        std::string numberText = numberField(number, 3);
        std::int16_t id = common::i16le(rec, 0);
        std::int32_t offset = common::i32le(rec, 2);
        std::uint8_t allowed = common::u8(rec, 6);
        // Only number 1, the kind's first number, prints the heading.
        if (isFirst(Kind::StartEntity, number)) printHeading(ctx, Kind::StartEntity);
        ctx.out()
            .spc(2).text("功能块").text(numberText).text(":")
            .spc(2).text("实例ID：").text(numberField(id, 7))
            .spc(2).text("启动时偏：").text(numberField(offset, 11))
            .spc(2).text(allowed != 0 ? "允许启动" : "禁止启动")
            .endLine();
        // After number 119, the last, the closing pair ends the block.
        closeIfLast(ctx, Kind::StartEntity, number);
    });
}

}  // namespace qmx::project
