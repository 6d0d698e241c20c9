/*
 * Converts the redundancy page to and from its 208-byte block, and sets the area check boxes all
 * at once. The block starts with four bytes (run flag, kind, role, level), then the two area masks
 * as little-endian 32-bit words at 4 and 8, then one 12-byte record per slave from byte 16. A
 * slave record holds a flag byte and a port-choice byte, which together give its five start lists,
 * followed by three signed 16-bit values. OnReadRongyu fills the page from a read reply. encode
 * builds the block for WriteRongyu and for the write button.
 */
#include "pages/rongyu_page.h"

#include <string>

#include "common/numconv.h"
#include "common/refused_box.h"
#include "pages/page_cycle.h"
#include "pages/jobs_port.h"

namespace qmx::pages {

namespace {

// 16 header bytes plus 16 records of 12 bytes make 208. Bytes 12 to 15, and bytes 8 to 11 of each
// record, stay zero.
constexpr std::size_t kBlockLen = 208, kMask0At = 4, kMask1At = 8, kSlavesAt = 16, kSlaveLen = 12;
// Within a slave record.
constexpr std::size_t kPortChoiceAt = 1, kMaxErrorAt = 2, kSwitchTimeAt = 4, kAddressAt = 6;
// Flags and port-choice bits of a slave record.
constexpr std::uint8_t kStart = 0x01, kAliveSerial = 0x02, kAliveWireless = 0x04, kBackupSerial = 0x08,
                       kBackupWireless = 0x10;
// A serial start needs its flag in the flag byte. This bit of the port-choice byte then chooses
// the port: clear for COM0, set for COM1.
constexpr std::uint8_t kAliveCom1 = 0x01, kBackupCom1 = 0x10;
// List indexes of the serial start lists.
constexpr int kOff = 0, kCom0 = 1, kCom1 = 2;

// Box i of ch_keepArea0 stands for bit i of mask0. kAreas1 does the same for mask1.
const char* const kAreas0[kKeepAreas0] = {
    "SMW0~255",       "SMW256~511",    "VW0~511",       "VW512~1023",    "VW1024~1535",   "VW1536~2047",
    "VW2048~2559",    "VW2560~3071",   "VW3072~3583",   "VW3584~4095",   "VW4096~4607",   "VW4608~5119",
    "VW5120~5631",    "VW5632~6143",   "VW6144~6655",   "VW6656~7167",   "VW7168~7679",   "VW7680~8191",
    "VW8192~8703",    "VW8704~9215",   "VW9216~9727",   "VW9728~10239",  "VW10240~10751",
};
const char* const kAreas1[kKeepAreas1] = {"Q区 L区",     "M区前半段",   "M区后半段",   "S区",         "T区",
                                          "C区",         "AI AQ区",     "XI区",        "XQ区",        "XAI区前半段",
                                          "XAI区后半段", "XAQ区前半段", "XAQ区后半段", "PAI区",       "PAQ区"};

// Slave 0's record is at 16 and slave 15's at 196.
std::size_t slaveAt(int h) { return kSlavesAt + kSlaveLen * static_cast<std::size_t>(h); }

void fill(ui::ComboBox& list, std::initializer_list<const char*> items) {
    list.clear();
    for (const char* t : items) list.addItem(t);
    list.setListIndex(0);
}

// A serial start list from its flag and its port-choice bit.
int serialChoice(std::uint8_t flags, std::uint8_t flag, std::uint8_t ports, std::uint8_t com1) {
    // Flags 0x0A with ports 0x10 give COM0 for the live start (bit 0x01 clear) and COM1 for the
    // backup start (bit 0x10 set).
    if (!(flags & flag)) return kOff;
    return (ports & com1) ? kCom1 : kCom0;
}

void putI16(common::Bytes& b, std::size_t at, ui::TextBox& box, std::string field) {
    // Converts as a signed 16-bit number and stores its two's-complement bytes: -1 becomes FF FF,
    // and 300 becomes 2C 01.
    common::put16le(b, at, static_cast<std::uint16_t>(common::fieldInteger<std::int16_t>(box, std::move(field))));
}

}  // namespace

Form_Rongyu::Form_Rongyu(link::Engine& engine) : ui::Form("Form_Rongyu"), e_(engine) {
    setCaption("冗余信息");
    fraBasic.setCaption("基本信息");
    fraKeep.setCaption("冗余备份区配置");
    ck_rongyu.setCaption("冗余启动");
    for (int i = 0; i < kKeepAreas0; ++i) ch_keepArea0[i].setCaption(kAreas0[i]);
    for (int i = 0; i < kKeepAreas1; ++i) ch_keepArea1[i].setCaption(kAreas1[i]);
    by_selAll.setCaption("全选");
    bt_selNone.setCaption("全否");
    bt_readRongyu.setCaption("读取");
    bt_writeRongyu.setCaption("写入");

    onLoad = [this] { Form_Load(); };
    by_selAll.onClick = [this] { by_selAll_Click(); };
    bt_selNone.onClick = [this] { bt_selNone_Click(); };
    bt_readRongyu.onClick = [this] { bt_readRongyu_Click(); };
    bt_writeRongyu.onClick = [this] { bt_writeRongyu_Click(); };
    endDesign();
}

void Form_Rongyu::Form_Load() {
    // Each list starts at index 0, its first entry.
    fill(cb_rongyuType, {"未定义", "串口冗余系统", "以太网冗余系统"});
    fill(cb_rongyuRole, {"未定义", "活动设备", "备份设备"});
    fill(cb_rongyuLevel, {"0", "1", "2", "3"});
    for (int h = 0; h < kRongyuSlaves; ++h) {
        fill(cb_enabled[h], {"不使能", "使能"});
        fill(cb_aliveS[h], {"不使能", "COM0", "COM1"});
        fill(cb_aliveZ[h], {"不使能", "使能"});
        fill(cb_deadS[h], {"不使能", "COM0", "COM1"});
        fill(cb_deadZ[h], {"不使能", "使能"});
    }
    // Every area box starts unchecked, so a freshly loaded page writes mask0 as 0x7FFFFF and mask1
    // as 0x7FFF.
    setAreas(0);
}

void Form_Rongyu::setAreas(int value) {
    for (int i = 0; i < kKeepAreas0; ++i) ch_keepArea0[i].setValue(value);
    for (int i = 0; i < kKeepAreas1; ++i) ch_keepArea1[i].setValue(value);
}

void Form_Rongyu::by_selAll_Click() { setAreas(1); }
void Form_Rongyu::bt_selNone_Click() { setAreas(0); }

void Form_Rongyu::bt_readRongyu_Click() {
    pageStep(e_, *this, "bt_readRongyu_Click", [&] { e_.push(link::JobPair{JOB_READ_RONGYU, NET_JOB_READ_RONGYU}); });
}

void Form_Rongyu::bt_writeRongyu_Click() {
    pushWriteJob(e_, *this, "bt_writeRongyu_Click", "WriteRongyu", {JOB_WRITE_RONGYU, NET_JOB_WRITE_RONGYU}, [&] { encode(); });
}

// In the order of the block: a state or code without an entry stops the
// decoding there.
void Form_Rongyu::OnReadRongyu(common::ByteView b) {
    pageStep(e_, *this, "OnReadRongyu", [&] {
        load();
        // The run byte goes into the check box as it stands. encode writes the box's value back as
        // one byte.
        ck_rongyu.setValue(common::u8(b, 0));
        cb_rongyuType.setListIndex(common::u8(b, 1));
        cb_rongyuRole.setListIndex(common::u8(b, 2));
        cb_rongyuLevel.setListIndex(common::u8(b, 3));
        const std::uint32_t mask0 = common::u32le(b, kMask0At);
        // A set bit unchecks its box: mask0 = 0x5 unchecks areas 0 and 2 and checks the rest. Bits
        // above 22 in mask0, and above 14 in mask1, are ignored.
        for (int i = 0; i < kKeepAreas0; ++i) ch_keepArea0[i].setValue((mask0 >> i) & 1 ? 0 : 1);
        const std::uint32_t mask1 = common::u32le(b, kMask1At);
        for (int i = 0; i < kKeepAreas1; ++i) ch_keepArea1[i].setValue((mask1 >> i) & 1 ? 0 : 1);
        for (int h = 0; h < kRongyuSlaves; ++h) {
            const std::size_t r = slaveAt(h);
            const std::uint8_t flags = common::u8(b, r);
            const std::uint8_t ports = common::u8(b, r + kPortChoiceAt);
            cb_enabled[h].setListIndex((flags & kStart) ? 1 : 0);
            cb_aliveS[h].setListIndex(serialChoice(flags, kAliveSerial, ports, kAliveCom1));
            cb_aliveZ[h].setListIndex((flags & kAliveWireless) ? 1 : 0);
            cb_deadS[h].setListIndex(serialChoice(flags, kBackupSerial, ports, kBackupCom1));
            cb_deadZ[h].setListIndex((flags & kBackupWireless) ? 1 : 0);
            // Shown signed, so FF FF reads as -1, which putI16 writes back unchanged.
            txt_maxError[h].setText(std::to_string(common::i16le(b, r + kMaxErrorAt)));
            txt_switchTime[h].setText(std::to_string(common::i16le(b, r + kSwitchTimeAt)));
            txt_rongyuAddr[h].setText(std::to_string(common::i16le(b, r + kAddressAt)));
        }
    });
}

bool Form_Rongyu::WriteRongyu(link::Request& out) {
    return pageStep(e_, *this, "WriteRongyu", [&] {
        load();
        putBlock(out, encode());
    });
}

common::Bytes Form_Rongyu::encode() {
    common::Bytes b(kBlockLen, 0);
    b[0] = static_cast<std::uint8_t>(ck_rongyu.value());
    b[1] = listByte(cb_rongyuType);
    b[2] = listByte(cb_rongyuRole);
    b[3] = listByte(cb_rongyuLevel);
    std::uint32_t mask0 = 0, mask1 = 0;
    // Only unchecked boxes set bits, so with every box checked both masks are 0.
    for (int i = 0; i < kKeepAreas0; ++i)
        if (ch_keepArea0[i].value() == 0) mask0 |= 1u << i;
    for (int i = 0; i < kKeepAreas1; ++i)
        if (ch_keepArea1[i].value() == 0) mask1 |= 1u << i;
    common::put32le(b, kMask0At, mask0);
    common::put32le(b, kMask1At, mask1);
    for (int h = 0; h < kRongyuSlaves; ++h) {
        const std::size_t r = slaveAt(h);
        std::uint8_t flags = 0, ports = 0;
        if (cb_enabled[h].listIndex() == 1) flags |= kStart;
        // COM0 and COM1 both set the serial flag; only COM1 also sets the port bit. Start on, live
        // COM1, backup COM0 and no wireless gives flags 0x0B and ports 0x01.
        if (const int s = cb_aliveS[h].listIndex(); s == kCom0 || s == kCom1) {
            flags |= kAliveSerial;
            if (s == kCom1) ports |= kAliveCom1;
        }
        if (cb_aliveZ[h].listIndex() == 1) flags |= kAliveWireless;
        if (const int s = cb_deadS[h].listIndex(); s == kCom0 || s == kCom1) {
            flags |= kBackupSerial;
            if (s == kCom1) ports |= kBackupCom1;
        }
        if (cb_deadZ[h].listIndex() == 1) flags |= kBackupWireless;
        b[r] = flags;
        b[r + kPortChoiceAt] = ports;
        // Error labels count the slaves from 0.
        const std::string column = std::to_string(h) + "号从设备 ";
        putI16(b, r + kMaxErrorAt, txt_maxError[h], column + "最大容错次数");
        putI16(b, r + kSwitchTimeAt, txt_switchTime[h], column + "切换时间");
        putI16(b, r + kAddressAt, txt_rongyuAddr[h], column + "冗余系统通讯地址");
    }
    return b;
}

}  // namespace qmx::pages
