/*
 * Converts the forwarding table page to and from its block, and keeps each entry's boxes in step
 * with its interface. The block is an 8-byte header whose first two bytes hold the entry count,
 * then 24 bytes per entry in use: a 12-byte source endpoint and a 12-byte destination endpoint.
 * Each endpoint holds the protocol at 0, the interface at 1, four address bytes at 4 and a
 * little-endian port at 8. OnReadResend fills the boxes from a read reply. encode builds the block
 * from the boxes, both for WriteResend and for the write button, which hands it to pushWriteJob.
 */
#include "pages/resend_page.h"

#include <string>

#include "common/numconv.h"
#include "common/refused_box.h"
#include "pages/page_cycle.h"
#include "pages/jobs_port.h"

namespace qmx::pages {

namespace {

// Entry i starts at 8 + 24·i and its destination 12 bytes further on, so entry 2 is at 56 and its
// destination at 68. Header bytes 2 to 7 and bytes 10 and 11 of each endpoint stay zero on write.
constexpr std::size_t kHeaderLen = 8, kEntryLen = 24, kDestinationAt = 12;
// Within an endpoint.
constexpr std::size_t kInterfaceAt = 1, kAddressAt = 4, kPortAt = 8;
// The list index of the first entry of kInterfaces. Both applyInterface and encode treat any other
// index as a serial endpoint.
constexpr int kEthernet = 0;

// OnReadResend sets a list's index straight from its byte, so byte k selects the k-th entry of
// these tables in this order.
const char* const kProtocols[] = {"串口透明协议", "UDP透明协议", "TCP透明协议", "Modbus TCP",
                                  "Modbus UDP",  "Modbus RTU",  "Modbus ASCII"};
const char* const kInterfaces[] = {"以太网", "串口0", "串口1", "循环接口"};

// Also the length of a block that holds n entries: entryAt(0) is 8 and entryAt(20) is 488.
std::size_t entryAt(int i) { return kHeaderLen + kEntryLen * static_cast<std::size_t>(i); }

}  // namespace

Form_Resend::Form_Resend(link::Engine& engine, Form_Resend_Slave& slaveMap)
    : ui::Form("Form_Resend"), e_(engine), slaveMap_(slaveMap) {
    setCaption("转发配置");
    // Each frame receives index i of every column array, so row i of each array belongs to the
    // frame captioned i + 1.
    for (int i = 0; i < kResendEntries; ++i) {
        ui::Frame& fr = Frame[i];
        fr.setCaption("转发配置" + std::to_string(i + 1));
        cb_protocolS.add(fr, i);
        cb_infS.add(fr, i);
        for (auto* a : {&txt_ipS0, &txt_ipS1, &txt_ipS2, &txt_ipS3, &txt_serialS, &txt_portS}) a->add(fr, i);
        cb_protocolD.add(fr, i);
        cb_infD.add(fr, i);
        for (auto* a : {&txt_ipD0, &txt_ipD1, &txt_ipD2, &txt_ipD3, &txt_serialD, &txt_portD}) a->add(fr, i);
    }
    bt_readResend.setCaption("读取");
    bt_writeResend.setCaption("写入");
    bt_resendSlave.setCaption("从设备转发映射表");

    onLoad = [this] { Form_Load(); };
    cb_infS.wire(&ui::ComboBox::onClick, [this](int i) { cb_infS_Click(i); });
    cb_infD.wire(&ui::ComboBox::onClick, [this](int i) { cb_infD_Click(i); });
    bt_readResend.onClick = [this] { bt_readResend_Click(); };
    bt_writeResend.onClick = [this] { bt_writeResend_Click(); };
    bt_resendSlave.onClick = [this] { bt_resendSlave_Click(); };
    endDesign();
}

// k picks the column array of octet k and must lie in 0..3. i is the entry's row.
ui::TextBox& Form_Resend::ipS(int k, int i) {
    ui::ControlArray<ui::TextBox>* const a[4] = {&txt_ipS0, &txt_ipS1, &txt_ipS2, &txt_ipS3};
    return (*a[k])[i];
}

ui::TextBox& Form_Resend::ipD(int k, int i) {
    ui::ControlArray<ui::TextBox>* const a[4] = {&txt_ipD0, &txt_ipD1, &txt_ipD2, &txt_ipD3};
    return (*a[k])[i];
}

void Form_Resend::Form_Load() {
    cb_resendCount.clear();
    // Holds 0 to 20 in order, so the count list's index equals the count.
    for (int n = 0; n <= kResendEntries; ++n) cb_resendCount.addItem(std::to_string(n));
    for (int i = 0; i < kResendEntries; ++i) {
        for (ui::ComboBox* list : {&cb_protocolS[i], &cb_protocolD[i]}) {
            list->clear();
            for (const char* t : kProtocols) list->addItem(t);
        }
        for (ui::ComboBox* list : {&cb_infS[i], &cb_infD[i]}) {
            list->clear();
            for (const char* t : kInterfaces) list->addItem(t);
        }
        // Every entry starts at its first protocol and at interface index 0 (Ethernet), with every
        // box at 0.
        for (ui::ComboBox* list : {&cb_protocolS[i], &cb_infS[i], &cb_protocolD[i], &cb_infD[i]})
            list->setListIndex(0);
        for (int k = 0; k < 4; ++k) {
            ipS(k, i).setText("0");
            ipD(k, i).setText("0");
        }
        for (ui::TextBox* box : {&txt_serialS[i], &txt_portS[i], &txt_serialD[i], &txt_portD[i]}) box->setText("0");
    }
}

void Form_Resend::applyInterface(ui::ComboBox& inf, std::array<ui::TextBox*, 4> octets, ui::TextBox& station,
                                 ui::TextBox& port) {
    // Ethernet shows the octet boxes and enables the port. Any other interface hides the octets,
    // disables the port and shows the station box. No box loses its text either way.
    const bool ethernet = inf.listIndex() == kEthernet;
    for (ui::TextBox* box : octets) box->setVisible(ethernet);
    port.setEnabled(ethernet);
    station.setVisible(!ethernet);
}

void Form_Resend::cb_infS_Click(int i) {
    applyInterface(cb_infS[i], {&ipS(0, i), &ipS(1, i), &ipS(2, i), &ipS(3, i)}, txt_serialS[i], txt_portS[i]);
}

void Form_Resend::cb_infD_Click(int i) {
    applyInterface(cb_infD[i], {&ipD(0, i), &ipD(1, i), &ipD(2, i), &ipD(3, i)}, txt_serialD[i], txt_portD[i]);
}

void Form_Resend::bt_readResend_Click() {
    pageStep(e_, *this, "bt_readResend_Click", [&] { e_.push(link::JobPair{JOB_READ_RESEND, NET_JOB_READ_RESEND}); });
}

void Form_Resend::bt_writeResend_Click() {
    // The lambda builds the whole block from the boxes and drops the result. bringIntoView is
    // handed on with it.
    pushWriteJob(e_, *this, "bt_writeResend_Click", "WriteResend", {JOB_WRITE_RESEND, NET_JOB_WRITE_RESEND}, [&] { encode(); },
                 bringIntoView);
}

// The slave forwarding map opens even when no link is chosen and nothing
// is queued.
void Form_Resend::bt_resendSlave_Click() {
    // The map's read is queued before its window shows, so the window shows its current boxes
    // until a reply fills them.
    slaveMap_.bt_readSlave_Click();
    slaveMap_.show();
}

// The count first, then the entries in use, field by field; an entry from
// the count on keeps what it showed.
void Form_Resend::OnReadResend(common::ByteView b) {
    pageStep(e_, *this, "OnReadResend", [&] {
        load();
        const std::uint16_t count = common::u16le(b, 0);
        // A reply count of 3 selects index 3 and fills entries 0 to 2, from bytes 8, 32 and 56.
        cb_resendCount.setListIndex(count);
        for (int i = 0; i < count; ++i) {
            const std::size_t s = entryAt(i), d = s + kDestinationAt;
            cb_protocolS[i].setListIndex(common::u8(b, s));
            cb_infS[i].setListIndex(common::u8(b, s + kInterfaceAt));
            cb_protocolD[i].setListIndex(common::u8(b, d));
            cb_infD[i].setListIndex(common::u8(b, d + kInterfaceAt));
            const common::ByteView addrS = common::slice(b, s + kAddressAt, 4);
            for (int k = 0; k < 4; ++k) ipS(k, i).setText(std::to_string(addrS[k]));
            // The station box always takes the first address byte, whatever the interface. The
            // octet boxes are filled from the same bytes, so switching the interface later still
            // shows matching values.
            txt_serialS[i].setText(std::to_string(addrS[0]));
            txt_portS[i].setText(std::to_string(common::u16le(b, s + kPortAt)));
            const common::ByteView addrD = common::slice(b, d + kAddressAt, 4);
            for (int k = 0; k < 4; ++k) ipD(k, i).setText(std::to_string(addrD[k]));
            txt_serialD[i].setText(std::to_string(addrD[0]));
            txt_portD[i].setText(std::to_string(common::u16le(b, d + kPortAt)));
        }
    });
}

// The entries in use, box by box; for a serial interface the station box
// goes over the first octet and the hidden octets fill the rest.
bool Form_Resend::WriteResend(link::Request& out) {
    return pageStep(e_, *this, "WriteResend", [&] {
        load();
        // encode finishes the whole block before putBlock is called, so a box that fails to
        // convert leaves nothing half-built in the request.
        putBlock(out, encode());
    });
}

common::Bytes Form_Resend::encode() {
    // The count is checked against 0 to 20 under the label 转发配置数. For n = 2 the block is 56 bytes.
    const int n = common::fromField(cb_resendCount, "转发配置数", "0", std::to_string(kResendEntries),
                                    [&] { return listByte(cb_resendCount); });
    common::Bytes block(entryAt(n), 0);
    common::put16le(block, 0, static_cast<std::uint16_t>(n));
    // Each box named by its entry's frame, its column and its row.
    auto endpoint = [&](std::size_t at, ui::ComboBox& inf, ui::TextBox& (Form_Resend::*ip)(int, int), int i,
                        ui::TextBox& station, ui::TextBox& port, const std::string& side) {
        // Error labels number the entries from 1, as the frame captions do.
        const std::string address = "转发配置" + std::to_string(i + 1) + " " + side + "地址";
        // All four octet boxes convert even for a serial endpoint, so a hidden octet box with bad
        // text still stops the write.
        for (int k = 0; k < 4; ++k)
            block[at + kAddressAt + k] = common::fieldInteger<std::uint8_t>(
                (this->*ip)(k, i), address + "(第" + std::to_string(k + 1) + "段)");
        // For a serial endpoint, the station value then replaces the first octet. Station 5 with
        // hidden octets 0, 0, 0, 0 sends 5, 0, 0, 0.
        if (inf.listIndex() != kEthernet) block[at + kAddressAt] = common::fieldInteger<std::uint8_t>(station, address);
        common::put16le(block, at + kPortAt,
                        common::fieldInteger<std::uint16_t>(port, "转发配置" + std::to_string(i + 1) + " " + side + "端口"));
    };
    // Entries go in order, source fields before destination fields, so the box reported is the
    // first failing one in this order.
    for (int i = 0; i < n; ++i) {
        const std::size_t s = entryAt(i), d = s + kDestinationAt;
        block[s] = listByte(cb_protocolS[i]);
        block[s + kInterfaceAt] = listByte(cb_infS[i]);
        block[d] = listByte(cb_protocolD[i]);
        block[d + kInterfaceAt] = listByte(cb_infD[i]);
        endpoint(s, cb_infS[i], &Form_Resend::ipS, i, txt_serialS[i], txt_portS[i], "源");
        endpoint(d, cb_infD[i], &Form_Resend::ipD, i, txt_serialD[i], txt_portD[i], "目的");
    }
    return block;
}

}  // namespace qmx::pages
