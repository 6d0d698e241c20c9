// The zero/full edit mode: a cursor walks the zero or the full row of the
// channel table, Enter copies the channel's live A/D code into the cell
// under it, and the save writes the row to the device and reads it back.
// The cancel gives both rows back what the device holds: it takes out the
// mode's own copies, and nothing else. A copy goes only while nothing has
// written its cell since, so whatever else sets the rows meanwhile (a read,
// a sensor group's values, the emptying when the link stops) stays, and a
// writer of the cells needs nothing but setText.
//
// The cells stay disabled, so the cursor never takes the focus: it is the
// cell painted blue. Moving it paints the new cell and gives the old one
// its normal colours, so exactly one cell is blue while a mode is on.
#include <string>
#include <utility>

#include "channels/channels.h"
#include "channels/jobs_port.h"
#include "common/device_constants.h"
#include "common/refused_box.h"
#include "platform/dialogs.h"
#include "platform/failure.h"

namespace qmx::channels {

namespace {

constexpr int kZeroRow = 11;
constexpr int kFullRow = 22;

const ui::Color kCursorBack = ui::Color::palette(9);
const ui::Color kCursorText = ui::Color::palette(15);
const ui::Color kCellBack = ui::Color::palette(15);
const ui::Color kCellText = ui::Color::palette(0);

}  // namespace

bool Channels::editing() const { return st_.ZFMode == 1 || st_.ZFMode == 2; }

ui::TextBox& Channels::cursorCell() {
    return f_.ChnlDis[(st_.ZFMode == 2 ? kFullRow : kZeroRow) + st_.ZFCursor];
}

void Channels::paintCursor(ui::TextBox& cell) {
    cell.setBackColor(kCursorBack);
    cell.setForeColor(kCursorText);
    cell.setSelStart(0);
    cell.setSelLength(static_cast<int>(cell.text().size()));
}

// Without the focus a cell would keep showing its selection as a marked
// text: a cell the cursor leaves drops it.
void Channels::paintNormal(ui::TextBox& cell) {
    cell.setBackColor(kCellBack);
    cell.setForeColor(kCellText);
    cell.setSelLength(0);
}

// Both rows' cells of the cursor's channel back to normal.
void Channels::releaseCursorCells() {
    paintNormal(f_.ChnlDis[kZeroRow + st_.ZFCursor]);
    paintNormal(f_.ChnlDis[kFullRow + st_.ZFCursor]);
}

// Copies `text` into the cursor cell and keeps what the cell showed before.
// A copy over the mode's own copy keeps what the first one found, so that
// one step takes the whole run of copies back.
void Channels::copyIntoCursorCell(std::string text) {
    const int index = (st_.ZFMode == 2 ? kFullRow : kZeroRow) + st_.ZFCursor;
    ui::TextBox& cell = f_.ChnlDis[index];
    auto& copy = st_.ZFCopies[static_cast<std::size_t>(index - kZeroRow)];
    std::string before = copy && copy->writesAfter == cell.textWrites() ? std::move(copy->before) : cell.text();
    cell.setText(std::move(text));
    copy = ChannelsState::ZFCopy{std::move(before), cell.textWrites()};
}

// A later write job takes its values from the cells: a copy left there
// would reach the device without a save. A cell written since its copy
// shows that writer's text, which stays.
void Channels::takeCopiesBack() {
    for (std::size_t k = 0; k < st_.ZFCopies.size(); ++k) {
        auto& copy = st_.ZFCopies[k];
        ui::TextBox& cell = f_.ChnlDis[kZeroRow + static_cast<int>(k)];
        if (copy && copy->writesAfter == cell.textWrites()) cell.setText(std::move(copy->before));
        copy.reset();
    }
}

void Channels::SetZFMode() {
    common::guarded(log_, "SetZFMode(Form1)", [&] {
        const std::initializer_list<ui::Widget*> editButtons{&f_.cmdZFSave, &f_.cmdZFCancel, &f_.cmdLeft,
                                                             &f_.cmdRight, &f_.cmdEnter};
        if (st_.ZFMode == 0) {
            for (ui::Widget* w : editButtons) w->setEnabled(false);
            st_.ZFCursor = 0;
            paintNormal(f_.ChnlDis[kZeroRow]);
            paintNormal(f_.ChnlDis[kFullRow]);
            // The temperature option selects itself as it takes the focus.
            if (!ports_.measMode.focusTemperatureOption()) throw Failure(failtext::kInvalidCall);
            return;
        }
        if (!editing()) return;
        (st_.ZFMode == 1 ? f_.cmdSetFull : f_.cmdSetZero).setEnabled(false);
        for (ui::Widget* w : editButtons) w->setEnabled(true);
        paintCursor(cursorCell());
    });
}

void Channels::enterMode(std::uint8_t mode) {
    // The live cells show A/D codes, as the A/D option does.
    ports_.measMode.showADCodes();
    // Switching rows keeps the copies made in both; a new mode starts
    // with none.
    if (editing()) releaseCursorCells();
    else st_.ZFCopies = {};
    st_.ZFMode = mode;
    st_.ZFCursor = 0;
    SetZFMode();
}

void Channels::cmdSetZero_Click() {
    common::guarded(log_, "cmdSetZero_Click(Form1)", [&] { enterMode(1); });
}

void Channels::cmdSetFull_Click() {
    common::guarded(log_, "cmdSetFull_Click(Form1)", [&] { enterMode(2); });
}

void Channels::moveCursor(int step) {
    if (!editing()) return;
    paintNormal(cursorCell());
    st_.ZFCursor = static_cast<std::uint8_t>((st_.ZFCursor + 11 + step) % 11);
    paintCursor(cursorCell());
}

// The cursor to a cell of the row being edited (a save refused it).
void Channels::cursorTo(const ui::Control& cell) {
    const int row = st_.ZFMode == 2 ? kFullRow : kZeroRow;
    for (std::uint8_t i = 0; i < 11; ++i) {
        if (&f_.ChnlDis[row + i] != &cell) continue;
        paintNormal(cursorCell());
        st_.ZFCursor = i;
        paintCursor(cursorCell());
        return;
    }
}

void Channels::cmdRight_Click() {
    common::guarded(log_, "cmdRight_Click(Form1)", [&] { moveCursor(1); });
}

void Channels::cmdLeft_Click() {
    common::guarded(log_, "cmdLeft_Click(Form1)", [&] { moveCursor(-1); });
}

void Channels::ZFChange() {
    common::guarded(log_, "ZFChange(Form1)", [&] {
        if (!editing()) return;
        copyIntoCursorCell(f_.ChnlDis[st_.ZFCursor].text());
    });
}

void Channels::cmdZFSave_Click() {
    common::guarded(log_, "cmdZFSave_Click(Form1)", [&] {
        if (!editing()) return;
        const bool full = st_.ZFMode == 2;
        platform::MessageBox box;
        box.text = full ? "确实要保存满度？" : "确实要保存零点？";
        box.title = common::kAppTitle;
        box.buttons = platform::MessageButtons::YesNo;
        box.icon = platform::MessageIcon::Question;
        if (e_.dialogs().message(box) != platform::Answer::Yes) return;
        // The whole row converts, or none of it is taken and nothing is
        // pushed: the cursor goes to the cell the message names, the mode
        // still on.
        RowValues values{};
        if (!common::boxesConvert(log_, "cmdZFSave_Click(Form1)", e_.dialogs(), [&] { values = rowValues(full); },
                                  [this](const ui::Control& cell) { cursorTo(cell); }))
            return;
        keepRow(full, values);
        // The write runs first and reads the cells again; the read-back
        // follows.
        e_.push(full ? JOB_READ_FULL : JOB_READ_ZERO);
        e_.push(full ? JOB_WRITE_FULL : JOB_WRITE_ZERO);
        // The copies are the device's now.
        st_.ZFCopies = {};
        releaseCursorCells();
        st_.ZFMode = 0;
        SetZFMode();
    });
}

void Channels::cmdZFCancel_Click() {
    common::guarded(log_, "cmdZFCancel_Click(Form1)", [&] {
        if (editing()) takeCopiesBack();
        releaseCursorCells();
        st_.ZFMode = 0;
        SetZFMode();
        ports_.measMode.showTemperatures();
    });
}

void Channels::ChnlDis_GotFocus(int index) {
    auto& cell = f_.ChnlDis[index];
    cell.setSelStart(0);
    cell.setSelLength(static_cast<int>(cell.text().size()));
}

void registerEditMode(link::Engine&, Channels& c) {
    auto& f = c.panel();
    f.cmdSetZero.onClick = [&c] { c.cmdSetZero_Click(); };
    f.cmdSetFull.onClick = [&c] { c.cmdSetFull_Click(); };
    f.cmdLeft.onClick = [&c] { c.cmdLeft_Click(); };
    f.cmdRight.onClick = [&c] { c.cmdRight_Click(); };
    // cmdEnter is the window's: its key map runs it as the Enter key
    // (ShellPort::onEnterButton).
    f.cmdZFSave.onClick = [&c] { c.cmdZFSave_Click(); };
    f.cmdZFCancel.onClick = [&c] { c.cmdZFCancel_Click(); };
    f.ChnlDis.wire(&ui::TextBox::onGotFocus, [&c](int i) { c.ChnlDis_GotFocus(i); });
}

}  // namespace qmx::channels
