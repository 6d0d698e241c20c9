/*
 * Tests the platform text layer against its fixed expectations. It covers conversion between UTF-8
 * and CP936 in both directions, including the lone 0x80 byte and what happens to undecodable or
 * unrepresentable input. It also covers whole-file and appending file helpers, each run in a fresh
 * temporary directory, and the message texts that control and socket error numbers map to. File
 * errors are checked by catching Failure and comparing its text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "platform/control_errors.h"
#include "platform/cp936.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace qmx::platform {
namespace {

TEST(Cp936, ChineseTextRoundTrips) {
    // "信息" in CP936.
    const std::string bytes = "\xD0\xC5\xCF\xA2";
    EXPECT_EQ(utf8ToCp936("信息"), bytes);
    EXPECT_EQ(cp936ToUtf8(bytes), "信息");
    // Chinese, spaces, Latin letters and digits mixed in one text must all come back unchanged
    // after a round trip.
    EXPECT_EQ(cp936ToUtf8(utf8ToCp936("通讯超时 OK 123")), "通讯超时 OK 123");
}

TEST(Cp936, ByteEightyIsTheEuroSign) {
    EXPECT_EQ(cp936ToUtf8("\x80"), "€");
    EXPECT_EQ(utf8ToCp936("€"), "\x80");
    // The separator byte of the key/value text, between ASCII neighbours.
    EXPECT_EQ(cp936ToUtf8("Key\x80Value|"), "Key€Value|");
}

TEST(Cp936, UndecodableBytesAreReplacedNotFatal) {
    EXPECT_EQ(cp936ToUtf8("A\xFF" "B"), "A\xEF\xBF\xBD" "B");
    // A lead byte at the very end, and one followed by a byte that cannot
    // trail: the rest of the text survives.
    EXPECT_EQ(cp936ToUtf8("AB\xD0"), "AB\xEF\xBF\xBD");
    EXPECT_EQ(cp936ToUtf8("\xD0 A"), "\xEF\xBF\xBD A");
    // Characters CP936 cannot hold become '?'.
    EXPECT_EQ(utf8ToCp936("a😀b"), "a?b");
}

struct TempDir : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/qmx-files-XXXXXX";
        // mkdtemp rewrites the X's of the template in place, so dir is taken from the modified
        // buffer afterwards.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        ::chmod(dir.c_str(), 0700);
        std::filesystem::remove_all(dir);
    }
    std::string bytesOf(const std::string& path) {
        auto v = readWholeFile(path);
        return std::string(v.begin(), v.end());
    }
};

TEST_F(TempDir, AppendWriteAndRead) {
    std::string f = (dir / "QMX7000ErrorLog.ini").string();
    EXPECT_FALSE(fileExists(f));
    appendBytes(f, "\"line 1\"\r\n");
    appendBytes(f, "\"line 2\"\r\n");
    EXPECT_TRUE(fileExists(f));
    EXPECT_EQ(bytesOf(f), "\"line 1\"\r\n\"line 2\"\r\n");

    const std::uint8_t bin[] = {0x00, 0xFF, 0x80, 0x0A};
    appendBinary(f, bin);
    // The explicit length is needed because the expected bytes contain a zero byte: 10 + 10 + 4 =
    // 24.
    EXPECT_EQ(bytesOf(f), std::string("\"line 1\"\r\n\"line 2\"\r\n\x00\xFF\x80\n", 24));

    writeWholeFile(f, "new");
    EXPECT_EQ(bytesOf(f), "new");
    EXPECT_FALSE(fileExists(dir.string()));  // a folder is not a file
}

TEST_F(TempDir, FileErrorsAreFailures) {
    auto textOf = [](const std::function<void()>& fn) -> std::string {
        try {
            fn();
        } catch (const Failure& f) {
            return f.what();
        }
        return "no failure";
    };
    EXPECT_EQ(textOf([&] { readWholeFile((dir / "missing.txt").string()); }), "文件未找到");
    // A missing parent directory gives the same text as a missing file.
    EXPECT_EQ(textOf([&] { appendBytes((dir / "no" / "such" / "dir.ini").string(), "x"); }), "文件未找到");
    // Naming a directory as the file gives the access-error text, not the not-found one.
    EXPECT_EQ(textOf([&] { writeWholeFile(dir.string(), "x"); }), "路径/文件访问错误");
    if (::geteuid() != 0) {
        // Root may write anywhere, so only an ordinary user sees this.
        ::chmod(dir.c_str(), 0500);
        EXPECT_EQ(textOf([&] { appendBytes((dir / "log.ini").string(), "x"); }), "路径/文件访问错误");
    }
}

TEST(ControlErrors, MessagesByNumberAndDescriptionOtherwise) {
    EXPECT_EQ(commErrText(8002, "x"), "无效的端口号,请选择存在的串口号");
    EXPECT_EQ(commErrText(8005, "x"), "该端口已经被其他程序打开,请关闭相应的程序或选择其他串口");
    EXPECT_EQ(commErrText(394, "x"), "属性为只读");
    EXPECT_EQ(commErrText(8017, "own text"), "own text");
    // Numbers are matched exactly, so 8002 plus 65536 has no entry and the caller's own
    // description is returned.
    EXPECT_EQ(commErrText(8002 + 65536, "own text"), "own text");
    EXPECT_EQ(winsockErrText(10048, "x"), "指定的端口被其他程序占用");
    EXPECT_EQ(winsockErrText(10060, "x"), "已关闭套接字");
    EXPECT_EQ(winsockErrText(40017, "x"), "成功");
    EXPECT_EQ(winsockErrText(10053, "own text"), "own text");
}

}  // namespace
}  // namespace qmx::platform
