#pragma once
// The head that every function-block fixture carries, and the head line it
// prints, written out by hand: a tag of two Chinese characters and ASCII
// padded with NULs, a negative period and the mode bytes 2, 4, 14 and 3.
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "project_fixture.h"

namespace qmx::project::testing {

// "流量" in CP936, then "FT-101": 10 bytes, 22 NULs.
inline std::vector<std::uint8_t> fbRecord(std::size_t n) {
    auto rec = record(n < 42 ? 42 : n);
    const std::uint8_t tag[] = {0xC1, 0xF7, 0xC1, 0xBF, 'F', 'T', '-', '1', '0', '1'};
    for (std::size_t i = 0; i < sizeof tag; ++i) rec[i] = tag[i];
    common::put32le(rec, 32, static_cast<std::uint32_t>(-250));
    common::put16le(rec, 36, 6);
    rec[38] = 2;
    rec[39] = 4;
    rec[40] = 14;
    rec[41] = 3;
    return rec;
}

inline const std::string kFbTag = "流量FT-101" + std::string(22, '\0');
inline const std::string kFbHeadRest = "功能块位号：" + kFbTag + "  执行周期：-250   参数个数： 6 ";
inline const std::string kFbModes = "    目标模式:自动  实际模式：手动  允许模式：14  正常模式：\r\n";

// Head line of a multi-instance kind: kind text and number item as written.
inline std::string fbHead(const std::string& kindAndNumber) {
    return "  " + kindAndNumber + ":" + kFbHeadRest + kFbModes;
}
// Head line of a single-instance kind.
inline std::string fbSingleHead() { return "    " + kFbHeadRest + kFbModes; }

inline std::vector<std::uint8_t> cut(std::vector<std::uint8_t> rec, std::size_t n) {
    rec.resize(n);
    return rec;
}

}  // namespace qmx::project::testing
