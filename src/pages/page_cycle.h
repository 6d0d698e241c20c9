#pragma once
// What every parameter page shares on its way to the device and back:
//
// - its read and write buttons push the page's job of the link in use, and
//   nothing while no link option is chosen (a full stack refuses the push:
//   the button's trap logs it);
// - its read callback takes the block from the reply's payload and decodes
//   only what the reply holds: fields are read in order with the checked
//   byte readers, so the first field that does not lie wholly inside the
//   received data ends the decoding with one log line, the fields before it
//   shown new and those after it left as they were;
// - its write builder puts the block in the request as its payload: behind
//   the command byte of a serial frame of the block's length, or as the
//   data of a network write to what the job's row names.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "common/bytes.h"
#include "common/error_log.h"
#include "link/engine.h"
#include "link/job_pair.h"
#include "link/request.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace qmx::pages {

// `block` as the whole payload of the request: serial, the frame made as
// long as the block needs (the row's command and reply length kept);
// network, the write's data.
void putBlock(link::Request& out, common::ByteView block);

// The tag of a page procedure in the main log: "<name>(<window>)".
inline std::string pageTag(const ui::Form& page, const char* name) {
    return std::string(name) + "(" + page.name() + ")";
}

// A page procedure under its own trap.
template <class Fn>
bool pageStep(link::Engine& e, const ui::Form& page, const char* name, Fn&& fn) {
    return common::guarded(e.log(), pageTag(page, name), std::forward<Fn>(fn));
}

// The list index of a drop-down as a block byte; a list without a
// selection has no byte to give.
std::uint8_t listByte(const ui::ComboBox& list);

// Turns a page's window to the tab that holds a control; set by the front
// end for a window with tabs.
using BringIntoView = std::function<void(const ui::Control&)>;

// A page's write button. When a link option is chosen, the page's boxes
// are first converted as its builder converts them (`convert` runs under
// the builder's own trap, so a box that does not convert leaves the
// builder's log line); such a box is refused (common/refused_box.h) and
// nothing is queued: no wait, no time-out. Otherwise the page's job of the
// link in use is pushed under the button's own trap. The builder converts
// the boxes again when the job runs, so edits made meanwhile are sent.
void pushWriteJob(link::Engine& e, const ui::Form& page, const char* clickName, const char* builderName,
                  link::JobPair jobs, const std::function<void()>& convert, const BringIntoView& bringIntoView = {});

}  // namespace qmx::pages
