/*
 * Builds refusal messages and runs a write's box conversions so that a refused box is focused,
 * selected and named in a dialog. boxesConvert drives the chain: guardedRefusal keeps any
 * BoxRefused and rethrows it to guarded, which logs it. On failure, showRefusal selects the box
 * and shows its message, or the generic text when no box refused.
 */
#include "common/refused_box.h"

#include "common/error_log.h"
#include "ui/controls.h"

namespace qmx::common {

std::string rangeRequirement(std::string_view min, std::string_view max) {
    std::string s = "应为";
    s += min;
    s += "到";
    s += max;
    s += "之间的数";
    return s;
}

std::string wholeRequirement(std::string_view min, std::string_view max) {
    return "应为" + std::string(min) + "到" + std::string(max) + "之间的整数";
}

std::string refusedFieldText(std::string_view field, std::string_view min, std::string_view max) {
    return std::string(field) + rangeRequirement(min, max) + kRefusedTail;
}

void selectRefusedBox(ui::Widget& box, const BringIntoView& bringIntoView) {
    // Focusing runs as its own step, so a box that cannot take the focus is still selected below.
    tryStep([&] { box.setFocus(); });
    if (auto* text = dynamic_cast<ui::TextBox*>(&box)) {
        text->setSelStart(0);
        // Cut back to the text's end: the whole text.
        text->setSelLength(static_cast<int>(text->text().size()));
    }
    if (bringIntoView) tryStep([&] { bringIntoView(box); });
}

void showRefusal(platform::Dialogs& dialogs, const BoxRefused* refused, const BringIntoView& bringIntoView) {
    if (refused) selectRefusedBox(refused->box(), bringIntoView);
    dialogs.message({refused ? refused->message() : std::string(kRefusedNoBoxText), "提示",
                     platform::MessageButtons::Ok, platform::MessageIcon::Exclamation});
}

bool guardedRefusal(ErrorLog& log, std::string_view tag, const std::function<void()>& fn,
                    std::optional<BoxRefused>& refused) {
    return guarded(log, tag, [&] {
        try {
            fn();
        } catch (const BoxRefused& r) {
            refused = r;
            // Rethrowing lets guarded log the failure under the tag and return false.
            throw;
        }
    });
}

bool boxesConvert(ErrorLog& log, std::string_view tag, platform::Dialogs& dialogs,
                  const std::function<void()>& convert, const BringIntoView& bringIntoView) {
    std::optional<BoxRefused> refused;
    const bool converted = guardedRefusal(log, tag, convert, refused);
    if (!converted) showRefusal(dialogs, refused ? &*refused : nullptr, bringIntoView);
    return converted;
}

}  // namespace qmx::common
