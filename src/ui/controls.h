#pragma once
// The kinds of control that the windows use. Each raises its events the way
// the original platform does, also when the program itself changes it:
//
// - TextBox: Change when its text really changes (not when set to the text
//   it holds).
// - Label: Change when its caption really changes.
// - ComboBox: Click whenever ListIndex is set (also to the index it has);
//   a ListIndex outside -1..ListCount-1 fails and changes nothing. Change
//   when its text really changes.
// - OptionButton: selecting it clears the other option buttons of the same
//   container and raises its Click; selecting a selected one does nothing.
//   It is also selected when it receives the focus.
// - CheckBox: Click when its value really changes; UserClick after a
//   user's click (mouse or space bar) has changed it, never for a value
//   the program sets.
// - CommandButton: Click on a user press; code calls the handler itself.
//
// The user's own actions (press, typeText, pickItem) do nothing and return
// false while the control cannot be reached: disabled or hidden, through a
// frame too, or on a window that is not shown or is disabled. They move the
// focus to the control first, as a click would.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace qmx::ui {

class TextBox : public Widget {
public:
    TextBox(Container& parent, std::string name, int index = -1);
    std::string_view kind() const override { return "TextBox"; }

    std::string text() const;
    // Also puts the caret at the start (SelStart 0, SelLength 0).
    void setText(std::string text);
    // How often the text has been set, by the program or the user, changed
    // or not (the window's unload too): whoever set it can tell later
    // whether anything has set it since. Reading it loads no window.
    std::uint64_t textWrites() const { return writes_; }
    // Selection in characters. Negative values fail; values beyond the
    // text are cut back to its end.
    int selStart() const;
    void setSelStart(int n);
    int selLength() const;
    void setSelLength(int n);

    // The user replaces the text.
    bool typeText(std::string text);

    std::function<void()> onChange;

    void describe(const PropertyVisitor& v) const override;

protected:
    bool focusable() const override { return true; }
    void saveDesign() override;
    void restoreDesign() override;

private:
    struct Props {
        std::string text;
        int selStart = 0, selLength = 0;
    };
    Props p_, design_;
    std::uint64_t writes_ = 0;
};

class Label : public Widget {
public:
    Label(Container& parent, std::string name, int index = -1);
    std::string_view kind() const override { return "Label"; }

    std::string caption() const;
    void setCaption(std::string text);

    std::function<void()> onChange;

    void describe(const PropertyVisitor& v) const override;

protected:
    void saveDesign() override;
    void restoreDesign() override;

private:
    std::string caption_, design_;
};

class ComboBox : public Widget {
public:
    ComboBox(Container& parent, std::string name, int index = -1);
    std::string_view kind() const override { return "ComboBox"; }

    int listCount() const;
    // The text of item i; "" for an index that has no item.
    std::string list(int i) const;
    // Replaces item i; an index at or beyond the end appends the text as
    // the last item; a negative index fails.
    void setList(int i, std::string text);
    // Inserts at `at` (-1: at the end); an `at` outside -1..ListCount fails.
    void addItem(std::string text, int at = -1);
    // Removing the selected item leaves no selection and an empty text;
    // an index that has no item fails.
    void removeItem(int i);
    // No items, no selection, empty text.
    void clear();

    int listIndex() const;
    // -1 for none. Raises Click each time it is set; outside -1..ListCount-1
    // fails with the invalid-property-value failure and changes nothing.
    void setListIndex(int i);

    std::string text() const;
    // The text of the edit part. The selection follows: the first item
    // equal to the text, or none.
    void setText(std::string text);

    // The user picks item i from the list.
    bool pickItem(int i);
    // The user types a text into the edit part.
    bool typeText(std::string text);

    std::function<void()> onClick;
    std::function<void()> onChange;

    void describe(const PropertyVisitor& v) const override;

protected:
    bool focusable() const override { return true; }
    void saveDesign() override;
    void restoreDesign() override;

private:
    void select(int i);  // no event
    struct Props {
        std::vector<std::string> items;
        int listIndex = -1;
        std::string text;
    };
    Props p_, design_;
};

class OptionButton : public Widget {
public:
    OptionButton(Container& parent, std::string name, int index = -1);
    std::string_view kind() const override { return "OptionButton"; }

    std::string caption() const;
    void setCaption(std::string text);
    bool value() const;
    // true selects it (see above); false clears it without an event.
    void setValue(bool on);

    // The user clicks it.
    bool press();

    std::function<void()> onClick;

    void describe(const PropertyVisitor& v) const override;

protected:
    bool focusable() const override { return true; }
    void focusArrived() override;
    void saveDesign() override;
    void restoreDesign() override;

private:
    struct Props {
        std::string caption;
        bool value = false;
    };
    Props p_, design_;
};

class CheckBox : public Widget {
public:
    CheckBox(Container& parent, std::string name, int index = -1);
    std::string_view kind() const override { return "CheckBox"; }

    std::string caption() const;
    void setCaption(std::string text);
    // 0 unchecked, 1 checked, 2 grayed; any other value fails.
    int value() const;
    void setValue(int v);

    // The user clicks it: unchecked becomes checked, checked unchecked,
    // grayed checked.
    bool press();

    std::function<void()> onClick;
    std::function<void()> onUserClick;

    void describe(const PropertyVisitor& v) const override;

protected:
    bool focusable() const override { return true; }
    void saveDesign() override;
    void restoreDesign() override;

private:
    struct Props {
        std::string caption;
        int value = 0;
    };
    Props p_, design_;
};

class CommandButton : public Widget {
public:
    CommandButton(Container& parent, std::string name, int index = -1);
    std::string_view kind() const override { return "CommandButton"; }

    std::string caption() const;
    void setCaption(std::string text);

    // The user clicks it; nothing happens while it cannot be reached.
    bool press();

    std::function<void()> onClick;

    void describe(const PropertyVisitor& v) const override;

protected:
    bool focusable() const override { return true; }
    void saveDesign() override;
    void restoreDesign() override;

private:
    std::string caption_, design_;
};

// A frame holds controls; disabling or hiding it does the same to what it
// holds, and its option buttons form one group.
class Frame : public Widget, public Container {
public:
    Frame(Container& parent, std::string name, int index = -1);
    std::string_view kind() const override { return "Frame"; }

    std::string caption() const;
    void setCaption(std::string text);

    void describe(const PropertyVisitor& v) const override;

    Form& form() override { return Control::form(); }
    const Form& form() const override { return Control::form(); }
    Widget* asWidget() override { return this; }
    const Widget* asWidget() const override { return this; }
    std::string containerName() const override { return displayName(); }

protected:
    void saveDesign() override;
    void restoreDesign() override;

private:
    std::string caption_, design_;
};

// A lamp or box drawn on the window: visible, fill and back colour.
class Shape : public Widget {
public:
    Shape(Container& parent, std::string name, int index = -1);
    std::string_view kind() const override { return "Shape"; }

    Color fillColor() const;
    void setFillColor(Color c);

    void describe(const PropertyVisitor& v) const override;

protected:
    void saveDesign() override;
    void restoreDesign() override;

private:
    Color fill_ = colors::Black, design_ = colors::Black;
};

// Min 0, Max 100, Value 0 unless designed otherwise.
class ProgressBar : public Widget {
public:
    ProgressBar(Container& parent, std::string name, int index = -1);
    std::string_view kind() const override { return "ProgressBar"; }

    double min() const;
    // Must stay below Max, else fails; a Value below it is raised to it.
    void setMin(double v);
    double max() const;
    // Must stay above Min, else fails; a Value above it is cut to it.
    void setMax(double v);
    double value() const;
    // Outside Min..Max fails and changes nothing.
    void setValue(double v);

    void describe(const PropertyVisitor& v) const override;

protected:
    void saveDesign() override;
    void restoreDesign() override;

private:
    struct Props {
        double min = 0, max = 100, value = 0;
    };
    Props p_, design_;
};

}  // namespace qmx::ui
