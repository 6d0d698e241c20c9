/*
 * Checks that ErrorLog writes one quoted line per append to the file chosen by LogFile, in
 * whatever directory is current at that moment. The line is laid out in 14-column zones counted in
 * CP936 bytes. A log built with a sink hands the line to the sink and writes no file. guarded runs
 * a body; when the body throws a Failure, it logs one line and returns false. When the body ends
 * normally, it logs nothing and returns true. Each test gets its own scratch directory from the
 * fixture and a fixed clock, so the stamp is known.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/error_log.h"

using namespace qmx::common;
namespace fs = std::filesystem;

namespace {

// Turns calendar numbers into a tm, where tm_year counts from 1900 and tm_mon from 0, so at(2027,
// 2, 1, ...) sets tm_year to 127 and tm_mon to 1.
std::tm at(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return t;
}

// Binary mode keeps each CRLF exactly as written.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Runs each test in a scratch directory, since the log lands in the
// current directory.
class InScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        // The process id and the test name keep separate runs and separate tests apart, and
        // remove_all clears anything an earlier run left.
        dir_ = fs::temp_directory_path() / ("qmx-log-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_);
        // Permissions are restored before removal because the unwritable-directory test takes away
        // write permission, and without it remove_all cannot delete what is inside.
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    fs::path old_, dir_;
};

}  // namespace

TEST_F(InScratchDir, LineIsLaidOutInPrintZonesCountedInCp936Bytes) {
    ErrorLog log([] { return at(2027, 2, 1, 9, 5, 3); });
    log.append(LogFile::Main, "ReadCmd(Form1)", "下标越界");
    // Written by hand: 21-byte stamp, zone to column 29; "信息" quoted is 6
    // bytes, zone to 43; the 8-byte description quoted is 10 bytes (to 52),
    // zone to 57; the tag quoted is 16 bytes (to 72), zone to 85.
    std::string expected = "\"2027-02-01 09:05:03\"" + std::string(7, ' ') + "\"\xD0\xC5\xCF\xA2\"" +
                           std::string(8, ' ') + "\"\xCF\xC2\xB1\xEA\xD4\xBD\xBD\xE7\"" + std::string(4, ' ') +
                           "\"ReadCmd(Form1)\"" + std::string(12, ' ') + "\"QmxSetW\"\r\n";
    EXPECT_EQ(slurp("QMX7000ErrorLog.ini"), expected);
    EXPECT_FALSE(fs::exists("RUZizodu.ini"));
}

TEST_F(InScratchDir, LinesAppendInOrderAndFollowTheCurrentDirectory) {
    ErrorLog log([] { return at(2026, 12, 14, 23, 59, 59); });
    log.append(LogFile::Firmware, "SetBin(Module1)", "a");
    log.append(LogFile::Firmware, "SetBin(Module1)", "b");
    std::string two = slurp("RUZizodu.ini");
    // Offset 42 counted from zero is column 43 counted from one.
    EXPECT_EQ(two.find("\"a\""), 42u) << "the description starts in column 43";
    // The search starts after the first CRLF, so finding b proves it is on the second line.
    EXPECT_NE(two.find("\"b\"", two.find("\r\n")), std::string::npos);
    fs::create_directory("sub");
    fs::current_path("sub");
    // The path is resolved from the current directory at each append, so this line goes into sub
    // while the first file stays unchanged.
    log.append(LogFile::Firmware, "SetBin(Module1)", "c");
    fs::current_path(dir_);
    EXPECT_EQ(slurp("RUZizodu.ini"), two);
    EXPECT_NE(slurp("sub/RUZizodu.ini").find("\"c\""), std::string::npos);
}

TEST_F(InScratchDir, GuardedLogsOnceAndTheCallerCarriesOn) {
    ErrorLog log([] { return at(2026, 1, 2, 3, 4, 5); });
    int stepsDone = 0;
    bool ok = guarded(log, "ShowSysInfo(Form1)", [&] {
        ++stepsDone;
        throw qmx::Failure("溢出");
        // This line is never reached, and stepsDone staying at 1 shows the body stops at the
        // throw.
        ++stepsDone;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(stepsDone, 1);
    std::string text = slurp("QMX7000ErrorLog.ini");
    EXPECT_NE(text.find("\"ShowSysInfo(Form1)\""), std::string::npos);
    EXPECT_EQ(text.find("\r\n"), text.size() - 2) << "exactly one line";

    EXPECT_TRUE(guarded(log, "X(Form1)", [] {}));
    EXPECT_EQ(slurp("QMX7000ErrorLog.ini"), text) << "a normal end writes nothing";
}

TEST_F(InScratchDir, ALogWithASinkHandsItTheLinesAndWritesNoFile) {
    const auto clock = [] { return at(2026, 1, 2, 3, 4, 5); };
    std::vector<std::pair<LogFile, std::string>> got;
    ErrorLog log(clock, [&](LogFile f, std::string_view line) { got.emplace_back(f, std::string(line)); });
    guarded(log, "ShowSysInfo(Form1)", [] { throw qmx::Failure("溢出"); });
    log.append(LogFile::Firmware, "SetBin(Module1)", "b");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, LogFile::Main);
    // The sink receives exactly what formatLine makes of the clock, with the Failure's message as
    // the description and the tag.
    EXPECT_EQ(got[0].second, ErrorLog::formatLine(clock(), "溢出", "ShowSysInfo(Form1)"));
    EXPECT_EQ(got[1].first, LogFile::Firmware);
    EXPECT_TRUE(fs::is_empty(dir_)) << "no file in the working directory";
}

TEST_F(InScratchDir, UnwritableDirectoryDoesNotThrow) {
    if (::geteuid() == 0) {
        // root ignores directory permissions; a directory in place of the file does the job
        fs::create_directory("QMX7000ErrorLog.ini");
    } else {
        // With read and execute but no write permission, no file can be created in the directory.
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    ErrorLog log([] { return at(2026, 1, 1, 0, 0, 0); });
    EXPECT_NO_THROW(log.append(LogFile::Main, "T(Form1)", "x"));
    bool ok = true;
    // Neither the failed write nor the Failure escapes, and guarded still reports the failure
    // through its return value.
    EXPECT_NO_THROW(ok = guarded(log, "T(Form1)", [] { throw qmx::Failure("x"); }));
    EXPECT_FALSE(ok);
}
