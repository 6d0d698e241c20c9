#include "pages/stored_params.h"

#include <utility>

#include "common/device_constants.h"
#include "link/job_pair.h"
#include "link/row_makers.h"
#include "pages/jobs_port.h"

namespace qmx::pages {

namespace {

// The serial command of the restore of the defaults, and of its answer.
constexpr std::uint8_t kSetDefaultCommand = 52;

}  // namespace

StoredParams::StoredParams(link::Engine& engine, PagesPanel& panel, images::UpgradeStatePort& upgrade,
                           mainwin::SysParamPort& sysParams, common::ErrorLog& log)
    : e_(engine), f_(panel), upgrade_(upgrade), sysParams_(sysParams), log_(log) {}

bool StoredParams::ask(const char* question) {
    const auto answer = e_.dialogs().message(
        {question, common::kAppTitle, platform::MessageButtons::OkCancel, platform::MessageIcon::Question});
    return answer == platform::Answer::Ok;
}

// On the network the store and the restore have no request of their own:
// the pump says "无此功能号" for them.
void StoredParams::Command_Store_Click() {
    common::guarded(log_, "Command_Store_Click(Form1)", [&] { e_.push(JOB_STORE_SYSPARAM); });
}

// The restore on top of the read-back, so it runs first.
void StoredParams::Command_Resume_Click() {
    common::guarded(log_, "Command_Resume_Click(Form1)", [&] {
        sysParams_.cmdGetSys_Click();
        e_.push(JOB_RESUME_SYSPARAM);
    });
}

std::uint8_t StoredParams::checkedGroups() {
    std::uint8_t mask = 0;
    for (int i = 0; i < 8; ++i)
        if (f_.Check_SysParam[i].value() == 1) mask = static_cast<std::uint8_t>(mask | (1u << i));
    return mask;
}

// The mask of the boxes at the click travels with the job, so a second
// click with other boxes before the first job runs sends its own groups.
void StoredParams::Cmd_ResumeParam_Click() {
    common::guarded(log_, "Cmd_ResumeParam_Click(Form1)", [&] {
        if (!ask("是否要恢复选中参数？")) return;
        e_.push(link::JobPair{JOB_RESUME_SELECTED, NET_JOB_RESUME_SELECTED}, checkedGroups());
    });
}

// The upgrade chain calls it while it waits for the defaults: no question
// then.
void StoredParams::Cmd_SetDefault_Click() {
    common::guarded(log_, "Cmd_SetDefault_Click(Form1)", [&] {
        if (!upgrade_.waitingForDefaults() && !ask("是否确定要恢复默认参数？")) return;
        // A serial request alone.
        e_.push(link::JobPair{JOB_SET_DEFAULT, link::kNoJob});
    });
}

// The guard pattern, then the mask: the serial frame's payload (a frame of
// 10 bytes) or the network write's data.
bool StoredParams::ResumeParam_E(link::Request& out, std::uint8_t mask) {
    return common::guarded(log_, "ResumeParam_E(Form1)", [&] {
        common::Bytes payload(common::RestoreSelectGuard.begin(), common::RestoreSelectGuard.end());
        payload.push_back(mask);
        out.assign(payload);
    });
}

void registerStoredParams(link::Engine& e, StoredParams& p) {
    using link::Job;
    using link::PumpEffect;
    auto& sj = e.serialJobs();
    auto mask = [](const Job& j) { return static_cast<std::uint8_t>(j.arg); };

    sj.add(link::serialRow(JOB_STORE_SYSPARAM, "JOB_STORE_SYSPARAM", "正在保存系统参数", 55, 7, 7, {}, 1000));
    sj.add(link::serialRow(JOB_RESUME_SYSPARAM, "JOB_RESUME_SYSPARAM", "正在恢复系统参数", 56, 7, 7, {}, 1000));
    {
        link::JobRow r =
            link::serialRow(JOB_SET_DEFAULT, "JOB_SET_DEFAULT", "正在恢复默认参数", kSetDefaultCommand, 7, 7, {}, 12000);
        r.alsoOnTimeout = [&p](std::int32_t) { p.defaults().lost.raise(); };
        sj.add(std::move(r));
    }
    {
        // The restore of the groups the job carries. On the network: at
        // offset 0, whatever the job before left.
        link::Operation op;
        op.serial = link::serialRow(JOB_RESUME_SELECTED, "JOB_RESUME_SELECTED", "正在恢复默认参数", 56, 10, 7, {}, 12000);
        op.net = link::netRow(NET_JOB_RESUME_SELECTED, "JOB_RESUME_SELECTED", link::StatusText::none(),
                              common::OBJ_USER_BLOCK, 28, link::Send::Write, {}, 5000);
        op.build = [&p, mask](Job& j) { return p.ResumeParam_E(j.out, mask(j)); };
        // The serial answer is the restore's (command 56, below).
        op.netReply = link::replyRow("恢复系统参数成功", PumpEffect::Resume);
        e.add(std::move(op));
    }

    {
        // The device's defaults restored: the pump rests while the upgrade
        // chain takes its next step (on "restored"), then goes on.
        link::ReplyRow r = link::replyRow("恢复默认参数成功", PumpEffect::Resume, link::ReplyOrder::TextDecodePump,
                                          [&p](link::Reply&) { p.defaults().restored.raise(); });
        r.before = [](link::Reply& rr) { rr.holdPump(); };
        e.addSerialReply(kSetDefaultCommand, std::move(r));
    }
    // The upgrade chain's wish for the defaults is the restore without its
    // question.
    p.upgrade().defaultsWanted().subscribe([&p] { p.Cmd_SetDefault_Click(); });
    e.addSerialReply(55, link::replyRow("保存系统参数成功", PumpEffect::Resume));
    // The restore and the restore of selected groups answer alike.
    e.addSerialReply(56, link::replyRow("恢复系统参数成功", PumpEffect::Resume));

    auto& f = p.panel();
    f.Command_Store.onClick = [&p] { p.Command_Store_Click(); };
    f.Command_Resume.onClick = [&p] { p.Command_Resume_Click(); };
    f.Cmd_ResumeParam.onClick = [&p] { p.Cmd_ResumeParam_Click(); };
    f.Cmd_SetDefault.onClick = [&p] { p.Cmd_SetDefault_Click(); };
}

}  // namespace qmx::pages
