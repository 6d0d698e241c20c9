#pragma once
// The tool binds its read/write socket, on its own address, to the port
// number the device announces. A stand-in device that took any port the
// kernel offered on its address could be given one that another program
// (another test run in parallel) holds on the tool's address, and the tool
// could then not reach it. twinPort() picks a number free on both
// addresses, from below the range the kernel hands out for port 0, so no
// socket bound to port 0 can take it before the tool binds it.
#include <cstdint>
#include <string>

namespace qmx::sim {

// Throws std::runtime_error when no such port is found.
std::uint16_t twinPort(const std::string& deviceIp, const std::string& toolIp = "127.0.0.1");

}  // namespace qmx::sim
