/*
 * Decodes fixed-layout records, read from offset base of the given bytes, into the shared state
 * and the form's boxes. Channel records hold eleven values back to back: 4-byte little-endian
 * integers, 4-byte floats or 2-byte integers. The ZigBee record is a 34-byte block of mixed
 * fields. Every read position is relative to base.
 */
#include "link/record_decoders.h"

#include <string>

#include "common/print_zone.h"

namespace qmx::link {

void decodeZeroRecord(common::State& st, common::Form1Controls& f, common::ByteView b, std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i) {
        const std::int32_t v = common::i32le(b, base + 4 * i);
        st.ZeroPoint[i] = v;
        const auto code = st.SysInfo.SensorCode[i];
        // The channel's sensor code chooses an extra zero array: codes 1 and 24 also fill VZero, 2
        // and 25 fill IZero, and any other code fills only ZeroPoint.
        if (code == 1 || code == 24) st.VZero[i] = v;
        if (code == 2 || code == 25) st.IZero[i] = v;
        // Box index 11 + i puts channel 0 in box 11 and channel 10 in box 21.
        f.ChnlDis[static_cast<int>(11 + i)].setText(std::to_string(v));
    }
}

void decodeADRecord(common::State& st, common::Form1Controls& f, common::ByteView b, std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i) {
        // Each channel takes 4 bytes: channel 3 is read from base + 12.
        st.ADMeas[i] = common::i32le(b, base + 4 * i);
        f.ChnlDis[static_cast<int>(i)].setText(std::to_string(st.ADMeas[i]));
    }
}

void decodeTemRecord(common::State& st, common::Form1Controls& f, common::ByteView b, std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i) {
        // Temperatures are 2 bytes each: channel 3 is read from base + 6.
        st.TemMeas[i] = common::i16le(b, base + 2 * i);
        f.ChnlDis[static_cast<int>(i)].setText(std::to_string(st.TemMeas[i]));
    }
}

void decodeVoltRecord(common::State& st, common::Form1Controls& f, common::ByteView b, std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i) {
        st.VoltMeas[i] = common::f32le(b, base + 4 * i);
        f.ChnlDis[static_cast<int>(i)].setText(common::singleText(st.VoltMeas[i]));
    }
}

void decodePrjRecord(common::Form1Controls& f, common::ByteView b, std::size_t base) {
    for (std::size_t i = 0; i < 11; ++i)
        f.prjTxt[static_cast<int>(i)].setText(std::to_string(common::i16le(b, base + 2 * i)));
    // The write button is enabled only once values have been read into the boxes.
    f.cmdWriteprj.setEnabled(true);
}

void decodeZigbeeRecord(common::State& st, common::ByteView b, std::size_t base) {
    st.ZigbeeLogic = common::u8(b, base);
    st.ZigbeeNetType = common::u8(b, base + 1);
    // Only the low 16 bits of ZigbeeDevNo come from the record, and the high half keeps its
    // earlier value: 0x00020000 with record value 0x0005 becomes 0x00020005.
    st.ZigbeeDevNo = static_cast<std::int32_t>((static_cast<std::uint32_t>(st.ZigbeeDevNo) & 0xFFFF0000u) |
                                               common::u16le(b, base + 2));
    st.ZigbeeChannels = common::i32le(b, base + 4);
    // The MAC bytes sit at base+8..15 and the extended PAN at base+16..23, copied in record order.
    for (std::size_t i = 0; i < 8; ++i) st.ZigbeeMac[i] = common::u8(b, base + 8 + i);
    for (std::size_t i = 0; i < 8; ++i) st.ZigbeeExtPan[i] = common::u8(b, base + 16 + i);
    st.ZigbeeEnable = common::u8(b, base + 24);
    st.ZigbeeChainAddr = common::u8(b, base + 25);
    // The four 16-bit values fill base+26..33, the end of the 34-byte record.
    st.ZigbeeReadIntv = common::i16le(b, base + 26);
    st.ZigbeeWriteIntv = common::i16le(b, base + 28);
    st.ZigbeeMaxWait = common::i16le(b, base + 30);
    st.ZigbeeSelfTest = common::i16le(b, base + 32);
}

void decodeLeiCheckRecord(common::Form1Controls& f, common::ByteView b, std::size_t base) {
    // Eight 2-byte values: box i reads from base + 2*i.
    for (std::size_t i = 0; i < 8; ++i)
        f.txt_LeiCkeck[static_cast<int>(i)].setText(std::to_string(common::i16le(b, base + 2 * i)));
}

}  // namespace qmx::link
