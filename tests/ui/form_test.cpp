// Windows: focus, key preview, loading and unloading, control arrays,
// timers on the virtual clock, the property-changed hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/virtual_loop.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/timer_control.h"

namespace qmx::ui {
namespace {

// Runs fn and returns the Failure it throws. If nothing is thrown, it records a non-fatal test
// failure and returns Failure("none", 0), so a caller can still read number(). Exceptions of other
// types pass through.
template <class Fn>
Failure failureOf(Fn fn) {
    try {
        fn();
    } catch (const Failure& f) {
        return f;
    }
    ADD_FAILURE() << "no failure";
    return Failure("none", 0);
}

// --- focus and keys ----------------------------------------------------------

class KeyWin : public Form {
public:
    // Every handler appends its event name and key code to log, so the tests can check the order
    // of events. A key-up of Escape unloads the window from inside the form's own handler.
    KeyWin() : Form("KeyWin") {
        setKeyPreview(true);
        onKeyDown = [this](int k, int) { log.push_back("Form_KeyDown " + std::to_string(k)); };
        onKeyUp = [this](int k, int) {
            log.push_back("Form_KeyUp " + std::to_string(k));
            if (k == KeyEscape) unload();
        };
        Text1.onKeyDown = [this](int k, int) { log.push_back("Text1_KeyDown " + std::to_string(k)); };
        Text1.onKeyUp = [this](int k, int) { log.push_back("Text1_KeyUp " + std::to_string(k)); };
        Text1.onGotFocus = [this] { log.push_back("Text1_GotFocus"); };
        Text2.onGotFocus = [this] { log.push_back("Text2_GotFocus"); };
        OpAqSingle.onClick = [this] { log.push_back("OpAqSingle_Click"); };
        endDesign();
    }
    std::vector<std::string> log;

    TextBox Text1{*this, "Text1"};
    TextBox Text2{*this, "Text2"};
    Label Label1{*this, "Label1"};
    Frame Frame1{*this, "Frame1"};
    // Text3 sits in Frame1, so disabling or hiding Frame1 also affects whether Text3 can hold the
    // focus.
    TextBox Text3{Frame1, "Text3"};
    OptionButton OpAqUnion{*this, "OpAqUnion"};
    OptionButton OpAqSingle{*this, "OpAqSingle"};
};

// Each test gets a fresh KeyWin that is already shown, because a hidden window cannot take the
// focus.
class FocusTest : public ::testing::Test {
protected:
    void SetUp() override { w.show(); }
    KeyWin w;
};

// Calling setFocus on the control that already has the focus raises no second GotFocus, so only
// two events are logged.
TEST_F(FocusTest, FocusMovesAndRaisesGotFocusOnce) {
    w.Text1.setFocus();
    w.Text1.setFocus();
    EXPECT_EQ(w.activeControl(), &w.Text1);
    w.Text2.setFocus();
    EXPECT_EQ(w.activeControl(), &w.Text2);
    EXPECT_EQ(w.log, (std::vector<std::string>{"Text1_GotFocus", "Text2_GotFocus"}));
}

// When the focus cannot be given, setFocus returns false and does not throw. The active control
// stays Text1 and no event is logged.
TEST_F(FocusTest, FocusThatCannotBeGivenDoesNothing) {
    w.Text1.setFocus();
    w.log.clear();
    w.Text2.setEnabled(false);
    w.Frame1.setVisible(false);

    struct Case {
        const char* what;
        Widget* target;
    };
    // A control is refused if it is disabled, or if its container is hidden even though it is
    // visible itself. A label is also refused.
    for (Case c : {Case{"disabled", &w.Text2}, Case{"in a hidden frame", &w.Text3},
                   Case{"a label", &w.Label1}}) {
        bool moved = true;
        EXPECT_NO_THROW(moved = c.target->setFocus()) << c.what;
        EXPECT_FALSE(moved) << c.what;
        EXPECT_EQ(w.activeControl(), &w.Text1) << c.what;
    }
    // The same refusal holds for a hidden control, a disabled window and a hidden window. After
    // each case the state is put back, so only one condition is tested at a time.
    w.Text2.setEnabled(true);
    w.Text2.setVisible(false);
    EXPECT_FALSE(w.Text2.setFocus());
    w.Text2.setVisible(true);
    w.setEnabled(false);
    EXPECT_FALSE(w.Text2.setFocus());
    w.setEnabled(true);
    w.hide();
    EXPECT_FALSE(w.Text2.setFocus());
    EXPECT_EQ(w.activeControl(), &w.Text1);
    EXPECT_TRUE(w.log.empty());
    EXPECT_EQ(w.activeControl(), &w.Text1);
}

// When the focused control, or its frame, becomes disabled or hidden, the active control becomes
// nullptr. The focus is not passed on to another control.
TEST_F(FocusTest, DisablingOrHidingTheFocusedControlDropsTheFocus) {
    w.Text3.setFocus();
    w.Frame1.setEnabled(false);
    EXPECT_EQ(w.activeControl(), nullptr);
    w.Text1.setFocus();
    w.Text1.setVisible(false);
    EXPECT_EQ(w.activeControl(), nullptr);
}

// An option button that takes the focus becomes selected. This clears the other option in the same
// container and raises its Click once.
TEST_F(FocusTest, OptionTakingTheFocusBecomesSelectedAndClicks) {
    w.OpAqUnion.setValue(true);
    w.OpAqSingle.setFocus();
    EXPECT_TRUE(w.OpAqSingle.value());
    EXPECT_FALSE(w.OpAqUnion.value());
    EXPECT_EQ(w.log, (std::vector<std::string>{"OpAqSingle_Click"}));
}

// With key preview on, pressKey gives KeyDown to the form and then to Text1, then KeyUp in the
// same order, and returns true. KeyF7 is logged as 118, which is KeyF1 (112) plus 6.
TEST_F(FocusTest, KeyPreviewLetsTheWindowSeeKeysFirst) {
    w.Text1.setFocus();
    w.log.clear();
    EXPECT_TRUE(w.pressKey(KeyF7));
    EXPECT_EQ(w.log, (std::vector<std::string>{"Form_KeyDown 118", "Text1_KeyDown 118", "Form_KeyUp 118",
                                               "Text1_KeyUp 118"}));

    // With preview off, only the focused control gets the key.
    w.setKeyPreview(false);
    w.log.clear();
    w.pressKey(KeyReturn);
    EXPECT_EQ(w.log, (std::vector<std::string>{"Text1_KeyDown 13", "Text1_KeyUp 13"}));

    // With no control focused the window gets the key in any case.
    w.Text1.setVisible(false);
    w.log.clear();
    w.keyUp(KeyF4);
    EXPECT_EQ(w.log, (std::vector<std::string>{"Form_KeyUp 115"}));
}

// On a disabled or hidden window, pressKey returns false and no handler runs.
TEST_F(FocusTest, KeysReachNothingOnAHiddenOrDisabledWindow) {
    w.Text1.setFocus();
    w.log.clear();
    w.setEnabled(false);
    EXPECT_FALSE(w.pressKey(KeyF4));
    w.setEnabled(true);
    w.hide();
    EXPECT_FALSE(w.pressKey(KeyF4));
    EXPECT_TRUE(w.log.empty());
}

// The form's KeyUp runs first and unloads the window on Escape. Text1's KeyUp is then not
// delivered.
TEST_F(FocusTest, WindowClosedByItsPreviewGetsNoControlKey) {
    w.Text1.setFocus();
    w.log.clear();
    w.keyUp(KeyEscape);
    EXPECT_EQ(w.log, (std::vector<std::string>{"Form_KeyUp 27"}));
    EXPECT_FALSE(w.loaded());
}

// The letter and digit keys equal their ASCII codes ('A' is 65, '9' is 57), and F1 to F12 run from
// 112 to 123 in order.
TEST(Keys, CodesAreTheVirtualKeyNumbers) {
    EXPECT_EQ(KeyReturn, 13);
    EXPECT_EQ(KeyEscape, 27);
    EXPECT_EQ(KeyLeft, 37);
    EXPECT_EQ(KeyRight, 39);
    EXPECT_EQ(KeyF1, 112);
    EXPECT_EQ(KeyF2, 113);
    EXPECT_EQ(KeyF9, 120);
    EXPECT_EQ(KeyF12, 123);
    EXPECT_EQ(KeyA, 65);
    EXPECT_EQ(Key9, 57);
}

// --- loading and unloading -----------------------------------------------------

class Page : public Form {
public:
    // Every load runs onLoad, which adds two items to Combo2. Every unload runs onUnload, which
    // counts it and cancels when refuseUnload is set. Timer1 counts ticks on the virtual loop.
    explicit Page(platform::EventLoop& loop) : Form("Form_Page"), loop_(loop) {
        setCaption("参数");
        Text1.setText("10");
        Combo1.addItem("a");
        Combo1.setListIndex(0);
        Cmd_Test.setEnabled(false);
        Timer1.setInterval(1000);
        onLoad = [this] {
            ++loads;
            Combo2.addItem("从");
            Combo2.addItem("主");
        };
        // A nonzero cancel keeps the window loaded, and unload then returns false.
        onUnload = [this](int& cancel) {
            ++unloads;
            cancel = refuseUnload ? 1 : 0;
        };
        Timer1.onTimer = [this] { ++ticks; };
        endDesign();
    }
    int loads = 0, unloads = 0, ticks = 0;
    bool refuseUnload = false;

private:
    // This is declared before Timer1, so the reference is bound when Timer1's initialiser uses it.
    platform::EventLoop& loop_;

public:
    TextBox Text1{*this, "Text1"};
    ComboBox Combo1{*this, "Combo1"};
    ComboBox Combo2{*this, "Combo2"};
    CommandButton Cmd_Test{*this, "Cmd_Test"};
    Timer Timer1{*this, "Timer1", loop_};
};

// Using a control loads the window and runs onLoad once, but the window stays hidden. Two calls to
// show still give only one load.
TEST(FormLife, TouchingAControlLoadsTheWindowWithoutShowingIt) {
    platform::VirtualLoop loop;
    Page p(loop);
    EXPECT_FALSE(p.loaded());
    EXPECT_EQ(p.loads, 0);

    p.Cmd_Test.setVisible(false);  // referring to a control loads the window
    EXPECT_TRUE(p.loaded());
    EXPECT_EQ(p.loads, 1);
    EXPECT_EQ(p.Combo2.listCount(), 2);
    EXPECT_FALSE(p.visible());

    p.show();
    p.show();
    EXPECT_TRUE(p.visible());
    EXPECT_EQ(p.loads, 1);
}

TEST(FormLife, ReadingAPropertyLoadsToo) {
    platform::VirtualLoop loop;
    Page p(loop);
    EXPECT_EQ(p.Text1.text(), "10");
    EXPECT_EQ(p.loads, 1);
}

// Unloading clears the focus and puts back every design value. The next access loads the window
// again, hidden and with the design caption, list and enabled state.
TEST(FormLife, UnloadPutsBackTheDesignAndTheNextLoadStartsAfresh) {
    platform::VirtualLoop loop;
    Page p(loop);
    p.show();
    p.Text1.setText("99");
    p.Combo1.clear();
    p.Cmd_Test.setEnabled(true);
    p.setCaption("changed");
    p.Text1.setFocus();

    EXPECT_TRUE(p.unload());
    EXPECT_EQ(p.unloads, 1);
    EXPECT_FALSE(p.loaded());
    EXPECT_EQ(p.activeControl(), nullptr);

    EXPECT_EQ(p.Text1.text(), "10");  // loads again
    EXPECT_EQ(p.loads, 2);
    EXPECT_FALSE(p.visible());
    EXPECT_EQ(p.caption(), "参数");
    EXPECT_EQ(p.Combo1.listCount(), 1);
    EXPECT_EQ(p.Combo1.listIndex(), 0);
    EXPECT_FALSE(p.Cmd_Test.enabled());
    // Combo2 holds 2 items, not 4. The unload put back its empty design list before the second
    // onLoad added two more.
    EXPECT_EQ(p.Combo2.listCount(), 2);  // filled by the new load only
}

// Unloading a window that is not loaded returns true without running onUnload or loading it. A
// refused unload returns false and leaves the window loaded and visible.
TEST(FormLife, UnloadOfAWindowNotLoadedDoesNothingAndCancelKeepsIt) {
    platform::VirtualLoop loop;
    Page p(loop);
    EXPECT_TRUE(p.unload());
    EXPECT_EQ(p.unloads, 0);
    EXPECT_EQ(p.loads, 0);

    p.show();
    p.refuseUnload = true;
    EXPECT_FALSE(p.unload());
    EXPECT_TRUE(p.loaded());
    EXPECT_TRUE(p.visible());
}

// Nothing ticks before the load. After the load, 3500 ms at 1000 ms gives 3 ticks. Re-enabling the
// timer restarts the count, so 999 ms gives nothing and 1 more gives the 4th tick. An interval of
// 0 stops the timer. An interval of -1 throws Failure 380 and keeps 0. Unloading stops the timer
// and puts back the design interval of 1000. Reading that interval loads the window again, and the
// timer ticks again after 1000 ms.
TEST(FormLife, TimerRunsOnlyWhileItsWindowIsLoaded) {
    platform::VirtualLoop loop;
    Page p(loop);
    loop.advance(5000);
    EXPECT_EQ(p.ticks, 0);

    p.load();
    loop.advance(3500);
    EXPECT_EQ(p.ticks, 3);

    p.Timer1.setEnabled(false);
    loop.advance(5000);
    EXPECT_EQ(p.ticks, 3);

    p.Timer1.setEnabled(true);  // a fresh count from now
    loop.advance(999);
    EXPECT_EQ(p.ticks, 3);
    loop.advance(1);
    EXPECT_EQ(p.ticks, 4);

    p.Timer1.setInterval(0);
    loop.advance(5000);
    EXPECT_EQ(p.ticks, 4);
    EXPECT_EQ(failureOf([&] { p.Timer1.setInterval(-1); }).number(), 380);
    EXPECT_EQ(p.Timer1.interval(), 0);

    p.Timer1.setInterval(500);
    p.unload();
    loop.advance(5000);
    EXPECT_EQ(p.ticks, 4);
    EXPECT_EQ(p.Timer1.interval(), 1000);  // design value; loads the window again
    loop.advance(1000);
    EXPECT_EQ(p.ticks, 5);
}

// A form whose constructor never calls endDesign throws std::logic_error when it is shown.
TEST(FormLife, ShowingBeforeTheDesignEndsIsAProgrammingError) {
    class Unfinished : public Form {
    public:
        Unfinished() : Form("Unfinished") {}
    } u;
    EXPECT_THROW(u.show(), std::logic_error);
}

// --- control arrays ------------------------------------------------------------

class ArrayWin : public Form {
public:
    // Label35 starts with elements 0 and 2 on the form, and add puts element 6 into fraDI. That
    // makes a count of 3, an upper bound of 6 and a gap at 1. ophandornot gets element 1 in fraB.
    // wire then gives its elements a Click handler that receives the element's index.
    ArrayWin() : Form("ArrayWin") {
        Label35.add(fraDI, 6);
        ophandornot.add(fraB, 1);
        ophandornot.wire(&OptionButton::onClick, [this](int i) { clicks.push_back(i); });
        endDesign();
    }
    std::vector<int> clicks;
    Frame fraA{*this, "fraA"};
    Frame fraB{*this, "fraB"};
    Frame fraDI{*this, "fraDI"};
    // The number form creates that many elements from index 0, as optComm(0) and optComm(1) in the
    // dump show. The braced form creates exactly the listed indexes.
    ControlArray<OptionButton> ophandornot{fraA, "ophandornot", 1};
    ControlArray<Label> Label35{*this, "Label35", {0, 2}};
};

TEST(ControlArrays, IndexesNamesGroupsAndMissingElements) {
    ArrayWin w;
    w.show();
    EXPECT_EQ(w.Label35.count(), 3);
    EXPECT_EQ(w.Label35.lbound(), 0);
    EXPECT_EQ(w.Label35.ubound(), 6);
    EXPECT_EQ(w.Label35[6].displayName(), "Label35(6)");
    EXPECT_EQ(w.Label35[6].index(), 6);
    EXPECT_EQ(&w.Label35[6].container(), &w.fraDI);
    EXPECT_EQ(w.findControl("Label35", 2), &w.Label35[2]);

    // Indexing the gap at 1 does not fail, but using the element throws Failure 340 with the
    // message checked below.
    Failure f = failureOf([&] { w.Label35[1].setCaption("x"); });
    EXPECT_EQ(f.number(), 340);
    EXPECT_STREQ(f.what(), "控件数组元素 '1' 不存在");

    // Elements in two frames are two groups: both can be selected.
    w.ophandornot[0].setValue(true);
    w.ophandornot[1].setValue(true);
    EXPECT_TRUE(w.ophandornot[0].value());
    EXPECT_EQ(w.clicks, (std::vector<int>{0, 1}));
}

// --- property-changed hook -----------------------------------------------------

TEST(PropertyHook, WindowReportsItsLoadShowAndUnload) {
    // The first show reports Loaded, Visible and ZOrder. The second show reports only ZOrder.
    // Setting the caption to its current value reports nothing. Unloading reports Loaded and then
    // a single "*".
    platform::VirtualLoop loop;
    Page p(loop);
    std::vector<std::string> seen;
    p.onPropertyChanged = [&](Form& f, std::string_view prop) {
        EXPECT_EQ(&f, &p);
        seen.emplace_back(prop);
    };
    p.show();
    p.show();
    p.setCaption("参数");  // unchanged
    p.unload();
    EXPECT_EQ(seen, (std::vector<std::string>{"Loaded", "Visible", "ZOrder", "ZOrder", "Loaded", "*"}));
}

// The hook fires only when a value actually changes. Selecting the index that is already selected
// raises Click but reports nothing. A new index reports ListIndex and then Text. The unload
// reports one "*" for the control.
TEST(PropertyHook, ReportsRealChangesOnly) {
    platform::VirtualLoop loop;
    Page p(loop);
    std::vector<std::string> seen;
    p.Combo1.onPropertyChanged = [&](Control& c, std::string_view prop) {
        EXPECT_EQ(&c, &p.Combo1);
        seen.emplace_back(prop);
    };
    p.Combo1.setEnabled(true);  // already enabled
    p.Combo1.setListIndex(0);   // already selected: a Click, but no change
    EXPECT_TRUE(seen.empty());
    p.Combo1.setBackColor(colors::Green);
    p.Combo1.addItem("b");
    p.Combo1.setListIndex(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"BackColor", "List", "ListIndex", "Text"}));
    seen.clear();
    p.unload();
    EXPECT_EQ(seen, (std::vector<std::string>{"*"}));
}

}  // namespace
}  // namespace qmx::ui
