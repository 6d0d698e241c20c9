#pragma once
// Where the controls of a window go: a declarative description that the
// window view turns into Qt layouts. It knows names, not pixels.
//
// A window is a header (always in sight), pages (tabs; a single page shows
// without a tab bar) and a footer. Each of them is a grid of boxes (when
// no box spans columns, each column stacks its boxes on its own, so a tall
// box does not push its neighbours apart), each box a group box with a
// grid of cells. A cell is written as a text:
//
//   "txtDevID"          the control of that name
//   "txtIp(2)"          element 2 of a control array
//   "txtIp(0..3)"       elements 0 to 3, one cell each, left to right
//   "ComboADRate/ComboADRate1"
//                       several controls sharing one cell (only one of
//                       them is visible at a time)
//   "=序列号"           a fixed text; the control right of it is its
//                       buddy: the text hides and shows with it
//   "&ComPort"          a live note on a list: the annotation of the item
//                       chosen in ComPort (see Hints::annotate)
//   ""                  an empty cell
//
// A box named after a model frame (Box::frame, "Frame" or an element
// "Frame(3)") is that frame: its caption is the title and hiding or
// disabling the frame does the same to the box.
// A frame named as a cell is drawn as a small group box holding its own
// controls in one row.
//
// A control the program hides keeps its place, empty, as on a form whose
// controls stand at fixed positions: nothing else moves when it hides or
// shows. A box or frame whose controls are all hidden is hidden with them,
// and keeps its place too. Only the controls a window keeps hidden for good
// (Hints::noRoom) take no room.
//
// Names: every control's widget carries the control's name as its object
// name ("optComm_1" for element 1), and an accessible name for screen
// readers: the caption of a button, option, check box or frame; the text
// a label shows (a value, such as a version, is read out as it stands; the
// label's place goes into its accessible description); for any
// other control (and a button or label whose caption is empty) its place: the fixed
// text or label right before it in its row (elements of the same array in
// between are passed over), or, in a table (a box whose first row holds
// texts only), the text or label that starts its row and its column's
// heading. A control with no place falls back to its own caption, then to
// its box's title.
//
// Controls a layout does not place still appear, in an extra box at the
// end, so a control added to a window is never lost; a window without a
// layout gets one made from its frames and controls.
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qmx::gui::layout {

struct Cell {
    std::string ref;
    int colSpan = 1;
    // Runs of cells that take turns at this place of a strip (see oneOf).
    std::vector<std::vector<Cell>> alternatives;
    Cell(const char* r) : ref(r) {}  // NOLINT: cells are written as texts
    Cell(std::string r, int span = 1) : ref(std::move(r)), colSpan(span) {}
};

// One place of a strip shared by runs of cells of which the program shows
// one at a time (the port list or the device list, by the link). The place
// is as wide as the widest run, shown or hidden, so the cells after it
// stay where they are whichever run is in view.
inline Cell oneOf(std::vector<std::vector<Cell>> runs) {
    Cell c("");
    c.alternatives = std::move(runs);
    return c;
}

// Element i of a control array, as a cell names it: "txtIp(2)".
inline std::string element(const std::string& name, int i) { return name + "(" + std::to_string(i) + ")"; }

// A row of a box. A plain row shares the box's columns with the rows above
// and below it (a form or a table). A strip is laid out left to right on
// its own, so that the controls right of a hidden one close up; a cell
// spanning several columns may grow, by its span, into the width the
// strip's cells leave over.
struct Row {
    std::vector<Cell> cells;
    bool strip = false;

    Row() = default;
    Row(std::initializer_list<Cell> c) : cells(c) {}  // NOLINT: rows are written as lists
    void push_back(Cell c) { cells.push_back(std::move(c)); }
    auto begin() const { return cells.begin(); }
    auto end() const { return cells.end(); }
};
inline Row strip(std::initializer_list<Cell> cells) {
    Row r(cells);
    r.strip = true;
    return r;
}

struct Box {
    std::string title;  // empty for a frame: the frame's caption
    std::string frame;  // a model frame drawn as this box
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    std::vector<Row> rows;
    // Several boxes share their row captions (each row a control array):
    // the names of this box's controls also carry the box's title and the
    // element's index, so that no two controls of the window share a name.
    bool qualifiedNames = false;

    static Box titled(std::string title, std::vector<Row> rows) {
        Box b;
        b.title = std::move(title);
        b.rows = std::move(rows);
        return b;
    }
    static Box ofFrame(std::string frame, std::vector<Row> rows) {
        Box b;
        b.frame = std::move(frame);
        b.rows = std::move(rows);
        return b;
    }
    Box qualified() const {
        Box b = *this;
        b.qualifiedNames = true;
        return b;
    }
    // The same box at a place in its grid of boxes.
    Box at(int r, int c, int rSpan = 1, int cSpan = 1) const {
        Box b = *this;
        b.row = r;
        b.col = c;
        b.rowSpan = rSpan;
        b.colSpan = cSpan;
        return b;
    }
};

struct Page {
    std::string title;
    std::vector<Box> boxes;
};

// The longest texts of the numbers the devices hold, for Hints::longest.
inline const std::string kInt16Text = "-32768", kUInt16Text = "65535", kByteText = "255",
                         kInt32Text = "-2147483648";

// The texts of n characters of a field that holds any of `alphabet`:
// each character n times. Which one is widest depends on the font, so a
// box given them all fits whatever the field holds.
inline std::vector<std::string> widest(const std::string& alphabet, int n) {
    std::vector<std::string> out;
    for (char c : alphabet) out.emplace_back(static_cast<std::size_t>(n), c);
    return out;
}

// The texts of a field written as `pattern`, each '#' standing for any of
// `alphabet`: the pattern with every '#' the same character, one text per
// character (as widest() does for a whole field).
inline std::vector<std::string> widestOf(const std::string& pattern, const std::string& alphabet) {
    std::vector<std::string> out;
    for (char c : alphabet) {
        std::string t = pattern;
        for (char& p : t)
            if (p == '#') p = c;
        out.push_back(std::move(t));
    }
    return out;
}

struct Hints {
    // Date/time pickers showing only the date or only the time.
    std::set<std::string> dateOnly, timeOnly;
    // Shapes whose fill is transparent, so that the lamp shows their back
    // colour (the program paints them through it) instead of the fill.
    std::set<std::string> backColorLamps;
    // The longest texts a text box (every element of an array) must show
    // whole, in the box's own font: the box keeps to the width of the
    // widest. A box without any gets room for ten digits and may grow
    // where the layout spans it. Lists fit their longest item, or keep to
    // the length of the longest text given for them here. A label, button
    // or check box whose caption the program changes keeps room for the
    // widest of the captions given here from the start, so that nothing
    // beside it moves when its caption changes. Whatever is given, a
    // caption or list never gives back room it once took.
    std::map<std::string, std::vector<std::string>> longest;
    // The controls a window keeps hidden for good, as cells name them
    // ("Command1", "shpFlash(8..13)"): they take no room, where every
    // other hidden control keeps its place.
    std::set<std::string> noRoom;
    // Lists whose edit part the user may type into, by name.
    std::set<std::string> editable;
    // Notes on list items, by list name: the tooltip of each item and the
    // "&name" cell beside the list.
    std::map<std::string, std::function<std::string(const std::string& item)>> annotate;
};

// Adds the hints of one part of a window (each panel gives those of its
// own controls) to the window's. A control given hints by two parts is a
// programming error (std::logic_error): each control's belong to its panel.
void merge(Hints& into, Hints more);

// A key of the window that starts work on a page: pressing it brings that
// page up before the window's key events run. With `whileEnabled` the key
// does so only while that control (a button of the work in progress) is
// enabled.
struct KeyPage {
    int keyCode = 0;
    std::string page;
    std::string whileEnabled;
};

struct WindowLayout {
    std::vector<Box> header;
    std::vector<Page> pages;
    std::vector<Box> footer;
    Hints hints;
    std::vector<KeyPage> keyPages;
    // Initial size in pixels; 0 lets Qt choose.
    int width = 0, height = 0;
    // A window with a fixed border: it keeps the size its contents need,
    // has no minimise or maximise button, and its pages are not scrolled.
    bool fixedSize = false;
    // A window without a maximise button.
    bool noMaximise = false;
    // A window that opens in the middle of the screen (otherwise in the
    // middle of the window that opens it, where the program names one).
    bool centred = false;
};

// A parsed cell.
struct CellRef {
    enum class Kind { Empty, Controls, Text, Note } kind = Kind::Empty;
    std::vector<std::pair<std::string, int>> controls;  // name, index (-1: none)
    std::string text;                                    // Text; list name for Note
};
// "txtIp(0..3)" gives one CellRef per element; a malformed reference is a
// programming error (std::invalid_argument).
std::vector<CellRef> parseCell(const std::string& ref);

}  // namespace qmx::gui::layout
