/*
 * Writes key/value items into a code-page stream or onto the record text, both through one shared
 * item normaliser so the two produce the same lines, and splits such text back into pairs by
 * cutting at "|" first and then at the separator.
 */
#include "images/param_text.h"

#include "common/param_separator.h"
#include "platform/cp936.h"

namespace qmx::images {

using common::kParamSeparator;

namespace {

constexpr std::string_view kCrLf = "\r\n";

// What the writers put down for one item, without its line end.
struct ItemText {
    std::string key, value;
    bool groupBreak;
};

ItemText itemText(std::string_view key, std::string_view value) {
    // The break key is matched after trimming, so surrounding spaces still make a break; otherwise
    // the key and value keep their spaces, and only an all-space one is replaced.
    if (trimSpaces(key) == kGroupBreakKey) return {{}, {}, true};
    return {std::string(trimSpaces(key).empty() ? kBlankKey : key),
            std::string(trimSpaces(value).empty() ? kBlankValue : value), false};
}

}  // namespace

std::vector<std::string_view> SplitAt(std::string_view s, std::string_view sep) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const auto at = s.find(sep, from);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(from));
            return parts;
        }
        parts.push_back(s.substr(from, at - from));
        // For "a|b|" with "|" the parts are "a", "b" and ""; that trailing empty part is the one
        // the splitter drops.
        from = at + sep.size();
    }
}

void Cp936Stream::Write(std::string_view text) { bytes_ += platform::utf8ToCp936(text); }

std::string_view trimSpaces(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

void WriteImageItem(TextStream& stream, std::string_view key, std::string_view value) {
    const ItemText item = itemText(key, value);
    if (item.groupBreak) {
        // No "|" follows the "~", so it is no piece of its own: it leads the next key, where the
        // splitter strips it.
        stream.Write("~");
    } else {
        stream.Write(item.key);
        stream.Write(kParamSeparator);
        stream.Write(item.value);
        stream.Write("|");
    }
    stream.Write(kCrLf);
}

void Trans_Param(std::string& text, common::ErrorLog& log, std::string_view key, std::string_view value) {
    common::guarded(log, "Trans_Param(Form1)", [&] {
        const ItemText item = itemText(key, value);
        // The line is built locally and appended only at the end, so a throw before then leaves
        // text untouched.
        std::string line = item.groupBreak ? std::string("~")
                                           : item.key + std::string(kParamSeparator) + item.value + "|";
        line += kCrLf;
        text += line;
    });
}

void SplitParamText(std::string_view text,
                    const std::function<void(const std::string& key, const std::string& value)>& apply,
                    const std::function<void(std::string_view piece)>& emptyKey) {
    const auto pieces = SplitAt(text, "|");
    // The text after the last "|" is no item.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        const auto parts = SplitAt(pieces[i], kParamSeparator);
        // A value holding the separator gives three parts, and the whole item is dropped.
        if (parts.size() != 2) continue;
        std::string_view key = trimSpaces(parts[0]);
        // The line end after every "|" and the group breaks between items
        // land at the start of the next key. Decoded text holds them as
        // whole characters, so a double-byte character is never mistaken
        // for one.
        while (!key.empty() && (key.front() == '\r' || key.front() == '\n' || key.front() == '~'))
            key.remove_prefix(1);
        if (key.empty()) {
            if (emptyKey) emptyKey(pieces[i]);
            continue;
        }
        apply(std::string(key), std::string(trimSpaces(parts[1])));
    }
}

}  // namespace qmx::images
