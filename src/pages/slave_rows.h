#pragma once
// The slave-device table on the wire, one 12-byte row per request: the
// opener "查看从设备", the row reads of both links (each carries its row
// as its job's argument, and its reply fills that row), and the row
// writes (each run writes the lowest marked row, once).
//
// A slave row:
//   0 row index, 1 fixed 1, 2-3 reserved, 4 address, 5 format (1 RTU,
//   2 ASCII, 0 none), 6-7 type code, 8-9 scan period, 10 scan function
//   number, 11 reserved; 16-bit fields little-endian.
#include <array>
#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "common/error_log.h"
#include "link/engine.h"
#include "link/request.h"
#include "pages/pages_panel.h"
#include "pages/pages_state.h"
#include "pages/slave_info_page.h"

namespace qmx::pages {

inline constexpr std::size_t kSlaveRowLen = 12;
inline constexpr std::int32_t kSlaveRowOffset = 256;  // network offset of row 0
using SlaveRowBlock = std::array<std::uint8_t, kSlaveRowLen>;

class SlaveRows {
public:
    SlaveRows(link::Engine& engine, PagesPanel& panel, PagesState& state, common::ErrorLog& log);
    SlaveRows(const SlaveRows&) = delete;
    SlaveRows& operator=(const SlaveRows&) = delete;

    // "查看从设备": the sixteen row reads, then the page shown, disabled
    // until the series ends.
    void btSlaveShow_Click();

    // ---- reads
    // The serial read of one row: the row and a fixed 1 as the frame's
    // payload; false when it could not be built (nothing is sent).
    bool GetSlaveInfo(link::Request& out, std::int32_t row);
    // A reply to the read of `row` (-1: no read of ours is known); its
    // block starts at `block`.
    void rowReply(link::Reply& reply, int row, common::ByteView block, const char* text);
    // The block into the controls of `row`, when that row is empty.
    void DistributeSlaveInfo(int row, common::ByteView block);
    // The page usable: the series of reads has ended (the last row's
    // answer or time-out), a write has run, or the link was reset.
    void enablePage();
    // The row the last serial read asked for; -1 before any.
    int serialRowSent() const { return serialRowSent_; }
    // No read asked for and no write prepared, as in a new program; for a
    // host that runs one window many times over.
    void resetForNewRun() {
        serialRowSent_ = -1;
        write_ = {};
    }

    // ---- writes
    // One run of the row write: the lowest marked row built and unmarked,
    // before the request goes out; a row whose box does not convert ends
    // the writes there.
    void prepareWrite(bool network);
    // Whether the run has a row to send.
    bool writeReady() const { return write_.ready; }
    // Whether the write job stays on top for the next marked row.
    bool keepWriting() const;
    // The prepared row as the request's payload (a frame of command 33, or
    // the network write's data); false when the run has none.
    bool writeRow(link::Request& out);

    SlaveInfoForm& page() { return page_; }
    PagesPanel& panel() { return f_; }
    link::Engine& engine() { return e_; }

private:
    // The block of page row `row`; a box that does not convert fails with
    // the message that names row, column and range, and sets `badBox`.
    SlaveRowBlock buildRow(int row, ui::Widget*& badBox);
    void endWritesAt(ui::Widget* box, const std::string& why, bool network);

    link::Engine& e_;
    PagesPanel& f_;
    PagesState& st_;
    common::ErrorLog& log_;
    SlaveInfoForm page_;
    int serialRowSent_ = -1;
    struct PendingWrite {
        bool ready = false;
        bool stopped = false;
        SlaveRowBlock block{};
    } write_;
};

// The row jobs and replies of both links, and the opener's button.
void registerSlaveRows(link::Engine& engine, SlaveRows& rows);

}  // namespace qmx::pages
