#pragma once
// The production chain that brings a device to its ordered firmware: the
// IAP loader and the boot loader from the program's folder when the boot
// version must change, then the main program from the production data
// service, then the device's defaults and the order. Each download is the
// firmware download's job sequence; the chain goes on from the serial reply
// to a download's last block (and to the restore of the defaults).
#include <string>

namespace qmx::images {

class Images;

// True when the device already carries the ordered main program (or the
// order names none): the caller applies the order now. False when a
// download was started or failed; the chain then goes on by itself. On the
// network link a needed download is refused ("订单升级需要串行通信") before
// anything is read, fetched or sent: only the serial line advances the
// chain.
bool CheckAndDownBin(Images& img);
// True when the boot loader needs no change; false when the IAP download
// was started (or failed).
bool CheckAndDownBoot(Images& img);
void DownIAP(Images& img);
void DownBoot(Images& img);
void DownBin(Images& img);

// A boot version names a file of the program's folder only when it is a
// non-empty token of ASCII letters, digits, ".", "_" and "-".
bool bootVersionUsable(const std::string& version);

}  // namespace qmx::images
