#pragma once
// The messages that the link start shows for a failure of the serial port
// or of a socket, looked up by the failure's number. A number without a row
// shows the failure's own description.
#include <cstdint>
#include <string>
#include <string_view>

namespace qmx::link {

// Serial-port failure numbers (the numbers the serial port reports).
inline constexpr long kCommErrInvalidPort = 8002;
inline constexpr long kCommErrPortInUse = 8005;
inline constexpr long kCommErrPortNotOpen = 8018;

std::string CommErrText(long number, std::string_view description);
std::string WinsockErrText(long number, std::string_view description);

}  // namespace qmx::link
