#include "images/images.h"

#include <string>
#include <utility>

#include "common/device_constants.h"
#include "link/row_makers.h"
#include "images/firmware_download.h"
#include "images/jobs_port.h"
#include "images/production.h"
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
               common::ErrorLog& log, pages::RestoreDefaultsPort& defaults, Production& production,
               const common::SysInfoRecord& sysInfo, link::ComPathFn comPath, std::string appFolder)
    : comPath(std::move(comPath)),
      appFolder(std::move(appFolder)),
      e_(engine),
      f_(panel),
      st_(state),
      progress_(progress),
      log_(log),
      defaults_(defaults),
      production_(production),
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
                defaults_.Cmd_SetDefault_Click();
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
        production_.DownParaAndOrder();
    }
}

void Images::defaultsLost() { st_.UpgradeState = UPGRADE_FAILED; }

void Images::clearOrderTexts() {
    st_.OrderText.clear();
    st_.FinalTestText.clear();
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

JobRow firmwareRow(Images& img, std::int16_t job, const char* name, const char* status, link::Builder build,
                   std::int32_t waitMs) {
    JobRow r;
    r.job = job;
    r.name = name;
    r.status = StatusText::of(status);
    r.send = Send::Builder;
    r.build = std::move(build);
    r.wait.ms = waitMs;
    // A lost or refused block ends the download: the device must not be
    // told to start a package it did not receive whole.
    r.onTimeout = [&img] { img.firmwareTimedOut(); };
    r.refusalTimesOut = true;
    r.after = [&img](Job&) { img.progress().step(1); };
    return r;
}

}  // namespace

void registerImages(link::Engine& e, Images& img) {
    installFirmwareDownload(img);
    auto& sj = e.serialJobs();
    auto& nj = e.netJobs();

    // ---- serial firmware rows: the start, the block count (after which
    // the pump ticks every 100 ms) and the blocks (every 10 ms; the port
    // goes to 115200 baud before block 0)
    {
        JobRow r = firmwareRow(img, JOB_UPDATE_START, "JOB_UPDATE_START", "正在启动下位机刷主程序",
                               [&img](Job&) {
                                   UpdateStart(img);
                                   return true;
                               }, 7000);
        r.command = 45;
        r.sendLen = 7;
        r.replyLen = 7;
        sj.add(std::move(r));
    }
    {
        JobRow r = firmwareRow(img, JOB_UPDATE_BLOCK_COUNT, "JOB_UPDATE_BLOCK_COUNT", "正在通知下位机主程序大小",
                               [&img](Job&) {
                                   UpdateBlockCount(img);
                                   return true;
                               }, 7000);
        r.command = 46;
        r.sendLen = 9;
        r.replyLen = 9;
        r.pumpIntervalAfterWait = 100;
        sj.add(std::move(r));
    }
    {
        JobRow r = firmwareRow(img, JOB_UPDATE_BLOCK, "JOB_UPDATE_BLOCK", "正在发送主程序", [&img](Job&) {
                                   UpdateBlock(img);
                                   return true;
                               },
                               5000);
        r.command = 47;
        r.sendLen = 519;
        r.replyLen = 7;
        r.pumpIntervalAfterWait = 10;
        // A port that would not reopen sends nothing, waits for nothing and
        // keeps the job for the next try.
        r.before = [&img](Job&) { reopenBeforeFirstBlock(img); };
        r.build = [&img](Job&) {
            if (!reopenPending(img)) UpdateBlock(img);
            return true;
        };
        r.wait.when = [&img] { return reopenPending(img) ? 0 : 5000; };
        r.after = [&img](Job&) {
            if (reopenPending(img)) img.engine().panel().Timer1.setInterval(kReopenRetryMs);
            else img.progress().step(1);
        };
        r.keepWhile = [&img] { return reopenPending(img); };
        sj.add(std::move(r));
    }

    // ---- network firmware rows: each writes at the offset its entry
    // carries; the start holds the watchdog at 10 s around its request
    {
        JobRow r = firmwareRow(img, NET_JOB_UPDATE_START, "JOB_UPDATE_START", "正在启动下位机刷主程序",
                               [&img](Job&) {
                                   UpdateStart(img);
                                   return true;
                               }, 9000);
        r.object = common::OBJ_USER_BLOCK;
        r.subindex = 0;
        r.offsetFrom = OffsetFrom::Entry;
        r.watchdog = {10000, false};
        nj.add(std::move(r));
    }
    {
        JobRow r = firmwareRow(img, NET_JOB_UPDATE_BLOCK_COUNT, "JOB_UPDATE_BLOCK_COUNT", "正在通知下位机主程序大小",
                               [&img](Job&) {
                                   UpdateBlockCount(img);
                                   return true;
                               }, 3000);
        r.object = common::OBJ_USER_BLOCK;
        r.subindex = 1;
        r.offsetFrom = OffsetFrom::Entry;
        r.pumpIntervalAfterWait = 10;
        nj.add(std::move(r));
    }
    {
        JobRow r = firmwareRow(img, NET_JOB_UPDATE_BLOCK, "JOB_UPDATE_BLOCK", "正在发送主程序", [&img](Job&) {
                                   UpdateBlock(img);
                                   return true;
                               },
                               5000);
        r.object = common::OBJ_USER_BLOCK;
        r.subindex = 2;
        r.offsetFrom = OffsetFrom::Entry;
        r.pumpIntervalAfterWait = 10;
        nj.add(std::move(r));
    }

    // ---- serial reply rows
    auto argZero = [&e](Reply&) { e.state().JobArg = 0; };
    e.addSerialReply(45, replyRow("开始升级，请等待...", PumpEffect::Resume, ReplyOrder::PumpTextDecode, argZero));
    e.addSerialReply(46, replyRow("下载升级包大小成功", PumpEffect::Resume, ReplyOrder::PumpTextDecode, argZero));
    e.addSerialReply(47, replyRow(nullptr, PumpEffect::Leave, ReplyOrder::TextDecodePump,
                               [&img](Reply& r) { img.blockAcknowledged(r); }));

    // ---- network write replies
    {
        // The start acknowledged: the pump rests 5 s while the device
        // prepares; the wait for this reply is over.
        ReplyRow r = replyRow("开始升级，请等待...", PumpEffect::Leave, ReplyOrder::TextDecodePump, [&e](Reply& rr) {
            rr.dropWait();
            e.Sleeping(5000);
        });
        r.before = argZero;
        e.addNetWriteReply(common::OBJ_USER_BLOCK, 0, std::move(r));
    }
    e.addNetWriteReply(common::OBJ_USER_BLOCK, 1,
                       replyRow("下载升级包大小成功", PumpEffect::Resume, ReplyOrder::PumpTextDecode, argZero));
    e.addNetWriteReply(common::OBJ_USER_BLOCK, 2, replyRow("发送升级数据成功", PumpEffect::Resume, ReplyOrder::PumpTextDecode,
                                                        [&img](Reply&) { img.netBlockAcknowledged(); }));

    // ---- events
    e.events.replyDecoded.subscribe([&img](const link::ReplyKey& k) {
        if (k.link == link::LinkKind::Serial && k.command == 52) img.defaultsRestored();
    });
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
