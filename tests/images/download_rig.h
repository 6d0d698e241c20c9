#pragma once
// The program's main window and the simulated device, with what the
// firmware tests read: the boxes shown, the firmware requests the device
// took and the line speeds it took them at.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "calibration_rig.h"
#include "images/firmware_download.h"

namespace qmx::images::testing {

using common::Bytes;

inline Bytes pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 13 + 5) % 253);
    return b;
}

inline Bytes padded(Bytes b) {
    b.resize((b.size() + 511) / 512 * 512, 0xFF);
    return b;
}

struct DownloadRig : channels::testing::CalibrationRig {
    // The line speeds at which the device took each serial request with
    // `command`, in order.
    std::vector<int> baudsOf(int command) const {
        std::vector<int> out;
        for (const auto& e : dev.log())
            if (e.link == sim::Link::Serial && e.command == command) out.push_back(e.baud);
        return out;
    }
    void package(const Bytes& b, const std::string& name = "fw.bin") {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        f.txt_UpdataAddr.setText(" " + name + " ");
    }
    // The user's download, answered Yes.
    void download() {
        dialogs.pushAnswer(platform::Answer::Yes);
        bt_Updata_Click(images());
    }
    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (const auto& m : dialogs.messages()) out.push_back(m.text);
        return out;
    }
    bool shown(const std::string& text) const {
        for (const auto& m : dialogs.messages())
            if (m.text == text) return true;
        return false;
    }
    // The firmware requests the device took, with the line speed for serial
    // frames: "45@9600", "W2".
    std::vector<std::string> firmwareRequests() const {
        std::vector<std::string> out;
        for (const auto& e : dev.log()) {
            if (e.link == sim::Link::Serial && e.command >= 45 && e.command <= 47)
                out.push_back(std::to_string(e.command) + "@" + std::to_string(e.baud));
            if (e.link == sim::Link::Udp && e.write && e.object == 10003 && e.subindex <= 2)
                out.push_back("W" + std::to_string(e.subindex));
        }
        return out;
    }
    // The requests of a download of n blocks, as firmwareRequests() gives them.
    static std::vector<std::string> expected(bool network, int n) {
        std::vector<std::string> want;
        if (network) {
            want = {"W0", "W1"};
            want.insert(want.end(), static_cast<std::size_t>(n), "W2");
        } else {
            want = {"45@9600", "46@9600"};
            want.insert(want.end(), static_cast<std::size_t>(n), "47@115200");
        }
        return want;
    }
    Bytes firstRequest(const std::function<bool(const sim::LogEntry&)>& match) const {
        for (const auto& e : dev.log())
            if (match(e)) return e.request;
        return {};
    }
};

}  // namespace qmx::images::testing
