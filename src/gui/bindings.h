#pragma once
// One binding per control: the Qt widget that shows it, kept in step with
// the model in both directions.
//
// Model to widget: the control's property-changed hook calls push() with
// the property's name, and the binding writes that property into the
// widget. Widget to model: what the user does to the widget (a click, a
// pick from a list, and every change of an editable text that no push
// made, however it was made: keys, paste, undo, a drop or the
// accessibility interface) reaches the model through the model's own user
// actions (typeText, pickItem, press, pickDate), which raise the model's
// events; a control the user may not reach refuses it, and its widget
// shows the model's state again. A push is done under a guard and only
// when the widget differs, so nothing a push does to the widget comes back
// as user input, and a user's edit is not written back over itself.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/layout.h"
#include "ui/control.h"

namespace qmx::gui {

// The room a caption keeps (bindings.cpp).
class CaptionRoom;

// Where failures that escape a model event raised by the user go (the
// window's handlers normally trap their own). Default: a line on stderr.
using ErrorReporter = std::function<void(const std::string& text)>;
void setErrorReporter(ErrorReporter r);
void reportError(const std::string& text);

// A property's value as the control describes it, without loading the
// window.
ui::PropertyValue propertyOf(const ui::Control& c, std::string_view name);

class Binding : public QObject {
    Q_OBJECT
public:
    Binding(ui::Widget& control, QWidget* widget);
    ~Binding() override;

    ui::Widget& control() { return control_; }
    QWidget* widget() const { return widget_; }

    // Writes the model's property into the widget; "*" writes all.
    void push(std::string_view property);
    void pushAll();

    // A fixed text or note shown beside the control: it hides and shows
    // with it.
    void addBuddy(QWidget* w);
    // The control and its buddies keep their room in the layout while
    // hidden.
    void keepPlaceWhenHidden();

    // Where the control sits in its window, for its accessible name (see
    // gui/layout.h): the fixed text or the label that names its row, its
    // table column's heading, and its box's title.
    struct Place {
        std::string rowText;
        Binding* rowLabel = nullptr;
        std::string heading;
        std::string boxTitle;
    };
    void setPlace(Place p);
    // The caption the model gives the control ("" for kinds without one).
    virtual std::string caption() const { return {}; }

protected:
    // Kind-specific part of push; returns false for a property the kind
    // does not know.
    virtual bool pushOwn(std::string_view property) = 0;
    virtual std::vector<std::string_view> ownProperties() const = 0;
    // Kinds whose caption says what they do (buttons, options, check
    // boxes, frames) are named by it; the others by their place.
    virtual bool namedByCaption() const { return false; }
    // Kinds that show a text of the program's (labels, often a value) are
    // named by what they show, so that a screen reader reads the value;
    // their place becomes their accessible description.
    virtual bool showsText() const { return false; }
    // After the caption changed: the room it keeps (keepCaptionRoom), this
    // name and those of the controls whose row this label names.
    void captionChanged();
    // The room the caption keeps from now on; the room goes with the
    // widget.
    void keepCaptionRoom(CaptionRoom* room);

    // Runs a user action on the model. Ignored while a push is writing to
    // the widget (that is not the user); failures are reported; afterwards
    // the widget shows what the model holds, so a refused action leaves no
    // trace.
    void fromUser(const std::function<void()>& action);
    bool pushing() const { return pushing_ > 0; }
    bool userActing() const { return acting_ > 0; }

    struct PushGuard {
        explicit PushGuard(Binding& b) : b_(b) { ++b_.pushing_; }
        ~PushGuard() { --b_.pushing_; }
        Binding& b_;
    };

private:
    void pushCommon(std::string_view property);
    void applyColors();
    void updateAccessibleName();

    ui::Widget& control_;
    QPointer<QWidget> widget_;
    std::vector<QPointer<QWidget>> buddies_;
    Place place_;
    // Bindings whose row this one (a label) names; they live as long as it.
    std::vector<Binding*> namedAfterThis_;
    QPointer<CaptionRoom> captionRoom_;
    int pushing_ = 0;
    int acting_ = 0;
};

// Builds the widget and its binding for a control of any kind. A kind the
// renderer does not know yet is shown as a plain label with its name.
std::unique_ptr<Binding> makeBinding(ui::Widget& control, const layout::Hints& hints);

// The live note of a list ("&ComPort" cell): a label kept showing the
// annotation of the chosen item.
void attachNote(Binding& list, QWidget* noteLabel);

}  // namespace qmx::gui
