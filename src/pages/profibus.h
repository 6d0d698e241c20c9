#pragma once
// The device's Profibus state, on or off, on the serial link: read by
// " Profibus 状态读" (and at every serial start), switched by the user's
// click on the box "开启"/"关闭". Only a user's click queues the write: a
// read that sets the box queues none. The write sends the box's value as
// it stands when the job goes out.
#include "common/bytes.h"
#include "common/error_log.h"
#include "link/engine.h"
#include "link/request.h"
#include "pages/pages_panel.h"

namespace qmx::pages {

class Profibus {
public:
    Profibus(link::Engine& engine, PagesPanel& panel, common::ErrorLog& log);
    Profibus(const Profibus&) = delete;
    Profibus& operator=(const Profibus&) = delete;

    void btReadProfibus_Click();
    // The user has toggled the box (mouse or space bar).
    void ckProfibus_UserClick();
    // The box usable with the serial option alone.
    void followLink(int option);

    // The box's value as the write's payload byte.
    void buildWrite(link::Request& out);
    void decodeRead(common::ByteView payload);

    PagesPanel& panel() { return f_; }

private:
    void showCaption();

    link::Engine& e_;
    PagesPanel& f_;
    common::ErrorLog& log_;
};

void registerProfibus(link::Engine& engine, Profibus& profibus);

}  // namespace qmx::pages
