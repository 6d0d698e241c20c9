#pragma once
// The firmware download as a job sequence on the main stack: the start,
// the block count, then one job per block, over the serial line (at
// 115200 baud from the first block) or the network.
#include <string>

#include "link/rows.h"

namespace qmx::images {

class Images;

inline constexpr const char* kDownloadSettings = "115200,N,8,1";
// How often a port that would not reopen is tried again.
inline constexpr int kReopenRetryMs = 100;

// The user's download of the file named in txt_UpdataAddr.
void bt_Updata_Click(Images& img);

// Replaces the whole stack by the download of the package in the store and
// starts the progress bar. An empty package, or one of more blocks than a
// download takes, is refused with a message before the stack or the bar
// is touched, and false returned (a count of 0 would erase the device's
// program). A failure is logged under "SetUpdateCmd(Form1)".
bool SetUpdateCmd(Images& img);

// The step builders, one for both links: each fills its job's request
// under its own trap and says whether it is complete (false: nothing is
// sent).
bool UpdateStart(Images& img, link::Job& j);
bool UpdateBlockCount(Images& img, link::Job& j);
// The block the counter points at, the counter moved on to the next one.
bool UpdateBlock(Images& img, link::Job& j);

// Closes and reopens the serial port with `settings`. Traps nothing.
void ReopenComm(Images& img, const std::string& settings);

// Before block 0 the port is reopened at the download speed. A port that
// will not reopen keeps the block job on the stack, to be tried again at
// the next tick; one log line for each run of failures.
void reopenBeforeFirstBlock(Images& img);
bool reopenPending(Images& img);

// Connects the download's buttons.
void installFirmwareDownload(Images& img);

}  // namespace qmx::images
