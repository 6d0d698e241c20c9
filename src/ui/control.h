#pragma once
// The base of every control: its name (and index within a control array),
// the container it sits in, the property-changed hook for the renderer and
// the plumbing that makes a control behave like the original platform's:
//
// - Touching a property of a control (reading or writing it, or calling one
//   of its methods) loads its window when the window is not loaded yet, as
//   referring to a secondary window's controls did. Setting a property
//   while the window is being designed (its constructor) does neither, and
//   raises no event.
// - Events are plain std::function members that the window wires; an empty
//   one means the event has no handler.
// - `describe` lists the properties in a fixed order without touching the
//   window; the dump and the renderer use it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/color.h"

namespace qmx::ui {

// A control refusing a value (list index, date, check value ...) fails
// with qmx::failtext::kInvalidPropertyValue, number 380; a list item that does not exist with
// qmx::failtext::kInvalidCall, number 5.
namespace failtext {
// An index into a list control's items that does not exist.
inline constexpr const char* kInvalidArrayIndex = "无效的属性数组索引";
// "控件数组元素 'n' 不存在": built by noSuchElement().
std::string noSuchElement(int index);
}  // namespace failtext

class Form;
class Control;
class Widget;

// Something that holds controls: a window or a frame. The option buttons
// directly inside one container form one group.
class Container {
public:
    virtual ~Container() = default;
    virtual Form& form() = 0;
    virtual const Form& form() const = 0;
    // The frame itself, or nullptr for the window.
    virtual Widget* asWidget() { return nullptr; }
    virtual const Widget* asWidget() const { return nullptr; }
    virtual std::string containerName() const = 0;
};

struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// One property value as `describe` hands it out.
using PropertyValue =
    std::variant<bool, std::int64_t, double, std::string, Color, std::vector<std::string>, DateTime>;
using PropertyVisitor = std::function<void(std::string_view name, const PropertyValue& value)>;

class Control {
public:
    Control(Container& parent, std::string name, int index);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    // Index within its control array, -1 for a control of its own.
    int index() const { return index_; }
    // "optComm(0)" for an array element, else the name.
    std::string displayName() const;
    virtual std::string_view kind() const = 0;

    Container& container() { return *parent_; }
    const Container& container() const { return *parent_; }
    Form& form() { return parent_->form(); }
    const Form& form() const { return parent_->form(); }

    // Lists the properties in their fixed order; does not load the window.
    virtual void describe(const PropertyVisitor& v) const = 0;

    // Called with the property's name after every real change of a
    // property; "*" after the window's unload put every property back to
    // its design value; "Refresh" when the program asks for a repaint.
    std::function<void(Control&, std::string_view property)> onPropertyChanged;

protected:
    friend class Form;

    // Loads the window if it is not loaded (see above).
    void touch() const;
    // True once the window is out of design: events are raised.
    bool live() const;
    void raise(const std::function<void()>& handler) const {
        if (handler && live()) handler();
    }
    void changed(std::string_view property);

    // Design values: taken when the window's design ends, put back when
    // the window unloads.
    virtual void saveDesign() = 0;
    virtual void restoreDesign() = 0;
    // The window has been loaded (true) or unloaded (false).
    virtual void loadedChanged(bool /*loaded*/) {}

private:
    Container* parent_;
    std::string name_;
    int index_;
};

// A control that shows on the window: enabled and visible flags, colours,
// bold font, tooltip, focus and keys.
class Widget : public Control {
public:
    Widget(Container& parent, std::string name, int index);
    ~Widget() override;

    bool enabled() const;
    void setEnabled(bool on);
    bool visible() const;
    void setVisible(bool on);
    Color backColor() const;
    void setBackColor(Color c);
    Color foreColor() const;
    void setForeColor(Color c);
    bool fontBold() const;
    void setFontBold(bool on);
    std::string toolTipText() const;
    void setToolTipText(std::string text);

    // Gives the control the input focus. A control that cannot take it (a
    // kind without focus, disabled or hidden itself or through a frame, on
    // a window that is not shown or is disabled) is left alone and the focus
    // stays where it was: a procedure that moves the focus before showing a
    // message must still get to the message. Returns whether it moved.
    bool setFocus();
    bool hasFocus() const;
    // Whether setFocus would succeed now.
    bool canTakeFocus() const;
    // Whether a user could reach the control now: enabled and visible, its
    // frames too, on a shown and enabled window.
    bool acceptsInput() const;
    // Asks the renderer for an immediate repaint.
    void refresh();

    std::function<void()> onGotFocus;
    std::function<void(int keyCode, int shift)> onKeyDown;
    std::function<void(int keyCode, int shift)> onKeyUp;

protected:
    // Kinds that can hold the focus say so.
    virtual bool focusable() const { return false; }
    // Runs after the focus has moved here by setFocus or a user action.
    virtual void focusArrived() {}
    // Moves the focus here for a user action; the caller has checked
    // acceptsInput().
    void takeFocus();

    // The common properties in their fixed order, for describe().
    void describeState(const PropertyVisitor& v) const;   // Enabled, Visible
    void describeLook(const PropertyVisitor& v) const;    // BackColor, ForeColor, FontBold, ToolTipText

    void saveDesign() override;
    void restoreDesign() override;

    struct Common {
        bool enabled = true;
        bool visible = true;
        Color back = colors::ButtonFace;
        Color fore = colors::ButtonText;
        bool bold = false;
        std::string toolTip;
    };
    Common common_;

private:
    friend class Form;
    // The control and every frame around it are enabled and visible.
    bool chainReachable() const;
    bool moveFocusHere();
    Common designCommon_;
};

}  // namespace qmx::ui
