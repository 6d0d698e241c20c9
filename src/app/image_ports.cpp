/*
 * Implements the four ports that the image files and firmware chain use, each call forwarding to
 * the main window's progress panel, its system-information write, the channel services or the
 * parameter pages.
 */
#include "app/image_ports.h"

#include "channels/aq_pairs.h"

namespace qmx::app {

void ShellProgress::start(std::int16_t max, bool startTimer) { mainwin::ProgressStart(shell_, max, startTimer); }
void ShellProgress::step(std::int16_t step) { mainwin::ProgressStep(shell_, step); }
// reset only zeroes the bar. hide hides both the bar and its process label.
void ShellProgress::reset() { shell_.ProgressBar.setValue(0); }
void ShellProgress::hide() {
    shell_.ProgressBar.setVisible(false);
    shell_.lb_ProgProc.setVisible(false);
}

void MainWindowDownload::cmdSetPara_Vk() { syswrite_.cmdSetPara_Vk(); }

void ChannelsDownload::Command3_Click() { channels_.Command3_Click(); }
void ChannelsDownload::bt_WriteAQType_Click() { channels_.aq().bt_WriteAQType_Click(); }
void ChannelsDownload::queueAQZeroFullDownload(bool serial) {
    // The download pair goes onto the main channel's job stack, and the pair flag is passed
    // through as the caller's own variable, by reference.
    channels::pushAQZeroFullPair(link_.state().MainChannel, serial, channels::AQZeroFullPair::Download, pairFlag_);
}
void ChannelsDownload::bt_AQAdjust_Click() { channels_.aq().bt_AQAdjust_Click(); }
void ChannelsDownload::Cmd_LeiCheck_Click() { channels_.Cmd_LeiCheck_Click(); }

void PagesDefaults::Cmd_SetDefault_Click() { pages_.stored.Cmd_SetDefault_Click(); }

}  // namespace qmx::app
