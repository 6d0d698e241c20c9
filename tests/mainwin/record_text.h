/*
 * Flattens every field of a system-information record into one string, so that a test can compare
 * two snapshots and see whether anything changed. Scalars are separated by spaces, each array is
 * written as comma-terminated items, and port settings are written as line/protocol pairs.
 */
#pragma once
// Every field of the system-information record as one text, to tell
// whether any of them changed.
#include <sstream>
#include <string>

#include "common/records.h"

namespace qmx::mainwin::testing {

inline std::string recordText(const common::SysInfoRecord& s) {
    std::ostringstream o;
    auto all = [&o](const auto& a) {
        // The widening cast makes byte arrays print as numbers rather than characters, and keeps
        // the sign of the signed entries.
        for (auto v : a) o << static_cast<long long>(v) << ',';
        o << ' ';
    };
    // The int() casts on single-byte fields stop them from printing as raw characters.
    o << s.Series << ' ' << int(s.ModuleAddr) << ' ' << int(s.HardAddr) << ' ' << int(s.ADRate) << ' '
      << s.TempComp << ' ' << int(s.ColdFlags) << ' ' << s.RecoverCtrl << ' ' << s.RecoverInterval << ' '
      << int(s.DeviceCode) << ' ' << s.InnerVersion << ' ' << int(s.MainVersion) << ' ' << s.ProdYear << ' '
      << int(s.ProdMonth) << ' ' << int(s.ProdDay) << ' ' << int(s.ProdHour) << ' ' << int(s.ProdMinute) << ' '
      << int(s.ProdSecond) << ' ' << s.UdpPort << ' ' << s.CpuType << ' ' << int(s.SubErr) << ' ' << s.SubIntv
      << ' ' << s.SubWait << ' ' << int(s.RunState) << ' ' << s.BootVer << ' ' << s.BinVer << ' ';
    all(s.IpAddr);
    all(s.SensorCode);
    for (const auto& p : s.PortCfg) o << int(p.LineCfg) << '/' << int(p.ProtoCfg) << ' ';
    all(s.DIPrevent);
    all(s.AQPrjval);
    all(s.MasterSlave);
    all(s.ChnlEnable);
    all(s.PacketGap);
    return o.str();
}

}  // namespace qmx::mainwin::testing
