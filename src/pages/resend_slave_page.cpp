/*
 * Reads and writes the slave forwarding map as a 64-byte block, four bytes per slave row: the
 * start address as a little-endian 16-bit value, then the end address. OnReadSlave shows both
 * values unsigned. encode converts each box as a signed 32-bit number and keeps its low 16 bits,
 * so a row written as -1 reads back as 65535.
 */
#include "pages/resend_slave_page.h"

#include <string>

#include "common/numconv.h"
#include "common/refused_box.h"
#include "pages/page_cycle.h"
#include "pages/jobs_port.h"

namespace qmx::pages {

namespace {
// 16 rows of two 16-bit values. Every row is always part of the block.
constexpr std::size_t kMapBlockLen = 4 * kMapSlaves;

// The low 16 bits of a signed 32-bit box: 70000 is stored as 4464, -1 as
// 65535.
std::uint16_t low16(ui::TextBox& box, std::string field) {
    return static_cast<std::uint16_t>(
        static_cast<std::uint32_t>(common::fieldInteger<std::int32_t>(box, std::move(field))));
}
}  // namespace

Form_Resend_Slave::Form_Resend_Slave(link::Engine& engine) : ui::Form("Form_Resend_Slave"), e_(engine) {
    setCaption("从设备转发映射表");
    // Row labels count from 0, as the field names in encode's errors do.
    for (int i = 0; i < kMapSlaves; ++i) Label3[i].setCaption("从设备" + std::to_string(i));
    bt_readSlave.setCaption("读取");
    bt_writeSlave.setCaption("写入");
    bt_readSlave.onClick = [this] { bt_readSlave_Click(); };
    bt_writeSlave.onClick = [this] { bt_writeSlave_Click(); };
    endDesign();
}

void Form_Resend_Slave::bt_readSlave_Click() {
    pageStep(e_, *this, "bt_readSlave_Click",
             [&] { e_.push(link::JobPair{JOB_READ_RESEND_SLAVE, NET_JOB_READ_RESEND_SLAVE}); });
}

void Form_Resend_Slave::bt_writeSlave_Click() {
    // The lambda builds the block and drops it. Unlike the forwarding table's write, no
    // bringIntoView is passed.
    pushWriteJob(e_, *this, "bt_writeSlave_Click", "WriteSlave", {JOB_WRITE_RESEND_SLAVE, NET_JOB_WRITE_RESEND_SLAVE}, [&] { encode(); });
}

void Form_Resend_Slave::OnReadSlave(common::ByteView b) {
    pageStep(e_, *this, "OnReadSlave", [&] {
        load();
        for (int i = 0; i < kMapSlaves; ++i) {
            const auto at = 4 * static_cast<std::size_t>(i);
            // Row i sits at byte 4·i, so row 3's start is at 12 and its end at 14.
            txt_start[i].setText(std::to_string(common::u16le(b, at)));
            txt_end[i].setText(std::to_string(common::u16le(b, at + 2)));
        }
    });
}

bool Form_Resend_Slave::WriteSlave(link::Request& out) {
    return pageStep(e_, *this, "WriteSlave", [&] {
        load();
        putBlock(out, encode());
    });
}

common::Bytes Form_Resend_Slave::encode() {
    common::Bytes block(kMapBlockLen, 0);
    for (int i = 0; i < kMapSlaves; ++i) {
        const auto at = 4 * static_cast<std::size_t>(i);
        const std::string row = "从设备" + std::to_string(i);
        common::put16le(block, at, low16(txt_start[i], row + " 起始地址"));
        common::put16le(block, at + 2, low16(txt_end[i], row + " 结束地址"));
    }
    return block;
}

}  // namespace qmx::pages
