/*
 * Implements the concrete controls. Each control keeps its own properties in p_ or in one field,
 * plus a design copy for saveDesign and restoreDesign. Getters and setters touch the window and
 * reject values the control does not accept with failure 380. A setter reports each property that
 * really changes through changed, one call per property, and raises events through raise, so a
 * window still in design gets no events. The user-action methods (press, typeText, pickItem)
 * return false unless acceptsInput holds, then take the focus and go through the same setter that
 * program code uses. describe lists a control's own properties first, followed by the common state
 * and look.
 */
#include "ui/controls.h"

#include "platform/failure.h"
#include "ui/form.h"

namespace qmx::ui {

namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, "ab" followed
// by one three-byte character is 5 bytes and counts as 3.
int charCount(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

[[noreturn]] void invalidValue() { throw Failure(qmx::failtext::kInvalidPropertyValue, 380); }

}  // namespace

// --- TextBox ---------------------------------------------------------------

TextBox::TextBox(Container& parent, std::string name, int index)
    : Widget(parent, std::move(name), index) {
    // Text boxes start with the window colours instead of the button colours that Widget gives by
    // default.
    common_.back = colors::Window;
    common_.fore = colors::WindowText;
}

std::string TextBox::text() const {
    touch();
    return p_.text;
}

void TextBox::setText(std::string text) {
    touch();
    // Counts every write, including one that leaves the text unchanged; restoreDesign counts as a
    // write too.
    ++writes_;
    // The selection collapses before the text is compared, so writing the same text still resets
    // the selection and reports SelStart.
    if (p_.selStart != 0 || p_.selLength != 0) {
        p_.selStart = p_.selLength = 0;
        changed("SelStart");
    }
    if (p_.text == text) return;
    p_.text = std::move(text);
    changed("Text");
    raise(onChange);
}

int TextBox::selStart() const {
    touch();
    return p_.selStart;
}

void TextBox::setSelStart(int n) {
    touch();
    // Only a negative start fails; a start past the end is clamped to the character count. For
    // example, "abc" with a start of 10 becomes 3.
    if (n < 0) invalidValue();
    const int len = charCount(p_.text);
    if (n > len) n = len;
    // Moving the start collapses the selection, as the caret moves.
    p_.selStart = n;
    p_.selLength = 0;
    changed("SelStart");
}

int TextBox::selLength() const {
    touch();
    return p_.selLength;
}

void TextBox::setSelLength(int n) {
    touch();
    if (n < 0) invalidValue();
    // The length is clamped to the characters after the start. For example, "hello" with a start
    // of 2 and a length of 10 becomes 3.
    const int room = charCount(p_.text) - p_.selStart;
    if (n > room) n = room;
    p_.selLength = n;
    changed("SelLength");
}

// The focus moves before the text is set, so onGotFocus runs before onChange.
bool TextBox::typeText(std::string text) {
    if (!acceptsInput()) return false;
    takeFocus();
    setText(std::move(text));
    return true;
}

void TextBox::describe(const PropertyVisitor& v) const {
    v("Text", p_.text);
    v("SelStart", std::int64_t{p_.selStart});
    v("SelLength", std::int64_t{p_.selLength});
    describeState(v);
    describeLook(v);
}

void TextBox::saveDesign() {
    Widget::saveDesign();
    design_ = p_;
}

void TextBox::restoreDesign() {
    Widget::restoreDesign();
    p_ = design_;
    ++writes_;
}

// --- Label -----------------------------------------------------------------

Label::Label(Container& parent, std::string name, int index) : Widget(parent, std::move(name), index) {}

std::string Label::caption() const {
    touch();
    return caption_;
}

void Label::setCaption(std::string text) {
    touch();
    if (caption_ == text) return;
    caption_ = std::move(text);
    changed("Caption");
    raise(onChange);
}

void Label::describe(const PropertyVisitor& v) const {
    v("Caption", caption_);
    describeState(v);
    describeLook(v);
}

void Label::saveDesign() {
    Widget::saveDesign();
    design_ = caption_;
}

void Label::restoreDesign() {
    Widget::restoreDesign();
    caption_ = design_;
}

// --- ComboBox --------------------------------------------------------------

ComboBox::ComboBox(Container& parent, std::string name, int index)
    : Widget(parent, std::move(name), index) {
    common_.back = colors::Window;
    common_.fore = colors::WindowText;
}

int ComboBox::listCount() const {
    touch();
    return static_cast<int>(p_.items.size());
}

// An index out of range gives an empty string rather than a failure.
std::string ComboBox::list(int i) const {
    touch();
    if (i < 0 || i >= static_cast<int>(p_.items.size())) return {};
    return p_.items[static_cast<std::size_t>(i)];
}

void ComboBox::setList(int i, std::string text) {
    touch();
    // A negative index fails with 381, while any index past the end appends the text. With 2
    // items, setList(5, "x") stores "x" at index 2.
    if (i < 0) throw Failure(failtext::kInvalidArrayIndex, 381);
    if (i >= static_cast<int>(p_.items.size())) {
        p_.items.push_back(std::move(text));
        changed("List");
        return;
    }
    auto& item = p_.items[static_cast<std::size_t>(i)];
    if (item == text) return;
    item = std::move(text);
    changed("List");
    // When the replaced item is the selected one, the shown text follows it.
    if (i == p_.listIndex && p_.text != item) {
        p_.text = item;
        changed("Text");
    }
}

void ComboBox::addItem(std::string text, int at) {
    touch();
    const int n = static_cast<int>(p_.items.size());
    // at may be -1 (append) or any value from 0 to the count; anything else fails with 5.
    if (at < -1 || at > n) throw Failure(qmx::failtext::kInvalidCall, 5);
    if (at == -1) at = n;
    p_.items.insert(p_.items.begin() + at, std::move(text));
    changed("List");
    // A selection at or after the insert point moves down one place. For example, with index 2
    // selected, inserting at 1 makes it 3. A listIndex of -1 is never moved, because at is at
    // least 0 here.
    if (p_.listIndex >= at) {
        ++p_.listIndex;
        changed("ListIndex");
    }
}

void ComboBox::removeItem(int i) {
    touch();
    if (i < 0 || i >= static_cast<int>(p_.items.size())) throw Failure(qmx::failtext::kInvalidCall, 5);
    p_.items.erase(p_.items.begin() + i);
    changed("List");
    // Removing the selected item leaves nothing selected and empties the text; removing an earlier
    // item shifts the selection up by one. No event is raised in either case.
    if (p_.listIndex == i) {
        p_.listIndex = -1;
        changed("ListIndex");
        if (!p_.text.empty()) {
            p_.text.clear();
            changed("Text");
        }
    } else if (p_.listIndex > i) {
        --p_.listIndex;
        changed("ListIndex");
    }
}

void ComboBox::clear() {
    touch();
    if (!p_.items.empty()) {
        p_.items.clear();
        changed("List");
    }
    // Each of the three parts is reported only if it held something, so clearing an empty box
    // reports nothing.
    if (p_.listIndex != -1) {
        p_.listIndex = -1;
        changed("ListIndex");
    }
    if (!p_.text.empty()) {
        p_.text.clear();
        changed("Text");
    }
}

int ComboBox::listIndex() const {
    touch();
    return p_.listIndex;
}

// An internal step with no touch and no event; i must be -1 or an existing index, which
// setListIndex checks before calling it.
void ComboBox::select(int i) {
    if (p_.listIndex != i) {
        p_.listIndex = i;
        changed("ListIndex");
    }
    std::string t = i < 0 ? std::string() : p_.items[static_cast<std::size_t>(i)];
    if (p_.text != t) {
        p_.text = std::move(t);
        changed("Text");
    }
}

void ComboBox::setListIndex(int i) {
    touch();
    if (i < -1 || i >= static_cast<int>(p_.items.size())) invalidValue();
    select(i);
    // onClick is raised even when i was already selected, because select reports changes but does
    // not stop the method.
    raise(onClick);
}

std::string ComboBox::text() const {
    touch();
    return p_.text;
}

void ComboBox::setText(std::string text) {
    touch();
    // Only an exact match selects an item, and with duplicates the first one wins. For example,
    // setting "A" in {"A","B","A"} selects 0, while text matching no item sets the index to -1.
    int found = -1;
    for (std::size_t k = 0; k < p_.items.size(); ++k) {
        if (p_.items[k] == text) {
            found = static_cast<int>(k);
            break;
        }
    }
    if (p_.listIndex != found) {
        p_.listIndex = found;
        changed("ListIndex");
    }
    if (p_.text == text) return;
    p_.text = std::move(text);
    changed("Text");
    // onChange depends on the text alone; a change to ListIndex by itself raises nothing.
    raise(onChange);
}

bool ComboBox::pickItem(int i) {
    if (!acceptsInput()) return false;
    // An index that does not exist is refused before the focus moves, so a refused pick changes
    // nothing.
    if (i < 0 || i >= static_cast<int>(p_.items.size())) return false;
    takeFocus();
    setListIndex(i);
    return true;
}

bool ComboBox::typeText(std::string text) {
    if (!acceptsInput()) return false;
    takeFocus();
    setText(std::move(text));
    return true;
}

void ComboBox::describe(const PropertyVisitor& v) const {
    v("Text", p_.text);
    v("ListIndex", std::int64_t{p_.listIndex});
    v("List", p_.items);
    describeState(v);
    describeLook(v);
}

void ComboBox::saveDesign() {
    Widget::saveDesign();
    design_ = p_;
}

void ComboBox::restoreDesign() {
    Widget::restoreDesign();
    p_ = design_;
}

// --- OptionButton ----------------------------------------------------------

OptionButton::OptionButton(Container& parent, std::string name, int index)
    : Widget(parent, std::move(name), index) {}

std::string OptionButton::caption() const {
    touch();
    return p_.caption;
}

void OptionButton::setCaption(std::string text) {
    touch();
    if (p_.caption == text) return;
    p_.caption = std::move(text);
    changed("Caption");
}

bool OptionButton::value() const {
    touch();
    return p_.value;
}

void OptionButton::setValue(bool on) {
    touch();
    if (p_.value == on) return;
    // Turning a button on clears every other button on the form whose container is the same one.
    // Those buttons are changed directly, so they report Value but raise no onClick.
    if (on) {
        const Container* group = &container();
        for (Control* c : form().controls()) {
            auto* other = dynamic_cast<OptionButton*>(c);
            if (!other || other == this || &other->container() != group || !other->p_.value) continue;
            other->p_.value = false;
            other->changed("Value");
        }
    }
    p_.value = on;
    changed("Value");
    // Only turning a button on raises onClick; setting it to false touches no other button.
    if (on) raise(onClick);
}

bool OptionButton::press() {
    if (!acceptsInput()) return false;
    takeFocus();
    setValue(true);
    return true;
}

void OptionButton::focusArrived() {
    // An option button that receives the focus becomes the selected one.
    setValue(true);
}

void OptionButton::describe(const PropertyVisitor& v) const {
    v("Caption", p_.caption);
    v("Value", p_.value);
    describeState(v);
    describeLook(v);
}

void OptionButton::saveDesign() {
    Widget::saveDesign();
    design_ = p_;
}

void OptionButton::restoreDesign() {
    Widget::restoreDesign();
    p_ = design_;
}

// --- CheckBox --------------------------------------------------------------

CheckBox::CheckBox(Container& parent, std::string name, int index)
    : Widget(parent, std::move(name), index) {}

std::string CheckBox::caption() const {
    touch();
    return p_.caption;
}

void CheckBox::setCaption(std::string text) {
    touch();
    if (p_.caption == text) return;
    p_.caption = std::move(text);
    changed("Caption");
}

int CheckBox::value() const {
    touch();
    return p_.value;
}

void CheckBox::setValue(int v) {
    touch();
    // Accepts only 0, 1 and 2; anything else fails with 380.
    if (v < 0 || v > 2) invalidValue();
    if (p_.value == v) return;
    p_.value = v;
    changed("Value");
    // Program writes raise onClick as well; only press adds onUserClick.
    raise(onClick);
}

bool CheckBox::press() {
    if (!acceptsInput()) return false;
    takeFocus();
    // A checked box (1) becomes 0, and 0 or 2 becomes 1. So pressing a value of 2 gives 1, and
    // onClick is raised before onUserClick.
    setValue(p_.value == 1 ? 0 : 1);
    raise(onUserClick);
    return true;
}

void CheckBox::describe(const PropertyVisitor& v) const {
    v("Caption", p_.caption);
    v("Value", std::int64_t{p_.value});
    describeState(v);
    describeLook(v);
}

void CheckBox::saveDesign() {
    Widget::saveDesign();
    design_ = p_;
}

void CheckBox::restoreDesign() {
    Widget::restoreDesign();
    p_ = design_;
}

// --- CommandButton ---------------------------------------------------------

CommandButton::CommandButton(Container& parent, std::string name, int index)
    : Widget(parent, std::move(name), index) {}

std::string CommandButton::caption() const {
    touch();
    return caption_;
}

void CommandButton::setCaption(std::string text) {
    touch();
    if (caption_ == text) return;
    caption_ = std::move(text);
    changed("Caption");
}

bool CommandButton::press() {
    if (!acceptsInput()) return false;
    takeFocus();
    // A command button has no value, so pressing it only raises onClick, and only when live.
    raise(onClick);
    return true;
}

void CommandButton::describe(const PropertyVisitor& v) const {
    v("Caption", caption_);
    describeState(v);
    describeLook(v);
}

void CommandButton::saveDesign() {
    Widget::saveDesign();
    design_ = caption_;
}

void CommandButton::restoreDesign() {
    Widget::restoreDesign();
    caption_ = design_;
}

// --- Frame -----------------------------------------------------------------

Frame::Frame(Container& parent, std::string name, int index) : Widget(parent, std::move(name), index) {}

std::string Frame::caption() const {
    touch();
    return caption_;
}

void Frame::setCaption(std::string text) {
    touch();
    if (caption_ == text) return;
    caption_ = std::move(text);
    changed("Caption");
}

void Frame::describe(const PropertyVisitor& v) const {
    v("Caption", caption_);
    describeState(v);
    describeLook(v);
}

void Frame::saveDesign() {
    Widget::saveDesign();
    design_ = caption_;
}

void Frame::restoreDesign() {
    Widget::restoreDesign();
    caption_ = design_;
}

// --- Shape -----------------------------------------------------------------

Shape::Shape(Container& parent, std::string name, int index) : Widget(parent, std::move(name), index) {
    // Only the back colour takes the window colour; the fore colour keeps Widget's ButtonText.
    common_.back = colors::Window;
}

Color Shape::fillColor() const {
    touch();
    return fill_;
}

void Shape::setFillColor(Color c) {
    touch();
    if (fill_ == c) return;
    fill_ = c;
    changed("FillColor");
}

// A shape lists only these three properties, with none of the other common state or look.
void Shape::describe(const PropertyVisitor& v) const {
    v("Visible", common_.visible);
    v("FillColor", fill_);
    v("BackColor", common_.back);
}

void Shape::saveDesign() {
    Widget::saveDesign();
    design_ = fill_;
}

void Shape::restoreDesign() {
    Widget::restoreDesign();
    fill_ = design_;
}

// --- ProgressBar -----------------------------------------------------------

ProgressBar::ProgressBar(Container& parent, std::string name, int index)
    : Widget(parent, std::move(name), index) {}

double ProgressBar::min() const {
    touch();
    return p_.min;
}

void ProgressBar::setMin(double v) {
    touch();
    // min must stay strictly below max, and NaN fails because the comparison is false. value is
    // raised to the new min if needed: with max 100 and value 10, setMin(20) sets value to 20 and
    // reports it.
    if (!(v < p_.max)) invalidValue();
    if (p_.min == v) return;
    p_.min = v;
    changed("Min");
    if (p_.value < v) {
        p_.value = v;
        changed("Value");
    }
}

double ProgressBar::max() const {
    touch();
    return p_.max;
}

void ProgressBar::setMax(double v) {
    touch();
    // The mirror of setMin: max must stay strictly above min, and a value above the new max is
    // lowered to it.
    if (!(v > p_.min)) invalidValue();
    if (p_.max == v) return;
    p_.max = v;
    changed("Max");
    if (p_.value > v) {
        p_.value = v;
        changed("Value");
    }
}

double ProgressBar::value() const {
    touch();
    return p_.value;
}

void ProgressBar::setValue(double v) {
    touch();
    // The range includes both ends; NaN fails because both comparisons are false.
    if (!(v >= p_.min && v <= p_.max)) invalidValue();
    if (p_.value == v) return;
    p_.value = v;
    changed("Value");
}

void ProgressBar::describe(const PropertyVisitor& v) const {
    v("Min", p_.min);
    v("Max", p_.max);
    v("Value", p_.value);
    // A progress bar lists its state but none of the look properties.
    describeState(v);
}

void ProgressBar::saveDesign() {
    Widget::saveDesign();
    design_ = p_;
}

void ProgressBar::restoreDesign() {
    Widget::restoreDesign();
    p_ = design_;
}

}  // namespace qmx::ui
