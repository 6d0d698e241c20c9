#include "pages/page_cycle.h"

#include <optional>

#include "common/device_constants.h"
#include "common/refused_box.h"
#include "platform/failure.h"

namespace qmx::pages {

void pushPageJob(link::Engine& e, std::int16_t job) {
    if (e.serialChosen() || e.networkChosen()) e.push(job);
}

common::ByteView replyBlock(link::Engine& e) {
    if (e.serialChosen()) {
        const common::ByteView body = e.replyBody();
        return body.size() > common::kFramePayloadAt ? body.subspan(common::kFramePayloadAt) : common::ByteView{};
    }
    const common::Bytes& d = e.state().NetRecvBuf;
    return d.size() > common::kReplyDataAt ? common::ByteView(d).subspan(common::kReplyDataAt) : common::ByteView{};
}

void sendBlock(link::Engine& e, std::uint8_t command, common::ByteView block, std::int16_t replyLen) {
    if (e.serialChosen()) {
        e.prepareFrame(command, static_cast<std::int16_t>(block.size() + common::kFrameOverhead), replyLen);
        common::putBytes(e.state().Serial.Frame, common::kFramePayloadAt, block);
        e.SendCommand();
    } else if (e.networkChosen()) {
        e.state().NetSendBuf.assign(block.begin(), block.end());
        e.WriteCmd();
    }
}

std::uint8_t listByte(const ui::ComboBox& list) {
    const int i = list.listIndex();
    if (i < 0 || i > 255) throw Failure(failtext::kInvalidPropertyValue, 380);
    return static_cast<std::uint8_t>(i);
}

void pushWriteJob(link::Engine& e, const ui::Form& page, const char* clickName, const char* builderName,
                  std::int16_t job, const std::function<void()>& convert, const BringIntoView& bringIntoView) {
    if (!e.serialChosen() && !e.networkChosen()) return;
    std::optional<common::BoxRefused> refused;
    const bool converted = pageStep(e, page, builderName, [&] {
        try {
            convert();
        } catch (const common::BoxRefused& r) {
            refused = r;
            throw;
        }
    });
    if (!converted) {
        common::showRefusal(e.dialogs(), refused ? &*refused : nullptr, bringIntoView);
        return;
    }
    pageStep(e, page, clickName, [&] { e.push(job); });
}

}  // namespace qmx::pages
