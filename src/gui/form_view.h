#pragma once
// The Qt window of one model window (ui::Form). It builds a widget and a
// binding for every control, arranges them as the window's layout says
// (or, without one, by the window's own frames), and follows the window's
// own properties: caption, visibility, enabled state, focus, bring to
// front, unload. Keys pressed in the window go to the model's key events
// (with key preview the window sees them before the focused control).
// Closing the Qt window unloads the model window, which may refuse.
//
// Pages follow the user. The page in view changes when the user picks
// it, when a key of the layout's key pages is pressed, when the model
// moves the focus while it handles the user's key, or when the model
// brings a control into view for the user's command. A focus move a
// procedure makes at any other time (a button's handler, a timer, a reply)
// moves the model's focus and leaves the page alone; the control gets the
// keyboard once the user brings its page up.
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gui/bindings.h"
#include "gui/layout.h"
#include "ui/controls.h"
#include "ui/form.h"

class QGridLayout;
class QGroupBox;
class QTabWidget;
class QEventLoop;
class QSpacerItem;

namespace qmx::gui {

class FormView : public QWidget {
    Q_OBJECT
public:
    // `layout` may be null: the window is arranged by its frames. It is
    // read here only; the view keeps what it needs.
    FormView(ui::Form& form, const layout::WindowLayout* layout);
    ~FormView() override;

    ui::Form& form() { return form_; }
    // The widget that shows a control; nullptr for a control without one
    // (a timer) or an unknown name.
    QWidget* widgetFor(std::string_view name, int index = -1) const;
    QWidget* widgetFor(const ui::Control& c) const;
    // Controls the layout did not place, arranged in the extra box.
    const std::vector<std::string>& unplaced() const { return unplaced_; }
    QTabWidget* tabs() const { return tabs_; }
    // Shows the window modal to the whole program and returns once the
    // model window is hidden or unloaded (its own buttons, or its close
    // box). Other windows take no input meanwhile.
    void execModal();
    // Turns to the page a control sits on, for the model when the user's
    // own command names that control (a write refused for one box).
    void bringIntoView(const ui::Control& c);
    // The window that opens this one. This one stays above it (transient
    // for it, a dialog to the desktop) and opens centred on it, unless the
    // layout centres it on the screen. `keepInSight`, a widget of the
    // opener, is left uncovered where the screen has room: the window
    // moves down below it (the main window's status line, where the pages'
    // reads and writes report).
    void setOpener(QWidget* opener, QWidget* keepInSight = nullptr);

signals:
    // The model window was unloaded.
    void unloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Build;
    void build(const layout::WindowLayout& layout);
    QWidget* boxGrid(Build& b, const std::vector<layout::Box>& boxes);
    QGroupBox* box(Build& b, const layout::Box& box);
    // `qualified`: names carry the box's title and the element's index.
    void fillRows(Build& b, int group, QGridLayout* grid, const std::vector<layout::Row>& rows, int firstRow,
                  bool qualified = false);
    // A frame as a group box with its remaining controls in one row.
    QGroupBox* frameBox(Build& b, ui::Frame& frame, int parentGroup);
    void autoRows(Build& b, int group, QGridLayout* grid, const std::vector<ui::Control*>& controls, int firstRow);
    QWidget* take(Build& b, int group, const std::string& name, int index);
    // Every control, its fixed text and note, and every box keep their
    // place while hidden, but for the controls the window keeps hidden for
    // good (and boxes of nothing else).
    void keepPlaces(const std::set<std::string>& noRoom);

    // A group box of the window: a box of the layout or a frame. It shows
    // only while one of its controls is visible (and, for a frame, the
    // frame itself is).
    struct Group {
        QGroupBox* box = nullptr;
        const ui::Control* frame = nullptr;
        int parent = -1;
        std::string title;
        std::vector<const ui::Control*> members;
        std::vector<int> subgroups;
    };
    // The frame a box names: "Frame" or an array element "Frame(3)".
    ui::Control* frameNamed(const std::string& ref) const;
    int addGroup(QGroupBox* box, const ui::Control* frame, int parent, const std::string& title);
    void join(Build& b, int group, const ui::Control* c);
    bool groupShown(int g) const;
    // After a control's Visible changed: its group and those around it.
    void updateGroupsOf(const ui::Control* c);
    void updateGroup(int g);

    void pushForm(std::string_view property);
    // The decorations the layout asks for, as a dialog of its opener or a
    // window of its own.
    void applyWindowFlags();
    // Where the window goes as it opens: centred on its opener or the
    // screen, clear of what must stay in sight, whole on the screen.
    void placeOnOpen();
    // Wide enough for the caption in the title bar.
    void fitCaption();
    void onFocusChanged(QWidget* now, bool byMouse);
    void giveKeyboard(QWidget* w);
    int pageOf(const QWidget* w) const;
    void showKeyPage(int keyCode);
    Binding* bindingOf(const ui::Control* c) const;
    const ui::Control* controlOf(QWidget* w) const;

    ui::Form& form_;
    QTabWidget* tabs_ = nullptr;
    std::map<const ui::Control*, std::unique_ptr<Binding>> bindings_;
    std::map<QWidget*, const ui::Control*> owners_;
    std::vector<std::string> unplaced_;
    std::vector<layout::KeyPage> keyPages_;
    std::vector<Group> groups_;
    // The group each control sits in directly, and the group a frame is.
    std::map<const ui::Control*, int> groupOf_;
    std::map<const ui::Control*, int> frameGroup_;
    // Inside a push from the model: Qt's reactions are not the user's.
    int pushing_ = 0;
    // Inside the model's handling of a key the user pressed.
    int userKeys_ = 0;
    // The keys pressed in this window and not released yet.
    std::set<int> pressed_;
    // While execModal waits for the window to close.
    QEventLoop* modalLoop_ = nullptr;
    // The window opens in the middle of the screen.
    bool centred_ = false;
    bool fixedSize_ = false;
    bool noMaximise_ = false;
    QPointer<QWidget> opener_;
    QPointer<QWidget> keepInSight_;
    // Pixels between the rows of a box.
    int rowSpacing_ = 3;
    // Room for the caption, in the window's top layout.
    QSpacerItem* captionRoom_ = nullptr;
    // The layout gave the window its size.
    bool sized_ = false;
};

}  // namespace qmx::gui
