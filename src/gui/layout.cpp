/*
 * Reads a layout's cell references into control references, fixed texts and notes, and merges hint
 * sets from several panels. A range reference expands into one cell per index, while
 * slash-separated names share one cell. Any malformed reference, or any hint name given by two
 * sets, throws.
 */
#include "gui/layout.h"

#include <stdexcept>

namespace qmx::gui::layout {

namespace {

// Only a non-empty run of decimal digits passes, so a sign, a space or an empty index throws with
// the whole reference. std::stoi can still throw out_of_range for digits too large for an int.
int toInt(const std::string& s, const std::string& ref) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("layout cell \"" + ref + "\": bad index");
    return std::stoi(s);
}

// "name", "name(3)"; ranges are expanded by the caller.
std::pair<std::string, int> parseOne(const std::string& s, const std::string& ref) {
    const auto open = s.find('(');
    if (open == std::string::npos) return {s, -1};
    if (s.back() != ')' || open == 0) throw std::invalid_argument("layout cell \"" + ref + "\": bad name");
    // For "name(3)" the index is the text between the brackets: substr(5, 7-4-2) is "3". "name()"
    // leaves it empty, and toInt refuses that.
    return {s.substr(0, open), toInt(s.substr(open + 1, s.size() - open - 2), ref)};
}

}  // namespace

std::vector<CellRef> parseCell(const std::string& ref) {
    CellRef c;
    // An empty reference gives one CellRef left at its defaults.
    if (ref.empty()) return {c};
    if (ref[0] == '=') {
        c.kind = CellRef::Kind::Text;
        c.text = ref.substr(1);
        return {c};
    }
    if (ref[0] == '&') {
        c.kind = CellRef::Kind::Note;
        c.text = ref.substr(1);
        if (c.text.empty()) throw std::invalid_argument("layout cell \"&\": no list named");
        return {c};
    }
    // For "Name(2..4)" the bounds are "2" and "4", which gives three cells: Name(2), Name(3),
    // Name(4). The "(" must come before the "..".
    const auto dots = ref.find("..");
    if (dots != std::string::npos) {
        const auto open = ref.find('(');
        if (open == std::string::npos || open > dots || ref.back() != ')')
            throw std::invalid_argument("layout cell \"" + ref + "\": bad range");
        const std::string name = ref.substr(0, open);
        const int from = toInt(ref.substr(open + 1, dots - open - 1), ref);
        const int to = toInt(ref.substr(dots + 2, ref.size() - dots - 3), ref);
        if (to < from) throw std::invalid_argument("layout cell \"" + ref + "\": empty range");
        std::vector<CellRef> out;
        for (int i = from; i <= to; ++i) {
            CellRef e;
            e.kind = CellRef::Kind::Controls;
            e.controls.emplace_back(name, i);
            out.push_back(e);
        }
        return out;
    }
    c.kind = CellRef::Kind::Controls;
    std::string::size_type start = 0;
    // Looping while start <= size makes a trailing slash or "//" yield an empty part, which
    // throws. "A/B" yields one cell holding A and B, each with index -1.
    while (start <= ref.size()) {
        auto slash = ref.find('/', start);
        if (slash == std::string::npos) slash = ref.size();
        const std::string part = ref.substr(start, slash - start);
        if (part.empty()) throw std::invalid_argument("layout cell \"" + ref + "\": empty name");
        c.controls.push_back(parseOne(part, ref));
        start = slash + 1;
    }
    return {c};
}

namespace {

void refuseTwice(bool twice, const char* what, const std::string& name) {
    if (twice) throw std::logic_error(std::string("layout hints: ") + what + " of " + name + " given twice");
}

template <class T>
void addHints(std::set<T>& into, std::set<T>& more, const char* what) {
    // Every name is checked before the merge, so a repeated name throws before any of that set is
    // moved.
    for (const auto& name : more) refuseTwice(into.count(name) > 0, what, name);
    into.merge(more);
}

template <class V>
void addHints(std::map<std::string, V>& into, std::map<std::string, V>& more, const char* what) {
    // Only keys are compared, so the same key with an equal value still counts as given twice.
    for (const auto& entry : more) refuseTwice(into.count(entry.first) > 0, what, entry.first);
    into.merge(more);
}

}  // namespace

// Kinds merge in this order, so a throw leaves `into` holding the kinds merged before it.
void merge(Hints& into, Hints more) {
    addHints(into.dateOnly, more.dateOnly, "date only");
    addHints(into.timeOnly, more.timeOnly, "time only");
    addHints(into.backColorLamps, more.backColorLamps, "lamp colour");
    addHints(into.longest, more.longest, "longest texts");
    addHints(into.editable, more.editable, "editable");
    addHints(into.annotate, more.annotate, "notes");
    addHints(into.noRoom, more.noRoom, "no room");
}

}  // namespace qmx::gui::layout
