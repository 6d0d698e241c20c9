#include "common/refused_box.h"

#include "common/error_log.h"
#include "ui/controls.h"

namespace qmx::common {

std::string refusedFieldText(std::string_view field, std::string_view min, std::string_view max) {
    std::string s(field);
    s += "应为";
    s += min;
    s += "到";
    s += max;
    s += "之间的数";
    s += kRefusedTail;
    return s;
}

void showRefusal(platform::Dialogs& dialogs, const BoxRefused* refused,
                 const std::function<void(const ui::Control&)>& bringIntoView) {
    if (refused) {
        ui::Widget& box = refused->box();
        tryStep([&] { box.setFocus(); });
        if (auto* text = dynamic_cast<ui::TextBox*>(&box)) {
            text->setSelStart(0);
            // Cut back to the text's end: the whole text.
            text->setSelLength(static_cast<int>(text->text().size()));
        }
        if (bringIntoView) tryStep([&] { bringIntoView(box); });
    }
    dialogs.message({refused ? refused->message() : std::string(kRefusedNoBoxText), "提示",
                     platform::MessageButtons::Ok, platform::MessageIcon::Exclamation});
}

}  // namespace qmx::common
