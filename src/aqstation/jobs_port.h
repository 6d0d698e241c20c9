#pragma once
// The AQ station's job numbers, on its own stack and in its own two tables
// (serial and network). The zero/full block is job 34 in the serial table
// and 18 in the network table.
#include <cstdint>

namespace qmx::aqstation {

inline constexpr std::int16_t AQ_JOB_IDLE = 0;
inline constexpr std::int16_t AQ_JOB_WRITE_AO = 2;
inline constexpr std::int16_t AQ_JOB_READ_AQ_TYPE = 3;
inline constexpr std::int16_t AQ_JOB_WRITE_AQ_TYPE = 4;
inline constexpr std::int16_t AQ_JOB_READ_AQ_ZEROFULL = 5;
inline constexpr std::int16_t AQ_JOB_READ_AI = 10;
inline constexpr std::int16_t AQ_JOB_WRITE_DQ = 11;
inline constexpr std::int16_t AQ_JOB_WRITE_AQDQ = 12;
inline constexpr std::int16_t AQ_JOB_WRITE_OUT_AQ = 34;
inline constexpr std::int16_t AQ_NET_JOB_WRITE_OUT_AQ = 18;
// The fixture's switch byte to the voltage module, in both tables; the
// entry's argument is the byte.
inline constexpr std::int16_t AQ_JOB_FIXTURE = 100;

// The argument of a zero/full block job: where its mode comes from and
// which offset it sends. kOutFromState takes the mode from the running
// calibration or adjustment.
inline constexpr std::int32_t kOutFromState = 0;
inline constexpr std::int32_t kOutWriteZero = 2;
inline constexpr std::int32_t kOutWriteFull = 3;

// Objects, ports and wire values of the station's requests.
inline constexpr std::int32_t OBJ_USER_BLOCK = 10003;
inline constexpr std::int32_t OBJ_REF_AI = 110;
inline constexpr std::uint16_t kRefModulePort = 11000;

}  // namespace qmx::aqstation
