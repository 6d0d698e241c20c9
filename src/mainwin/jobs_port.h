#pragma once
// Job numbers of the main window's rows: the system information, DeviceID
// and PD_Tag, MAC address and gateway. The serial and the network table
// number their jobs apart.
#include <cstdint>

namespace qmx::mainwin {

// Serial table.
inline constexpr std::int16_t JOB_READ_SYSINFO = 1;
inline constexpr std::int16_t JOB_WRITE_SYSINFO = 4;
inline constexpr std::int16_t JOB_READ_PDTAG = 15;
inline constexpr std::int16_t JOB_WRITE_PDTAG = 17;
inline constexpr std::int16_t JOB_WRITE_MAC = 36;
inline constexpr std::int16_t JOB_READ_MAC = 37;
inline constexpr std::int16_t JOB_READ_NETGATE = 75;
inline constexpr std::int16_t JOB_WRITE_NETGATE = 76;

// Network table.
inline constexpr std::int16_t NET_JOB_READ_SYSINFO = 1;
inline constexpr std::int16_t NET_JOB_WRITE_SYSINFO = 4;
inline constexpr std::int16_t NET_JOB_READ_MAC = 25;
inline constexpr std::int16_t NET_JOB_WRITE_MAC = 26;
inline constexpr std::int16_t NET_JOB_READ_NETGATE = 75;
inline constexpr std::int16_t NET_JOB_WRITE_NETGATE = 76;
inline constexpr std::int16_t NET_JOB_READ_PDTAG = 101;
inline constexpr std::int16_t NET_JOB_WRITE_PDTAG = 102;

}  // namespace qmx::mainwin
