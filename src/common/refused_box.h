#pragma once
// A write refused because one of its boxes does not convert to its field.
// Every window that writes parameters converts all its boxes before it
// queues anything; the first box that does not convert stops the write
// there, and the engineer is told which field and what it may hold:
// "<field>应为<min>到<max>之间的数，参数未写入！请核查后再操作".
#include <concepts>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/error_log.h"
#include "common/numconv.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "ui/control.h"
#include "ui/controls.h"

namespace qmx::common {

inline constexpr const char* kRefusedTail = "，参数未写入！请核查后再操作";
// A refusal with no box to name.
inline constexpr const char* kRefusedNoBoxText = "参数转换失败，参数未写入！请核查后再操作";

// The message of a refused box.
std::string refusedFieldText(std::string_view field, std::string_view min, std::string_view max);
// What a number field holds, as the message says it: "应为<min>到<max>之间的数".
std::string rangeRequirement(std::string_view min, std::string_view max);

// The conversion's own failure (its text is what the log line says), with
// the box, the field as the window captions it, and what the field holds:
// its range, or for a field that is not a number, the words that say it.
class BoxRefused : public Failure {
public:
    BoxRefused(const Failure& cause, ui::Widget& box, std::string field, std::string min, std::string max)
        : BoxRefused(cause, box, std::move(field), rangeRequirement(min, max)) {}
    BoxRefused(const Failure& cause, ui::Widget& box, std::string field, std::string requirement)
        : Failure(cause.what(), cause.number()), box_(&box), field_(std::move(field)),
          requirement_(std::move(requirement)) {}
    ui::Widget& box() const { return *box_; }
    std::string message() const { return field_ + requirement_ + kRefusedTail; }

private:
    ui::Widget* box_;
    std::string field_, requirement_;
};

// Runs one conversion of `box`; its Failure becomes the box's refusal,
// with the words that say what the field holds ("应为..."), or with its
// range.
template <class Fn>
auto fromField(ui::Widget& box, std::string field, std::string requirement, Fn&& convert) {
    try {
        return std::forward<Fn>(convert)();
    } catch (const BoxRefused&) {
        throw;
    } catch (const Failure& f) {
        throw BoxRefused(f, box, std::move(field), std::move(requirement));
    }
}
template <class Fn>
auto fromField(ui::Widget& box, std::string field, std::string min, std::string max, Fn&& convert) {
    return fromField(box, std::move(field), rangeRequirement(min, max), std::forward<Fn>(convert));
}

// What a field of whole numbers holds, for a text with a fraction:
// "应为<min>到<max>之间的整数".
std::string wholeRequirement(std::string_view min, std::string_view max);

// `text` (a box's own, unless said otherwise) as a whole number of the
// field, min..max: a text that is not a number, a fraction or a value
// outside the range is refused by name, never read by the number it starts
// with, rounded or cut to fit.
template <std::integral T>
T fieldInteger(ui::Widget& box, std::string_view text, std::string field, T min, T max) {
    const std::string lo = std::to_string(min), hi = std::to_string(max);
    const WholeText w = wholeText(text);
    switch (w.kind) {
    case WholeKind::NotNumber:
        throw BoxRefused(Failure(failtext::kTypeMismatch), box, std::move(field), lo, hi);
    case WholeKind::Fraction:
        throw BoxRefused(Failure(failtext::kTypeMismatch), box, std::move(field), wholeRequirement(lo, hi));
    case WholeKind::Beyond: break;
    case WholeKind::Whole:
        if (!std::cmp_less(w.value, min) && !std::cmp_greater(w.value, max)) return static_cast<T>(w.value);
        break;
    }
    throw BoxRefused(Failure(failtext::kOverflow), box, std::move(field), lo, hi);
}
template <std::integral T>
T fieldInteger(ui::TextBox& box, std::string field, T min, T max) {
    return fieldInteger<T>(box, box.text(), std::move(field), min, max);
}
// The same over T's whole range.
template <std::integral T>
T fieldInteger(ui::TextBox& box, std::string field) {
    return fieldInteger<T>(box, std::move(field), std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}
// The same for a field whose box, left empty (or blank), stands for 0.
template <std::integral T>
T fieldIntegerOrZero(ui::TextBox& box, std::string field) {
    const std::string text = box.text();
    if (text.find_first_not_of(" \t") == std::string::npos) return T{0};
    return fieldInteger<T>(box, std::move(field));
}

// Turns a window to the place of a control; set by the front end for a
// window with tabs.
using BringIntoView = std::function<void(const ui::Control&)>;

// The refused box for the engineer's eye: the focus in it and its whole
// text selected (a box that cannot take the focus is still selected), and
// `bringIntoView`, when set, called with it.
void selectRefusedBox(ui::Widget& box, const BringIntoView& bringIntoView = {});

// Shows the refusal: the box selected as above, then the message.
// `refused` is null for a failure outside the boxes.
void showRefusal(platform::Dialogs& dialogs, const BoxRefused* refused, const BringIntoView& bringIntoView = {});

// Runs `fn` under the trap `tag`, keeping the box it refused, if it
// refused one, in `refused`: true when it ran through.
bool guardedRefusal(ErrorLog& log, std::string_view tag, const std::function<void()>& fn,
                    std::optional<BoxRefused>& refused);

// A write's boxes converted before anything of it is queued: `convert`
// makes the conversions the write's builder will make, under the trap
// `tag` (the builder's own, so a refused box leaves the line the builder
// would have left). True when every box converted; otherwise the refusal
// is shown and the result is false: nothing may be queued then.
bool boxesConvert(ErrorLog& log, std::string_view tag, platform::Dialogs& dialogs,
                  const std::function<void()>& convert, const BringIntoView& bringIntoView = {});

}  // namespace qmx::common
