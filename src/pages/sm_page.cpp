/*
 * Shows the device's SM area as 128 text boxes, read and written with queued job pairs. A read
 * reply reaches OnReadSM, which fills box i from the signed 32-bit little-endian value at byte 4i.
 * WriteSM fills the write request through encode, which packs the boxes into the same layout.
 */
#include "pages/sm_page.h"

#include <string>

#include "common/numconv.h"
#include "common/refused_box.h"
#include "pages/page_cycle.h"
#include "pages/jobs_port.h"

namespace qmx::pages {

Form_SM::Form_SM(link::Engine& engine) : ui::Form("Form_SM"), e_(engine) {
    setCaption("SM区信息");
    bt_readSM.setCaption("读取");
    bt_writeSM.setCaption("写入");
    bt_Clear.setCaption("清0");
    onLoad = [this] { Form_Load(); };
    bt_readSM.onClick = [this] { bt_readSM_Click(); };
    bt_writeSM.onClick = [this] { bt_writeSM_Click(); };
    bt_Clear.onClick = [this] { bt_Clear_Click(); };
    endDesign();
}

void Form_SM::Form_Load() {
    for (int i = 0; i < kSmValues; ++i) {
        // Box i is labelled with every second address from SMD256, so box 1 is SMD258 and box 127
        // is SMD510.
        lb_sm[i].setCaption("SMD" + std::to_string(256 + 2 * i));
        txt_sm[i].setText("");
    }
}

void Form_SM::bt_readSM_Click() {
    pageStep(e_, *this, "bt_readSM_Click", [&] { e_.push(link::JobPair{JOB_READ_SM, NET_JOB_READ_SM}); });
}

void Form_SM::bt_writeSM_Click() {
    pushWriteJob(e_, *this, "bt_writeSM_Click", "WriteSM", {JOB_WRITE_SM, NET_JOB_WRITE_SM}, [&] { encode(); });
}

void Form_SM::bt_Clear_Click() {
    for (int i = 0; i < kSmValues; ++i) txt_sm[i].setText("0");
}

void Form_SM::OnReadSM(common::ByteView b) {
    pageStep(e_, *this, "OnReadSM", [&] {
        load();
        for (int i = 0; i < kSmValues; ++i)
            txt_sm[i].setText(std::to_string(common::i32le(b, 4 * static_cast<std::size_t>(i))));
    });
}

bool Form_SM::WriteSM(link::Request& out) {
    return pageStep(e_, *this, "WriteSM", [&] {
        load();
        putBlock(out, encode());
    });
}

common::Bytes Form_SM::encode() {
    // Four bytes per box, 512 in all. A negative box is stored in two's complement, so "-1"
    // becomes FF FF FF FF. The first box that is not a 32-bit whole number fails the whole block
    // under its SMD name.
    common::Bytes block(4 * kSmValues, 0);
    for (int i = 0; i < kSmValues; ++i)
        common::put32le(block, 4 * static_cast<std::size_t>(i),
                        static_cast<std::uint32_t>(
                            common::fieldInteger<std::int32_t>(txt_sm[i], "SMD" + std::to_string(256 + 2 * i))));
    return block;
}

}  // namespace qmx::pages
