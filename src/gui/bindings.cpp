#include "gui/bindings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gui/qt_mapping.h"
#include "ui/controls.h"
#include "ui/date_picker.h"
#include "ui/form.h"

namespace qmx::gui {

// The room a caption keeps: the width of the widest text the layout says
// it will be given, and of the widest it has shown, in its own font. So a
// unit that turns from "V" to "mA", or a button that reads "Enabled" and
// then "Disabled", moves nothing beside it.
class CaptionRoom : public QObject {
public:
    CaptionRoom(QWidget* w, std::function<QString()> text, std::function<void(const QString&)> setText,
                std::vector<std::string> longest)
        : w_(w), text_(std::move(text)), setText_(std::move(setText)), longest_(std::move(longest)) {
        measure();
        // A bold font (the program's FontBold) needs more room.
        w_->installEventFilter(this);
    }
    // After each change of the caption.
    void shown() {
        widest_ = std::max(widest_, w_->sizeHint().width());
        apply();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == w_ && e->type() == QEvent::FontChange && !measuring_) {
            measure();
            shown();
        }
        return false;
    }

private:
    void measure() {
        hinted_ = 0;
        if (longest_.empty()) return;
        // Each text as the widget itself would lay it out, then its own
        // text back.
        measuring_ = true;
        const QString was = text_();
        for (const auto& t : longest_) {
            setText_(qs(t));
            hinted_ = std::max(hinted_, w_->sizeHint().width());
        }
        setText_(was);
        measuring_ = false;
        apply();
    }
    void apply() {
        const int w = std::max(hinted_, widest_);
        if (w > w_->minimumWidth()) w_->setMinimumWidth(w);
    }

    QWidget* w_;
    std::function<QString()> text_;
    std::function<void(const QString&)> setText_;
    std::vector<std::string> longest_;
    int hinted_ = 0, widest_ = 0;
    bool measuring_ = false;
};

// The caption room of a label, a button, a check box or an option; it goes
// with the widget.
template <class W>
CaptionRoom* roomOf(W* w, std::vector<std::string> longest) {
    auto* room = new CaptionRoom(w, [w] { return w->text(); }, [w](const QString& t) { w->setText(t); },
                                 std::move(longest));
    room->setParent(w);
    return room;
}

namespace {

ErrorReporter& reporter() {
    static ErrorReporter r;
    return r;
}

template <class T>
T get(const ui::Control& c, std::string_view name) {
    const ui::PropertyValue v = propertyOf(c, name);
    if (const T* p = std::get_if<T>(&v)) return *p;
    return T{};
}

// ---------------------------------------------------------------------------

// A lamp: the shape's fill colour in a small circle.
class Lamp : public QWidget {
public:
    Lamp() {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    void setFill(const QColor& c) {
        if (c == fill_) return;
        fill_ = c;
        update();
    }
    QColor fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Dark), 1));
        p.setBrush(fill_);
        p.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }

private:
    QColor fill_ = Qt::black;
};

// ---------------------------------------------------------------------------

// A text box that knows how wide it must be to show a text whole: the
// text in the box's font, the margins the line edit keeps inside its
// frame, and the frame the style draws round it.
class BoxEdit : public QLineEdit {
public:
    int widthFor(const QString& text) const {
        QStyleOptionFrame opt;
        initStyleOption(&opt);
        const QMargins tm = textMargins();
        const QMargins cm = contentsMargins();
        // Two pixels of the line edit's own margin each side, one for the
        // caret after the last character.
        const int w = fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + tm.left() + tm.right() + cm.left() +
                      cm.right();
        return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, fontMetrics().height()), this).width();
    }
    std::function<void()> onFontChange;

protected:
    void changeEvent(QEvent* e) override {
        QLineEdit::changeEvent(e);
        if (e->type() == QEvent::FontChange && onFontChange) onFontChange();
    }
};

class TextBinding : public Binding {
public:
    // `longest`: the texts the box must show whole; none: room for ten
    // digits, and the box may grow where the layout spans it.
    TextBinding(ui::TextBox& c, BoxEdit* w, std::vector<std::string> longest)
        : Binding(c, w), box_(c), edit_(w), longest_(std::move(longest)) {
        edit_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Opaque to Qt: a changed text repaints the box alone, not the
        // frame behind it (the idle poll changes the status text several
        // times a second). Under the rounded corners that fill shows the
        // window's colour, a shade off a frame's inside.
        edit_->setBackgroundRole(QPalette::Window);
        edit_->setAutoFillBackground(true);
        fit();
        // A bold font (the program's FontBold) needs more room.
        edit_->onFontChange = [this] { fit(); };
        // Every change of the text is the user's unless a push made it:
        // keys, paste, undo and a drop, but also an assistive tool or a
        // test robot setting it through the accessibility interface, which
        // sets it as a program would (no textEdited). A box the user may
        // not edit refuses it and shows the program's text again.
        QObject::connect(edit_, &QLineEdit::textChanged, this,
                         [this] { fromUser([&] { box_.typeText(ss(edit_->text())); }); });
    }

protected:
    bool pushOwn(std::string_view p) override {
        if (p == "Text") {
            const QString t = qs(get<std::string>(box_, "Text"));
            if (edit_->text() != t) {
                PushGuard g(*this);
                edit_->setText(t);
                edit_->setCursorPosition(0);
            }
            return true;
        }
        if (p == "SelStart" || p == "SelLength") {
            // The program placing the caret or selecting; while the user
            // types, the caret stays where the user put it.
            if (userActing()) return true;
            const int start = static_cast<int>(get<std::int64_t>(box_, "SelStart"));
            const int len = static_cast<int>(get<std::int64_t>(box_, "SelLength"));
            PushGuard g(*this);
            if (len > 0)
                edit_->setSelection(start, len);
            else
                edit_->setCursorPosition(start);
            return true;
        }
        return false;
    }
    std::vector<std::string_view> ownProperties() const override { return {"Text"}; }

private:
    void fit() {
        if (longest_.empty()) {
            edit_->setMinimumWidth(edit_->widthFor(QString(10, QLatin1Char('0'))));
            edit_->setMaximumWidth(QWIDGETSIZE_MAX);
            return;
        }
        int w = 0;
        for (const auto& t : longest_) w = std::max(w, edit_->widthFor(qs(t)));
        // A box for a known text keeps to the size of what it shows.
        edit_->setFixedWidth(w);
    }

    ui::TextBox& box_;
    BoxEdit* edit_;
    std::vector<std::string> longest_;
};

class LabelBinding : public Binding {
public:
    LabelBinding(ui::Label& c, QLabel* w, std::vector<std::string> longest) : Binding(c, w), label_(c), w_(w) {
        keepCaptionRoom(roomOf(w, std::move(longest)));
    }

protected:
    bool pushOwn(std::string_view p) override {
        if (p != "Caption") return false;
        w_->setText(qs(get<std::string>(label_, "Caption")));
        captionChanged();
        return true;
    }
    std::vector<std::string_view> ownProperties() const override { return {"Caption"}; }
    bool showsText() const override { return true; }

public:
    std::string caption() const override { return get<std::string>(label_, "Caption"); }

private:
    ui::Label& label_;
    QLabel* w_;
};

class ButtonBinding : public Binding {
public:
    ButtonBinding(ui::CommandButton& c, QPushButton* w, std::vector<std::string> longest)
        : Binding(c, w), button_(c), w_(w) {
        keepCaptionRoom(roomOf(w, std::move(longest)));
        w_->setAutoDefault(false);
        QObject::connect(w_, &QPushButton::clicked, this, [this] { fromUser([&] { button_.press(); }); });
    }

protected:
    bool pushOwn(std::string_view p) override {
        if (p != "Caption") return false;
        w_->setText(qs(get<std::string>(button_, "Caption")));
        captionChanged();
        return true;
    }
    std::vector<std::string_view> ownProperties() const override { return {"Caption"}; }
    bool namedByCaption() const override { return true; }

public:
    std::string caption() const override { return get<std::string>(button_, "Caption"); }

private:
    ui::CommandButton& button_;
    QPushButton* w_;
};

class CheckBinding : public Binding {
public:
    CheckBinding(ui::CheckBox& c, QCheckBox* w, std::vector<std::string> longest)
        : Binding(c, w), check_(c), w_(w) {
        keepCaptionRoom(roomOf(w, std::move(longest)));
        QObject::connect(w_, &QCheckBox::clicked, this, [this] { fromUser([&] { check_.press(); }); });
    }

protected:
    bool pushOwn(std::string_view p) override {
        if (p == "Caption") {
            w_->setText(qs(get<std::string>(check_, "Caption")));
            captionChanged();
            return true;
        }
        if (p == "Value") {
            const auto v = get<std::int64_t>(check_, "Value");
            PushGuard g(*this);
            w_->setTristate(v == 2);
            w_->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
            return true;
        }
        return false;
    }
    std::vector<std::string_view> ownProperties() const override { return {"Caption", "Value"}; }
    bool namedByCaption() const override { return true; }

public:
    std::string caption() const override { return get<std::string>(check_, "Caption"); }

private:
    ui::CheckBox& check_;
    QCheckBox* w_;
};

class OptionBinding : public Binding {
public:
    OptionBinding(ui::OptionButton& c, QRadioButton* w, std::vector<std::string> longest)
        : Binding(c, w), option_(c), w_(w) {
        keepCaptionRoom(roomOf(w, std::move(longest)));
        // The model groups options by container and clears the others
        // itself; Qt's grouping by parent widget would disagree with it.
        w_->setAutoExclusive(false);
        QObject::connect(w_, &QRadioButton::clicked, this, [this] { fromUser([&] { option_.press(); }); });
    }

protected:
    bool pushOwn(std::string_view p) override {
        if (p == "Caption") {
            w_->setText(qs(get<std::string>(option_, "Caption")));
            captionChanged();
            return true;
        }
        if (p == "Value") {
            PushGuard g(*this);
            w_->setChecked(get<bool>(option_, "Value"));
            return true;
        }
        return false;
    }
    std::vector<std::string_view> ownProperties() const override { return {"Caption", "Value"}; }
    bool namedByCaption() const override { return true; }

public:
    std::string caption() const override { return get<std::string>(option_, "Caption"); }

private:
    ui::OptionButton& option_;
    QRadioButton* w_;
};

class ComboBinding : public Binding {
public:
    using Annotate = std::function<std::string(const std::string&)>;
    // The user picks from the list; the edit part is the program's, unless
    // the list is `editable`: then what the user types is the list's text.
    ComboBinding(ui::ComboBox& c, QComboBox* w, Annotate annotate, bool editable)
        : Binding(c, w), combo_(c), w_(w), annotate_(std::move(annotate)) {
        w_->setMinimumContentsLength(4);
        w_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        QObject::connect(w_, &QComboBox::activated, this, [this](int i) { fromUser([&] { combo_.pickItem(i); }); });
        if (editable) {
            w_->setEditable(true);
            w_->setInsertPolicy(QComboBox::NoInsert);
            // As a text box's: every change of the edit part that no push
            // made, however it was made.
            QObject::connect(w_->lineEdit(), &QLineEdit::textChanged, this, [this] {
                if (pushing()) return;
                // A pick from the list shows the item's text before
                // `activated` says which item it was: that is a pick (Click),
                // not a text typed (Change).
                const int i = w_->currentIndex();
                const QString t = w_->lineEdit()->text();
                if (i >= 0 && i != get<std::int64_t>(combo_, "ListIndex") && t == w_->itemText(i)) return;
                fromUser([&] { combo_.typeText(ss(t)); });
            });
        }
    }

    void addNote(QLabel* l) {
        // Room for a path of two dozen characters ("/dev/ttyUSB0" and
        // longer ones).
        l->setFixedWidth(l->fontMetrics().averageCharWidth() * 24);
        notes_.push_back(l);
        updateNotes();
    }

protected:
    bool pushOwn(std::string_view p) override {
        if (p == "List") {
            const auto items = get<std::vector<std::string>>(combo_, "List");
            PushGuard g(*this);
            if (sameItems(items)) {
                pushIndexAndText();
                return true;
            }
            w_->clear();
            for (const auto& s : items) {
                w_->addItem(qs(s));
                if (annotate_) w_->setItemData(w_->count() - 1, qs(annotate_(s)), Qt::ToolTipRole);
            }
            pushIndexAndText();
            return true;
        }
        if (p == "ListIndex" || p == "Text") {
            PushGuard g(*this);
            pushIndexAndText();
            return true;
        }
        if (p == "ToolTipText") {
            updateNotes();
            return true;
        }
        return false;
    }
    std::vector<std::string_view> ownProperties() const override { return {"List"}; }

private:
    bool sameItems(const std::vector<std::string>& items) const {
        if (w_->count() != static_cast<int>(items.size())) return false;
        for (int i = 0; i < w_->count(); ++i)
            if (w_->itemText(i) != qs(items[static_cast<size_t>(i)])) return false;
        return true;
    }
    void pushIndexAndText() {
        const int i = static_cast<int>(get<std::int64_t>(combo_, "ListIndex"));
        const QString text = qs(get<std::string>(combo_, "Text"));
        if (w_->isEditable()) {
            if (w_->currentIndex() != i) w_->setCurrentIndex(i);
            if (w_->currentText() != text) w_->setEditText(text);
        } else {
            // A text that no item carries still shows, as the list's own
            // edit part would show it; an empty one shows nothing. The
            // selection goes last: Qt selects the first item when a list
            // without a selection loses its placeholder.
            const QString placeholder = i < 0 ? text : QString();
            if (w_->placeholderText() != placeholder) w_->setPlaceholderText(placeholder);
            if (w_->currentIndex() != i) w_->setCurrentIndex(i);
        }
        keepRoom();
        updateNotes();
    }
    // A list never gives back room it once took: what follows it stays
    // put when its items or its text change.
    void keepRoom() {
        // An empty list asks only for Qt's default room, not for room of
        // its own.
        if (w_->count() == 0 && w_->placeholderText().isEmpty()) return;
        const int w = w_->sizeHint().width();
        if (w > w_->minimumWidth()) w_->setMinimumWidth(w);
    }
    void updateNotes() {
        const std::string note = annotate_ ? annotate_(get<std::string>(combo_, "Text")) : std::string();
        // A note keeps its width, so that what follows it stays put: a
        // longer one shows its ends, the whole of it in its tooltip.
        for (auto& n : notes_)
            if (n) {
                n->setText(n->fontMetrics().elidedText(qs(note), Qt::ElideMiddle, n->maximumWidth()));
                n->setToolTip(qs(note));
            }
        // The chosen item's note is the list's tooltip unless the program
        // gave it one.
        const std::string own = get<std::string>(combo_, "ToolTipText");
        w_->setToolTip(qs(own.empty() ? note : own));
    }

    ui::ComboBox& combo_;
    QComboBox* w_;
    Annotate annotate_;
    std::vector<QPointer<QLabel>> notes_;
};

class FrameBinding : public Binding {
public:
    FrameBinding(ui::Frame& c, QGroupBox* w) : Binding(c, w), frame_(c), w_(w) {}

protected:
    bool pushOwn(std::string_view p) override {
        if (p != "Caption") return false;
        w_->setTitle(qs(get<std::string>(frame_, "Caption")));
        captionChanged();
        return true;
    }
    std::vector<std::string_view> ownProperties() const override { return {"Caption"}; }
    bool namedByCaption() const override { return true; }

public:
    std::string caption() const override { return get<std::string>(frame_, "Caption"); }

private:
    ui::Frame& frame_;
    QGroupBox* w_;
};

// A lamp shows its fill colour, or its back colour when its fill is
// transparent.
class ShapeBinding : public Binding {
public:
    ShapeBinding(ui::Shape& c, Lamp* w, bool byBackColor)
        : Binding(c, w), shape_(c), w_(w), shown_(byBackColor ? "BackColor" : "FillColor") {}

protected:
    bool pushOwn(std::string_view p) override {
        if (p != shown_) return false;
        w_->setFill(toQColor(get<ui::Color>(shape_, shown_), QApplication::palette()));
        return true;
    }
    std::vector<std::string_view> ownProperties() const override { return {shown_}; }

private:
    ui::Shape& shape_;
    Lamp* w_;
    const char* shown_;
};

class ProgressBinding : public Binding {
public:
    static constexpr int kSteps = 10000;
    ProgressBinding(ui::ProgressBar& c, QProgressBar* w) : Binding(c, w), bar_(c), w_(w) {
        w_->setRange(0, kSteps);
        // The percentage is the program's own label beside the bar.
        w_->setTextVisible(false);
    }

protected:
    bool pushOwn(std::string_view p) override {
        if (p != "Min" && p != "Max" && p != "Value") return false;
        const double lo = get<double>(bar_, "Min"), hi = get<double>(bar_, "Max"), v = get<double>(bar_, "Value");
        const double f = hi > lo ? (v - lo) / (hi - lo) : 0.0;
        w_->setValue(static_cast<int>(std::lround(std::clamp(f, 0.0, 1.0) * kSteps)));
        return true;
    }
    std::vector<std::string_view> ownProperties() const override { return {"Value"}; }

private:
    ui::ProgressBar& bar_;
    QProgressBar* w_;
};

// A date picker whose edit part its binding can watch.
class PickerEdit : public QDateTimeEdit {
public:
    using QDateTimeEdit::lineEdit;
};

class PickerBinding : public Binding {
public:
    PickerBinding(ui::DTPicker& c, PickerEdit* w, const char* format) : Binding(c, w), picker_(c), w_(w) {
        w_->setDisplayFormat(QString::fromLatin1(format));
        w_->setMinimumDate(QDate(ui::DTPicker::kMinYear, 1, 1));
        w_->setMaximumDate(QDate(ui::DTPicker::kMaxYear, 12, 31));
        w_->setCalendarPopup(QString::fromLatin1(format).contains(QLatin1Char('y')));
        QObject::connect(w_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& dt) {
            fromUser([&] {
                const ui::DateTime m = get<ui::DateTime>(picker_, "Value");
                const QDate d = dt.date();
                const QTime t = dt.time();
                if (d.year() != m.year || d.month() != m.month || d.day() != m.day)
                    picker_.pickDate(d.year(), d.month(), d.day());
                if (t.hour() != m.hour || t.minute() != m.minute || t.second() != m.second)
                    picker_.pickTime(t.hour(), t.minute(), t.second());
            });
        });
        // A date that reaches the edit part from outside (the accessibility
        // interface sets its text) comes as a changed value above, refused
        // there when the picker is out of the user's reach; a text that is
        // no date changes no value. Where the user can edit, Qt mends such
        // a text when the user leaves the picker, as it does a typed one;
        // a picker the user may not edit shows the program's value again
        // at once.
        QObject::connect(w_->lineEdit(), &QLineEdit::textChanged, this, [this] {
            if (pushing() || picker_.acceptsInput()) return;
            PushGuard g(*this);
            // Set even when it is the value the picker holds: Qt writes the
            // edit part anew.
            w_->setDateTime(shown());
        });
    }

protected:
    bool pushOwn(std::string_view p) override {
        if (p != "Value") return false;
        const QDateTime dt = shown();
        if (w_->dateTime() != dt) {
            PushGuard g(*this);
            w_->setDateTime(dt);
        }
        return true;
    }
    std::vector<std::string_view> ownProperties() const override { return {"Value"}; }

private:
    QDateTime shown() const {
        const ui::DateTime m = get<ui::DateTime>(picker_, "Value");
        return QDateTime(QDate(m.year, m.month, m.day), QTime(m.hour, m.minute, m.second));
    }

    ui::DTPicker& picker_;
    PickerEdit* w_;
};

// A kind this renderer does not know yet: its name, so it is not lost.
class UnknownBinding : public Binding {
public:
    UnknownBinding(ui::Widget& c, QLabel* w) : Binding(c, w) {
        w->setText(qs("[" + std::string(c.kind()) + " " + c.displayName() + "]"));
    }

protected:
    bool pushOwn(std::string_view) override { return false; }
    std::vector<std::string_view> ownProperties() const override { return {}; }
};

}  // namespace

// ---------------------------------------------------------------------------

void setErrorReporter(ErrorReporter r) { reporter() = std::move(r); }

void reportError(const std::string& text) {
    if (reporter())
        reporter()(text);
    else
        std::fprintf(stderr, "qmxsetw: %s\n", text.c_str());
}

ui::PropertyValue propertyOf(const ui::Control& c, std::string_view name) {
    ui::PropertyValue out;
    c.describe([&](std::string_view n, const ui::PropertyValue& v) {
        if (n == name) out = v;
    });
    return out;
}

Binding::Binding(ui::Widget& control, QWidget* widget) : control_(control), widget_(widget) {
    // Outside tools find a control by its own name; an element of a
    // control array as name_index.
    const int i = control.index();
    widget_->setObjectName(qs(i < 0 ? control.name() : control.name() + "_" + std::to_string(i)));
}

Binding::~Binding() = default;

void Binding::setPlace(Place p) {
    place_ = std::move(p);
    if (place_.rowLabel && place_.rowLabel != this) place_.rowLabel->namedAfterThis_.push_back(this);
    updateAccessibleName();
}

void Binding::keepCaptionRoom(CaptionRoom* room) { captionRoom_ = room; }

void Binding::captionChanged() {
    if (captionRoom_) captionRoom_->shown();
    updateAccessibleName();
    for (Binding* b : namedAfterThis_) b->updateAccessibleName();
}

void Binding::updateAccessibleName() {
    if (!widget_) return;
    std::string where = place_.rowLabel && place_.rowLabel != this ? place_.rowLabel->caption() : place_.rowText;
    if (!place_.heading.empty()) where += (where.empty() ? "" : " ") + place_.heading;
    const std::string own = caption();
    std::string name;
    if (namedByCaption() || showsText())
        name = !own.empty() ? own : where;
    else
        name = !where.empty() ? where : own;
    if (name.empty()) name = place_.boxTitle;
    const QString q = qs(name);
    if (widget_->accessibleName() != q) widget_->setAccessibleName(q);
    // What a label's text is: the caption of its row, read after the value.
    if (showsText()) {
        const QString d = qs(name == own && where != own ? where : std::string());
        if (widget_->accessibleDescription() != d) widget_->setAccessibleDescription(d);
    }
}

void Binding::addBuddy(QWidget* w) {
    buddies_.emplace_back(w);
    w->setVisible(get<bool>(control_, "Visible"));
}

namespace {

void retainWhenHidden(QWidget* w) {
    QSizePolicy sp = w->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    w->setSizePolicy(sp);
}

}  // namespace

void Binding::keepPlaceWhenHidden() {
    if (widget_) retainWhenHidden(widget_);
    for (auto& b : buddies_)
        if (b) retainWhenHidden(b);
}

void Binding::push(std::string_view property) {
    if (!widget_) return;
    if (property == "*") {
        pushAll();
        return;
    }
    if (!pushOwn(property)) pushCommon(property);
}

void Binding::pushAll() {
    if (!widget_) return;
    for (std::string_view p : ownProperties()) pushOwn(p);
    for (std::string_view p : {"Enabled", "Visible", "BackColor", "FontBold", "ToolTipText"}) push(p);
    updateAccessibleName();
}

void Binding::pushCommon(std::string_view p) {
    if (p == "Enabled") {
        widget_->setEnabled(get<bool>(control_, "Enabled"));
    } else if (p == "Visible") {
        const bool v = get<bool>(control_, "Visible");
        // A control that is not there yet in a window not yet shown must
        // not pop up as a window of its own.
        if (widget_->parentWidget() || !v) widget_->setVisible(v);
        for (auto& b : buddies_)
            if (b) b->setVisible(v);
    } else if (p == "BackColor" || p == "ForeColor") {
        applyColors();
    } else if (p == "FontBold") {
        QFont f = widget_->font();
        f.setBold(get<bool>(control_, "FontBold"));
        widget_->setFont(f);
    } else if (p == "ToolTipText") {
        widget_->setToolTip(qs(get<std::string>(control_, "ToolTipText")));
    } else if (p == "Refresh") {
        widget_->repaint();
    }
}

void Binding::applyColors() {
    const ui::Color back = get<ui::Color>(control_, "BackColor");
    const ui::Color fore = get<ui::Color>(control_, "ForeColor");
    const QPalette app = QApplication::palette();
    QPalette pal = app;
    const QColor b = toQColor(back, app), f = toQColor(fore, app);
    // The roles each kind paints its face and text with. A disabled
    // control keeps its face but greys its text, as any other does.
    auto text = [&pal](QPalette::ColorRole role, const QColor& c) {
        pal.setColor(QPalette::Active, role, c);
        pal.setColor(QPalette::Inactive, role, c);
    };
    pal.setColor(QPalette::Button, b);
    text(QPalette::ButtonText, f);
    // A list shows a text that no item carries as its placeholder: it is
    // the list's value, not a hint, and is drawn as an item would be.
    text(QPalette::PlaceholderText, f);
    pal.setColor(QPalette::Disabled, QPalette::PlaceholderText, pal.color(QPalette::Disabled, QPalette::ButtonText));
    if (qobject_cast<QLineEdit*>(widget_.data()) || qobject_cast<QComboBox*>(widget_.data()) ||
        qobject_cast<QDateTimeEdit*>(widget_.data())) {
        pal.setColor(QPalette::Base, b);
        text(QPalette::Text, f);
    } else {
        text(QPalette::WindowText, f);
        text(QPalette::Text, f);
        if (!back.isSystem()) pal.setColor(QPalette::Window, b);
    }
    widget_->setPalette(pal);
    // Labels and frames only paint a background of their own when the
    // program chose a real colour.
    if (qobject_cast<QLabel*>(widget_.data()) || qobject_cast<QCheckBox*>(widget_.data()) ||
        qobject_cast<QRadioButton*>(widget_.data()))
        widget_->setAutoFillBackground(!back.isSystem());
}

void Binding::fromUser(const std::function<void()>& action) {
    if (pushing_ > 0) return;
    ++acting_;
    try {
        action();
    } catch (const std::exception& e) {
        reportError(control_.form().name() + "." + control_.displayName() + ": " + e.what());
    }
    --acting_;
    pushAll();
}

std::unique_ptr<Binding> makeBinding(ui::Widget& c, const layout::Hints& hints) {
    const std::string& name = c.name();
    auto longest = [&] {
        auto it = hints.longest.find(name);
        return it == hints.longest.end() ? std::vector<std::string>{} : it->second;
    };
    if (auto* t = dynamic_cast<ui::TextBox*>(&c)) return std::make_unique<TextBinding>(*t, new BoxEdit, longest());
    if (auto* l = dynamic_cast<ui::Label*>(&c)) return std::make_unique<LabelBinding>(*l, new QLabel, longest());
    if (auto* b = dynamic_cast<ui::CommandButton*>(&c))
        return std::make_unique<ButtonBinding>(*b, new QPushButton, longest());
    if (auto* k = dynamic_cast<ui::CheckBox*>(&c)) return std::make_unique<CheckBinding>(*k, new QCheckBox, longest());
    if (auto* o = dynamic_cast<ui::OptionButton*>(&c))
        return std::make_unique<OptionBinding>(*o, new QRadioButton, longest());
    if (auto* cb = dynamic_cast<ui::ComboBox*>(&c)) {
        auto it = hints.annotate.find(name);
        auto b = std::make_unique<ComboBinding>(*cb, new QComboBox, it == hints.annotate.end() ? nullptr : it->second,
                                                hints.editable.count(name) != 0);
        // A list given its longest text keeps the width of it, whatever it
        // holds at the moment (the device list fills as devices announce).
        if (auto l = hints.longest.find(name); l != hints.longest.end()) {
            auto* w = qobject_cast<QComboBox*>(b->widget());
            // Qt counts the length in widths of an "X"; a Chinese text is
            // wider than its count of characters.
            const QFontMetrics fm = w->fontMetrics();
            int widest = 0;
            for (const auto& t : l->second) widest = std::max(widest, fm.horizontalAdvance(qs(t)));
            const int x = std::max(1, fm.horizontalAdvance(QLatin1Char('X')));
            w->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            w->setMinimumContentsLength((widest + x - 1) / x);
        }
        return b;
    }
    if (auto* f = dynamic_cast<ui::Frame*>(&c)) return std::make_unique<FrameBinding>(*f, new QGroupBox);
    if (auto* s = dynamic_cast<ui::Shape*>(&c))
        return std::make_unique<ShapeBinding>(*s, new Lamp, hints.backColorLamps.count(name) > 0);
    if (auto* p = dynamic_cast<ui::ProgressBar*>(&c)) return std::make_unique<ProgressBinding>(*p, new QProgressBar);
    if (auto* d = dynamic_cast<ui::DTPicker*>(&c)) {
        const char* format = hints.dateOnly.count(name)   ? "yyyy-MM-dd"
                             : hints.timeOnly.count(name) ? "HH:mm:ss"
                                                          : "yyyy-MM-dd HH:mm:ss";
        return std::make_unique<PickerBinding>(*d, new PickerEdit, format);
    }
    return std::make_unique<UnknownBinding>(c, new QLabel);
}

void attachNote(Binding& list, QWidget* noteLabel) {
    auto* combo = dynamic_cast<ComboBinding*>(&list);
    auto* label = qobject_cast<QLabel*>(noteLabel);
    if (!combo || !label) return;
    combo->addNote(label);
    list.addBuddy(noteLabel);
}

}  // namespace qmx::gui
