/*
 * Gives each channel-service job the number its table knows it by: one set of constants for the
 * serial table and a prefixed set for the network table. Many jobs share a number in both tables
 * (the zero, full, sensor-type, DIDO, DO, AO, lamp, run/stop and AI-warning jobs), and the rest
 * differ, so a row must take its constant from its own table. The numbers also collide across the
 * tables: serial 8 is the idle poll, while network 8 is the engineering-value read.
 */
#pragma once
// Job numbers of the channel services' rows. The serial and the network
// table number their jobs apart.
#include <cstdint>

namespace qmx::channels {

// Serial table.
inline constexpr std::int16_t JOB_READ_ZERO = 2;
inline constexpr std::int16_t JOB_READ_FULL = 3;
inline constexpr std::int16_t JOB_WRITE_SENSOR_TYPE = 5;
inline constexpr std::int16_t JOB_WRITE_ZERO = 6;
inline constexpr std::int16_t JOB_WRITE_FULL = 7;
inline constexpr std::int16_t JOB_CIRCULAR_READ = 8;  // the serial idle poll
inline constexpr std::int16_t JOB_READ_PRJVAL = 9;
inline constexpr std::int16_t JOB_WRITE_AQ_PRJVAL = 10;
inline constexpr std::int16_t JOB_WRITE_SELF_GAIN = 11;
inline constexpr std::int16_t JOB_WRITE_PRJVAL = 12;
inline constexpr std::int16_t JOB_READ_DIDO = 13;
inline constexpr std::int16_t JOB_WRITE_DO = 14;
inline constexpr std::int16_t JOB_WRITE_AO = 16;
inline constexpr std::int16_t JOB_READ_CLOCK = 18;
inline constexpr std::int16_t JOB_WRITE_CLOCK = 19;
inline constexpr std::int16_t JOB_READ_LIGHT_STATE = 23;
inline constexpr std::int16_t JOB_WRITE_LIGHT_STATE = 24;
inline constexpr std::int16_t JOB_WRITE_OR_OUT_AQ_ZEROFULL = 34;  // argument: the mode 0 to 3
inline constexpr std::int16_t JOB_READ_AQ_ZEROFULL = 35;
inline constexpr std::int16_t JOB_WRITE_AQ_TYPE = 38;
inline constexpr std::int16_t JOB_READ_AQ_TYPE = 39;
// Job 40 on serial and 27 on network both run the long RAM test, whose watchdog the device tools
// stretch to 8000.
inline constexpr std::int16_t JOB_CHECK_RAM = 40;
inline constexpr std::int16_t JOB_WRITE_AQDQ = 41;
inline constexpr std::int16_t JOB_READ_AQDQ = 42;
inline constexpr std::int16_t JOB_CLEAR_CODE = 43;
inline constexpr std::int16_t JOB_CHECK_LIGHT = 44;  // argument: 1 on, 0 off
inline constexpr std::int16_t JOB_RUN_STOP = 49;
inline constexpr std::int16_t JOB_READ_AI_WARNING = 50;
inline constexpr std::int16_t JOB_WRITE_AI_WARNING = 51;
// Serial only: the cold calibration and the mixed AI zero/full pair (89, 90) have no network
// number.
inline constexpr std::int16_t JOB_WRITE_COLD_CAL = 60;
inline constexpr std::int16_t JOB_WRITE_LEI_CHECK = 61;
inline constexpr std::int16_t JOB_READ_LEI_CHECK = 62;
inline constexpr std::int16_t JOB_READ_AI_MIX_ZEROFULL = 89;
inline constexpr std::int16_t JOB_WRITE_AI_MIX_ZEROFULL = 90;

// Network table.
inline constexpr std::int16_t NET_JOB_READ_ZERO = 2;
inline constexpr std::int16_t NET_JOB_READ_FULL = 3;
inline constexpr std::int16_t NET_JOB_WRITE_SENSOR_TYPE = 5;
inline constexpr std::int16_t NET_JOB_WRITE_ZERO = 6;
inline constexpr std::int16_t NET_JOB_WRITE_FULL = 7;
inline constexpr std::int16_t NET_JOB_READ_PRJVAL = 8;
inline constexpr std::int16_t NET_JOB_WRITE_PRJVAL = 9;
inline constexpr std::int16_t NET_JOB_WRITE_AQ_PRJVAL = 10;
inline constexpr std::int16_t NET_JOB_WRITE_SELF_GAIN = 11;
inline constexpr std::int16_t NET_JOB_READ_CLOCK = 12;
inline constexpr std::int16_t NET_JOB_READ_DIDO = 13;
inline constexpr std::int16_t NET_JOB_WRITE_DO = 14;
inline constexpr std::int16_t NET_JOB_READ_AQ_ZEROFULL = 15;  // argument: the offset
inline constexpr std::int16_t NET_JOB_WRITE_AO = 16;
inline constexpr std::int16_t NET_JOB_WRITE_CLOCK = 17;
inline constexpr std::int16_t NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL = 18;  // argument: the mode
inline constexpr std::int16_t NET_JOB_READ_LIGHT_STATE = 23;
inline constexpr std::int16_t NET_JOB_WRITE_LIGHT_STATE = 24;
inline constexpr std::int16_t NET_JOB_CHECK_RAM = 27;
// The network table puts the AQ type read (28) below its write (29), the reverse of serial 39/38;
// the AQDQ pair (30 read, 31 write) is reversed the same way.
inline constexpr std::int16_t NET_JOB_READ_AQ_TYPE = 28;
inline constexpr std::int16_t NET_JOB_WRITE_AQ_TYPE = 29;
inline constexpr std::int16_t NET_JOB_READ_AQDQ = 30;
inline constexpr std::int16_t NET_JOB_WRITE_AQDQ = 31;
inline constexpr std::int16_t NET_JOB_CLEAR_CODE = 32;
inline constexpr std::int16_t NET_JOB_CHECK_LIGHT = 33;  // argument: 1 on, 0 off
inline constexpr std::int16_t NET_JOB_RUN_STOP = 49;
inline constexpr std::int16_t NET_JOB_READ_AI_WARNING = 50;
inline constexpr std::int16_t NET_JOB_WRITE_AI_WARNING = 51;
// Network only: the serial clock write carries the week day in its own block, so only this table
// has week-day jobs.
inline constexpr std::int16_t NET_JOB_READ_WEEKDAY = 63;
inline constexpr std::int16_t NET_JOB_WRITE_WEEKDAY = 64;
inline constexpr std::int16_t NET_JOB_CIRCULAR_READ = 100;  // the network idle poll
// The internal-calibration pair sits at 180/181 here, against 61/62 on the serial table.
inline constexpr std::int16_t NET_JOB_WRITE_LEI_CHECK = 180;
inline constexpr std::int16_t NET_JOB_READ_LEI_CHECK = 181;

}  // namespace qmx::channels
