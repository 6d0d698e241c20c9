/*
 * Builds and runs the Qt window of one ui::Form. The constructor makes a Binding for each widget
 * control, lays the widgets out from the WindowLayout in boxes, strips, tabs and a leftover box,
 * and links each control's property changes to a push into its widget. Each placed box becomes a
 * group with a parent link, so a control's Visible change walks up its groups and hides any box
 * that holds nothing visible. While the model pushes changes, pushing_ is above zero, so only
 * focus the user moves by mouse, tab or shortcut reaches the model. An application-wide event
 * filter turns key presses and releases at the focused widget into the form's keyDown and keyUp
 * and switches to the layout's key pages, and a close request goes through the form's unload.
 */
#include "gui/form_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "gui/qt_mapping.h"
#include "ui/controls.h"

namespace qmx::gui {

namespace {

// Scans every property the form describes; std::get<bool> throws if Loaded comes with another
// type, and the result stays false if Loaded is not described at all.
bool modelLoaded(const ui::Form& f) {
    bool loaded = false;
    f.describe([&](std::string_view n, const ui::PropertyValue& v) {
        if (n == "Loaded") loaded = std::get<bool>(v);
    });
    return loaded;
}

// Gives the value-initialized T (false, 0, empty string) when the property is missing or holds
// another type.
template <class T>
T formProperty(const ui::Form& f, std::string_view name) {
    T out{};
    f.describe([&](std::string_view n, const ui::PropertyValue& v) {
        if (n == name)
            if (const T* p = std::get_if<T>(&v)) out = *p;
    });
    return out;
}

// Kinds that say nothing about themselves on screen get their name as a
// caption when they are placed without a layout.
bool wantsCaption(const ui::Control& c) {
    const auto k = c.kind();
    return k == "TextBox" || k == "ComboBox" || k == "DTPicker" || k == "ProgressBar" || k == "Shape";
}

// `rowSpacing`: the pixels between rows.
QGridLayout* gridOf(QWidget* w, int rowSpacing) {
    // A widget that already has a grid keeps it, so rows added later go below those already there
    // instead of starting a second layout.
    if (auto* g = qobject_cast<QGridLayout*>(w->layout())) return g;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(rowSpacing);
    return g;
}

constexpr int kAutoColumns = 4;  // caption and control pairs per row


}  // namespace

// State of one build pass: referenced holds every control the layout names anywhere, gathered
// before any box is made; placed holds those already put in a box, and each control is placed at
// most once.
struct FormView::Build {
    layout::Hints hints;
    std::set<const ui::Control*> referenced;
    std::set<const ui::Control*> placed;
};

// The order matters: bindings first, then the boxes, then the hidden-place rules, then the first
// push of all properties, and finally the group visibility, which reads the pushed Visible values.
FormView::FormView(ui::Form& form, const layout::WindowLayout* layout) : form_(form) {
    for (ui::Control* c : form_.controls()) {
        auto* w = dynamic_cast<ui::Widget*>(c);
        if (!w) continue;  // timers have no face
        // A window without a layout gives every binding an empty set of hints.
        layout::Hints none;
        auto b = makeBinding(*w, layout ? layout->hints : none);
        // owners_ maps each widget back to its control, which controlOf uses to find the model
        // control of a focused widget.
        owners_[b->widget()] = c;
        Binding* raw = b.get();
        bindings_[c] = std::move(b);
        // A push runs with pushing_ raised, so the focus moves Qt makes while a widget hides or is
        // disabled are not sent back to the model; a Visible change, or "*" for all properties,
        // rechecks the boxes that hold the control.
        c->onPropertyChanged = [this, raw](ui::Control& changed, std::string_view p) {
            ++pushing_;
            raw->push(p);
            if (p == "Visible" || p == "*") updateGroupsOf(&changed);
            --pushing_;
        };
    }
    // A fixed window keeps its rows close, so that the tallest pages open
    // below the main window's status line on a 1366x768 screen.
    if (layout && layout->fixedSize) rowSpacing_ = 1;
    // Without a layout the default WindowLayout has no header, pages or footer, so build puts
    // every control in the leftover box.
    build(layout ? *layout : layout::WindowLayout{});
    keepPlaces(layout ? layout->hints.noRoom : std::set<std::string>{});
    // Only after every widget has its parent: each binding pushes all of its properties, then each
    // group is shown or hidden from its members.
    for (auto& [c, b] : bindings_) b->pushAll();
    for (int g = 0; g < static_cast<int>(groups_.size()); ++g) updateGroup(g);
    if (layout) {
        keyPages_ = layout->keyPages;
        centred_ = layout->centred;
        noMaximise_ = layout->noMaximise;
        fixedSize_ = layout->fixedSize;
    }
    // tabs_ exists only when build made two or more pages.
    if (tabs_)
        connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
            // The control the model has the focus on gets the keyboard once
            // its page is in view.
            if (ui::Widget* a = form_.activeControl())
                if (QWidget* w = widgetFor(*a); w && pageOf(w) == page) giveKeyboard(w);
        });

    applyWindowFlags();
    // SetFixedSize makes the window take exactly its layout's size hint, so the user cannot resize
    // it.
    if (fixedSize_) this->layout()->setSizeConstraint(QLayout::SetFixedSize);

    form_.onPropertyChanged = [this](ui::Form&, std::string_view p) {
        ++pushing_;
        pushForm(p);
        --pushing_;
    };
    // Caption comes before Visible so that fitCaption has widened the window before the Visible
    // push can show it.
    pushForm("Caption");
    pushForm("Enabled");
    pushForm("Visible");

    // The layout's size, for example 1360x700, is cut to the screen's available area when that is
    // smaller; sized_ then keeps placeOnOpen from shrinking the window to its size hint.
    if (layout && layout->width > 0 && layout->height > 0) {
        QSize size(layout->width, layout->height);
        if (const QScreen* s = QGuiApplication::primaryScreen()) size = size.boundedTo(s->availableSize());
        resize(size);
        sized_ = true;
    }
    // Installed on the whole application because key and focus events reach the child widgets, not
    // the window; eventFilter keeps only the events of this window.
    qApp->installEventFilter(this);
}

// The model's callbacks capture this, so they are cleared here to keep later changes to the form
// or its controls from reaching a destroyed view.
FormView::~FormView() {
    qApp->removeEventFilter(this);
    form_.onPropertyChanged = nullptr;
    for (ui::Control* c : form_.controls()) c->onPropertyChanged = nullptr;
}

// ---------------------------------------------------------------------------
// Building

void FormView::build(const layout::WindowLayout& l) {
    // First pass only collects names: a frame that fills itself with its unnamed controls (box,
    // frameBox) must leave out any control that a later box will place by name.
    Build b;
    b.hints = l.hints;
    auto collect = [&](const std::vector<layout::Box>& boxes) {
        for (const auto& box : boxes) {
            if (!box.frame.empty())
                if (auto* c = frameNamed(box.frame)) b.referenced.insert(c);
            for (const auto& row : box.rows)
                for (const auto& cell : row)
                    for (const auto& ref : layout::parseCell(cell.ref))
                        for (const auto& [name, index] : ref.controls)
                            if (auto* c = form_.findControl(name, index)) b.referenced.insert(c);
        }
    };
    collect(l.header);
    for (const auto& p : l.pages) collect(p.boxes);
    collect(l.footer);

    // captionRoom_ is a zero-height spacer whose width fitCaption sets, so that the window is
    // never narrower than its title.
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    top->setSpacing(4);
    captionRoom_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    top->addSpacerItem(captionRoom_);
    if (!l.header.empty()) top->addWidget(boxGrid(b, l.header));

    // Each page's content sits at the top with a stretch below it, so a short page does not spread
    // its boxes over the full height.
    auto pageWidget = [&](QWidget* content) {
        auto* holder = new QWidget;
        auto* v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(content);
        v->addStretch(1);
        return holder;
    };
    std::vector<std::pair<std::string, QWidget*>> built;
    for (const auto& p : l.pages) built.emplace_back(p.title, pageWidget(boxGrid(b, p.boxes)));
    QWidget* footer = l.footer.empty() ? nullptr : boxGrid(b, l.footer);

    // Whatever the layout left out: the window's frames as boxes of their
    // own, the other controls in one box.
    std::vector<ui::Control*> loose;
    std::vector<ui::Frame*> looseFrames;
    for (ui::Control* c : form_.controls()) {
        // Leftovers are widget controls that are neither placed nor named. A control inside a
        // frame is skipped here, whether the frame was placed or is itself left over, because
        // frameBox or box places a frame's contents.
        if (!bindings_.count(c) || b.placed.count(c) || b.referenced.count(c)) continue;
        const ui::Widget* holder = c->container().asWidget();
        if (holder && (b.placed.count(holder) || b.referenced.count(holder))) continue;
        if (holder) continue;  // placed with its frame below
        if (auto* f = dynamic_cast<ui::Frame*>(c))
            looseFrames.push_back(f);
        else
            loose.push_back(c);
    }
    if (!loose.empty() || !looseFrames.empty()) {
        auto* extra = new QWidget;
        auto* grid = new QGridLayout(extra);
        grid->setContentsMargins(0, 0, 0, 0);
        int row = 0;
        if (!loose.empty()) {
            // A window with no pages and no header leaves the leftover box untitled; otherwise it
            // is titled 其他.
            const std::string title = l.pages.empty() && l.header.empty() ? std::string() : std::string("其他");
            auto* g = new QGroupBox(qs(title));
            autoRows(b, addGroup(g, nullptr, -1, title), gridOf(g, rowSpacing_), loose, 0);
            grid->addWidget(g, row++, 0, 1, 2);
        }
        int col = 0;
        for (ui::Frame* f : looseFrames) {
            // The leftover frames go two to a row, each aligned to the top of its cell.
            grid->addWidget(frameBox(b, *f, -1), row, col, Qt::AlignTop);
            if (++col == 2) {
                col = 0;
                ++row;
            }
        }
        // With no pages the leftovers form the only page; otherwise they go on the last page,
        // inserted before that page's bottom stretch (count() - 1).
        if (built.empty())
            built.emplace_back(std::string(), pageWidget(extra));
        else {
            auto* v = qobject_cast<QVBoxLayout*>(built.back().second->layout());
            v->insertWidget(v->count() - 1, extra);
        }
        // unplaced_ keeps the display names of everything the layout left out.
        for (ui::Control* c : loose) unplaced_.push_back(c->displayName());
        for (ui::Frame* f : looseFrames) unplaced_.push_back(f->displayName());
    }

    auto scrolled = [](QWidget* content) {
        auto* s = new QScrollArea;
        s->setWidgetResizable(true);
        s->setFrameShape(QFrame::NoFrame);
        s->setWidget(content);
        return s;
    };
    // A single page in a fixed-size window is added without a scroll area, so the fixed size
    // covers its whole content. A single page otherwise scrolls, and two or more pages become tabs
    // that scroll unless the window is fixed.
    if (built.size() == 1 && l.fixedSize) {
        top->addWidget(built.front().second, 1);
    } else if (built.size() == 1) {
        top->addWidget(scrolled(built.front().second), 1);
    } else if (!built.empty()) {
        tabs_ = new QTabWidget;
        for (auto& [title, w] : built) tabs_->addTab(l.fixedSize ? w : scrolled(w), qs(title));
        top->addWidget(tabs_, 1);
    }
    if (footer) top->addWidget(footer);
}

// A hidden control keeps its room in the grid unless noRoom names it; a name in noRoom that the
// form lacks is reported and skipped.
void FormView::keepPlaces(const std::set<std::string>& noRoom) {
    std::set<const ui::Control*> gone;
    for (const auto& ref : noRoom)
        for (const auto& cell : layout::parseCell(ref))
            for (const auto& [name, index] : cell.controls) {
                if (const ui::Control* c = form_.findControl(name, index))
                    gone.insert(c);
                else
                    reportError("layout of " + form_.name() + " keeps hidden a control it lacks: " + name +
                                (index >= 0 ? "(" + std::to_string(index) + ")" : ""));
            }
    for (auto& [c, b] : bindings_)
        if (!gone.count(c)) b->keepPlaceWhenHidden();
    // A box keeps its place unless it holds nothing but what has none.
    std::function<bool(int)> holdsOnlyGone = [&](int g) {
        const Group& group = groups_[static_cast<size_t>(g)];
        if (group.frame && !gone.count(group.frame)) return false;
        if (group.members.empty() && group.subgroups.empty()) return group.frame != nullptr;
        for (const ui::Control* c : group.members)
            if (!gone.count(c)) return false;
        for (int s : group.subgroups)
            if (!holdsOnlyGone(s)) return false;
        return true;
    };
    for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
        QGroupBox* box = groups_[static_cast<size_t>(g)].box;
        if (!box) continue;
        QSizePolicy sp = box->sizePolicy();
        // With retainSizeWhenHidden set, hiding the box leaves its space empty, so the boxes
        // around it do not move.
        sp.setRetainSizeWhenHidden(!holdsOnlyGone(g));
        box->setSizePolicy(sp);
    }
}

QWidget* FormView::boxGrid(Build& b, const std::vector<layout::Box>& boxes) {
    auto* w = new QWidget;
    // When no box spans columns, each column is stacked on its own, so a tall box in one column
    // does not stretch the rows of the others; rowSpan is not used in this case.
    const bool stacks = std::all_of(boxes.begin(), boxes.end(), [](const layout::Box& x) { return x.colSpan == 1; });
    if (stacks) {
        // Each column on its own: boxes keep their own heights.
        auto* columns = new QHBoxLayout(w);
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(4);
        std::map<int, std::vector<const layout::Box*>> byCol;
        for (const auto& bx : boxes) byCol[bx.col].push_back(&bx);
        for (auto& [col, list] : byCol) {
            // stable_sort keeps the layout's order among boxes of equal row.
            std::stable_sort(list.begin(), list.end(),
                             [](const layout::Box* x, const layout::Box* y) { return x->row < y->row; });
            auto* v = new QVBoxLayout;
            v->setSpacing(4);
            for (const layout::Box* bx : list) v->addWidget(box(b, *bx));
            v->addStretch(1);
            columns->addLayout(v);
        }
        columns->addStretch(1);
        return w;
    }
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (const auto& bx : boxes)
        grid->addWidget(box(b, bx), bx.row, bx.col, bx.rowSpan, bx.colSpan, Qt::AlignTop);
    // An empty stretching column after the last column keeps the boxes at their natural width on
    // the left.
    grid->setColumnStretch(grid->columnCount(), 1);
    return w;
}

// A box naming a frame reuses the frame's own group box and takes the frame's caption as its
// title; a name that is not a frame is reported, and a new box with the layout's title is made.
QGroupBox* FormView::box(Build& b, const layout::Box& bx) {
    QGroupBox* g = nullptr;
    const ui::Control* frame = nullptr;
    std::string title = bx.title;
    if (!bx.frame.empty()) {
        if (auto* f = dynamic_cast<ui::Frame*>(frameNamed(bx.frame))) {
            g = qobject_cast<QGroupBox*>(bindings_.at(f)->widget());
            b.placed.insert(f);
            frame = f;
            title = bindings_.at(f)->caption();
        } else {
            reportError("layout of " + form_.name() + " names a frame it lacks: " + bx.frame);
        }
    }
    if (!g) g = new QGroupBox(qs(bx.title));
    const int group = addGroup(g, frame, -1, title);
    QGridLayout* grid = gridOf(g, rowSpacing_);
    // A grid that holds at most one row is treated as empty and starts at row 0; otherwise the new
    // rows start below the existing ones.
    fillRows(b, group, grid, bx.rows, grid->rowCount() > 1 ? grid->rowCount() : 0, bx.qualifiedNames);
    if (frame) {
        // The frame's own controls that no cell names stay inside it.
        std::vector<ui::Control*> rest;
        for (ui::Control* c : form_.controls())
            if (c->container().asWidget() == frame && !b.referenced.count(c) && !b.placed.count(c) &&
                bindings_.count(c))
                rest.push_back(c);
        if (!rest.empty()) autoRows(b, group, grid, rest, grid->rowCount());
    }
    grid->setColumnStretch(grid->columnCount(), 1);
    return g;
}

// Resolves only a reference to exactly one control; text, a note, or several controls give
// nullptr.
ui::Control* FormView::frameNamed(const std::string& ref) const {
    const auto cells = layout::parseCell(ref);
    if (cells.size() != 1 || cells.front().controls.size() != 1) return nullptr;
    const auto& [name, index] = cells.front().controls.front();
    return form_.findControl(name, index);
}

// A group's number is its position in groups_; the parent also lists it as a subgroup, and
// frameGroup_ maps a frame to the group its box forms.
int FormView::addGroup(QGroupBox* box, const ui::Control* frame, int parent, const std::string& title) {
    const int g = static_cast<int>(groups_.size());
    Group group;
    group.box = box;
    group.frame = frame;
    group.parent = parent;
    group.title = title;
    groups_.push_back(std::move(group));
    if (parent >= 0) groups_[static_cast<size_t>(parent)].subgroups.push_back(g);
    if (frame) frameGroup_[frame] = g;
    return g;
}

// The control counts as placed even with no group. Its place gets the box title here, and fillRows
// may overwrite it with row and heading details.
void FormView::join(Build& b, int group, const ui::Control* c) {
    b.placed.insert(c);
    if (group < 0) return;
    groups_[static_cast<size_t>(group)].members.push_back(c);
    groupOf_[c] = group;
    if (Binding* bd = bindingOf(c)) {
        Binding::Place p;
        p.boxTitle = groups_[static_cast<size_t>(group)].title;
        bd->setPlace(p);
    }
}

// A control the form lacks is reported and gives nullptr; one already placed gives nullptr without
// a report, so each widget gets a single spot; a frame becomes a nested box.
QWidget* FormView::take(Build& b, int group, const std::string& name, int index) {
    ui::Control* c = form_.findControl(name, index);
    if (!c || !bindings_.count(c)) {
        reportError("layout of " + form_.name() + " names a control it lacks: " + name +
                    (index >= 0 ? "(" + std::to_string(index) + ")" : ""));
        return nullptr;
    }
    if (b.placed.count(c)) return nullptr;
    if (auto* f = dynamic_cast<ui::Frame*>(c)) return frameBox(b, *f, group);
    join(b, group, c);
    return bindings_.at(c)->widget();
}

namespace {

// A strip row never counts as a row of headings.
bool textsOnly(const layout::Row& row) {
    if (row.strip) return false;
    for (const auto& cell : row)
        for (const auto& ref : layout::parseCell(cell.ref))
            if (ref.kind != layout::CellRef::Kind::Text && ref.kind != layout::CellRef::Kind::Empty) return false;
    return true;
}

}  // namespace

void FormView::fillRows(Build& b, int group, QGridLayout* grid, const std::vector<layout::Row>& rows, int firstRow,
                        bool qualified) {
    const std::string title = group >= 0 ? groups_[static_cast<size_t>(group)].title : std::string();
    // A table: its first row holds the column headings.
    const bool table = rows.size() > 1 && textsOnly(rows.front());
    std::map<int, std::string> headings;
    if (table) {
        int col = 0;
        for (const auto& cell : rows.front()) {
            for (const auto& ref : layout::parseCell(cell.ref))
                if (ref.kind == layout::CellRef::Kind::Text) headings[col] = ref.text;
            col += cell.colSpan;
        }
    }
    int r = firstRow;
    for (const auto& row : rows) {
        QHBoxLayout* strip = nullptr;
        if (row.strip) {
            strip = new QHBoxLayout;
            strip->setContentsMargins(0, 0, 0, 0);
            strip->setSpacing(grid->horizontalSpacing());
            // A strip takes the row's whole width (column span -1), and its cells line up left to
            // right inside it.
            grid->addLayout(strip, r, 0, 1, -1);
        }
        // Where the cells go: the row's grid, its strip, or the run of an
        // alternative inside the strip.
        QHBoxLayout* into = strip;
        // In a strip a span above 1 becomes the widget's stretch factor instead of a column span.
        auto put = [&](QWidget* w, int col, int span) {
            if (into)
                into->addWidget(w, span > 1 ? span : 0);
            else
                grid->addWidget(w, r, col, 1, span);
        };
        int col = 0;
        bool first = true;
        QLabel* pendingBuddy = nullptr;
        // What names the controls that follow: a fixed text or a label,
        // until a control of another name comes between.
        bool named = false;
        // passed is the name of the last control after the current name; nameLabel is set when a
        // label control, not fixed text, does the naming.
        std::string nameText, passed;
        Binding* nameLabel = nullptr;
        // What starts the row, in a table.
        std::string rowText;
        Binding* rowLabel = nullptr;
        auto placeCell = [&](const layout::Cell& cell) {
            for (const auto& ref : layout::parseCell(cell.ref)) {
                switch (ref.kind) {
                    case layout::CellRef::Kind::Empty:
                        pendingBuddy = nullptr;
                        named = false;
                        break;
                    case layout::CellRef::Kind::Text: {
                        auto* label = new QLabel(qs(ref.text));
                        put(label, col, cell.colSpan);
                        pendingBuddy = label;
                        named = true;
                        nameText = ref.text;
                        nameLabel = nullptr;
                        passed.clear();
                        if (first) rowText = ref.text;
                        break;
                    }
                    case layout::CellRef::Kind::Note: {
                        auto* label = new QLabel;
                        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                        put(label, col, cell.colSpan);
                        if (auto* list = form_.findControl(ref.text); list && bindings_.count(list))
                            attachNote(*bindings_.at(list), label);
                        pendingBuddy = nullptr;
                        named = false;
                        break;
                    }
                    case layout::CellRef::Kind::Controls: {
                        Binding* firstBinding = nullptr;
                        // A name covers the controls that follow only until a control of another
                        // name comes between. For example, text, A(0), A(1) names both, while
                        // text, A, B names A but not B, because passed is A when B arrives.
                        const bool namedHere = named && (passed.empty() || passed == ref.controls.front().first);
                        for (const auto& [name, index] : ref.controls) {
                            QWidget* w = take(b, group, name, index);
                            // A control that take refuses (missing or already placed) uses no
                            // widget, but col still advances below.
                            if (!w) continue;
                            put(w, col, cell.colSpan);
                            Binding* bd = bindingOf(form_.findControl(name, index));
                            if (!bd) continue;
                            if (!firstBinding) firstBinding = bd;
                            Binding::Place place;
                            place.boxTitle = title;
                            // In qualified boxes the row text is the box title followed by the
                            // name, and an indexed control's heading is its index.
                            if (qualified) {
                                place.rowText = title + (namedHere && !nameText.empty() ? " " + nameText : "");
                                if (index >= 0) place.heading = std::to_string(index);
                            } else if (table && r > firstRow) {
                                if (!first) {
                                    place.rowText = rowText;
                                    place.rowLabel = rowLabel;
                                }
                                place.heading = headings[col];
                            } else if (namedHere) {
                                place.rowText = nameText;
                                place.rowLabel = nameLabel;
                            }
                            bd->setPlace(place);
                        }
                        // The pending label becomes the Qt buddy of the first control placed after
                        // it, so the label's mnemonic moves the focus there.
                        if (firstBinding && pendingBuddy) {
                            firstBinding->addBuddy(pendingBuddy);
                            pendingBuddy->setBuddy(firstBinding->widget());
                        }
                        pendingBuddy = nullptr;
                        // Only a single label control names what follows; any other control either
                        // keeps or breaks the current name through passed.
                        const bool isLabel = ref.controls.size() == 1 && firstBinding &&
                                             dynamic_cast<ui::Label*>(&firstBinding->control());
                        if (isLabel) {
                            // A label names the control right of it, as a
                            // fixed text does.
                            named = true;
                            nameText.clear();
                            nameLabel = firstBinding;
                            passed.clear();
                            if (first) rowLabel = firstBinding;
                        } else {
                            if (!passed.empty() && passed != ref.controls.front().first) named = false;
                            passed = ref.controls.front().first;
                        }
                        break;
                    }
                }
                // col advances once for each parsed reference, so a cell that parses into several
                // references takes colSpan columns for each of them.
                col += cell.colSpan;
                first = false;
            }
        };
        for (const auto& cell : row) {
            // Alternatives are stacked only inside a strip; elsewhere the cell is placed plainly.
            if (cell.alternatives.empty() || !strip) {
                placeCell(cell);
                continue;
            }
            // The runs lie on top of each other in one place, each from its
            // left edge.
            auto* place = new QWidget;
            // Every run goes in grid cell (0, 0), so the runs overlap, each from its left edge.
            // named is reset so a name does not carry across runs or past the stack.
            auto* stack = new QGridLayout(place);
            stack->setContentsMargins(0, 0, 0, 0);
            for (const auto& run : cell.alternatives) {
                auto* part = new QWidget;
                auto* line = new QHBoxLayout(part);
                line->setContentsMargins(0, 0, 0, 0);
                line->setSpacing(strip->spacing());
                stack->addWidget(part, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
                into = line;
                named = false;
                for (const auto& c : run) placeCell(c);
                line->addStretch(1);
            }
            into = strip;
            named = false;
            strip->addWidget(place);
        }
        // Whatever a strip's cells leave over stays at its end.
        if (strip) strip->addStretch(1);
        ++r;
    }
}

// Placing a frame as a cell: its box becomes a subgroup of the surrounding group, and every
// control inside it that no cell names goes into one row, with nested frames handled recursively.
QGroupBox* FormView::frameBox(Build& b, ui::Frame& frame, int parentGroup) {
    b.placed.insert(&frame);
    auto* g = qobject_cast<QGroupBox*>(bindings_.at(&frame)->widget());
    if (parentGroup >= 0) {
        // The frame's own name comes from its caption; its place is the box.
        Binding::Place p;
        p.boxTitle = groups_[static_cast<size_t>(parentGroup)].title;
        bindings_.at(&frame)->setPlace(p);
    }
    const int group = addGroup(g, &frame, parentGroup, bindings_.at(&frame)->caption());
    std::vector<ui::Control*> inside;
    for (ui::Control* c : form_.controls())
        if (c->container().asWidget() == &frame && !b.referenced.count(c) && !b.placed.count(c) &&
            bindings_.count(c))
            inside.push_back(c);
    QGridLayout* grid = gridOf(g, rowSpacing_);
    // One row: a frame drawn in a cell holds a handful of options.
    int col = 0;
    for (ui::Control* c : inside) {
        QWidget* w = nullptr;
        if (auto* f = dynamic_cast<ui::Frame*>(c)) {
            w = frameBox(b, *f, group);
        } else {
            join(b, group, c);
            w = bindings_.at(c)->widget();
        }
        grid->addWidget(w, 0, col++);
    }
    return g;
}

// Four caption-and-control pairs per row: kinds from wantsCaption take a label column and a
// control column, and other kinds span both. For example, the fifth control starts row firstRow +
// 1 at column 0.
void FormView::autoRows(Build& b, int group, QGridLayout* grid, const std::vector<ui::Control*>& controls,
                        int firstRow) {
    int r = firstRow, pair = 0;
    for (ui::Control* c : controls) {
        // Skips controls that were already placed, whether by a named cell or by a nested frame
        // that was laid out earlier.
        if (b.placed.count(c)) continue;
        QWidget* w = nullptr;
        if (auto* f = dynamic_cast<ui::Frame*>(c)) {
            w = frameBox(b, *f, group);
        } else {
            join(b, group, c);
            w = bindings_.at(c)->widget();
        }
        if (wantsCaption(*c)) {
            auto* caption = new QLabel(qs(c->displayName()));
            grid->addWidget(caption, r, pair * 2);
            Binding& bd = *bindings_.at(c);
            bd.addBuddy(caption);
            caption->setBuddy(w);
            Binding::Place p;
            p.rowText = c->displayName();
            p.boxTitle = group >= 0 ? groups_[static_cast<size_t>(group)].title : std::string();
            bd.setPlace(p);
            grid->addWidget(w, r, pair * 2 + 1);
        } else {
            grid->addWidget(w, r, pair * 2, 1, 2);
        }
        if (++pair == kAutoColumns) {
            pair = 0;
            ++r;
        }
    }
}

// A box shows when its frame, if any, is visible and at least one member or subgroup shows; a box
// with no members or subgroups shows. A Visible property that is not a bool counts as hidden.
bool FormView::groupShown(int g) const {
    const Group& group = groups_[static_cast<size_t>(g)];
    auto visible = [](const ui::Control* c) {
        const ui::PropertyValue v = propertyOf(*c, "Visible");
        const bool* on = std::get_if<bool>(&v);
        return on && *on;
    };
    if (group.frame && !visible(group.frame)) return false;
    if (group.members.empty() && group.subgroups.empty()) return true;
    for (const ui::Control* c : group.members)
        if (visible(c)) return true;
    for (int s : group.subgroups)
        if (groupShown(s)) return true;
    return false;
}

void FormView::updateGroup(int g) {
    QGroupBox* box = groups_[static_cast<size_t>(g)].box;
    const bool want = groupShown(g);
    // Changes a box only when its state differs, and only when the box has a parent widget, since
    // setVisible(true) on a widget without a parent would open it as a window of its own.
    if (box && box->parentWidget() && box->isHidden() == want) box->setVisible(want);
}

// Uses the frame's own group when the control is a frame, or else the group the control is a
// member of, then rechecks each group up to the top, since a parent box's visibility depends on
// its subgroups.
void FormView::updateGroupsOf(const ui::Control* c) {
    int g = -1;
    if (auto it = frameGroup_.find(c); it != frameGroup_.end())
        g = it->second;
    else if (auto it2 = groupOf_.find(c); it2 != groupOf_.end())
        g = it2->second;
    for (; g >= 0; g = groups_[static_cast<size_t>(g)].parent) updateGroup(g);
}

// ---------------------------------------------------------------------------
// Running

QWidget* FormView::widgetFor(std::string_view name, int index) const {
    const ui::Control* c = form_.findControl(name, index);
    return c ? widgetFor(*c) : nullptr;
}

QWidget* FormView::widgetFor(const ui::Control& c) const {
    const Binding* b = bindingOf(&c);
    return b ? b->widget() : nullptr;
}

Binding* FormView::bindingOf(const ui::Control* c) const {
    auto it = bindings_.find(c);
    return it == bindings_.end() ? nullptr : it->second.get();
}

// Walks up the parents, so a child inside a control's widget maps to that control; the walk stops
// at the window.
const ui::Control* FormView::controlOf(QWidget* w) const {
    for (; w && w != this; w = w->parentWidget()) {
        auto it = owners_.find(w);
        if (it != owners_.end()) return it->second;
    }
    return nullptr;
}

void FormView::pushForm(std::string_view p) {
    if (p == "Caption" || p == "*") {
        setWindowTitle(qs(formProperty<std::string>(form_, "Caption")));
        fitCaption();
    }
    if (p == "Enabled" || p == "*") setEnabled(formProperty<bool>(form_, "Enabled"));
    if (p == "Visible" || p == "*") {
        const bool show = formProperty<bool>(form_, "Visible");
        // The window is placed while it is still hidden, so it appears at its final position.
        if (show && !isVisible()) {
            placeOnOpen();
            if (opener_) {
                // Native windows of both, so that the desktop learns whose
                // dialog this is before it maps it.
                opener_->winId();
                winId();
                if (windowHandle() && opener_->window()->windowHandle())
                    windowHandle()->setTransientParent(opener_->window()->windowHandle());
            }
        }
        setVisible(show);
    }
    if (p == "ZOrder" && isVisible()) {
        raise();
        activateWindow();
    }
    if (p == "ActiveControl") {
        if (ui::Widget* a = form_.activeControl())
            if (QWidget* w = widgetFor(*a); w && !w->hasFocus()) {
                const int page = pageOf(w);
                // A page of -1 means the widget is not on any tab, and the keyboard goes to it
                // directly.
                if (page >= 0 && page != tabs_->currentIndex()) {
                    // A procedure's focus move leaves the page the user
                    // looks at, unless the user's own key is at work there.
                    if (userKeys_ == 0) return;
                    tabs_->setCurrentIndex(page);
                }
                giveKeyboard(w);
            }
    }
    // unloaded is emitted on any push of Loaded or "*" that finds the form no longer loaded.
    if ((p == "Loaded" || p == "*") && !modelLoaded(form_)) emit unloaded();
    // A modal loop ends on any push that finds the form hidden, whatever property that push was
    // for.
    if (modalLoop_ && !formProperty<bool>(form_, "Visible")) modalLoop_->quit();
}

void FormView::setOpener(QWidget* opener, QWidget* keepInSight) {
    opener_ = opener;
    keepInSight_ = keepInSight;
    applyWindowFlags();
}

void FormView::applyWindowFlags() {
    // A window opened by another is its dialog: the desktop keeps it above
    // that window and does not list it on its own.
    const Qt::WindowFlags type = opener_ ? Qt::Dialog : Qt::Window;
    Qt::WindowFlags f = type;
    const Qt::WindowFlags custom = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (fixedSize_)
        f = type | custom;
    else if (noMaximise_)
        f = type | custom | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
    else if (opener_)
        f = type | custom | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint;
    // Setting window flags hides a shown window in Qt, so the flags are set only when they differ.
    if (windowFlags() != f) setWindowFlags(f);
}

void FormView::fitCaption() {
    if (!captionRoom_) return;
    // The title bar's font is the desktop's; a bold one of the window's
    // size is a fair guess, and the icon and three buttons take about five
    // times the text's height.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics m(bold);
    // For example, a title 200 px wide in a font 16 px high needs 200 + 5 * 16 + 16 = 296 px.
    const int need = m.horizontalAdvance(windowTitle()) + 5 * m.height() + 16;
    if (captionRoom_->sizeHint().width() == need) return;
    captionRoom_->changeSize(need, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (layout()) layout()->invalidate();
}

void FormView::placeOnOpen() {
    // With an opener and no centring the window is centred on the opener; with centred_ it is
    // centred on the primary screen; in any other case the desktop chooses the position.
    const bool onOpener = opener_ && opener_->isVisible() && !centred_;
    if (!onOpener && !centred_) return;
    if (!sized_) adjustSize();
    const QScreen* screen = onOpener ? opener_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The desktop's frame round this window is not known before it shows:
    // take the opener's, or the main window's, which the same desktop drew.
    QMargins frame;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && (!opener_ || w == opener_)) {
            const QRect outer = w->frameGeometry(), inner = w->geometry();
            frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
            break;
        }
    // The outer rectangle includes the borrowed frame margins, so the clamping below keeps the
    // title bar on screen as well as the client area.
    QRect outer(QPoint(0, 0), size().grownBy(frame));
    outer.moveCenter(onOpener ? opener_->frameGeometry().center() : area.center());
    if (keepInSight_ && keepInSight_->isVisible()) {
        const QRect keep(keepInSight_->mapToGlobal(QPoint(0, 0)), keepInSight_->size());
        // A window that would cover keepInSight is moved to just below it.
        if (outer.intersects(keep)) outer.moveTop(keep.bottom() + 1);
    }
    // Whole on the screen, its title bar above all.
    if (outer.bottom() > area.bottom()) outer.moveBottom(area.bottom());
    if (outer.right() > area.right()) outer.moveRight(area.right());
    if (outer.left() < area.left()) outer.moveLeft(area.left());
    if (outer.top() < area.top()) outer.moveTop(area.top());
    move(outer.topLeft());
}

// Runs a nested event loop until a push finds the form hidden; if the form is not visible after
// show, for example because loading it closed it, no loop runs at all.
void FormView::execModal() {
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    modalLoop_ = &loop;
    form_.show();
    if (formProperty<bool>(form_, "Visible")) loop.exec();
    modalLoop_ = nullptr;
    setWindowModality(Qt::NonModal);
}

// Only switches the tab; the currentChanged handler set in the constructor then hands the keyboard
// to the model's active control on that page.
void FormView::bringIntoView(const ui::Control& c) {
    QWidget* w = widgetFor(c);
    const int page = w ? pageOf(w) : -1;
    // The page's change hands the keyboard to the model's focus.
    if (page >= 0) tabs_->setCurrentIndex(page);
}

// Nothing is done when the focus is already inside the target. pushing_ is raised so that the
// FocusIn Qt then sends is not reported back to the model.
void FormView::giveKeyboard(QWidget* w) {
    QWidget* target = w->focusProxy() ? w->focusProxy() : w;
    if (target->isAncestorOf(QApplication::focusWidget())) return;
    ++pushing_;
    w->setFocus(Qt::OtherFocusReason);
    --pushing_;
}

int FormView::pageOf(const QWidget* w) const {
    if (!tabs_) return -1;
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->widget(i)->isAncestorOf(w)) return i;
    return -1;
}

// Entries are tried in order, and the first whose page exists and whose whileEnabled control is
// enabled wins. For example, Return goes to the AI page only while cmdZFCancel is enabled, while
// F8 goes there at any time.
void FormView::showKeyPage(int keyCode) {
    if (!tabs_) return;
    for (const auto& kp : keyPages_) {
        if (kp.keyCode != keyCode) continue;
        if (!kp.whileEnabled.empty()) {
            const ui::Control* c = form_.findControl(kp.whileEnabled);
            if (!c) continue;
            const ui::PropertyValue v = propertyOf(*c, "Enabled");
            const bool* on = std::get_if<bool>(&v);
            if (!on || !*on) continue;
        }
        for (int i = 0; i < tabs_->count(); ++i)
            if (tabs_->tabText(i) == qs(kp.page)) {
                tabs_->setCurrentIndex(i);
                return;
            }
    }
}

void FormView::onFocusChanged(QWidget* now, bool byMouse) {
    if (!now || now->window() != this) return;
    const ui::Control* c = controlOf(now);
    auto* w = const_cast<ui::Widget*>(dynamic_cast<const ui::Widget*>(c));
    // A control the model already has focused needs no setFocus call.
    if (!w || w->hasFocus()) return;
    // Each Qt option button is a tab stop of its own, where a group of
    // options is meant to be one: tabbing through must not change the
    // choice. A click selects it anyway.
    if (!byMouse && dynamic_cast<ui::OptionButton*>(w)) return;
    // An exception from the model's focus handling is reported and goes no further, so Qt's event
    // dispatch is not broken by it.
    try {
        if (w->canTakeFocus()) w->setFocus();
    } catch (const std::exception& e) {
        reportError(form_.name() + "." + w->displayName() + ": " + e.what());
    }
}

bool FormView::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::FocusIn) {
        // Only focus the user moved counts. Qt also moves the focus on its
        // own: to a first widget when a window opens, and onwards when the
        // program hides or disables the focused control or turns a page.
        // None of that may reach the model, where focus on an option
        // button selects it.
        if (pushing_ > 0) return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason)
            if (auto* w = qobject_cast<QWidget*>(watched)) onFocusChanged(w, reason == Qt::MouseFocusReason);
        return false;
    }
    // A press that another window takes while this one waits (a message box
    // it opened) is not released here.
    if (type == QEvent::WindowDeactivate && watched == this) pressed_.clear();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    // Once per key: at the widget Qt delivers it to first, not again as
    // it travels up to the parents.
    QWidget* focus = QApplication::focusWidget();
    // With no focus widget the window itself is the only receiver that counts.
    if (focus ? w != focus : w != this) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    // Auto-repeated releases are dropped; auto-repeated presses still reach keyDown but do not
    // switch pages.
    if (type == QEvent::KeyRelease && k->isAutoRepeat()) return false;
    const int code = windowKeyCode(*k);
    // A code of 0 is a key that windowKeyCode does not map to the window, and it is left to Qt.
    if (code == 0) return false;
    // A key is the window's only when its press was: Esc or Enter closes a
    // message box on its press, and its release then lands on the window
    // under the box, where it would act a second time (Esc closing the main
    // window, Enter overwriting the cell the message named).
    if (type == QEvent::KeyPress)
        pressed_.insert(code);
    else if (pressed_.erase(code) == 0)
        return false;
    const int shift = windowShiftState(k->modifiers());
    if (type == QEvent::KeyPress && !k->isAutoRepeat()) showKeyPage(code);
    // userKeys_ stays raised for as long as keyDown or keyUp runs, and is lowered again even if
    // they throw; pushForm reads it to allow a page switch caused by the user's own key.
    struct UserKey {
        int& depth;
        explicit UserKey(int& d) : depth(d) { ++depth; }
        ~UserKey() { --depth; }
    } userKey(userKeys_);
    try {
        if (type == QEvent::KeyPress)
            form_.keyDown(code, shift);
        else
            form_.keyUp(code, shift);
    } catch (const std::exception& e) {
        reportError(form_.name() + " key " + std::to_string(code) + ": " + e.what());
    }
    // Returns false, so Qt still delivers the key to the widget after the model has seen it.
    return false;
}

// A form that is no longer loaded closes at once. Otherwise the form's unload decides, and the
// window stays open if unload returns false; an exception from unload is reported and the window
// closes.
void FormView::closeEvent(QCloseEvent* event) {
    if (!modelLoaded(form_)) {
        event->accept();
        return;
    }
    bool closed = true;
    try {
        closed = form_.unload();
    } catch (const std::exception& e) {
        reportError(form_.name() + " unload: " + e.what());
    }
    if (closed)
        event->accept();
    else
        event->ignore();
}

}  // namespace qmx::gui
