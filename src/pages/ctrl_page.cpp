/*
 * Shows and edits the device's control block on the control-information page. The read button
 * queues the read job, and OnReadCtrl decodes the reply block into lists, boxes and check boxes.
 * The write button queues the write job, and WriteCtrl encodes the controls into a
 * kCtrlBlockLen-byte block with the same offsets. decode and encode walk the block in the same
 * order. The check code and Q mask pass through the shared PagesState, and byte 2 passes through
 * held_, so each goes back as read. Form_Load sets the list entries and defaults, and it resets
 * held_.
 */
#include "pages/ctrl_page.h"

#include <algorithm>
#include <string>

#include "common/numconv.h"
#include "common/refused_box.h"
#include "pages/page_cycle.h"
#include "pages/jobs_port.h"

namespace qmx::pages {

namespace {

// Where the fields lie in the block.
constexpr std::size_t kCheckCodeAt = 4, kQMaskAt = 16, kCountAt = 24, kVAreaAt = 76, kSlaveScanAt = 116,
                      kFreezeAt = 184, kModeWordAt = 206, kResourceAt = 216, kZigbeeAt = 224;
// The mode word at 206 holds the bandwidth list index in its low two bits and full duplex in bit
// 2. For example, mode 6 shows full duplex with bandwidth index 2.
constexpr std::uint16_t kDuplexBit = 4, kBandwidthBits = 3;

std::string upperHex(common::ByteView bytes) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : bytes) {
        // The high nibble comes first, so the bytes 0x1A, 0x05 show as "1A05".
        s += kDigits[b >> 4];
        s += kDigits[b & 0x0F];
    }
    return s;
}

void fill(ui::ComboBox& list, std::initializer_list<const char*> items, int selected) {
    list.clear();
    for (const char* t : items) list.addItem(t);
    list.setListIndex(selected);
}

// A one-byte choice is taken only when the list has an entry for it.
void choice(ui::ComboBox& list, common::ByteView b, std::size_t at, int limit) {
    const std::uint8_t v = common::u8(b, at);
    // The limit is the number of entries in the list: 2 for the two-entry lists and 3 for
    // cb_writeFBD. A larger code leaves the previous selection in place.
    if (v < limit) list.setListIndex(v);
}

void showI16(ui::TextBox& box, common::ByteView b, std::size_t at) { box.setText(std::to_string(common::i16le(b, at))); }
void showI32(ui::TextBox& box, common::ByteView b, std::size_t at) { box.setText(std::to_string(common::i32le(b, at))); }

// Each box under the caption the page shows beside it.
void putI16(common::Bytes& b, std::size_t at, ui::TextBox& box, std::string field) {
    // The signed value is reinterpreted as unsigned before it is stored little-endian, so -1 is
    // written as FF FF.
    common::put16le(b, at, static_cast<std::uint16_t>(common::fieldInteger<std::int16_t>(box, std::move(field))));
}
void putI32(common::Bytes& b, std::size_t at, ui::TextBox& box, std::string field) {
    common::put32le(b, at, static_cast<std::uint32_t>(common::fieldInteger<std::int32_t>(box, std::move(field))));
}

// Indexes 0 and 1 name "Q0" and "Q1". Indexes 2 to 9 name "AQ0" to "AQ7".
std::string freezeColumn(int i) { return i < 2 ? "Q" + std::to_string(i) : "AQ" + std::to_string(i - 2); }

void check(ui::CheckBox& box, std::uint8_t bits, int bit) { box.setValue((bits >> bit) & 1); }
std::uint8_t bitIf(const ui::CheckBox& box, int bit) {
    // Only a value of exactly 1 sets the bit; any other check-box value contributes 0.
    return box.value() == 1 ? static_cast<std::uint8_t>(1u << bit) : 0;
}

}  // namespace

Form_Ctrl::Form_Ctrl(link::Engine& engine, PagesState& state) : ui::Form("Form_Ctrl"), e_(engine), st_(state) {
    setCaption("控制信息");
    fraChoice.setCaption("选择项");
    fraInfo.setCaption("信息项");
    fraFreeze.setCaption("输出冻结与输出保持");
    fraCheck.setCaption("指令校验码");
    fraSlave.setCaption("AQ、DQ扫描时间 与 资源单独命令映射配置");
    fraVKeep.setCaption("V区保持");
    static const char* const kZigbee[5] = {"ZigBee路由发现", "ZigBee硬件初始", "ZigBee忽略高信道", "ZigBee报告状态",
                                           "ZigBee报告从设备"};
    for (int j = 0; j < 5; ++j) ck_zigbee[j].setCaption(kZigbee[j]);
    // The check-code box is display only: encode takes the code from PagesState, never from this
    // box.
    txt_fbdCheck.setEnabled(false);
    for (int i = 0; i < 10; ++i) {
        // With kVAreaWritable false, these twenty boxes can show decoded values but cannot be
        // edited.
        txt_VKeepAddr[i].setEnabled(kVAreaWritable);
        txt_VKeepLen[i].setEnabled(kVAreaWritable);
    }
    bt_readCtrl.setCaption("读取");
    bt_writeCtrl.setCaption("写入");

    onLoad = [this] { Form_Load(); };
    bt_readCtrl.onClick = [this] { bt_readCtrl_Click(); };
    bt_writeCtrl.onClick = [this] { bt_writeCtrl_Click(); };
    endDesign();
}

void Form_Ctrl::Form_Load() {
    fill(cb_Run, {"停止", "运行"}, 0);
    fill(cb_sm, {"无数据保存", "有数据保存"}, 0);
    fill(cb_runType, {"正常运行", "强制运行"}, 0);
    fill(cb_DQAQ, {"不使能", "使能"}, 1);
    fill(cb_resendEnabled, {"不使能", "使能"}, 1);
    fill(cb_AQOut, {"1:1000", "1:800"}, 1);
    fill(cb_bandWidth, {"10M", "100M", "自适应"}, 0);
    fill(cb_workType, {"半双工", "全双工"}, 0);
    fill(cb_writeFBD, {"直接写入", "写入前读取", "写入前判断相同"}, 0);
    // A write before any read therefore sends 0 in byte 2.
    held_ = 0;
}

void Form_Ctrl::bt_readCtrl_Click() {
    pageStep(e_, *this, "bt_readCtrl_Click", [&] { e_.push(link::JobPair{JOB_READ_CTRL, NET_JOB_READ_CTRL}); });
}

void Form_Ctrl::bt_writeCtrl_Click() {
    // encode is passed as the conversion step under the name WriteCtrl. The block that goes out is
    // built again in WriteCtrl from the controls as they are then.
    pushWriteJob(e_, *this, "bt_writeCtrl_Click", "WriteCtrl", {JOB_WRITE_CTRL, NET_JOB_WRITE_CTRL}, [&] { encode(); });
}

void Form_Ctrl::OnReadCtrl(common::ByteView block) {
    pageStep(e_, *this, "OnReadCtrl", [&] {
        load();
        decode(block);
    });
}

bool Form_Ctrl::WriteCtrl(link::Request& out) {
    return pageStep(e_, *this, "WriteCtrl", [&] {
        load();
        const common::Bytes block = encode();
        putBlock(out, block);
    });
}

// Field by field in the order of the block; the first field the reply does
// not hold, or a code no list has, ends the decoding there.
void Form_Ctrl::decode(common::ByteView b) {
    choice(cb_Run, b, 0, 2);
    choice(cb_sm, b, 1, 2);
    // Byte 2 is kept only when it is 0 or 1. Any other value leaves held_ as the last read or
    // Form_Load set it.
    if (const std::uint8_t v = common::u8(b, 2); v < 2) held_ = v;

    const common::ByteView code = common::slice(b, kCheckCodeAt, st_.CtrlCheckCode.size());
    // The code is stored in the shared state so that encode can send it back unchanged.
    std::copy(code.begin(), code.end(), st_.CtrlCheckCode.begin());
    txt_fbdCheck.setText(upperHex(code));
    const common::ByteView mask = common::slice(b, kQMaskAt, st_.CtrlQMask.size());
    std::copy(mask.begin(), mask.end(), st_.CtrlQMask.begin());
    txt_QAQ.setText(upperHex(mask));

    showI32(txt_fbdCount, b, kCountAt);
    choice(cb_runType, b, 28, 2);
    choice(cb_DQAQ, b, 29, 2);
    showI16(txt_delayTime, b, 30);
    showI16(txt_WPC, b, 32);
    showI16(txt_PS, b, 34);
    for (int i = 0; i < 10; ++i) {
        // There are ten 4-byte segments: an address at 76 + 4i and a length at 78 + 4i. Segment 9
        // ends at byte 115, just before the scan times at 116.
        showI16(txt_VKeepAddr[i], b, kVAreaAt + 4 * i);
        showI16(txt_VKeepLen[i], b, kVAreaAt + 4 * i + 2);
    }
    // There are sixteen 4-byte times, covering bytes 116 to 179.
    for (int i = 0; i < 16; ++i) showI32(txt_SlaveADQ[i], b, kSlaveScanAt + 4 * i);
    showI16(txt_resendKeepTime, b, 180);
    // Byte 182 is a single unsigned byte, unlike the 16-bit fields around it.
    txt_resendFreshTime.setText(std::to_string(common::u8(b, 182)));
    choice(cb_resendEnabled, b, 183, 2);
    for (int i = 0; i < 10; ++i) showI16(txt_freeze[i], b, kFreezeAt + 2 * i);
    choice(cb_AQOut, b, 204, 2);
    choice(cb_writeFBD, b, 205, 3);

    // The duplex first: a bandwidth code without an entry stops after it.
    const std::uint16_t mode = common::u16le(b, kModeWordAt);
    cb_workType.setListIndex((mode & kDuplexBit) ? 1 : 0);
    // mode & 3 can be 3, and that value has no entry in the three-entry list.
    cb_bandWidth.setListIndex(mode & kBandwidthBits);

    showI16(txt_netWrongTime, b, 208);
    showI16(txt_netOverTime, b, 210);
    showI16(txt_netRMinTime, b, 212);
    showI16(txt_netWMinTime, b, 214);
    for (int k = 0; k < 8; ++k) {
        // Each byte at 216 + k holds two rows: the low nibble is row 2k and the high nibble is row
        // 2k + 1. Each nibble runs ai, aq, di, dq from its lowest bit. For example, 0x21 at k = 0
        // checks ai of row 0 and aq of row 1.
        const std::uint8_t bits = common::u8(b, kResourceAt + k);
        for (int half = 0; half < 2; ++half) {
            const int row = 2 * k + half;
            check(ck_ai[row], bits, 4 * half);
            check(ck_aq[row], bits, 4 * half + 1);
            check(ck_di[row], bits, 4 * half + 2);
            check(ck_dq[row], bits, 4 * half + 3);
        }
    }
    const std::uint8_t zig = common::u8(b, kZigbeeAt);
    // Bits 0 to 4 of byte 224 map to the five ZigBee check boxes in caption order.
    for (int j = 0; j < 5; ++j) check(ck_zigbee[j], zig, j);
    showI16(txt_outFre, b, 228);
    showI16(txt_ryMaxError, b, 230);
    showI16(txt_clockSync, b, 232);
    showI16(txt_ryDataSync, b, 234);
    showI16(txt_ryDataSend, b, 236);
    showI16(txt_errorCheck, b, 238);
    showI16(txt_rySlave, b, 240);
}

// Field by field in the order of the block; reserved bytes stay zero. The
// check code and the mask go back as read, whatever txt_QAQ shows.
common::Bytes Form_Ctrl::encode() {
    common::Bytes b(kCtrlBlockLen, 0);
    b[0] = listByte(cb_Run);
    b[1] = listByte(cb_sm);
    // This sends back the byte 2 that the last read stored, or 0 after Form_Load.
    b[2] = held_;
    std::copy(st_.CtrlCheckCode.begin(), st_.CtrlCheckCode.end(), b.begin() + kCheckCodeAt);
    std::copy(st_.CtrlQMask.begin(), st_.CtrlQMask.end(), b.begin() + kQMaskAt);
    putI32(b, kCountAt, txt_fbdCount, "指令个数");
    b[28] = listByte(cb_runType);
    b[29] = listByte(cb_DQAQ);
    putI16(b, 30, txt_delayTime, "运行延迟时间 s");
    putI16(b, 32, txt_WPC, "WPC第二个指令头顶参数使用偏移");
    putI16(b, 34, txt_PS, "PS第二个指令头顶参数使用偏移");
    if (kVAreaWritable)
        for (int i = 0; i < 10; ++i) {
            putI16(b, kVAreaAt + 4 * i, txt_VKeepAddr[i], std::to_string(i) + "段 偏移地址");
            putI16(b, kVAreaAt + 4 * i + 2, txt_VKeepLen[i], std::to_string(i) + "段 保持长度");
        }
    for (int i = 0; i < 16; ++i)
        putI32(b, kSlaveScanAt + 4 * i, txt_SlaveADQ[i], std::to_string(i) + "从设备 AQDQ扫描时间");
    putI16(b, 180, txt_resendKeepTime, "转发命令缓冲区保留时间 s");
    b[182] = common::fieldInteger<std::uint8_t>(txt_resendFreshTime, "转发命令刷新时间 s");
    b[183] = listByte(cb_resendEnabled);
    for (int i = 0; i < 10; ++i) putI16(b, kFreezeAt + 2 * i, txt_freeze[i], "冻结值 " + freezeColumn(i));
    b[204] = listByte(cb_AQOut);
    b[205] = listByte(cb_writeFBD);
    // The bandwidth byte plus 4 for the second duplex entry. For example, a bandwidth byte of 1
    // with full duplex gives 5. This is the inverse of the split in decode.
    common::put16le(b, kModeWordAt,
                    static_cast<std::uint16_t>(listByte(cb_bandWidth) + (cb_workType.listIndex() == 1 ? kDuplexBit : 0)));
    putI16(b, 208, txt_netWrongTime, "以太网错误时间");
    putI16(b, 210, txt_netOverTime, "网络通讯读指令超时时间");
    putI16(b, 212, txt_netRMinTime, "网络通讯读指令最小时间间隔");
    putI16(b, 214, txt_netWMinTime, "网络写指令最小通讯间隔时间");
    for (int k = 0; k < 8; ++k) {
        std::uint8_t bits = 0;
        for (int half = 0; half < 2; ++half) {
            const int row = 2 * k + half;
            // The bit positions match those in decode, so a read followed by a write returns the
            // same resource bytes.
            bits |= bitIf(ck_ai[row], 4 * half) | bitIf(ck_aq[row], 4 * half + 1) | bitIf(ck_di[row], 4 * half + 2) |
                    bitIf(ck_dq[row], 4 * half + 3);
        }
        b[kResourceAt + k] = bits;
    }
    std::uint8_t zig = 0;
    for (int j = 0; j < 5; ++j) zig |= bitIf(ck_zigbee[j], j);
    b[kZigbeeAt] = zig;
    putI16(b, 228, txt_outFre, "高速输出计频方式分隔频率值");
    putI16(b, 230, txt_ryMaxError, "冗余系统最大允许出错次数");
    putI16(b, 232, txt_clockSync, "时钟同步报文发送间隔");
    putI16(b, 234, txt_ryDataSync, "冗余系统启动过程数据同步间隔");
    putI16(b, 236, txt_ryDataSend, "冗余通讯数据发送间隔");
    putI16(b, 238, txt_errorCheck, "故障检测报文发送间隔");
    // The field at 240 to 241 is the last one and fills the block to its 242 bytes.
    putI16(b, 240, txt_rySlave, "指令通信间隔");
    return b;
}

}  // namespace qmx::pages
