#pragma once
// The main window's controls with its shell, its serial link and its
// system-information part, wired as the window wires them, and a simulated
// device on a real pseudo-terminal, all on the virtual clock. The error
// logs go to a fresh working directory per rig.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/crc.h"
#include "common/sysinfo.h"
#include "mainwin/sysinfo_view.h"
#include "ui/dump.h"
#include "window_rig.h"

namespace qmx::mainwin::testing {

// A SysInfoReadBlock laid out by hand, offsets as the device sends them.
struct Block {
    common::SysLink link;
    common::Bytes b = common::Bytes(104, 0);

    explicit Block(common::SysLink l) : link(l) {
        // A plain device: 9600 8N1 protocol 1 on both ports, no filter,
        // rate 4, version 2.604, made 9 May 2016 08:30:00.
        set(8, 1);
        for (std::size_t p : {16, 18}) set(p, 0x03), set(p + 1, 0x01);
        set(20, 0x04);
        set(21, 10);
        set(30, 7);
        set16(35, 0x2604);
        set(38, 0x12);
        set16(43, 2016);
        set(45, 5), set(46, 9), set(47, 8), set(48, 30);
        set16(53, 50000);
        set(65, 0x21);
    }
    Block& set(std::size_t k, std::uint8_t v) {
        b[k] = v;
        return *this;
    }
    Block& set16(std::size_t k, std::uint16_t v) {
        b[k] = static_cast<std::uint8_t>(v);
        b[k + 1] = static_cast<std::uint8_t>(v >> 8);
        return *this;
    }
    Block& series(std::int32_t s) {
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(s >> (8 * i));
        return *this;
    }
    Block& code(std::uint8_t c) { return set(30, c); }
    // Sensor code of channel c (0 to 6 at 9 + c, 7 at 37, 8 to 10 at 67 + c - 8).
    Block& sensor(int c, std::uint8_t v) {
        const std::size_t k = c < 7 ? 9 + c : c == 7 ? 37 : 67 + (c - 8);
        return set(k, v);
    }
    Block& date(std::uint16_t y, std::uint8_t m, std::uint8_t d) {
        set16(43, y);
        return set(45, m).set(46, d);
    }
    Block& comm2(std::uint8_t err, std::uint16_t intv, std::uint16_t wait) {
        const auto t = common::sysInfoTail(link);
        set(t.comm2Err, err);
        set16(t.comm2Intv, intv);
        return set16(t.comm2Wait, wait);
    }
    Block& flash(std::uint16_t f) { return set16(common::sysInfoTail(link).flashFlags, f); }
};

// The main window as the program composes it, opened (its start-up runs).
struct SysRig : PtyWindowRig {
    Form1SysInfo& sys = w.sysinfo;

    SysRig() { f.show(); }

    // The frame of serial reply 1 carrying `blk`, sealed as the device
    // sends it.
    static common::Bytes sysInfoFrame(const Block& blk) {
        common::Bytes fr{0x55, 0x55, 1};
        fr.insert(fr.end(), blk.b.begin(), blk.b.end());
        fr.insert(fr.end(), {0, 0, 0xAA, 0xAA});
        common::SealFrame(fr, fr.size());
        return fr;
    }
    // The reply being handled: the bytes the reply row reads, as the link
    // keeps them while the row runs.
    common::Bytes frame;
    // A serial reply 1 carrying `blk`, handed to the window's link as a
    // whole frame: its row decodes and shows it.
    void serialReply(const Block& blk) {
        frame = sysInfoFrame(blk);
        link.endpoint().serialReply(frame);
    }
    // The payload of a network reply to the read of 10003/1 carrying `blk`
    // (cut to `len` block bytes when given), decoded and shown.
    void netReply(const Block& blk, std::size_t len = 104) {
        sys.DistributeSysParam(common::ByteView(blk.b).first(len));
    }

    // Lines of an error log; empty when the file does not exist.
    static std::vector<std::string> lines(const char* file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) out.push_back(line);
        return out;
    }
    // The tag item of every line of an error log.
    static std::vector<std::string> tags(const char* file = common::kMainLogName) {
        return testsupport::logTags(file);
    }
    static int count(const std::vector<std::string>& v, const std::string& s) {
        int n = 0;
        for (const auto& x : v) n += x == s;
        return n;
    }

    // One property of one control as the window dump writes it, such as
    // prop("Combo6(1)", "ListIndex") -> "4" or prop("txtSeries", "Text") ->
    // "\"0012\"".
    std::string prop(const std::string& control, const std::string& property) const {
        std::istringstream in(ui::dumpForm(f));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind, name;
            words >> kind >> name;
            if (name != control) continue;
            const std::string key = " " + property + "=";
            auto at = line.find(key);
            if (at == std::string::npos) return "<no " + property + ">";
            at += key.size();
            std::size_t end = at;
            if (line[at] == '"') {
                end = at + 1;
                while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
                ++end;
            } else if (line[at] == '[') {
                end = line.find(']', at) + 1;
            } else if (line.size() > at + 4 && line[at + 4] == '-') {  // a date and time: two words
                end = line.find(' ', line.find(' ', at) + 1);
                if (end == std::string::npos) end = line.size();
            } else {
                end = line.find(' ', at);
                if (end == std::string::npos) end = line.size();
            }
            return line.substr(at, end - at);
        }
        return "<no " + control + ">";
    }
};

// Expected window contents: control, property, value as dumped.
struct Shown {
    const char* control;
    const char* property;
    std::string value;
};
inline std::string q(const std::string& s) { return "\"" + s + "\""; }

inline void expectShown(const SysRig& r, const std::vector<Shown>& table) {
    for (const auto& s : table)
        EXPECT_EQ(r.prop(s.control, s.property), s.value) << s.control << "." << s.property;
}

}  // namespace qmx::mainwin::testing
