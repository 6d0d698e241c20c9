// Slave-device records: identity, kind, the slave's link-object head and the
// parameter area of its kind. The head and area printers get complete copies
// cut from the record, so only the record printer can run short of data.
#include <string>

#include "project/frame.h"
#include "project/link_objects.h"

namespace qmx::project {

using common::ByteView;

namespace {

// The head starts right after the 32-bit start offset, which takes bytes 40..43.
constexpr std::size_t kHeadOffset = 44;
// Four 16-bit counts fill bytes 0..7, then flags 1..151 sit at byte 7+k, so the last flag is at
// byte 158, the final byte of the 159.
constexpr std::size_t kHeadBytes = 159;
// 44 + 159: the parameter area starts right after the link-object head.
constexpr std::size_t kAreaOffset = 203;
// Of the bytes read directly, the QMX6000 and ADAM4017 layouts end at byte 207, the last of the
// 208, and the VELMOR layout uses bytes 0..11.
constexpr std::size_t kAreaBytes = 208;

// Protocol codes without a case print "NULL". The texts are later padded to 15 columns.
std::string_view protocolText(std::uint8_t b) {
    switch (b) {
        case 1: return "MODBUS RTU";
        case 2: return "MODBUS ASCII";
        case 3: return "ADAM";
        case 7: return "FLV Flowmeter ";
        default: return "NULL";
    }
}

// Every text here is 19 characters long, so the fields printed after it line up for each kind.
std::string_view slaveKindText(std::uint8_t b) {
    switch (b) {
        case 100: return "DeviceType:QMX5000 ";
        case 101: return "DeviceType:QMX6000 ";
        case 102: return "DeviceType:VELMOR  ";
        case 103: return "DeviceType:ADAM4017";
        case 104: return "DeviceType:TDS100  ";
        default: return "DeviceType:NULL    ";
    }
}

// Channel i's two scale fields are 11 bytes apart per channel, with the output scales starting at
// byte 88. For example, i = 3 reads at 33 and 121.
void aiScaleLines(PrinterContext& ctx, ByteView area, int i) {
    ctx.out().spc(2).text("AI").integer(i).text(":").endLine();
    printScaleLine(ctx, "XD_SCALE: ", area, 11 * static_cast<std::size_t>(i));
    printScaleLine(ctx, "Out_SCALE:", area, 88 + 11 * static_cast<std::size_t>(i));
}

// Option bits of an AND or OR block: inputs 1 and 2 and the output inverted.
void optionLines(PrinterContext& ctx, const char* kind, int i, std::uint8_t bits) {
    const std::string k = kind;
    // Bit 0 gives input 1, bit 1 input 2 and bit 2 the output. "Inversed" is padded to the 12
    // characters of "Not Inversed" so the columns line up; for example, bits 5 marks input 1 and
    // the output as inversed.
    auto text = [&](int bit, const std::string& what) {
        return (bits >> bit) & 1 ? k + what + ": Inversed    " : k + what + ": Not Inversed";
    };
    std::string t1 = text(0, "_IN_1"), t2 = text(1, "_IN_2"), t3 = text(2, "_Out");
    ctx.out().spc(2).text(kind).integer(i).text(":").endLine();
    ctx.out().spc(4).text(t1).spc(2).text(t2).spc(2).text(t3).endLine();
}

}  // namespace

void Analy_SlaveLinkHead(PrinterContext& ctx, ByteView head) {
    runPrinter(ctx, "Analy_SlaveLinkHead(Form1)", [&] {
        ctx.out().spc(2).text("链接对象头定义：").endLine();
        std::int16_t count = common::i16le(head, 0);
        std::int16_t mibIndex = common::i16le(head, 2);
        std::int16_t configured = common::i16le(head, 4);
        std::int16_t unconfigured = common::i16le(head, 6);
        ctx.out()
            .spc(2).text("链接对象数目：").integer(count)
            .spc(2).text("Slave MIB中首个链接对象的索引：").integer(mibIndex)
            .spc(2).text("已组态链接对象数目：").integer(configured)
            .spc(2).text("未组态链接对象数目：").integer(unconfigured)
            .endLine();
        // Flag k is read at byte 7+k, so flag 1 is at byte 8, right after the four 16-bit counts.
        auto entry = [&](common::PrintWriter& w, int k) {
            std::uint8_t flag = common::u8(head, 7 + static_cast<std::size_t>(k));
            w.spc(2).text("链接对象").integer(k).text(":").text(linkFlagText(flag));
        };
        // 50 lines of three flags cover flags 1..150; for example, line r = 2 prints flags 7, 8
        // and 9.
        for (int r = 0; r < 50; ++r) {
            // Flags of a line are read before the line is written.
            for (int k = 3 * r + 1; k <= 3 * r + 3; ++k) common::u8(head, 7 + static_cast<std::size_t>(k));
            common::PrintWriter& w = ctx.out();
            for (int k = 3 * r + 1; k <= 3 * r + 3; ++k) entry(w, k);
            w.endLine();
        }
        // Flag 151 gets a line of its own, and like the lines above it is read before that line
        // starts.
        common::u8(head, 7 + 151);
        common::PrintWriter& w = ctx.out();
        entry(w, 151);
        w.endLine();
        ctx.out().text("  ").endLine();
    });
}

void Analy_Qmx6000(PrinterContext& ctx, ByteView area) {
    runPrinter(ctx, "Analy_Qmx6000(Form1)", [&] {
        ctx.out().spc(2).text("QMX6000参数：").endLine();
        for (int i = 0; i < 8; ++i) aiScaleLines(ctx, area, i);
        // The AND options take bytes 176..183 and the OR options bytes 184..191, one byte per
        // block.
        for (int i = 0; i < 8; ++i) optionLines(ctx, "AND", i, common::u8(area, 176 + static_cast<std::size_t>(i)));
        for (int i = 0; i < 8; ++i) optionLines(ctx, "OR", i, common::u8(area, 184 + static_cast<std::size_t>(i)));
        // Byte 192+j holds the alarm-combining bits (bit 0 high, bit 1 low) and byte 200+j the
        // shield value.
        for (int j = 0; j < 8; ++j) {
            std::uint8_t bits = common::u8(area, 192 + static_cast<std::size_t>(j));
            std::uint8_t shield = common::u8(area, 200 + static_cast<std::size_t>(j));
            ctx.out().spc(2).text("SHIELD").integer(j).text(":").endLine();
            ctx.out()
                .spc(4).text(bits & 1 ? "High Alarm Output Is OR " : "High Alarm Output Is AND")
                .spc(2).text(bits & 2 ? "Low Alarm Output Is OR " : "Low Alarm Output Is AND")
                .spc(2).text("Shield Value:").integer(shield)
                .endLine();
        }
    });
}

void Analy_Velmor(PrinterContext& ctx, ByteView area) {
    runPrinter(ctx, "Analy_Velmor(Form1)", [&] {
        ctx.out().spc(2).text("VELMOR参数：").endLine();
        for (int line = 0; line < 3; ++line) {
            std::string_view texts[4];
            for (int g = 0; g < 4; ++g) {
                // Line l reads bytes 4l..4l+3, so the three lines use the first 12 bytes and print
                // DO numbers 0..11.
                std::uint8_t flag = common::u8(area, static_cast<std::size_t>(4 * line + g));
                // A flag other than 0 and 1 is neither state: it shows no text
                // rather than repeating the previous DO's.
                texts[g] = flag == 0 ? "Not Revert DO" : flag == 1 ? "    Revert DO" : "";
            }
            common::PrintWriter& w = ctx.out();
            for (int g = 0; g < 4; ++g) w.spc(4).text(texts[g]).integer(4 * line + g);
            w.endLine();
        }
        // 208 - 12 = 196: the bytes the VELMOR printer does not read.
        ctx.out().spc(4).text("The Next 196 Bytes Are Reserved For Velmor").endLine();
    });
}

void Analy_ADAM4017(PrinterContext& ctx, ByteView area) {
    runPrinter(ctx, "Analy_ADAM4017(Form1)", [&] {
        ctx.out().spc(2).text("ADAM系列参数：").endLine();
        for (int i = 0; i < 8; ++i) {
            aiScaleLines(ctx, area, i);
            // The high limits take bytes 176..191 and the low limits bytes 192..207, two bytes per
            // channel.
            std::int16_t high = common::i16le(area, 176 + 2 * static_cast<std::size_t>(i));
            std::int16_t low = common::i16le(area, 192 + 2 * static_cast<std::size_t>(i));
            ctx.out().spc(4).text("报警上限：").integer(high).spc(4).text("报警下限：").integer(low).endLine();
        }
    });
}

// Reads nothing from the area and prints a single fixed line, without going through runPrinter.
void Analy_TDS100(PrinterContext& ctx, ByteView) {
    ctx.out().spc(2).text("TDS100:  208 Bytes Reserved For TDS100").endLine();
}

void Analy_SlaveFlash(PrinterContext& ctx, std::int32_t number, ByteView rec) {
    runPrinter(ctx, Kind::SlaveFlash, [&] {
        ctx.out().text("SlaveFlash").integer(number).text(":").endLine();

        std::uint8_t address = common::u8(rec, 0);
        std::uint8_t state = common::u8(rec, 1);
        std::uint8_t protocol = common::u8(rec, 2);
        std::string deviceId = tagText(rec, 3);
        ctx.out()
            .spc(2).text("地址:").integer(address)
            .spc(2).text("状态:").text(fixedWidth(state == 0 ? std::string("无地址") : std::to_string(state), 6))
            .spc(2).text("协议:").text(fixedWidth(protocolText(protocol), 15))
            .spc(2).text("DeviceID:").raw(deviceId)
            .endLine();

        // This kind byte picks both the kind label and the area printer further down.
        std::uint8_t kind = common::u8(rec, 35);
        std::int32_t period = common::i32le(rec, 36);
        std::int32_t offset = common::i32le(rec, 40);
        ctx.out()
            .spc(2).text(slaveKindText(kind))
            .spc(2).text("执行周期:").integer(period)
            .spc(2).text("启动时偏:").integer(offset)
            .endLine();

        // The slice is copied into its own buffer so that the head printer reads only those 159
        // bytes.
        common::Bytes head(common::slice(rec, kHeadOffset, kHeadBytes).begin(),
                           common::slice(rec, kHeadOffset, kHeadBytes).end());
        Analy_SlaveLinkHead(ctx, head);

        common::Bytes area(common::slice(rec, kAreaOffset, kAreaBytes).begin(),
                           common::slice(rec, kAreaOffset, kAreaBytes).end());
        // Kind 100 and unknown kinds have a label but no area printer, so nothing is printed for
        // their area.
        switch (kind) {
            case 101: Analy_Qmx6000(ctx, area); break;
            case 102: Analy_Velmor(ctx, area); break;
            case 103: Analy_ADAM4017(ctx, area); break;
            case 104: Analy_TDS100(ctx, area); break;
            default: break;
        }

        // Runs after all of this record's output, and takes the record number.
        closeIfLast(ctx, Kind::SlaveFlash, number);
    });
}

}  // namespace qmx::project
