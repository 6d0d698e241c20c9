#include "pages/profibus.h"

#include <utility>

#include "link/job_pair.h"
#include "link/row_makers.h"
#include "pages/jobs_port.h"

namespace qmx::pages {

Profibus::Profibus(link::Engine& engine, PagesPanel& panel, common::ErrorLog& log)
    : e_(engine), f_(panel), log_(log) {}

void Profibus::showCaption() { f_.ckProfibus.setCaption(f_.ckProfibus.value() == 1 ? "开启" : "关闭"); }

void Profibus::btReadProfibus_Click() {
    common::guarded(log_, "btReadProfibus_Click(Form1)", [&] {
        e_.push(link::JobPair{JOB_READ_PROFIBUS, link::kNoJob});
    });
}

// Off the serial link nothing can be sent, so the box goes back to the
// state it showed: it never shows a state the device was not told.
void Profibus::ckProfibus_UserClick() {
    common::guarded(log_, "ckProfibus_MouseUp(Form1)", [&] {
        if (e_.serialChosen()) {
            e_.push(JOB_WRITE_PROFIBUS);
        } else {
            f_.ckProfibus.setValue(f_.ckProfibus.value() == 1 ? 0 : 1);
        }
        showCaption();
    });
}

// The device's Profibus state travels on the serial link alone.
void Profibus::followLink(int option) { f_.ckProfibus.setEnabled(option != 1); }

void Profibus::buildWrite(link::Request& out) {
    const int v = f_.ckProfibus.value();
    common::put8(out.bytes(), 0, static_cast<std::uint8_t>(v));
}

void Profibus::decodeRead(common::ByteView payload) {
    f_.ckProfibus.setValue(common::u8(payload, 0) != 0 ? 1 : 0);
    showCaption();
}

void registerProfibus(link::Engine& e, Profibus& p) {
    using link::PumpEffect;
    e.serialJobs().add(
        link::serialRow(JOB_READ_PROFIBUS, "JOB_READ_PROFIBUS", "正在读Profibus状态", 79, 7, 8, {}, 2000));
    {
        // A frame of command 80 whose one payload byte is the box's value.
        link::JobRow r = link::serialRow(JOB_WRITE_PROFIBUS, "JOB_WRITE_PROFIBUS", "正在写Profibus状态", 80, 8, 8, {}, 3000);
        r.build = [&p](link::Job& j) {
            p.buildWrite(j.out);
            return true;
        };
        e.serialJobs().add(std::move(r));
    }
    e.addSerialReply(79, link::replyRow("读Profibus状态成功", PumpEffect::Resume, link::ReplyOrder::TextDecodePump,
                                        [&p](link::Reply& r) { p.decodeRead(r.payload()); }));
    e.addSerialReply(80, link::replyRow("写Profibus状态成功", PumpEffect::Resume));

    auto& f = p.panel();
    f.btReadProfibus.onClick = [&p] { p.btReadProfibus_Click(); };
    f.ckProfibus.onUserClick = [&p] { p.ckProfibus_UserClick(); };
    e.events.linkChosen.subscribe([&p](int option) { p.followLink(option); });
}

}  // namespace qmx::pages
