// qmxsim as a program: it starts, prints its pseudo-terminal, answers a
// terminal program on it and stops cleanly on SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "sim_test_util.h"

namespace {

// Reads until `want` bytes came or the descriptor stays silent for `idleMs`
// (a guard against hanging, not a measurement).
std::string readSome(int fd, std::size_t want, int idleMs) {
    std::string out;
    char buf[512];
    while (out.size() < want) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, idleMs) <= 0) break;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::string readLine(int fd, std::string& pending, int idleMs) {
    for (;;) {
        const auto nl = pending.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            return line;
        }
        const std::string more = readSome(fd, 1, idleMs);
        if (more.empty()) return {};
        pending += more;
    }
}

TEST(QmxSimProgram, ServesATerminalProgramAndStopsOnSignal) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const std::string link = "/tmp/qmxsim-test-" + std::to_string(::getpid());
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(QMXSIM_PATH, QMXSIM_PATH, "--udp", "127.0.0.2:0", "--no-announce", "--quiet", "--link", link.c_str(),
                "--type", "29", "--version", "1000", "--fault", "serial:37:short:3", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);

    std::string pending, pty;
    for (int i = 0; i < 10 && pty.empty(); ++i) {
        const std::string line = readLine(out[0], pending, 10000);
        if (line.empty()) break;
        if (line.rfind("pty: ", 0) == 0) pty = line.substr(5);
    }
    ASSERT_FALSE(pty.empty()) << "qmxsim printed no pty line";
    char target[256] = {};
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(pty, target);

    const int fd = ::open(pty.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
    const unsigned char req[] = {0x55, 0x55, 0x01, 0x7E, 0x80, 0xAA, 0xAA};
    ASSERT_EQ(::write(fd, req, sizeof req), static_cast<ssize_t>(sizeof req));
    const std::string reply = readSome(fd, 111, 10000);
    ASSERT_EQ(reply.size(), 111u);
    const qmx::common::Bytes bytes(reply.begin(), reply.end());
    EXPECT_TRUE(qmx::sim::testing::validFrame(bytes, 1));
    // The options reached the device: type code at block byte 30, version
    // at 35..36 (low byte first).
    EXPECT_EQ(bytes[3 + 30], 29);
    EXPECT_EQ(bytes[3 + 35], 0x00);
    EXPECT_EQ(bytes[3 + 36], 0x10);
    // And so did the fault: the MAC reply loses its last three bytes.
    const qmx::common::Bytes macReq = qmx::sim::testing::frame(37);
    ASSERT_EQ(::write(fd, macReq.data(), macReq.size()), 7);
    // Ten bytes come, then the line stays silent.
    EXPECT_EQ(readSome(fd, 13, 500).size(), 10u);
    ::close(fd);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(::access(link.c_str(), F_OK), 0) << "the link outlived qmxsim";
    ::close(out[0]);
}

}  // namespace
