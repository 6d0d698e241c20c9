#pragma once
// A fresh working directory per test (the error logs and the user-block
// files land in the working directory) and the fixed clock of the logs.
#include <climits>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "fixed_time.h"

namespace qmx::testsupport {

// Changes into a new empty directory for the life of the object.
class TempCwd {
public:
    TempCwd() {
        char buf[PATH_MAX];
        if (!getcwd(buf, sizeof buf)) throw std::runtime_error("getcwd");
        old_ = buf;
        char tmpl[] = "/tmp/qmx_link_XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
        dir_ = tmpl;
        if (chdir(dir_.c_str()) != 0) throw std::runtime_error("chdir");
    }
    ~TempCwd() {
        if (chdir(old_.c_str()) != 0) {
        }
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
    const std::string& dir() const { return dir_; }

private:
    std::string old_, dir_;
};

}  // namespace qmx::testsupport

namespace qmx::link::testing {
using ::qmx::testsupport::fixedTime;
using ::qmx::testsupport::TempCwd;
}  // namespace qmx::link::testing
