/*
 * Job numbers for the parameter pages, kept in two separate tables because the serial link and the
 * network link number their jobs independently. A page pushes the number from the table of the
 * link in use. Some jobs appear in only one table, such as the Profibus, ZigBee test and
 * stored-parameter jobs in the serial table.
 */
#pragma once
// Job numbers of the parameter pages' rows. The serial and the network
// table number their jobs apart.
#include <cstdint>

namespace qmx::pages {

// Serial table.
inline constexpr std::int16_t JOB_READ_SLAVE_INFO = 32;  // argument: the slave row
inline constexpr std::int16_t JOB_WRITE_SLAVE_INFO = 33;
inline constexpr std::int16_t JOB_STORE_SYSPARAM = 55;
inline constexpr std::int16_t JOB_RESUME_SYSPARAM = 56;
// A job number need not match its network counterpart: the ZigBee read is 57 here and 176 in the
// network table.
inline constexpr std::int16_t JOB_READ_ZIGBEE = 57;
inline constexpr std::int16_t JOB_WRITE_ZIGBEE = 64;
inline constexpr std::int16_t JOB_TEST_ZIGBEE = 65;
// Job numbers are not frame command bytes. This read job is 66, but its serial row sends command
// 75.
inline constexpr std::int16_t JOB_READ_CTRL = 66;
inline constexpr std::int16_t JOB_WRITE_CTRL = 67;
inline constexpr std::int16_t JOB_READ_SM = 68;
inline constexpr std::int16_t JOB_WRITE_SM = 69;
inline constexpr std::int16_t JOB_READ_RESEND = 70;
inline constexpr std::int16_t JOB_WRITE_RESEND = 71;
inline constexpr std::int16_t JOB_READ_RONGYU = 73;
inline constexpr std::int16_t JOB_WRITE_RONGYU = 74;
inline constexpr std::int16_t JOB_READ_RESEND_SLAVE = 77;
inline constexpr std::int16_t JOB_WRITE_RESEND_SLAVE = 78;
inline constexpr std::int16_t JOB_SET_DEFAULT = 80;
inline constexpr std::int16_t JOB_RESUME_SELECTED = 81;
// Serial only: the Profibus read is pushed with no network job.
inline constexpr std::int16_t JOB_READ_PROFIBUS = 82;
inline constexpr std::int16_t JOB_WRITE_PROFIBUS = 83;

// Network table.
inline constexpr std::int16_t NET_JOB_READ_SLAVE_INFO = 19;  // argument: the offset, 256 + row
inline constexpr std::int16_t NET_JOB_WRITE_SLAVE_INFO = 20;
inline constexpr std::int16_t NET_JOB_RESUME_SELECTED = 65;
// 66 through 78 match the serial numbers, but they are separate constants, so a number alone does
// not tell which table it belongs to.
inline constexpr std::int16_t NET_JOB_READ_CTRL = 66;
inline constexpr std::int16_t NET_JOB_WRITE_CTRL = 67;
inline constexpr std::int16_t NET_JOB_READ_SM = 68;
inline constexpr std::int16_t NET_JOB_WRITE_SM = 69;
inline constexpr std::int16_t NET_JOB_READ_RESEND = 70;
inline constexpr std::int16_t NET_JOB_WRITE_RESEND = 71;
inline constexpr std::int16_t NET_JOB_READ_RONGYU = 73;
inline constexpr std::int16_t NET_JOB_WRITE_RONGYU = 74;
inline constexpr std::int16_t NET_JOB_READ_RESEND_SLAVE = 77;
inline constexpr std::int16_t NET_JOB_WRITE_RESEND_SLAVE = 78;
inline constexpr std::int16_t NET_JOB_READ_ZIGBEE = 176;
inline constexpr std::int16_t NET_JOB_WRITE_ZIGBEE = 177;

}  // namespace qmx::pages
