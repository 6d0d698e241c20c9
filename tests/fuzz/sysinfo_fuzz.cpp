// Fuzz target over the system-information decodings of both links: the
// input is a reply as it arrives (a serial frame, whose block starts after
// its markers and command, or a datagram, whose block starts after its
// 12-byte header) and is decoded as each, then read the way the window
// shows it: model text, port settings, versions, the corrected production
// date, the serial number and the DeviceID composed from them.
//
// Whatever the bytes: a block long enough for every field the link reads
// decodes without a failure, a shorter one fails with the checked readers'
// failure and nothing else, and no text comes out malformed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/sysinfo.h"
#include "platform/failure.h"

using namespace qmx;
using namespace qmx::common;

namespace {

// Bytes of the block each link reads, by hand from the block layout: the
// serial tail ends with the flash flags at 90..91, the network one at
// 100..101; every other field lies below.
std::size_t blockBytesRead(SysLink link) { return link == SysLink::Serial ? 92 : 102; }

void check(bool ok) {
    if (!ok) std::abort();
}

// What the window shows, in the order it shows it.
void show(SysInfoRecord& r, SysLink link) {
    check(DeviceTypeText(r.DeviceCode) != "" && DeviceTypeKnown(r.DeviceCode) == CheckRamEnabled(r.DeviceCode).has_value());
    for (const auto& port : r.PortCfg) {
        const PortItems p = DecodePort(port.LineCfg, port.ProtoCfg);
        check(p.parity >= 0 && p.parity <= 4 && p.dataBits >= 0 && p.dataBits <= 1 && p.stopBits >= 0 &&
              p.stopBits <= 1 && p.baud >= 0 && p.baud <= 15 && p.protocol >= 0 && p.protocol <= 15);
    }
    check(ADFilterIndex(r.ADRate) <= 1 && ADRateIndex(r.ADRate) <= 15 && ColdIndex(r.ColdFlags) <= 1);
    for (int i = 0; i < 2; ++i) {
        const std::uint8_t flags = ColdFlagsToWrite(r.ColdFlags, ColdIndex(r.ColdFlags), i);
        check(ColdIndex(flags) == i);
    }
    for (std::uint8_t ms : r.MasterSlave) check(MasterSlaveIndex(ms) >= -1 && MasterSlaveIndex(ms) <= 1);
    (void)DIPreventValue(r.DIPrevent);
    check(MainVersionText(r.MainVersion).size() == 3 && InnerVersionText(r.InnerVersion).size() == 5);
    r.BinVer = BinVerText(r.InnerVersion);
    if (link == SysLink::Serial) check(r.BootVer.find('.') != std::string::npos);

    CorrectProdDateTime(r);
    check(r.ProdYear >= 1 && r.ProdYear <= 3000 && r.ProdMonth >= 1 && r.ProdMonth <= 12 && r.ProdDay >= 1 &&
          r.ProdDay <= 31 && r.ProdHour <= 23 && r.ProdMinute <= 59 && r.ProdSecond <= 59);

    const std::string series = std::to_string(r.Series);
    const std::string number = ComposeSerialNumber(r.DeviceCode, r.ProdYear, r.ProdMonth, r.ProdDay, series);
    check(number.rfind(SerialPrefix(r.DeviceCode), 0) == 0);
    try {
        const std::string id = ComposeDeviceId(r.DeviceCode, number);
        check(CharCount(id) == 32);
    } catch (const Failure&) {
        // A serial number too long for the DeviceID: the window logs it.
    }
    if (auto model = PrefixModel(number)) check(!model->empty());
}

void decodeAs(const std::uint8_t* data, std::size_t size, SysLink link) {
    const std::size_t at = link == SysLink::Serial ? kSysInfoSerialBlockAt : kSysInfoNetBlockAt;
    const ByteView block = size > at ? ByteView(data + at, size - at) : ByteView();
    SysInfoRecord r;
    SysInfoExtras x;
    bool failed = false;
    try {
        DecodeSysInfoBlock(block, link, r, x);
    } catch (const Failure&) {
        failed = true;
    }
    check(failed == (block.size() < blockBytesRead(link)));
    if (!failed) show(r, link);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decodeAs(data, size, SysLink::Serial);
    decodeAs(data, size, SysLink::Network);
    // The sequence number box holds whatever the engineer typed, not only
    // what the device sent: the bytes as text, valid UTF-8 or not.
    const std::string typed(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
    const std::uint8_t code = size > 0 ? data[0] : 0;
    check(ComposeSerialNumber(code, 2026, 12, 31, typed).rfind(SerialPrefix(code) + "20261231", 0) == 0);
    (void)PrefixModel(typed);
    return 0;
}
