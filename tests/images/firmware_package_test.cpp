// The firmware package: cutting into padded 512-byte blocks, the refusals
// that leave the store as it was, reading a package file and choosing one.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "images/firmware_package.h"
#include "link_rig.h"

namespace qmx::images {
namespace {

using common::Bytes;
using link::testing::LinkRig;

// Byte i is (i * 7 + 3) mod 251, so the first bytes are 3, 10, 17. Because 251 is not a divisor of
// 512, the run does not repeat on block boundaries, and a shifted or duplicated block changes the
// joined store.
Bytes pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + 3) % 251);
    return b;
}

// Opened with the default truncating mode, so an empty buffer leaves an empty file even where one
// existed.
void writeFile(const std::string& name, const Bytes& b) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Counts the lines of the firmware log in the working directory. A log not yet written fails to
// open and counts as 0.
std::size_t firmwareLogLines() {
    std::ifstream in(common::kFirmwareLogName, std::ios::binary);
    std::size_t n = 0;
    std::string line;
    while (std::getline(in, line)) ++n;
    return n;
}

// The store as one byte string: every block after the other.
Bytes joined(const ImagesState& st) {
    Bytes all;
    for (const auto& b : st.UpgradeBlocks) all.insert(all.end(), b.begin(), b.end());
    return all;
}

TEST(SetBin, CutsIntoBlocksPaddedWithFF) {
    struct Case {
        std::size_t length;
        std::int16_t blocks;
    };
    // The cases bracket each boundary. 512 bytes is still one block and 513 needs two. 5118976 =
    // 9998 × 512 fills 9998 blocks exactly, and one byte more gives 9999, a count SetBin still
    // accepts.
    for (const Case c : {Case{1, 1}, Case{511, 1}, Case{512, 1}, Case{513, 2}, Case{1024, 2},
                         Case{5118976, 9998}, Case{5118977, 9999}}) {
        SCOPED_TRACE(c.length);
        // Each case works in a directory of its own, so the firmware log of one case does not
        // reach the next.
        link::testing::TempCwd cwd;
        common::ErrorLog log;
        ImagesState st;
        const Bytes pkg = pattern(c.length);
        ASSERT_TRUE(SetBin(st, log, pkg, static_cast<std::int32_t>(pkg.size())));
        EXPECT_EQ(st.UpgradeBlockCount, c.blocks);
        ASSERT_EQ(st.UpgradeBlocks.size(), static_cast<std::size_t>(c.blocks));
        for (const auto& b : st.UpgradeBlocks) ASSERT_EQ(b.size(), 512u);
        // The package, then 0xFF up to the block's end.
        Bytes want = pkg;
        // The expected store is the package grown to whole blocks with 0xFF. For example, 513
        // bytes become 1024, the last 511 of them 0xFF.
        want.resize(static_cast<std::size_t>(c.blocks) * 512, 0xFF);
        EXPECT_TRUE(joined(st) == want);
    }
}

TEST(SetBin, RefusalsLeaveTheStoreAsItWasAndLogOnce) {
    link::testing::TempCwd cwd;
    common::ErrorLog log;
    ImagesState st;
    const Bytes before = pattern(700);
    // 700 bytes give two blocks: 512 bytes, then 188 bytes of data and 324 of 0xFF. Each refusal
    // below must leave this store untouched.
    ASSERT_TRUE(SetBin(st, log, before, 700));
    const Bytes stored = joined(st);

    struct Case {
        const char* what;
        Bytes bytes;
        std::int32_t length;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"over 32,767 blocks", Bytes(32767u * 512 + 1, 0x11), 32767 * 512 + 1},
        {"fewer bytes than the length", Bytes(100, 0x22), 101},
        {"a negative length", Bytes(10, 0x33), -1},
    };
    // Counting starts from what the successful cut above left in the log, so each refusal must add
    // exactly one line.
    std::size_t lines = firmwareLogLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(SetBin(st, log, c.bytes, c.length));
        EXPECT_EQ(st.UpgradeBlockCount, 2);
        EXPECT_TRUE(joined(st) == stored);
        EXPECT_EQ(firmwareLogLines(), ++lines);
    }
    // 32,767 blocks still fit the count.
    EXPECT_TRUE(SetBin(st, log, Bytes(32767u * 512, 0x44), 32767 * 512));
    EXPECT_EQ(st.UpgradeBlockCount, 32767);
}

TEST(ReadUpdateFile, ReadsTheTrimmedPathAndCuts) {
    LinkRig r;
    writeFile("pkg.bin", pattern(513));
    // The leading and trailing spaces are trimmed before the file is opened. Success sets the
    // status text and shows no box.
    EXPECT_TRUE(ReadUpdateFile(r.images(), "  pkg.bin "));
    EXPECT_EQ(r.st.UpgradeBlockCount, 2);
    EXPECT_EQ(r.f.Text2.text(), "读取并解析升级文件成功");
    EXPECT_TRUE(r.dialogs.messages().empty());
}

TEST(ReadUpdateFile, UnreadableFilesShowTheUntrimmedPathAndKeepTheStore) {
    LinkRig r;
    writeFile("good.bin", pattern(600));
    ASSERT_TRUE(ReadUpdateFile(r.images(), "good.bin"));
    const Bytes stored = joined(r.st);
    writeFile("empty.bin", {});
    writeFile("huge.bin", Bytes(32767u * 512 + 1, 0x55));
    ::mkdir("folder.bin", 0700);
    // A missing file, an empty one, one over 32767 blocks and a directory all fail alike. The box
    // repeats the path as given, spaces included, the status line keeps the in-progress text and
    // the store keeps the 600-byte package.
    for (const std::string path : {" missing.bin ", "empty.bin", "huge.bin", "folder.bin"}) {
        SCOPED_TRACE(path);
        r.dialogs.clear();
        EXPECT_FALSE(ReadUpdateFile(r.images(), path));
        const auto boxes = r.dialogs.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "文件已损坏，读取失败: " + path);
        EXPECT_EQ(r.f.Text2.text(), "正在读取并解析升级文件");
        EXPECT_EQ(r.st.UpgradeBlockCount, 2);
        EXPECT_TRUE(joined(r.st) == stored);
    }
    // Failed reads add no line to the general log.
    EXPECT_TRUE(r.logLines().empty());
}

TEST(FindUpdateFile, ChosenPathGoesToTheBoxCancelKeepsItAndLogs) {
    LinkRig r;
    auto& p = r.images().panel();
    EXPECT_FALSE(p.Command1.visible());
    EXPECT_EQ(p.Command1.caption(), "测试(AQ输出)");
    EXPECT_FALSE(p.bt_FindUpdataFile.enabled());

    r.dialogs.pushPath("/data/fw/main.bin");
    // The hidden Command1 opens the same file dialog as the find button. The chosen path lands in
    // the address box.
    p.Command1.onClick();  // the hidden test button opens the same dialog
    ASSERT_EQ(r.dialogs.shown().size(), 1u);
    EXPECT_EQ(r.dialogs.shown()[0].file.filter, "升级文件 BIN|*.bin");
    EXPECT_EQ(p.txt_UpdataAddr.text(), "/data/fw/main.bin");

    // An empty path from the dialog counts as a cancel: the box keeps the earlier path. Only the
    // cancel through the button leaves a log tag, and the pick through Command1 leaves none.
    r.dialogs.pushPath("");
    bt_FindUpdataFile_Click(r.images());
    EXPECT_EQ(p.txt_UpdataAddr.text(), "/data/fw/main.bin");
    EXPECT_EQ(r.logTags(), std::vector<std::string>{"bt_FindUpdataFile_Click(Form1)"});
}

}  // namespace
}  // namespace qmx::images
