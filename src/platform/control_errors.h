#pragma once
// Error numbers of the serial and socket controls and the messages the tool
// shows for them. Failures raised by SerialPort and UdpSocket carry one of
// these numbers (Failure::number()) and, as their text, the message below;
// a number without a message carries the system's own description.
#include <string>

namespace qmx::platform {

namespace commerr {
inline constexpr long kInvalidPropertyValue = 380;
inline constexpr long kPortInvalid = 8002;        // no such port
inline constexpr long kPortAlreadyOpen = 8005;    // in use by this or another program
inline constexpr long kBadDeviceId = 8006;        // not a serial device
inline constexpr long kBaudNotSupported = 8007;
inline constexpr long kBadByteSize = 8008;
inline constexpr long kHardwareUnavailable = 8010;
inline constexpr long kDeviceNotOpen = 8012;
inline constexpr long kSetStateFailed = 8015;
inline constexpr long kPortNotOpen = 8018;
inline constexpr long kDeviceBusy = 8019;
inline constexpr long kReadError = 8020;
}  // namespace commerr

namespace sockerr {
inline constexpr long kOutOfMemory = 7;
inline constexpr long kInvalidPropertyValue = 380;
inline constexpr long kAccessDenied = 10013;  // no message of its own
inline constexpr long kInvalidArgument = 10022;  // no message of its own
inline constexpr long kMessageTooBig = 10040;
inline constexpr long kPortNotSupported = 10043;
inline constexpr long kAddressInUse = 10048;
inline constexpr long kAddressNotAvailable = 10049;
inline constexpr long kNetworkDown = 10050;
inline constexpr long kNetworkUnreachable = 10051;
inline constexpr long kConnectionReset = 10054;
inline constexpr long kNoBufferSpace = 10055;
inline constexpr long kNotConnected = 10057;
inline constexpr long kHostUnreachable = 10065;  // no message of its own
inline constexpr long kHostNotFound = 11001;
inline constexpr long kWrongState = 40006;
inline constexpr long kInvalidOperation = 40020;
}  // namespace sockerr

// The message for a serial-control error number; `description` when the
// number has none.
std::string commErrText(long number, const std::string& description);
// The message for a socket-control error number; `description` when the
// number has none.
std::string winsockErrText(long number, const std::string& description);

}  // namespace qmx::platform
