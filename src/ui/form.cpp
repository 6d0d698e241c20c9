/*
 * Runs a window through three states: Design, then Unloaded once endDesign snapshots the
 * properties, then Loaded. Getters and setters call touch, so using an unloaded window loads it
 * and runs onLoad. Unloading puts the design snapshot back on the window and on each control.
 * Every real change is reported through onPropertyChanged by name. Key events go to the window's
 * handler and then to the active control.
 */
#include "ui/form.h"

#include <algorithm>
#include <stdexcept>

namespace qmx::ui {

Form::Form(std::string name) : name_(std::move(name)) { props_.caption = name_; }

Form::~Form() = default;

// Allowed once, while still in Design; a second call throws. The window's properties and each
// control's are saved as the values unload restores.
void Form::endDesign() {
    if (state_ != State::Design) throw std::logic_error("window " + name_ + ": design already ended");
    design_ = props_;
    for (Control* c : controls_) c->saveDesign();
    state_ = State::Unloaded;
}

void Form::remove(Control* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

// In Design or Loaded this does nothing, so design-time setters only record values. It is const so
// getters can call it, hence the cast.
void Form::touch() const {
    if (state_ == State::Unloaded) const_cast<Form*>(this)->load();
}

void Form::changed(std::string_view property) {
    if (onPropertyChanged) onPropertyChanged(*this, property);
}

void Form::load() {
    if (state_ == State::Design)
        throw std::logic_error("window " + name_ + ": loaded before its design ended");
    if (state_ == State::Loaded) return;
    // The state is set to Loaded before the controls and onLoad run. Otherwise a property read
    // inside onLoad would call touch, which would call load again.
    state_ = State::Loaded;
    for (Control* c : controls_) c->loadedChanged(true);
    changed("Loaded");
    if (onLoad) onLoad();
}

bool Form::unload() {
    if (state_ != State::Loaded) return true;
    int cancel = 0;
    if (onUnload) onUnload(cancel);
    // Any nonzero cancel from the handler keeps the window loaded and makes unload return false.
    if (cancel != 0) return false;
    // The unload handler may have unloaded the window itself.
    if (state_ != State::Loaded) return true;
    state_ = State::Unloaded;
    active_ = nullptr;
    props_ = design_;
    // Iterates over a copy, so a control removed from the window during the loop cannot invalidate
    // the iteration.
    auto list = controls_;
    for (Control* c : list) {
        c->restoreDesign();
        c->loadedChanged(false);
    }
    changed("Loaded");
    // "*" tells listeners that any property may differ, because restoring raises no per-property
    // reports.
    changed("*");
    for (Control* c : list) c->changed("*");
    return true;
}

void Form::show() {
    if (state_ == State::Design)
        throw std::logic_error("window " + name_ + ": shown before its design ended");
    load();
    if (!props_.visible) {
        props_.visible = true;
        changed("Visible");
    }
    // ZOrder is reported on every show, while Visible is reported only when it actually changes.
    changed("ZOrder");
}

void Form::hide() {
    touch();
    if (!props_.visible) return;
    props_.visible = false;
    changed("Visible");
}

bool Form::visible() const {
    touch();
    return props_.visible;
}

void Form::setVisible(bool on) {
    if (on) {
        // A design-time Visible is only recorded; showing needs a load.
        if (state_ == State::Design) {
            props_.visible = true;
            return;
        }
        show();
    } else {
        if (state_ == State::Design) {
            props_.visible = false;
            return;
        }
        hide();
    }
}

bool Form::enabled() const {
    touch();
    return props_.enabled;
}

void Form::setEnabled(bool on) {
    touch();
    if (props_.enabled == on) return;
    props_.enabled = on;
    changed("Enabled");
}

std::string Form::caption() const {
    touch();
    return props_.caption;
}

void Form::setCaption(std::string text) {
    touch();
    if (props_.caption == text) return;
    props_.caption = std::move(text);
    changed("Caption");
}

bool Form::keyPreview() const {
    touch();
    return props_.keyPreview;
}

void Form::setKeyPreview(bool on) {
    touch();
    if (props_.keyPreview == on) return;
    props_.keyPreview = on;
    changed("KeyPreview");
}

Control* Form::findControl(std::string_view name, int index) const {
    // Returns the first control whose name and index both match. Controls created without an index
    // have -1.
    for (Control* c : controls_)
        if (c->name() == name && c->index() == index) return c;
    return nullptr;
}

void Form::setActive(Widget* w) {
    if (active_ == w) return;
    active_ = w;
    changed("ActiveControl");
}

void Form::recheckFocus() {
    // Drops the focus when the active control can no longer be reached, for example after it or
    // its frame is disabled.
    if (active_ && !active_->chainReachable()) setActive(nullptr);
}

// Uses loaded() rather than touch, so a key sent to an unloaded window does not load it.
bool Form::acceptsKeys() const { return loaded() && props_.visible && props_.enabled; }

bool Form::keyDown(int keyCode, int shift) {
    if (!acceptsKeys()) return false;
    Widget* target = active_;
    // With KeyPreview off and a text box active, only the text box's handler runs. With no active
    // control, the window's handler runs.
    if ((props_.keyPreview || !target) && onKeyDown) onKeyDown(keyCode, shift);
    // The window's handler may have moved the focus or closed the window.
    if (target && target == active_ && loaded() && target->onKeyDown) target->onKeyDown(keyCode, shift);
    return true;
}

bool Form::keyUp(int keyCode, int shift) {
    if (!acceptsKeys()) return false;
    Widget* target = active_;
    if ((props_.keyPreview || !target) && onKeyUp) onKeyUp(keyCode, shift);
    if (target && target == active_ && loaded() && target->onKeyUp) target->onKeyUp(keyCode, shift);
    return true;
}

bool Form::pressKey(int keyCode, int shift) {
    if (!keyDown(keyCode, shift)) return false;
    // keyUp's result is ignored: the keyDown handlers may have hidden or unloaded the window, and
    // the press still counts.
    keyUp(keyCode, shift);
    return true;
}

// Reads the fields directly without touch, so describing or dumping never loads the window.
// ActiveControl is empty when no control has the focus.
void Form::describe(const PropertyVisitor& v) const {
    v("Caption", props_.caption);
    v("Loaded", state_ == State::Loaded);
    v("Visible", props_.visible);
    v("Enabled", props_.enabled);
    v("KeyPreview", props_.keyPreview);
    v("ActiveControl", active_ ? active_->displayName() : std::string());
}

}  // namespace qmx::ui
