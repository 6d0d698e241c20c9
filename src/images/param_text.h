#pragma once
// The key/value text of image files, the record text and the command line:
// "key€value|" CR LF per item, "~" CR LF between groups. The writers and the
// splitter work on decoded (UTF-8) text; the image file's stream turns each
// piece into the Chinese code page as it writes it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error_log.h"

namespace qmx::images {

// The key that writes a group break instead of an item.
inline constexpr std::string_view kGroupBreakKey = "换行符";
// What a blank key and a blank value are written as.
inline constexpr std::string_view kBlankKey = "其它信息";
inline constexpr std::string_view kBlankValue = "0";

// An open text stream of an image file: each write is one piece of text,
// written unchanged, with no line end added.
class TextStream {
public:
    virtual ~TextStream() = default;
    virtual void Write(std::string_view text) = 0;
};

// A stream that collects the file's bytes in the Chinese code page.
class Cp936Stream : public TextStream {
public:
    void Write(std::string_view text) override;
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// The platform's Trim: spaces only, not tabs or line ends.
std::string_view trimSpaces(std::string_view s);
// The parts of `s` between the separators (one part when there is none).
std::vector<std::string_view> SplitAt(std::string_view s, std::string_view separator);

// Writes one item, or a group break for the key "换行符", one piece per
// write. A failing stream reaches the caller.
void WriteImageItem(TextStream& stream, std::string_view key, std::string_view value);

// Appends one item, or a group break, to `text` (the record text). Traps its
// own failures under "Trans_Param(Form1)"; `text` keeps what it held.
void Trans_Param(std::string& text, common::ErrorLog& log, std::string_view key, std::string_view value);

// Splits a whole text into its (key, value) pairs, in text order, handing
// each one to `apply` as soon as it is split off. A piece without exactly
// one separator is skipped silently; a piece whose key is empty, or empty
// once the line breaks and group breaks in front of it are dropped, goes to
// `emptyKey` and the split goes on.
void SplitParamText(std::string_view text,
                    const std::function<void(const std::string& key, const std::string& value)>& apply,
                    const std::function<void(std::string_view piece)>& emptyKey);

}  // namespace qmx::images
