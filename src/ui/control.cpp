/*
 * Implements the control base and the shared widget behaviour. A Control signs itself on with its
 * window's form when it is built and signs off when it is destroyed. Every Widget getter and
 * setter first touches the window, which loads it if needed. A setter returns early when the value
 * does not change, and otherwise calls changed with the property's name. Focus works in steps:
 * setFocus checks canTakeFocus, which needs focusable and acceptsInput (the form, then the chain
 * of frames), before moveFocusHere updates the form's active widget and raises onGotFocus.
 * saveDesign and restoreDesign copy the common properties to and from a design copy.
 */
#include "ui/control.h"

#include "platform/failure.h"
#include "ui/form.h"

namespace qmx::ui {

std::string failtext::noSuchElement(int index) {
    return "控件数组元素 '" + std::to_string(index) + "' 不存在";
}

// Registers with the form while the control is being built, before any derived constructor runs;
// the destructor removes it again.
Control::Control(Container& parent, std::string name, int index)
    : parent_(&parent), name_(std::move(name)), index_(index) {
    parent_->form().add(this);
}

Control::~Control() { parent_->form().remove(this); }

std::string Control::displayName() const {
    if (index_ < 0) return name_;
    return name_ + "(" + std::to_string(index_) + ")";
}

void Control::touch() const { form().touch(); }

bool Control::live() const { return !form().designing(); }

void Control::changed(std::string_view property) {
    if (onPropertyChanged) onPropertyChanged(*this, property);
}

// ---------------------------------------------------------------------------

Widget::Widget(Container& parent, std::string name, int index)
    : Control(parent, std::move(name), index) {}

// Clears the form's active pointer if it points here, so the form's focus does not refer to a
// widget that is being destroyed.
Widget::~Widget() {
    Form& f = form();
    if (f.active_ == this) f.active_ = nullptr;
}

bool Widget::enabled() const {
    touch();
    return common_.enabled;
}

// The window is loaded even when the value does not change; only a real change is reported and
// triggers recheckFocus.
void Widget::setEnabled(bool on) {
    touch();
    if (common_.enabled == on) return;
    common_.enabled = on;
    changed("Enabled");
    // Enabling or disabling changes whether this control can be reached, so the form is asked to
    // look at the focus again.
    form().recheckFocus();
}

bool Widget::visible() const {
    touch();
    return common_.visible;
}

void Widget::setVisible(bool on) {
    touch();
    if (common_.visible == on) return;
    common_.visible = on;
    changed("Visible");
    form().recheckFocus();
}

Color Widget::backColor() const {
    touch();
    return common_.back;
}

void Widget::setBackColor(Color c) {
    touch();
    if (common_.back == c) return;
    common_.back = c;
    changed("BackColor");
}

Color Widget::foreColor() const {
    touch();
    return common_.fore;
}

void Widget::setForeColor(Color c) {
    touch();
    if (common_.fore == c) return;
    common_.fore = c;
    changed("ForeColor");
}

bool Widget::fontBold() const {
    touch();
    return common_.bold;
}

void Widget::setFontBold(bool on) {
    touch();
    if (common_.bold == on) return;
    common_.bold = on;
    changed("FontBold");
}

std::string Widget::toolTipText() const {
    touch();
    return common_.toolTip;
}

void Widget::setToolTipText(std::string text) {
    touch();
    if (common_.toolTip == text) return;
    common_.toolTip = std::move(text);
    changed("ToolTipText");
}

// Walks outward through the containers: asWidget returns the enclosing frame, and nullptr at the
// window ends the loop. For example, a text box in a frame checks the text box and then the frame.
bool Widget::chainReachable() const {
    for (const Widget* w = this; w;) {
        if (!w->common_.enabled || !w->common_.visible) return false;
        w = w->container().asWidget();
    }
    return true;
}

bool Widget::acceptsInput() const {
    touch();
    const Form& f = form();
    // The window's own state is checked first; the widget chain is walked only for a loaded,
    // visible and enabled form.
    if (!f.loaded() || !f.props_.visible || !f.props_.enabled) return false;
    return chainReachable();
}

bool Widget::canTakeFocus() const { return focusable() && acceptsInput(); }

bool Widget::hasFocus() const { return form().active_ == this; }

// Returns true whenever canTakeFocus holds, even if the focus was already here. In that case
// neither onGotFocus nor focusArrived runs.
bool Widget::setFocus() {
    touch();
    if (!canTakeFocus()) return false;
    if (moveFocusHere()) focusArrived();
    return true;
}

// Does not check acceptsInput and does not touch, because the user-action callers have already
// checked.
void Widget::takeFocus() {
    if (focusable() && moveFocusHere()) focusArrived();
}

// setActive runs before onGotFocus is raised, so a handler that calls hasFocus on this widget sees
// true.
bool Widget::moveFocusHere() {
    Form& f = form();
    if (f.active_ == this) return false;
    f.setActive(this);
    raise(onGotFocus);
    return true;
}

// Holds no state; the renderer learns of the request only through the "Refresh" name passed to
// changed.
void Widget::refresh() {
    touch();
    changed("Refresh");
}

void Widget::describeState(const PropertyVisitor& v) const {
    v("Enabled", common_.enabled);
    v("Visible", common_.visible);
}

void Widget::describeLook(const PropertyVisitor& v) const {
    v("BackColor", common_.back);
    v("ForeColor", common_.fore);
    v("FontBold", common_.bold);
    v("ToolTipText", common_.toolTip);
}

// Copies only the common fields; each derived kind also copies its own fields after calling this.
void Widget::saveDesign() { designCommon_ = common_; }

void Widget::restoreDesign() { common_ = designCommon_; }

}  // namespace qmx::ui
