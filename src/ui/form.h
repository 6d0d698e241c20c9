#pragma once
// The base of every window. A window class derives from Form, declares its
// controls as members (in the order the window creates them), sets their
// design values and wires their events in its constructor, and ends the
// constructor with endDesign():
//
//   class Form_Demo : public ui::Form {
//   public:
//       Form_Demo() : Form("Form_Demo") {
//           Text1.setText("10");
//           Text1.onChange = [this] { Text1_Change(); };
//           optComm.wire(&ui::OptionButton::onClick, [this](int i) { optComm_Click(i); });
//           endDesign();
//       }
//       ui::TextBox Text1{*this, "Text1"};
//       ui::Frame fraComm{*this, "fraComm"};
//       ui::ControlArray<ui::OptionButton> optComm{fraComm, "optComm", 2};
//   };
//
// Life of a window: it exists for the whole run but starts unloaded. It is
// loaded (onLoad runs, its timers may run) when it is shown, when load() is
// called, or when anything touches one of its properties or controls; it is
// unloaded by unload(), which runs onUnload, hides it and puts every
// property back to its design value, so the next load starts afresh.
//
// A member named like a control kind (the main window's `ProgressBar`)
// needs the kind spelt with its namespace: `ui::ProgressBar ProgressBar{...}`.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace qmx::ui {

class Form : public Container {
public:
    explicit Form(std::string name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }

    // Ends the design: the current values of the window and its controls
    // become the design values; from now on events are raised and touching
    // the window loads it. Call once, at the end of the constructor.
    void endDesign();
    bool designing() const { return state_ == State::Design; }
    bool loaded() const { return state_ == State::Loaded; }

    // Loads the window without showing it; runs onLoad once per load.
    void load();
    // Runs onUnload (which may cancel by setting its argument to non-zero),
    // then hides the window, drops the focus, stops its timers and puts all
    // properties back to their design values. A window that is not loaded
    // stays as it is. Returns false only when cancelled.
    bool unload();
    // Loads if needed and makes the window visible; on a visible window it
    // brings it to the front.
    void show();
    void hide();

    bool visible() const;
    void setVisible(bool on);
    bool enabled() const;
    void setEnabled(bool on);
    std::string caption() const;
    void setCaption(std::string text);
    // When set, the window's key events see every key before the focused
    // control does.
    bool keyPreview() const;
    void setKeyPreview(bool on);

    // The control with the focus, or nullptr.
    Widget* activeControl() const { return active_; }

    // Every control of the window, in creation order.
    const std::vector<Control*>& controls() const { return controls_; }
    // By name and, for an array element, index; nullptr when absent.
    Control* findControl(std::string_view name, int index = -1) const;

    // A key going down or up as the user presses it. With KeyPreview the
    // window's event comes first, then the focused control's; without it,
    // only the focused control's, or the window's when no control has the
    // focus. Nothing happens (false) on a window that is not shown or is
    // disabled.
    bool keyDown(int keyCode, int shift = 0);
    bool keyUp(int keyCode, int shift = 0);
    // Down, then up.
    bool pressKey(int keyCode, int shift = 0);

    std::function<void()> onLoad;
    std::function<void(int& cancel)> onUnload;
    std::function<void(int keyCode, int shift)> onKeyDown;
    std::function<void(int keyCode, int shift)> onKeyUp;
    // As for controls: "Caption", "Visible", "Enabled", "KeyPreview",
    // "ActiveControl", "Loaded" (on load, before onLoad runs, and on unload,
    // followed by "*"), and "ZOrder" when show() asks for the window to come
    // to the front. The program watches "Loaded" to end when the main
    // window is gone.
    std::function<void(Form&, std::string_view property)> onPropertyChanged;

    // Container
    Form& form() override { return *this; }
    const Form& form() const override { return *this; }
    std::string containerName() const override { return name_; }

    // Lists the window's own properties in a fixed order; does not load.
    void describe(const PropertyVisitor& v) const;

private:
    friend class Control;
    friend class Widget;

    enum class State { Design, Unloaded, Loaded };

    void add(Control* c) { controls_.push_back(c); }
    void remove(Control* c);
    void touch() const;
    void changed(std::string_view property);
    void setActive(Widget* w);
    // Drops the focus from a control that can no longer hold it.
    void recheckFocus();
    bool acceptsKeys() const;

    std::string name_;
    State state_ = State::Design;
    std::vector<Control*> controls_;
    Widget* active_ = nullptr;

    struct Props {
        std::string caption;
        bool visible = false;
        bool enabled = true;
        bool keyPreview = false;
    };
    Props props_;
    Props design_;
};

}  // namespace qmx::ui
