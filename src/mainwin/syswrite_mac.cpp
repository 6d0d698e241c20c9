// MAC address and gateway: the two buttons, the automatic MAC, the requests
// and the decoders of their replies on both links.
#include "common/device_constants.h"
#include "common/numconv.h"
#include "mainwin/jobs_port.h"
#include "mainwin/syswrite.h"
#include "mainwin/syswrite_text.h"

namespace qmx::mainwin {

bool Form1SysWrite::automaticMac() {
    if (!f_.ophandornot[1].value()) return true;
    const Date d = productionDate();
    const int yy = d.year % 100;
    const double s = common::leadingNumber(f_.txtSeries.text());
    if (s >= 4096) {
        // The high byte of such a serial number does not fit beside the
        // month: the device keeps the MAC it reported, provided the boxes
        // still show it.
        bool kept = macRead_.has_value();
        for (int i = 0; kept && i < 6; ++i)
            kept = f_.txt_MAC[i].text() == HexText((*macRead_)[static_cast<std::size_t>(i)]);
        return kept;
    }
    f_.txt_MAC[0].setText("00");
    f_.txt_MAC[1].setText("FC");
    f_.txt_MAC[2].setText(HexText(yy));
    f_.txt_MAC[3].setText(HexText(d.month));
    f_.txt_MAC[4].setText(HexText(d.day));
    if (s > 255) {
        const auto n = common::textToInteger<std::int32_t>(trimBlanks(f_.txtSeries.text()));
        const int lo = n & 0xFF;
        const int hi = (n >> 8) & 0xFF;
        f_.txt_MAC[5].setText(HexText(lo));
        f_.txt_MAC[3].setText(HexText(hi) + trimBlanks(f_.txt_MAC[3].text()));
    } else {
        f_.txt_MAC[5].setText(HexText(s));
    }
    return true;
}

void Form1SysWrite::bt_MAC_Click() {
    common::guarded(log_, "bt_MAC_Click(Form1)", [&] {
        if (!automaticMac()) {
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
                common::fromField(box, (gate ? "网关" : "子网掩码") + place, "0", "255",
                                  [&] { return common::textToInteger<std::uint8_t>(box.text()); });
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
