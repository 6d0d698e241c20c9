#pragma once
// The job catalogue of the network link: one row per job number, saying
// what the status line shows, which service request goes out (object,
// subindex, offset, read or write), who builds it, how long the pump waits
// for the reply and what else the job changes. The network table numbers
// its jobs apart from the serial one.
#include <cstdint>
#include <functional>
#include <map>

namespace qmx::link {

class NetLink;

inline constexpr std::int16_t NET_JOB_READ_USERBLOCK = 0;
inline constexpr std::int16_t NET_JOB_READ_SYSINFO = 1;
inline constexpr std::int16_t NET_JOB_READ_ZERO = 2;
inline constexpr std::int16_t NET_JOB_READ_FULL = 3;
inline constexpr std::int16_t NET_JOB_WRITE_SYSINFO = 4;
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
inline constexpr std::int16_t NET_JOB_READ_AQ_ZEROFULL = 15;
inline constexpr std::int16_t NET_JOB_WRITE_AO = 16;
inline constexpr std::int16_t NET_JOB_WRITE_CLOCK = 17;
inline constexpr std::int16_t NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL = 18;
inline constexpr std::int16_t NET_JOB_READ_SLAVE_INFO = 19;
inline constexpr std::int16_t NET_JOB_WRITE_SLAVE_INFO = 20;
inline constexpr std::int16_t NET_JOB_READ_LIGHT_STATE = 23;
inline constexpr std::int16_t NET_JOB_WRITE_LIGHT_STATE = 24;
inline constexpr std::int16_t NET_JOB_READ_MAC = 25;
inline constexpr std::int16_t NET_JOB_WRITE_MAC = 26;
inline constexpr std::int16_t NET_JOB_CHECK_RAM = 27;
inline constexpr std::int16_t NET_JOB_READ_AQ_TYPE = 28;
inline constexpr std::int16_t NET_JOB_WRITE_AQ_TYPE = 29;
inline constexpr std::int16_t NET_JOB_READ_AQDQ = 30;
inline constexpr std::int16_t NET_JOB_WRITE_AQDQ = 31;
inline constexpr std::int16_t NET_JOB_CLEAR_CODE = 32;
inline constexpr std::int16_t NET_JOB_CHECK_LIGHT = 33;
inline constexpr std::int16_t NET_JOB_UPDATE_START = 34;
inline constexpr std::int16_t NET_JOB_UPDATE_BLOCK_COUNT = 35;
inline constexpr std::int16_t NET_JOB_UPDATE_BLOCK = 36;
inline constexpr std::int16_t NET_JOB_RUN_STOP = 49;
inline constexpr std::int16_t NET_JOB_READ_AI_WARNING = 50;
inline constexpr std::int16_t NET_JOB_WRITE_AI_WARNING = 51;
inline constexpr std::int16_t NET_JOB_READ_WEEKDAY = 63;
inline constexpr std::int16_t NET_JOB_WRITE_WEEKDAY = 64;
inline constexpr std::int16_t NET_JOB_RESUME_SELECTED = 65;
inline constexpr std::int16_t NET_JOB_READ_CTRL = 66;
inline constexpr std::int16_t NET_JOB_WRITE_CTRL = 67;
inline constexpr std::int16_t NET_JOB_READ_SM = 68;
inline constexpr std::int16_t NET_JOB_WRITE_SM = 69;
inline constexpr std::int16_t NET_JOB_READ_RESEND = 70;
inline constexpr std::int16_t NET_JOB_WRITE_RESEND = 71;
inline constexpr std::int16_t NET_JOB_READ_RONGYU = 73;
inline constexpr std::int16_t NET_JOB_WRITE_RONGYU = 74;
inline constexpr std::int16_t NET_JOB_READ_NETGATE = 75;
inline constexpr std::int16_t NET_JOB_WRITE_NETGATE = 76;
inline constexpr std::int16_t NET_JOB_READ_RESEND_SLAVE = 77;
inline constexpr std::int16_t NET_JOB_WRITE_RESEND_SLAVE = 78;
inline constexpr std::int16_t NET_JOB_CIRCULAR_READ = 100;
inline constexpr std::int16_t NET_JOB_READ_PDTAG = 101;
inline constexpr std::int16_t NET_JOB_WRITE_PDTAG = 102;
inline constexpr std::int16_t NET_JOB_READ_ZIGBEE = 176;
inline constexpr std::int16_t NET_JOB_WRITE_ZIGBEE = 177;
inline constexpr std::int16_t NET_JOB_WRITE_LEI_CHECK = 180;
inline constexpr std::int16_t NET_JOB_READ_LEI_CHECK = 181;

// How a row's request goes out.
enum class NetSend {
    // the dispatcher calls ReadCmd
    Read,
    // the builder fills NetSendBuf and says whether its block is complete;
    // the dispatcher calls WriteCmd only for a complete block
    StoreThenWrite,
    // the builder sends (or declines to send) by itself
    Builder,
};

struct NetJobEffects {
    // FlashPending := 1 before the builder, and one progress step after.
    bool firmware = false;
    // The firmware start: watchdog at 10000 ms around the request.
    bool firmwareStart = false;
    // Timer1's interval after the wait is armed; 0 leaves it.
    int pumpIntervalAfterWait = 0;
    // The RAM test: watchdog at 8000 ms and the progress bar with its timer.
    bool ramTest = false;
    // The slave-row write keeps itself on the stack while rows remain.
    bool slaveRows = false;
    // The idle poll: Timer1 back at PollInterval before the builder.
    bool pollInterval = false;
    // The builder sets object, subindex and offset itself.
    bool builderSetsRequest = false;
};

struct NetJobRow {
    std::int16_t job = 0;
    const char* name = "";
    // Text2 on dispatch; nullptr leaves the line empty.
    const char* status = nullptr;
    // When set, the status depends on JobArg: `status` for 1, this for 0,
    // nothing for any other value.
    bool statusByJobArg = false;
    const char* statusArg0 = nullptr;
    std::int32_t object = 0;
    std::int32_t subindex = 0;
    // The offset stays what the pusher (or the job before) left in JobArg;
    // otherwise JobArg := offset.
    bool keepJobArg = false;
    std::int32_t offset = 0;
    bool write = false;
    NetSend send = NetSend::Read;
    // StoreThenWrite: true when the block is complete. Builder: the result
    // is not used.
    std::function<bool(NetLink&)> build;
    // Reply time-out in ms; 0: the pump does not wait.
    std::int32_t waitMs = 0;
    NetJobEffects effects;
};

class NetCatalogue {
public:
    // The rows of every network job.
    NetCatalogue();
    // Adds or replaces a row.
    void add(NetJobRow row);
    const NetJobRow* find(std::int16_t job) const;
    const std::map<std::int16_t, NetJobRow>& rows() const { return rows_; }

private:
    std::map<std::int16_t, NetJobRow> rows_;
};

}  // namespace qmx::link
