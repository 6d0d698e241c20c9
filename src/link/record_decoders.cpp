#include "link/record_decoders.h"

#include <string>

namespace qmx::link {

void decodeZigbeeRecord(common::State& st, common::ByteView b, std::size_t base) {
    st.ZigbeeLogic = common::u8(b, base);
    st.ZigbeeNetType = common::u8(b, base + 1);
    st.ZigbeeDevNo = static_cast<std::int32_t>((static_cast<std::uint32_t>(st.ZigbeeDevNo) & 0xFFFF0000u) |
                                               common::u16le(b, base + 2));
    st.ZigbeeChannels = common::i32le(b, base + 4);
    for (std::size_t i = 0; i < 8; ++i) st.ZigbeeMac[i] = common::u8(b, base + 8 + i);
    for (std::size_t i = 0; i < 8; ++i) st.ZigbeeExtPan[i] = common::u8(b, base + 16 + i);
    st.ZigbeeEnable = common::u8(b, base + 24);
    st.ZigbeeChainAddr = common::u8(b, base + 25);
    st.ZigbeeReadIntv = common::i16le(b, base + 26);
    st.ZigbeeWriteIntv = common::i16le(b, base + 28);
    st.ZigbeeMaxWait = common::i16le(b, base + 30);
    st.ZigbeeSelfTest = common::i16le(b, base + 32);
}

void decodeLeiCheckRecord(common::Form1Controls& f, common::ByteView b, std::size_t base) {
    for (std::size_t i = 0; i < 8; ++i)
        f.txt_LeiCkeck[static_cast<int>(i)].setText(std::to_string(common::i16le(b, base + 2 * i)));
}

}  // namespace qmx::link
