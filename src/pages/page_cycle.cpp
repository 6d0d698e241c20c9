/*
 * Helpers shared by the parameter pages: copying a block into a request, turning a list selection
 * into a byte, and the write button's convert-then-push sequence.
 */
#include "pages/page_cycle.h"

#include "common/refused_box.h"
#include "platform/failure.h"

namespace qmx::pages {

void putBlock(link::Request& out, common::ByteView block) {
    // Resizing first sets the payload length to the block's size.
    out.resize(block.size());
    out.assign(block);
}

std::uint8_t listByte(const ui::ComboBox& list) {
    const int i = list.listIndex();
    // A list with no selection gives -1 and fails here.
    if (i < 0 || i > 255) throw Failure(failtext::kInvalidPropertyValue, 380);
    return static_cast<std::uint8_t>(i);
}

void pushWriteJob(link::Engine& e, const ui::Form& page, const char* clickName, const char* builderName,
                  link::JobPair jobs, const std::function<void()>& convert, const BringIntoView& bringIntoView) {
    // Neither option chosen: the boxes are not even converted.
    const std::int16_t job = e.endpoint().jobOf(jobs);
    // With no link option chosen, the function returns before converting anything.
    if (job == link::kNoJob) return;
    // A box that fails to convert stops the write here.
    if (!common::boxesConvert(e.log(), pageTag(page, builderName), e.dialogs(), convert, bringIntoView)) return;
    pageStep(e, page, clickName, [&] { e.push(job); });
}

}  // namespace qmx::pages
