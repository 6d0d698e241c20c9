// The link-object head and the link objects, the module's own and the slave
// devices' (same 15-byte layout and printout; only numbering and tag differ).
#include <string>

#include "project/frame.h"
#include "project/link_objects.h"
#include "project/naming.h"

namespace qmx::project {

using common::ByteView;

namespace {

// Role code taken from the low nibble of byte 9. Any code other than 0 or 1 gives the empty text,
// so the line shows the label alone.
std::string_view roleText(std::uint8_t nibble) {
    switch (nibble) {
        case 0: return "发送者";
        case 1: return "接收者";
        default: return "";
    }
}

// Broadcast code taken from the high nibble of the same byte. The trailing blanks in the text for
// 1 make both texts the same width.
std::string_view broadcastText(std::uint8_t nibble) {
    switch (nibble) {
        case 0: return "Needn't broadcast var";
        case 1: return "Need broadcast var   ";
        default: return "";
    }
}

}  // namespace

std::string_view linkFlagText(std::uint8_t flag) { return flag != 0 ? "Valid  " : "Invalid"; }

void printLinkObject(PrinterContext& ctx, Kind k, std::int32_t number, ByteView rec) {
    if (isFirst(k, number)) printHeading(ctx, k);
    std::int16_t localApp = common::i16le(rec, 0);
    std::int16_t localObj = common::i16le(rec, 2);
    std::int16_t remoteApp = common::i16le(rec, 4);
    std::int16_t remoteObj = common::i16le(rec, 6);
    // A record with either remote id equal to 0 prints no lines of its own. The heading still
    // appears on the first number and the closing pair on the last.
    if (remoteApp != 0 && remoteObj != 0) {
        std::uint8_t service = common::u8(rec, 8);
        std::string localName = GetParaName(ctx.log, localApp, localObj);
        std::string remoteName = GetParaName(ctx.log, remoteApp, remoteObj);
        ctx.out()
            .spc(2).text("链接对象").integer(number).text(":").text(localName)
            .spc(2).text("LocalAppId:").text(numberField(localApp, 4))
            .spc(2).text("LocalObjId:").text(numberField(localObj, 3))
            .spc(2).text(remoteName)
            .spc(2).text("RemoteAppId:").text(numberField(remoteApp, 4))
            .spc(2).text("RemoteObjId:").text(numberField(remoteObj, 3))
            .spc(2).text("应用层服务标识：").integer(service)
            .endLine();

        // Byte 9 packs two codes. For example, 0x10 gives role code 0 in the low nibble and
        // broadcast code 1 in the high nibble.
        std::uint8_t roles = common::u8(rec, 9);
        ctx.out()
            .spc(2).text("本地对象在通信过程中的角色：").text(roleText(roles & 0x0F))
            .spc(2).text(broadcastText(roles >> 4))
            .endLine();

        std::string ip = ipText(rec, 10);
        std::uint8_t address = common::u8(rec, 14);
        // The label depends on which end holds an index of 1000 or more, the slave-object ranges
        // in kNamingRanges. Local 1003 picks the first text. Local 5 with remote 1250 picks the
        // second. Two indices below 1000 pick the third.
        const char* label = localApp >= 1000    ? "LocalAppID所在的QMX6000的地址:"
                            : remoteApp >= 1000 ? "RemoteAppID所在的QMX6000的地址:"
                                                : "RemoteAppID在QMX5000中，Address=";
        ctx.out()
            .spc(2).text("远程设备的IP地址：").text(ip)
            .spc(2).text(label).integer(address)
            .endLine();
    }
    // This runs for configured and unconfigured records alike, so the closing pair always follows
    // the kind's last number.
    closeIfLast(ctx, k, number);
}

void Analy_LinkObjHead(PrinterContext& ctx, ByteView rec) {
    runPrinter(ctx, Kind::LinkObjHead, [&] {
        std::int16_t count = common::i16le(rec, 0);
        std::int16_t mibIndex = common::i16le(rec, 2);
        std::int16_t configured = common::i16le(rec, 4);
        std::int16_t unconfigured = common::i16le(rec, 6);
        printHeading(ctx, Kind::LinkObjHead);
        ctx.out()
            .spc(2).text("链接对象数目：").integer(count)
            .spc(2).text("MIB中首个链接对象的索引：").integer(mibIndex)
            .spc(2).text("已组态链接对象数目：").integer(configured)
            .spc(2).text("未组态链接对象数目：").integer(unconfigured)
            .endLine();

        // There is one flag byte per link object, at offsets 8 through 444. This matches LinkObj's
        // 437 records and the head's 445-byte size.
        constexpr int kFlags = 437;
        ByteView flags = common::slice(rec, 8, kFlags);  // read as one block
        auto entry = [&](common::PrintWriter& w, int k) {
            // Objects are numbered from 1, so object k reads flag k - 1.
            w.spc(2).text("链接对象").integer(k).text(":").text(linkFlagText(flags[k - 1]));
        };
        // 145 lines of three cover objects 1 to 435.
        for (int i = 0; i < 145; ++i) {
            common::PrintWriter& w = ctx.out();
            for (int k = 3 * i + 1; k <= 3 * i + 3; ++k) entry(w, k);
            w.endLine();
        }
        // The last two objects, 436 and 437, share a final line of two.
        common::PrintWriter& w = ctx.out();
        entry(w, 436);
        entry(w, 437);
        w.endLine();
        printClosing(ctx);
    });
}

void Analy_LinkObj(PrinterContext& ctx, std::int32_t number, ByteView rec) {
    // Both wrappers share printLinkObject and differ only in the kind. The kind decides, through
    // isFirst and closeIfLast, which numbers get the heading and the closing pair.
    runPrinter(ctx, Kind::LinkObj, [&] { printLinkObject(ctx, Kind::LinkObj, number, rec); });
}

void Analy_SlaveLink(PrinterContext& ctx, std::int32_t number, ByteView rec) {
    runPrinter(ctx, Kind::SlaveLink, [&] { printLinkObject(ctx, Kind::SlaveLink, number, rec); });
}

}  // namespace qmx::project
