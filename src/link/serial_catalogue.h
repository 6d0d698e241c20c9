#pragma once
// The job catalogue of the serial link: one row per job number, saying what
// the status line shows, which request goes out and who builds it, how long
// the pump waits for the reply and what else the job changes. Subsystems
// that bring their own jobs add rows next to their own code.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace qmx::link {

class Form1Link;
struct SerialJobRow;

using SerialBuilder = std::function<void(Form1Link&, const SerialJobRow&)>;

// What a row changes besides sending and waiting.
struct SerialJobEffects {
    // FlashPending := 1 before the builder, and one progress step: the
    // firmware jobs, whose time-out abandons the download.
    bool firmware = false;
    // Timer1's interval after the wait is armed; 0 leaves it.
    int pumpIntervalAfterWait = 0;
    // The port is reopened at 115200 baud before block 0.
    bool reopenBeforeFirstBlock = false;
    // The RAM test: watchdog at 8000 ms around the request and the progress
    // bar started with its timer.
    bool ramTest = false;
    // The slave-row write keeps itself on the stack while rows remain.
    bool slaveRows = false;
};

struct SerialJobRow {
    std::int16_t job = 0;
    const char* name = "";
    // Text2 on dispatch; nullptr leaves the line empty.
    const char* status = nullptr;
    // When set, the status depends on JobArg: `status` for 1, this for 0,
    // nothing for any other value.
    const char* statusArg0 = nullptr;
    bool statusByJobArg = false;
    // The request as the catalogue announces it: command byte, frame length
    // sent and reply length expected (0 where the builder decides).
    std::uint8_t command = 0;
    std::int16_t sendLen = 0;
    std::int16_t replyLen = 0;
    SerialBuilder build;
    // Reply time-out in ms; 0: the pump does not wait.
    std::int32_t waitMs = 0;
    SerialJobEffects effects;
};

class SerialCatalogue {
public:
    // The rows of the serial link's own jobs.
    SerialCatalogue();
    // Adds or replaces a row.
    void add(SerialJobRow row);
    const SerialJobRow* find(std::int16_t job) const;
    const std::map<std::int16_t, SerialJobRow>& rows() const { return rows_; }

private:
    std::map<std::int16_t, SerialJobRow> rows_;
};

// The status text of a reply by its command byte ("无此功能号" when the
// command has no branch).
const char* serialReplyText(std::uint8_t command);

}  // namespace qmx::link
