#include "images/images.h"

#include <string>
#include <utility>

#include "common/device_constants.h"
#include "link/row_makers.h"
#include "images/firmware_download.h"
#include "images/jobs_port.h"
#include "images/upgrade_chain.h"

namespace qmx::images {

using common::tryStep;
using link::Job;
using link::JobRow;
using link::OffsetFrom;
using link::PumpEffect;
using link::Reply;
using link::ReplyOrder;
using link::ReplyRow;
using link::Send;
using link::StatusText;
using link::replyRow;

namespace {

constexpr const char* kSettings9600 = "9600,N,8,1";

}  // namespace

Images::Images(link::Engine& engine, ImagesPanel& panel, ImagesState& state, mainwin::FirmwareProgressPort& progress,
               common::ErrorLog& log, const common::SysInfoRecord& sysInfo, link::ComPathFn comPath,
               std::string appFolder)
    : comPath(std::move(comPath)),
      appFolder(std::move(appFolder)),
      e_(engine),
      f_(panel),
      st_(state),
      progress_(progress),
      log_(log),
      sysInfo_(sysInfo) {}

// Each step runs whatever the one before did: the pump must go on and the
// port must be back at its normal speed.
void Images::firmwareTimedOut() {
    auto& lf = e_.panel();
    tryStep([&] { lf.Text2.setText("系统升级超时"); });
    tryStep([&] { e_.message("通讯超时，系统升级失败！"); });
    tryStep([&] { st_.UpgradeBlocks.assign(2, common::Bytes(512, 0)); });
    tryStep([&] { progress_.hide(); });
    tryStep([&] { lf.Timer1.setInterval(e_.state().PollInterval); });
    st_.UpgradeBlockCount = 0;
    st_.UpgradeBlockNo = 0;
    st_.ReopenFailing = false;
    // The chain must not take a later reply for the end of this download.
    st_.UpgradeState = UPGRADE_FAILED;
    e_.state().MainChannel.clear();
    tryStep([&] { e_.serialPort().setSettings(kSettings9600); });
}

void Images::blockAcknowledged(Reply& r) {
    e_.state().JobArg = 0;
    r.holdPump();
    // The block counter says whether this was the last block; the bar only
    // shows progress.
    if (st_.UpgradeBlockCount > 0 && st_.UpgradeBlockNo >= st_.UpgradeBlockCount) {
        st_.UpgradeBlockNo = 0;
        st_.UpgradeBlockCount = 0;
        progress_.reset();
        progress_.hide();
        e_.panel().Timer1.setInterval(e_.state().PollInterval);
        e_.serialPort().setSettings(kSettings9600);
        auto& text = e_.panel().Text2;
        switch (st_.UpgradeState) {
            case UPGRADE_MAIN:
                text.setText("升级下位机成功");
                e_.message("等待下位机初始化结束");
                st_.UpgradeState = UPGRADE_DEFAULTS;
                defaultsWanted_.raise();
                break;
            case UPGRADE_BOOT:
                text.setText("升级Boot成功");
                e_.message("请为设备重新上电，重新上完电后再点我！");
                DownBin(*this);
                break;
            case UPGRADE_IAP:
                text.setText("升级IAP成功");
                DownBoot(*this);
                break;
            case UPGRADE_USER:
                text.setText("升级下位机成功");
                e_.StartRun_Click();
                break;
            default:
                break;
        }
    }
    r.resume();
}

void Images::netBlockAcknowledged() {
    e_.state().JobArg = 0;
    // As on the serial line, the block counter says whether this was the
    // last block.
    if (st_.UpgradeBlockCount > 0 && st_.UpgradeBlockNo >= st_.UpgradeBlockCount) {
        st_.UpgradeBlockNo = 0;
        st_.UpgradeBlockCount = 0;
        progress_.reset();
        progress_.hide();
        auto& lf = e_.panel();
        lf.Timer1.setInterval(e_.state().PollInterval);
        lf.timCheckDevice.setEnabled(false);
        lf.timCheckDevice.setInterval(7000);
        lf.timCheckDevice.setEnabled(true);
        e_.message("升级成功！");
    }
}

void Images::defaultsRestored() {
    if (st_.UpgradeState == UPGRADE_DEFAULTS) {
        st_.UpgradeState = UPGRADE_PARAMS;
        parametersDue_.raise();
    }
}

void Images::defaultsLost() { st_.UpgradeState = UPGRADE_FAILED; }

bool Images::TransferBinContent(const std::string& fileName, std::vector<std::uint8_t>& program,
                                std::int32_t& count) {
    auto s = productionService();
    return s->TransferBinContent(fileName, program, count);
}

void Images::clearOrderTexts() {
    st_.OrderText.clear();
    st_.FinalTestText.clear();
}

// The file and firmware buttons wait for what the device's type allows;
// the production buttons stay hidden in this edition.
void Images::controlsReset() {
    disableFileButtons();
    f_.txtISOAddr.setEnabled(false);
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.cmd_DownOAPara, &f_.cmd_DownOrderInfo}) {
        w->setEnabled(false);
        w->setVisible(false);
    }
    f_.Cmd_TransPara.setVisible(false);
}

void Images::disableFileButtons() {
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.cmdSave, &f_.bt_FindUpdataFile, &f_.cmdRead,
                                                            &f_.ReadTxtAndDown, &f_.ReadTxt, &f_.bt_Updata})
        w->setEnabled(false);
}

void Images::onLinkStopped() {
    clearOrderTexts();
    // Whatever ran is over: a later restore of the defaults by hand starts
    // no step of a chain.
    st_.UpgradeState = UPGRADE_USER;
    st_.ReopenFailing = false;
    tryStep([&] { f_.cmdSave.setEnabled(false); });
    tryStep([&] { f_.bt_FindUpdataFile.setEnabled(false); });
    tryStep([&] { f_.cmdSave.setVisible(true); });
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f_.cmdRead, &f_.ReadTxtAndDown, &f_.bt_Updata})
        tryStep([&] { w->setEnabled(false); });
    tryStep([&] { f_.cmdRead.setVisible(true); });
}

// ===================================================================
// Rows
// ===================================================================

namespace {

JobRow firmwareRow(Images& img, std::int16_t job, const char* name, const char* status, Send send,
                   std::int32_t waitMs) {
    JobRow r;
    r.job = job;
    r.name = name;
    r.status = StatusText::of(status);
    r.send = send;
    r.wait.ms = waitMs;
    // A lost or refused block ends the download: the device must not be
    // told to start a package it did not receive whole.
    r.onTimeout = [&img] { img.firmwareTimedOut(); };
    r.refusalTimesOut = true;
    r.after = [&img](Job&) { img.progress().step(1); };
    return r;
}

// A serial step: one frame of its command and lengths.
JobRow serialStep(Images& img, std::int16_t job, const char* name, const char* status, std::uint8_t command,
                  std::int16_t len, std::int32_t waitMs) {
    JobRow r = firmwareRow(img, job, name, status, Send::Frame, waitMs);
    r.command = command;
    r.sendLen = len;
    r.replyLen = len;
    return r;
}

// A network step: a write of 10003 at the offset its entry carries.
JobRow netStep(Images& img, std::int16_t job, const char* name, const char* status, std::int32_t subindex,
               std::int32_t waitMs) {
    JobRow r = firmwareRow(img, job, name, status, Send::Write, waitMs);
    r.object = common::OBJ_USER_BLOCK;
    r.subindex = subindex;
    r.offsetFrom = OffsetFrom::Entry;
    return r;
}

}  // namespace

void registerImages(link::Engine& e, Images& img, pages::DefaultsEvents& defaults, mainwin::SysInfoEvents& sysInfo) {
    installFirmwareDownload(img);
    auto argZero = [&e](Reply&) { e.state().JobArg = 0; };

    // ---- the start: over the network the watchdog is held at 10 s around
    // its request, and its acknowledgement rests the pump 5 s while the
    // device prepares
    {
        link::Operation op;
        op.serial = serialStep(img, JOB_UPDATE_START, "JOB_UPDATE_START", "正在启动下位机刷主程序", 45, 7, 7000);
        op.net = netStep(img, NET_JOB_UPDATE_START, "JOB_UPDATE_START", "正在启动下位机刷主程序", 0, 9000);
        op.net.watchdog = {10000, false};
        op.build = [&img](Job& j) { return UpdateStart(img, j); };
        op.serialReply = replyRow("开始升级，请等待...", PumpEffect::Resume, ReplyOrder::PumpTextDecode, argZero);
        ReplyRow r = replyRow("开始升级，请等待...", PumpEffect::Leave, ReplyOrder::TextDecodePump, [&e](Reply& rr) {
            // The wait for this reply is over.
            rr.dropWait();
            e.Sleeping(5000);
        });
        r.before = argZero;
        op.netReply = std::move(r);
        e.add(std::move(op));
    }

    // ---- the block count, after which the pump ticks every 100 ms on the
    // serial line and every 10 ms over the network
    {
        link::Operation op;
        op.serial = serialStep(img, JOB_UPDATE_BLOCK_COUNT, "JOB_UPDATE_BLOCK_COUNT", "正在通知下位机主程序大小", 46, 9,
                               7000);
        op.serial.pumpIntervalAfterWait = 100;
        op.net = netStep(img, NET_JOB_UPDATE_BLOCK_COUNT, "JOB_UPDATE_BLOCK_COUNT", "正在通知下位机主程序大小", 1, 3000);
        op.net.pumpIntervalAfterWait = 10;
        op.build = [&img](Job& j) { return UpdateBlockCount(img, j); };
        op.serialReply = replyRow("下载升级包大小成功", PumpEffect::Resume, ReplyOrder::PumpTextDecode, argZero);
        op.netReply = replyRow("下载升级包大小成功", PumpEffect::Resume, ReplyOrder::PumpTextDecode, argZero);
        e.add(std::move(op));
    }

    // ---- the blocks, every 10 ms; the serial port goes to 115200 baud
    // before block 0
    {
        link::Operation op;
        op.serial = serialStep(img, JOB_UPDATE_BLOCK, "JOB_UPDATE_BLOCK", "正在发送主程序", 47, 519, 5000);
        op.serial.replyLen = 7;
        op.serial.pumpIntervalAfterWait = 10;
        // A port that would not reopen sends nothing, waits for nothing and
        // keeps the job for the next try.
        op.serial.before = [&img](Job&) { reopenBeforeFirstBlock(img); };
        op.serial.build = [&img](Job& j) { return !reopenPending(img) && UpdateBlock(img, j); };
        op.serial.wait.when = [&img] { return reopenPending(img) ? 0 : 5000; };
        op.serial.after = [&img](Job&) {
            if (reopenPending(img)) img.engine().panel().Timer1.setInterval(kReopenRetryMs);
            else img.progress().step(1);
        };
        op.serial.keepWhile = [&img] { return reopenPending(img); };
        op.net = netStep(img, NET_JOB_UPDATE_BLOCK, "JOB_UPDATE_BLOCK", "正在发送主程序", 2, 5000);
        op.net.pumpIntervalAfterWait = 10;
        op.build = [&img](Job& j) { return UpdateBlock(img, j); };
        op.serialReply = replyRow(nullptr, PumpEffect::Leave, ReplyOrder::TextDecodePump,
                                  [&img](Reply& r) { img.blockAcknowledged(r); });
        op.netReply = replyRow("发送升级数据成功", PumpEffect::Resume, ReplyOrder::PumpTextDecode,
                               [&img](Reply&) { img.netBlockAcknowledged(); });
        e.add(std::move(op));
    }

    // ---- the restore of the defaults that the chain waits for
    defaults.restored.subscribe([&img] { img.defaultsRestored(); });
    defaults.lost.subscribe([&img] { img.defaultsLost(); });

    // ---- the image buttons as a freshly shown device finds them
    sysInfo.controlsReset.subscribe([&img] { img.controlsReset(); });

    // ---- events
    e.events.linkStarting.subscribe([&img](link::LinkKind kind) {
        if (kind != link::LinkKind::Serial) return;
        img.panel().cmdSave.setVisible(true);
        img.panel().cmdRead.setVisible(true);
    });
    e.events.linkStopped.subscribe([&img](link::LinkKind) { img.onLinkStopped(); });
    e.events.deviceChoosing.subscribe([&img](const link::DeviceRecord&, const std::string&) {
        auto& f = img.panel();
        img.clearOrderTexts();
        f.cmdSave.setEnabled(false);
        f.bt_FindUpdataFile.setEnabled(false);
        f.cmdSave.setVisible(true);
        for (ui::Widget* w : std::initializer_list<ui::Widget*>{&f.cmdRead, &f.ReadTxtAndDown, &f.ReadTxt, &f.bt_Updata})
            w->setEnabled(false);
        f.cmdRead.setVisible(true);
    });
    e.events.deviceSilent.subscribe([&img](link::DeviceSilence s) {
        img.clearOrderTexts();
        if (s == link::DeviceSilence::Chosen) img.disableFileButtons();
    });
    e.events.deviceListEmpty.subscribe([&img] { img.disableFileButtons(); });
}

}  // namespace qmx::images
