#include "link/comm_errors.h"

#include <string>

#include "platform/control_errors.h"

namespace qmx::link {

std::string CommErrText(long number, std::string_view description) {
    // The serial port's numbers are 16-bit; one that does not fit cannot be
    // in the table and shows its description like any number without a row.
    if (number < -32768 || number > 32767) return std::string(description);
    return platform::commErrText(number, std::string(description));
}

std::string WinsockErrText(long number, std::string_view description) {
    return platform::winsockErrText(number, std::string(description));
}

}  // namespace qmx::link
