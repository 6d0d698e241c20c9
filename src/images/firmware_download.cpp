/*
 * Runs the firmware download. The button handler checks the chosen file and the user's consent.
 * SetUpdateCmd then replaces the main stack with the start, count and block jobs. The three step
 * builders fill each job's request as it is sent. UpdateBlock and reopenBeforeFirstBlock share the
 * block counter in the images state, which SetUpdateCmd resets to 0. The port is reopened at
 * download speed only while that counter is 0, and ReopenFailing marks a run of failed reopens so
 * that only its first is logged.
 */
#include "images/firmware_download.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "images/firmware_package.h"
#include "images/images.h"
#include "images/jobs_port.h"
#include "common/text.h"
#include "platform/control_errors.h"
#include "platform/failure.h"

namespace qmx::images {

namespace {

void message(Images& img, const std::string& text) { img.engine().message(text); }

// Throws a subscript failure instead of indexing outside the store when the counter is negative or
// past the last cut block.
const common::Bytes& currentBlock(Images& img) {
    const auto& st = img.state();
    if (st.UpgradeBlockNo < 0 || static_cast<std::size_t>(st.UpgradeBlockNo) >= st.UpgradeBlocks.size())
        throw Failure(failtext::kSubscript);
    return st.UpgradeBlocks[static_cast<std::size_t>(st.UpgradeBlockNo)];
}

}  // namespace

void bt_Updata_Click(Images& img) {
    common::guarded(img.log(), "bt_Updata_Click(Form1)", [&] {
        const std::string path = common::trimBlanks(img.panel().txt_UpdataAddr.text());
        if (path.empty()) {
            message(img, "升级文件地址不能为空");
            return;
        }
        if (!ReadUpdateFile(img, path)) return;
        // Refused before the question: the user is not asked about a
        // download that cannot start.
        const std::int16_t n = img.state().UpgradeBlockCount;
        if (n <= 0) {
            message(img, "升级文件为空，不能升级！");
            return;
        }
        if (n > kMaxDownloadBlocks) {
            message(img, "升级文件超过9998块，不能升级！");
            return;
        }
        // Only a Yes answer goes on; any other answer leaves the state and the stack untouched.
        const auto answer = img.engine().dialogs().message({"升级将冲掉原来的程序\r\n\r\n是否确认？", common::kAppTitle,
                                                            platform::MessageButtons::YesNo,
                                                            platform::MessageIcon::None});
        if (answer != platform::Answer::Yes) return;
        img.state().UpgradeState = UPGRADE_USER;
        SetUpdateCmd(img);
    });
}

bool SetUpdateCmd(Images& img) {
    auto& st = img.state();
    const std::int16_t n = st.UpgradeBlockCount;
    // These are the same checks as the button's. Each message is shown under tryStep, so a failure
    // in showing it still lets false be returned.
    if (n <= 0) {
        common::tryStep([&] { message(img, "升级文件为空，不能升级！"); });
        return false;
    }
    if (n > kMaxDownloadBlocks) {
        common::tryStep([&] { message(img, "升级文件超过9998块，不能升级！"); });
        return false;
    }
    return common::guarded(img.log(), "SetUpdateCmd(Form1)", common::LogFile::Firmware, [&] {
        // The bar spans n + 3 steps: a package of 10 blocks gives 13.
        img.progress().start(static_cast<std::int16_t>(n + 3), false);
        // The counter restarts at 0 so that UpdateBlock sends block 0 first and
        // reopenBeforeFirstBlock acts again for this run.
        st.UpgradeBlockNo = 0;
        st.ReopenFailing = false;
        auto& e = img.engine();
        const auto& ep = e.endpoint();
        const std::int16_t block = ep.jobOf({JOB_UPDATE_BLOCK, NET_JOB_UPDATE_BLOCK});
        // Without a block job for the chosen link the stack is left as it was, although the bar
        // has already started.
        if (block == link::kNoJob) return;
        const std::int16_t idle = ep.jobOf({e.serialSeed().idlePoll, e.netSeed().idlePoll});
        // The list is built in reverse of the sending order: n block jobs, then the count, then
        // the start, which is sent first.
        std::vector<std::int16_t> jobs(static_cast<std::size_t>(n), block);
        jobs.push_back(ep.jobOf({JOB_UPDATE_BLOCK_COUNT, NET_JOB_UPDATE_BLOCK_COUNT}));
        jobs.push_back(ep.jobOf({JOB_UPDATE_START, NET_JOB_UPDATE_START}));
        // Every entry carries offset 0: the network steps write at offset 0.
        e.state().MainChannel.seed(idle, jobs);
    });
}

bool UpdateStart(Images& img, link::Job& j) {
    return common::guarded(img.log(), "UpdateStart(Form1)", [&] {
        // The serial start is a bare frame; the network write carries one
        // zero byte.
        if (!j.out.serial()) j.out.resize(1);
    });
}

bool UpdateBlockCount(Images& img, link::Job& j) {
    return common::guarded(img.log(), "UpdateBlockCount(Form1)", [&] {
        // The count is two bytes, low byte first: 300 blocks go out as 0x2C 0x01.
        j.out.resize(2);
        common::put16le(j.out.bytes(), 0, static_cast<std::uint16_t>(img.state().UpgradeBlockCount));
    });
}

bool UpdateBlock(Images& img, link::Job& j) {
    return common::guarded(img.log(), "UpdateBlock(Form1)", [&] {
        // The copy comes before the increment, so a counter past the end throws and stays where it
        // was.
        j.out.assign(currentBlock(img));
        ++img.state().UpgradeBlockNo;
    });
}

void ReopenComm(Images& img, const std::string& settings) {
    auto& e = img.engine();
    auto& port = e.serialPort();
    auto& lf = e.panel();
    auto& ls = e.state();
    if (port.isOpen()) port.close();
    // Without a selection in the list, the stored 0-based index gives the port number: index 2
    // gives port 3.
    int number = ls.ComPortIndex + 1;
    if (lf.ComPort.listIndex() != -1) {
        const std::string t = common::trimBlanks(lf.ComPort.text());
        try {
            // The number follows the first three characters, so "COM4" gives 4 and index 3. A
            // shorter text makes stoi throw, which is reported as a type mismatch.
            number = std::stoi(t.size() > 3 ? t.substr(3) : std::string());
        } catch (const std::exception&) {
            throw Failure(failtext::kTypeMismatch);
        }
        ls.ComPortIndex = static_cast<std::int16_t>(number - 1);
    }
    const std::string path = img.comPath ? img.comPath(number) : std::string();
    // The settings are applied before the path is checked, so the port keeps them even when the
    // open is refused.
    port.setSettings(settings);
    if (path.empty())
        throw Failure(platform::commErrText(platform::commerr::kPortInvalid, ""), platform::commerr::kPortInvalid);
    if (!port.isOpen()) port.open(path);
}

void reopenBeforeFirstBlock(Images& img) {
    auto& st = img.state();
    // This acts only before block 0; once a block has gone out, the port is left alone.
    if (st.UpgradeBlockNo != 0) return;
    try {
        ReopenComm(img, kDownloadSettings);
        st.ReopenFailing = false;
    } catch (const std::exception& ex) {
        // A failure is logged only when the flag was clear, so a run of failures on successive
        // ticks leaves one line.
        if (!st.ReopenFailing) img.log().append(common::LogFile::Main, "Timer1_Timer(Form1)", ex.what());
        st.ReopenFailing = true;
    }
}

bool reopenPending(Images& img) { return img.state().ReopenFailing; }

void installFirmwareDownload(Images& img) {
    img.panel().bt_FindUpdataFile.onClick = [&img] { bt_FindUpdataFile_Click(img); };
    img.panel().Command1.onClick = [&img] { Command1_Click(img); };
    img.panel().bt_Updata.onClick = [&img] { bt_Updata_Click(img); };
}

}  // namespace qmx::images
