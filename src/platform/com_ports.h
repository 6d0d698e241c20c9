#pragma once
// The COM port catalogue: the tool names its ports "COM1", "COM2", ... and
// each COMn maps to a device path:
//   1. the environment variable QMXSETW_COMn, when set and not empty;
//   2. otherwise the n-th serial device present: /dev/ttyUSB*, then
//      /dev/ttyACM*, then /dev/ttyS*, each group in numeric order
//      (ttyUSB2 before ttyUSB10).
// The device folder and the environment are injectable for tests. The
// folder is read at every call, so adapters plugged in later are seen.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qmx::platform {

class ComPortCatalogue {
public:
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    // The process environment.
    static std::optional<std::string> systemEnvironment(const std::string& name);

    explicit ComPortCatalogue(std::string deviceDir = "/dev", Environment env = systemEnvironment);

    // Device path of COMn (n from 1), or an empty text when nothing maps to
    // it.
    std::string pathFor(int n) const;
    // Serial devices present, in COM order (full paths).
    std::vector<std::string> devices() const;

private:
    std::string dir_;
    Environment env_;
};

}  // namespace qmx::platform
