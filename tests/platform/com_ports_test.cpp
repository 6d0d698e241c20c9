/*
 * Checks how the port catalogue turns a port number into a device path. The fixture makes a
 * temporary directory of plain files that the catalogue lists as devices, and it hands the
 * catalogue a lookup over its own map in place of the process environment. Devices are numbered
 * from 1: first by name group, then by natural number within a group. A non-empty `QMXSETW_COMn`
 * entry takes the place of port n. If no device or entry answers, the result is an empty path.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/com_ports.h"

namespace qmx::platform {
namespace {

namespace fs = std::filesystem;

// The `env` map is read only through the lookup that `catalogue()` passes, so each test sets its
// overrides without touching the real environment.
struct FakeDev : ::testing::Test {
    fs::path dir;
    std::map<std::string, std::string> env;

    void SetUp() override {
        char tmpl[] = "/tmp/qmx-dev-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    // One byte is written so that the file surely exists. The file's content plays no part.
    void touch(const std::string& name) { std::ofstream(dir / name).put('x'); }
    ComPortCatalogue catalogue() {
        return ComPortCatalogue(dir.string(), [this](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        });
    }
};

TEST_F(FakeDev, DevicesAreNumberedInGroupAndNaturalOrder) {
    // `tty1`, `ttySX`, `ttyUSB` and `console` have no group with a trailing number, so they are
    // left out of the listing.
    for (const char* n : {"ttyS1", "ttyS0", "ttyACM0", "ttyUSB10", "ttyUSB2", "tty1", "ttySX", "ttyUSB", "console"})
        touch(n);
    auto cat = catalogue();
    std::string d = dir.string() + "/";
    // `ttyUSB2` comes before `ttyUSB10`, which means the numbers are compared as numbers. A text
    // order would put "10" first.
    EXPECT_EQ(cat.devices(), (std::vector<std::string>{d + "ttyUSB2", d + "ttyUSB10", d + "ttyACM0",
                                                       d + "ttyS0", d + "ttyS1"}));
    EXPECT_EQ(cat.pathFor(1), d + "ttyUSB2");
    EXPECT_EQ(cat.pathFor(3), d + "ttyACM0");
    EXPECT_EQ(cat.pathFor(5), d + "ttyS1");
    // Five devices give ports 1 to 5. Port 6 is past the end and port 0 is below the first number,
    // so both give an empty path.
    EXPECT_EQ(cat.pathFor(6), "");
    EXPECT_EQ(cat.pathFor(0), "");

    // Plugged in later: seen at the next call.
    touch("ttyUSB0");
    // The new `ttyUSB0` sorts ahead of `ttyUSB2` and takes port 1. This means the directory is
    // listed again on each call.
    EXPECT_EQ(cat.pathFor(1), d + "ttyUSB0");
}

TEST_F(FakeDev, EnvironmentOverridesOnePort) {
    touch("ttyS0");
    // Port 2 is taken from the environment even though only one device exists.
    env["QMXSETW_COM2"] = "/dev/pts/7";
    // Because of the empty value, port 1 falls back to the directory.
    env["QMXSETW_COM1"] = "";  // empty counts as not set
    auto cat = catalogue();
    EXPECT_EQ(cat.pathFor(1), dir.string() + "/ttyS0");
    EXPECT_EQ(cat.pathFor(2), "/dev/pts/7");
    EXPECT_EQ(cat.pathFor(3), "");
}

// Without a lookup, the catalogue reads the real environment. The directory does not exist, so
// port 15 has nothing to fall back on.
TEST(ComPortCatalogue, ReadsTheProcessEnvironmentByDefault) {
    ::setenv("QMXSETW_COM16", "/tmp/qmx-com16", 1);
    ComPortCatalogue cat("/nonexistent-qmx-dir");
    EXPECT_EQ(cat.pathFor(16), "/tmp/qmx-com16");
    EXPECT_EQ(cat.pathFor(15), "");
    ::unsetenv("QMXSETW_COM16");
}

}  // namespace
}  // namespace qmx::platform
