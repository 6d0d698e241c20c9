// The module system-parameter record: listed in twelve lines and loaded into
// the decoder state on the way. Each step stores its fields before printing
// them, so a short record leaves stored exactly what it listed.
#include <string>

#include "project/frame.h"
#include "project/module_lists.h"

namespace qmx::project {

using common::ByteView;

namespace {

// Sensor codes kept per record: channels 0 to 6. The record's next bytes are
// the port settings, not sensor codes of channels 7 to 10.
constexpr std::size_t kRecordChannels = 7;

// Codes 1 and 24 are the items "V" and "0~5V" in kSensorType. Channels with these codes also copy
// their values into the voltage arrays.
bool voltageGroup(std::uint8_t code) { return code == 1 || code == 24; }
// Codes 2 and 25 are "I" and "0~20mA". Channels with these codes also copy their values into the
// current arrays.
bool currentGroup(std::uint8_t code) { return code == 2 || code == 25; }

// Zero (offset 26) or full (offset 54) values of channels 0 to 6, stored and
// listed under `label`.
void zeroOrFullLine(PrinterContext& ctx, ByteView rec, std::size_t offset, const char* label, bool zero) {
    common::AIZeroFull& st = ctx.state.AI;
    std::string texts[kRecordChannels];
    for (std::size_t i = 0; i < kRecordChannels; ++i) {
        std::int32_t v = common::i32le(rec, offset + 4 * i);
        // These are the codes Analy_Q5k_Para stores from bytes 9 to 15 before it calls here, so
        // the grouping follows this record's own sensor codes.
        std::uint8_t code = ctx.state.SysInfo.SensorCode[i];
        (zero ? st.ZeroPoint : st.FullPoint)[i] = v;
        // Every value goes to ZeroPoint or FullPoint. It goes into a voltage or current array only
        // when its code is in that group, so those arrays keep their earlier entries for other
        // channels.
        if (voltageGroup(code)) (zero ? st.VZero : st.VFull)[i] = v;
        if (currentGroup(code)) (zero ? st.IZero : st.IFull)[i] = v;
        // Seven 4-byte values: offset 26 covers bytes 26 to 53, and offset 54 covers bytes 54 to
        // 81.
        texts[i] = numberField(v, 8);
    }
    common::PrintWriter& w = ctx.out();
    w.text(label).spc(2).text(texts[0]);
    for (std::size_t i = 1; i < kRecordChannels; ++i) w.spc(1).text(texts[i]);
    w.endLine();
}

// LineCfg packs parity in bits 6-7, data bits in bit 5, stop bits in bit 4 and the baud index in
// bits 0-3. For example, 0x43 gives parity 1, data-bits item 0, stop-bits item 0 and baud item 3
// ("9600bps"). The protocol is the low nibble of ProtoCfg. An index past a list prints empty.
void portLine(PrinterContext& ctx, const common::SysInfoRecord::Port& p) {
    using namespace lists;
    ctx.out()
        .spc(2).text("校验位：").text(item(kParity, (p.LineCfg >> 6) & 0x3))
        .spc(2).text("数据位：").text(item(kDataBits, (p.LineCfg >> 5) & 0x1))
        .spc(2).text("停止位：").text(item(kStopBits, (p.LineCfg >> 4) & 0x1))
        .spc(2).text("波特率：").text(item(kBaud, p.LineCfg & 0xF))
        .spc(2).text("协  议：").text(item(kProtocol, p.ProtoCfg & 0xF))
        .endLine();
}

}  // namespace

void Analy_Q5k_Para(PrinterContext& ctx, ByteView rec) {
    runPrinter(ctx, Kind::ModuleParam, [&] {
        using namespace lists;
        common::SysInfoRecord& si = ctx.state.SysInfo;

        // Bytes 0 to 8 hold a little-endian 32-bit series number, four IP bytes and the module
        // address.
        si.Series = common::i32le(rec, 0);
        for (std::size_t i = 0; i < 4; ++i) si.IpAddr[i] = common::u8(rec, 4 + i);
        si.ModuleAddr = common::u8(rec, 8);
        ctx.out()
            .text("设备序列号：").text(std::to_string(si.Series))
            .zone().text("设备IP地址：").text(ipText(rec, 4))
            .zone().text("模块地址：").text(std::to_string(si.ModuleAddr))
            .endLine();

        for (std::size_t i = 0; i < kRecordChannels; ++i) si.SensorCode[i] = common::u8(rec, 9 + i);
        {
            common::PrintWriter& w = ctx.out();
            w.text("传感器类型：");
            for (std::size_t i = 0; i < kRecordChannels; ++i) w.spc(1).text(item(kSensorType, si.SensorCode[i]));
            w.endLine();
        }

        // Bytes 16 to 19 hold the two ports as pairs of a line byte and a protocol byte.
        for (std::size_t p = 0; p < 2; ++p) {
            si.PortCfg[p].LineCfg = common::u8(rec, 16 + 2 * p);
            si.PortCfg[p].ProtoCfg = common::u8(rec, 17 + 2 * p);
        }
        ctx.out().text("RS485设置：").endLine();
        portLine(ctx, si.PortCfg[0]);
        portLine(ctx, si.PortCfg[1]);

        si.ADRate = common::u8(rec, 20);
        // A non-zero high nibble of byte 20 selects the filtered rate list, and the low nibble
        // indexes it. For example, 0x13 lists kADRateFiltered[3] and 0x03 lists kADRate[3].
        bool filtered = (si.ADRate >> 4) != 0;
        std::size_t rate = si.ADRate & 0xF;
        ctx.out()
            .text("滤波方式:").text(item(kADFilter, filtered ? 1 : 0))
            .zone().text("转换速率:").text(filtered ? item(kADRateFiltered, rate) : item(kADRate, rate))
            .endLine();

        si.DIPrevent[0] = common::u8(rec, 21);
        si.DIPrevent[1] = common::u8(rec, 22);
        si.TempComp = common::i16le(rec, 23);
        si.ColdFlags = common::u8(rec, 25);
        // The width reads the two bytes as tens and units: byte 22 = 3 and byte 21 = 5 print 35.
        ctx.out()
            .text("STB宽度：").integer(si.DIPrevent[1] * 10 + si.DIPrevent[0])
            .spc(2).text("温度补偿：").integer(si.TempComp)
            .spc(2).text("冷校准").integer(si.ColdFlags)
            .endLine();

        // This must run after the sensor codes are stored, because zeroOrFullLine groups channels
        // by them.
        zeroOrFullLine(ctx, rec, 26, "零点数据:", true);
        zeroOrFullLine(ctx, rec, 54, "满度数据:", false);

        const std::uint8_t yearLow = common::u8(rec, 94);
        const std::uint8_t yearHigh = common::u8(rec, 95);
        // The year is little-endian over bytes 94 and 95. For example, 0x34 then 0x12 gives 4660,
        // which the check below replaces with 1900.
        si.ProdYear = static_cast<std::uint16_t>(yearHigh << 8 | yearLow);
        si.ProdMonth = common::u8(rec, 96);
        si.ProdDay = common::u8(rec, 97);
        si.ProdHour = common::u8(rec, 98);
        si.ProdMinute = common::u8(rec, 99);
        si.ProdSecond = common::u8(rec, 100);
        int year = si.ProdYear;
        // The stored year is replaced as well as the printed one, so ProdYear keeps only years
        // from 1 to 3000.
        if (year < 1 || year > 3000) {
            year = 1900;
            si.ProdYear = 1900;
        }
        auto within = [](std::uint8_t v, int lo, int hi) { return v >= lo && v <= hi; };
        if (!within(si.ProdMonth, 1, 12)) si.ProdMonth = 1;
        if (!within(si.ProdDay, 1, 31)) si.ProdDay = 1;
        // Hour, minute and second fall back to 0 when out of range, while month and day fall back
        // to 1.
        if (!within(si.ProdHour, 1, 24)) si.ProdHour = 0;
        if (!within(si.ProdMinute, 1, 60)) si.ProdMinute = 0;
        if (!within(si.ProdSecond, 1, 60)) si.ProdSecond = 0;
        ctx.out()
            .text("生产日期：").text(std::to_string(year))
            .text("-").text(std::to_string(si.ProdMonth))
            .text("-").text(std::to_string(si.ProdDay))
            .spc(1).text(std::to_string(si.ProdHour))
            .text(":").text(std::to_string(si.ProdMinute))
            .text(":").text(std::to_string(si.ProdSecond))
            .endLine();

        for (std::size_t p = 0; p < 2; ++p) {
            std::uint8_t ms = common::u8(rec, 101 + p);
            si.MasterSlave[p] = ms;
            // MasterSlave keeps the raw byte. ComboMSIndex keeps it only when it is a valid index
            // into the two-item list, and -1 otherwise. A code above 1 prints as the empty text.
            ctx.state.ComboMSIndex[p] = ms <= 1 ? ms : -1;
        }
        ctx.out()
            .text("串口1:").spc(1).text(item(kMasterSlave, si.MasterSlave[0]))
            .zone().text("串口2:").spc(1).text(item(kMasterSlave, si.MasterSlave[1]))
            .endLine();

        std::uint8_t enable = common::u8(rec, 103);
        for (std::size_t i = 0; i < 8; ++i) {
            // Bit i of byte 103 enables channel i. For example, 0x05 enables channels 0 and 2, and
            // all others read "Disabled".
            si.ChnlEnable[i] = (enable >> i) & 1;
            ctx.state.ChnlEnableCaption[i] = si.ChnlEnable[i] ? "Enabled" : "Disabled";
        }
        {
            common::PrintWriter& w = ctx.out();
            w.text("通道使能：").spc(2).text(ctx.state.ChnlEnableCaption[0]);
            for (std::size_t i = 1; i < 8; ++i) w.spc(1).text(ctx.state.ChnlEnableCaption[i]);
        }
        printClosing(ctx);
    });
}

}  // namespace qmx::project
