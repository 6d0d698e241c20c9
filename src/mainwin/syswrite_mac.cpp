// MAC address and gateway: the two buttons, the automatic MAC, the requests
// and the decoders of their replies on both links.
#include "common/device_constants.h"
#include "common/numconv.h"
#include "mainwin/jobs_port.h"
#include "mainwin/syswrite.h"
#include "mainwin/syswrite_text.h"

namespace qmx::mainwin {

std::optional<std::array<std::string, 6>> Form1SysWrite::automaticMacTexts(std::int32_t series) const {
    // The high byte of a serial number from 4096 on does not fit beside the
    // month: the boxes keep theirs.
    if (!f_.ophandornot[1].value() || series >= 4096) return std::nullopt;
    const Date d = productionDate();
    std::array<std::string, 6> mac{"00", "FC", HexText(d.year % 100), HexText(d.month), HexText(d.day), ""};
    if (series > 255) {
        mac[5] = HexText(series & 0xFF);
        mac[3] = HexText((series >> 8) & 0xFF) + mac[3];
    } else {
        mac[5] = HexText(series);
    }
    return mac;
}

std::array<std::string, 6> Form1SysWrite::macTexts(std::int32_t series) const {
    if (auto automatic = automaticMacTexts(series)) return *automatic;
    std::array<std::string, 6> mac;
    for (int i = 0; i < 6; ++i) mac[static_cast<std::size_t>(i)] = f_.txt_MAC[i].text();
    return mac;
}

bool Form1SysWrite::automaticMac() {
    if (!f_.ophandornot[1].value()) return true;
    const std::int32_t series = seriesValue();
    if (const auto mac = automaticMacTexts(series)) {
        for (int i = 0; i < 6; ++i) f_.txt_MAC[i].setText((*mac)[static_cast<std::size_t>(i)]);
        return true;
    }
    // The device keeps the MAC it reported, provided the boxes still show
    // it.
    bool kept = macRead_.has_value();
    for (int i = 0; kept && i < 6; ++i)
        kept = f_.txt_MAC[i].text() == HexText((*macRead_)[static_cast<std::size_t>(i)]);
    return kept;
}

void Form1SysWrite::bt_MAC_Click() {
    common::guarded(log_, "bt_MAC_Click(Form1)", [&] {
        bool filled = false;
        if (!converted("bt_MAC_Click(Form1)", [&] { filled = automaticMac(); })) return;
        if (!filled) {
            message(kNoMacToKeepText, common::kAppTitle);
            return;
        }
        for (int i = 0; i < 6; ++i)
            if (!macBoxValid(i)) return;

        constexpr link::JobPair kWriteMac{JOB_WRITE_MAC, NET_JOB_WRITE_MAC};
        if (link_.endpoint().jobOf(kWriteMac) == link::kNoJob) return;
        link_.push(kWriteMac);
        ls_.JobArg = 0;
    });
}

void Form1SysWrite::ophandornot_Click(int index) {
    if (index != 1) return;
    for (int i = 0; i < 6; ++i) f_.txt_MAC[i].setEnabled(false);
}

void Form1SysWrite::txt_MAC_GotFocus(int index) {
    auto& box = f_.txt_MAC[index];
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(charCount(box.text())));
}

// With a link chosen the boxes are converted first, as the write will
// convert them: a box that does not convert is refused and nothing is
// queued.
void Form1SysWrite::bt_NetGate_Click() {
    common::guarded(log_, "bt_NetGate_Click(Form1)", [&] {
        const bool linked = link_.serialChosen() || link_.networkChosen();
        if (linked && !common::boxesConvert(log_, "WriteNetGate(Form1)", dialogs_, [&] { netGateBlock(); },
                                            shell_.bringIntoView))
            return;
        ls_.MainChannel.push(JOB_WRITE_NETGATE);
    });
}

// Gateway and mask byte of each place in turn, as the builder has always
// converted them.
std::array<std::uint8_t, 8> Form1SysWrite::netGateBlock() {
    std::array<std::uint8_t, 8> block{};
    for (int i = 0; i < 4; ++i) {
        const std::string place = "(第" + std::to_string(i + 1) + "段)";
        for (const bool gate : {true, false}) {
            ui::TextBox& box = gate ? f_.txtGate[i] : f_.txtSubNet[i];
            block[static_cast<std::size_t>(gate ? i : 4 + i)] =
                common::fieldInteger<std::uint8_t>(box, (gate ? "网关" : "子网掩码") + place);
        }
    }
    return block;
}

bool Form1SysWrite::WriteMAC(link::Request& out) {
    return common::guarded(log_, "WriteMAC(Form1)", [&] {
        std::array<std::uint8_t, 6> mac{};
        for (int i = 0; i < 6; ++i) mac[static_cast<std::size_t>(i)] = hexByte(f_.txt_MAC[i].text(), true);
        out.assign(mac);
    });
}

bool Form1SysWrite::WriteNetGate(link::Request& out) {
    return common::guarded(log_, "WriteNetGate(Form1)", [&] { out.assign(netGateBlock()); });
}

void Form1SysWrite::DistributeMAC(common::ByteView payload) {
    common::guarded(log_, "DistributeMAC(Form1)", [&] {
        std::array<std::uint8_t, 6> mac{};
        for (std::size_t i = 0; i < 6; ++i) {
            mac[i] = common::u8(payload, i);
            f_.txt_MAC[static_cast<int>(i)].setText(HexText(mac[i]));
        }
        macRead_ = mac;
    });
}

void Form1SysWrite::DistributeNetGate(common::ByteView payload) {
    common::guarded(log_, "DistributeNetGate(Form1)", [&] {
        for (int i = 0; i < 4; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            f_.txtGate[i].setText(std::to_string(common::u8(payload, ui)));
            f_.txtSubNet[i].setText(std::to_string(common::u8(payload, 4 + ui)));
        }
    });
}

}  // namespace qmx::mainwin
