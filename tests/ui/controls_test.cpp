// Events and refusals of the individual control kinds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/date_picker.h"
#include "ui/form.h"

namespace qmx::ui {
namespace {

// Runs `fn`, expects a Failure and returns it.
template <class Fn>
Failure failureOf(Fn fn) {
    // Only Failure is caught, so any other exception escapes and fails the test by itself; when fn
    // returns normally the test is marked failed and a Failure numbered 0 is returned, so the
    // caller's own checks still run.
    try {
        fn();
    } catch (const Failure& f) {
        return f;
    }
    ADD_FAILURE() << "no failure";
    return Failure("none", 0);
}

// A form whose handlers only count their events, so each test reads from the counters how many
// events a call raised; Option1 instead runs a handler that selects Option1 again.
class Win : public Form {
public:
    Win() : Form("Win") {
        Text1.onChange = [this] { ++textChanges; };
        lblNUM.onChange = [this] { ++labelChanges; };
        Combo1.onClick = [this] { ++comboClicks; };
        Combo1.onChange = [this] { ++comboChanges; };
        Check1.onClick = [this] { ++checkClicks; };
        cmdGo.onClick = [this] { ++goClicks; };
        clkDate.onChange = [this] { ++dateChanges; };
        Option1.onClick = [this] { Option1_Click(); };
        Option2.onClick = [this] { ++option2Clicks; };
        optA.onClick = [this] { ++optAClicks; };
        // The array's handler receives the index of the option that raised it, so linkClicks
        // records which of the two was selected, in order.
        optLink.wire(&OptionButton::onClick, [this](int i) { linkClicks.push_back(i); });
        // Design values: no event may run for them.
        Text1.setText("design");
        lblNUM.setCaption("design");
        Option1.setValue(true);
        clkDate.setDate(2000, 1, 1);
        // Every setter above runs before endDesign, and DesignValuesRaiseNoEvents checks that none
        // of them reached a handler; the same setters called later in the tests do raise events.
        endDesign();
    }

    // Selects its own option, as the display-mode handlers do.
    void Option1_Click() {
        ++option1Clicks;
        Option1.setValue(true);
    }

    int textChanges = 0, labelChanges = 0, comboClicks = 0, comboChanges = 0, checkClicks = 0,
        goClicks = 0, dateChanges = 0, option1Clicks = 0, option2Clicks = 0, optAClicks = 0;
    std::vector<int> linkClicks;

    TextBox Text1{*this, "Text1"};
    Label lblNUM{*this, "lblNUM"};
    ComboBox Combo1{*this, "Combo1"};
    CheckBox Check1{*this, "Check1"};
    CommandButton cmdGo{*this, "cmdGo"};
    DTPicker clkDate{*this, "clkDate"};
    ProgressBar ProgressBar1{*this, "ProgressBar1"};
    OptionButton Option1{*this, "Option1"};
    OptionButton Option2{*this, "Option2"};
    Frame fraLink{*this, "fraLink"};
    // Option buttons group by their container: Option1 and Option2 sit on the form itself, the two
    // optLink buttons in fraLink and optA in fraOther, so selecting one clears only the others in
    // its own container.
    ControlArray<OptionButton> optLink{fraLink, "optLink", 2};
    Frame fraOther{*this, "fraOther"};
    OptionButton optA{fraOther, "optA"};
};

class ControlsTest : public ::testing::Test {
protected:
    // Each test starts with the form shown, because a press on a hidden form does nothing
    // (UserPressReachesOnlyAReachableButton).
    void SetUp() override { w.show(); }
    Win w;
};

TEST_F(ControlsTest, DesignValuesRaiseNoEvents) {
    EXPECT_EQ(w.Text1.text(), "design");
    EXPECT_TRUE(w.Option1.value());
    EXPECT_EQ(w.textChanges, 0);
    EXPECT_EQ(w.labelChanges, 0);
    EXPECT_EQ(w.option1Clicks, 0);
    EXPECT_EQ(w.dateChanges, 0);
}

// setText and typeText raise Change only when the text differs: "10" over "10" raises nothing, ""
// over "10" raises one, and typing "" over "" raises nothing.
TEST_F(ControlsTest, TextBoxChangeOnlyOnRealChange) {
    w.Text1.setText("10");
    EXPECT_EQ(w.textChanges, 1);
    w.Text1.setText("10");
    EXPECT_EQ(w.textChanges, 1);
    w.Text1.setText("");
    EXPECT_EQ(w.textChanges, 2);
    EXPECT_TRUE(w.Text1.typeText(""));
    EXPECT_EQ(w.textChanges, 2);
    EXPECT_TRUE(w.Text1.typeText("中文"));
    EXPECT_EQ(w.textChanges, 3);
    EXPECT_EQ(w.Text1.text(), "中文");
}

// Every write of the text counts, whether it changes the text or not; the
// caret does not, and the unload's return to the design text does.
TEST_F(ControlsTest, TextBoxCountsEveryWriteOfItsText) {
    // Counted from the value at the test's start, so writes made while the form was built do not
    // matter: the same-text write adds 1, setText and typeText add 2 (3), the caret adds none, and
    // unload adds 1 (4).
    const std::uint64_t start = w.Text1.textWrites();
    w.Text1.setText("design");
    EXPECT_EQ(w.Text1.textWrites(), start + 1);
    w.Text1.setText("10");
    EXPECT_TRUE(w.Text1.typeText("10"));
    EXPECT_EQ(w.Text1.textWrites(), start + 3);
    w.Text1.setSelStart(1);
    w.Text1.setSelLength(1);
    EXPECT_EQ(w.Text1.textWrites(), start + 3);
    ASSERT_TRUE(w.unload());
    EXPECT_EQ(w.Text1.textWrites(), start + 4);
    EXPECT_FALSE(w.loaded());
}

TEST_F(ControlsTest, TextBoxSelectionCountsCharactersAndIsCutToTheText) {
    // Positions count characters, not bytes: "AB中文" is four characters although its UTF-8 takes
    // more bytes, so a length of 99 is cut to 4 and a start of 9 to 4; a negative length is
    // refused with number 380.
    w.Text1.setText("AB中文");
    w.Text1.setSelStart(0);
    w.Text1.setSelLength(99);
    EXPECT_EQ(w.Text1.selLength(), 4);
    w.Text1.setSelStart(9);
    EXPECT_EQ(w.Text1.selStart(), 4);
    EXPECT_EQ(failureOf([&] { w.Text1.setSelLength(-1); }).number(), 380);
    // A new text puts the caret back at the start.
    w.Text1.setSelStart(2);
    w.Text1.setSelLength(1);
    w.Text1.setText("xyz");
    EXPECT_EQ(w.Text1.selStart(), 0);
    EXPECT_EQ(w.Text1.selLength(), 0);
}

TEST_F(ControlsTest, LabelChangeOnlyOnRealChange) {
    w.lblNUM.setCaption("KV24030500001");
    w.lblNUM.setCaption("KV24030500001");
    EXPECT_EQ(w.labelChanges, 1);
    w.lblNUM.setCaption("");
    EXPECT_EQ(w.labelChanges, 2);
}

// With three items, 3 is already past the end; each refusal must leave the index, the text and the
// Click count as they were.
TEST_F(ControlsTest, ComboListIndexRaisesClickAndRefusesOutOfRange) {
    for (const char* s : {"1200bps", "2400bps", "4800bps"}) w.Combo1.addItem(s);
    EXPECT_EQ(w.Combo1.listIndex(), -1);
    w.Combo1.setListIndex(1);
    EXPECT_EQ(w.comboClicks, 1);
    EXPECT_EQ(w.Combo1.text(), "2400bps");
    // Setting the selection raises Click each time, even to the same item.
    w.Combo1.setListIndex(1);
    EXPECT_EQ(w.comboClicks, 2);

    for (int bad : {3, 4, -2}) {
        Failure f = failureOf([&] { w.Combo1.setListIndex(bad); });
        EXPECT_STREQ(f.what(), "无效属性值") << bad;
        EXPECT_EQ(f.number(), 380);
        EXPECT_EQ(w.Combo1.listIndex(), 1);
        EXPECT_EQ(w.Combo1.text(), "2400bps");
        EXPECT_EQ(w.comboClicks, 2);
    }

    // -1 is the one index below zero that is accepted: it clears the selection and the text, and
    // still raises Click.
    w.Combo1.setListIndex(-1);
    EXPECT_EQ(w.comboClicks, 3);
    EXPECT_EQ(w.Combo1.text(), "");
    EXPECT_EQ(w.comboChanges, 0);  // a selection is not a text edit
}

// Setting the text selects the item with exactly that text and raises Change but never Click; a
// text that matches no item, such as "COM2", clears the index.
TEST_F(ControlsTest, ComboTextSelectsTheMatchingItemWithoutClick) {
    for (const char* s : {"COM1", "COM3"}) w.Combo1.addItem(s);
    w.Combo1.setText("COM3");
    EXPECT_EQ(w.Combo1.listIndex(), 1);
    EXPECT_EQ(w.comboChanges, 1);
    w.Combo1.setText("");
    EXPECT_EQ(w.Combo1.listIndex(), -1);
    EXPECT_EQ(w.comboChanges, 2);
    w.Combo1.setText("COM2");
    EXPECT_EQ(w.Combo1.listIndex(), -1);
    EXPECT_EQ(w.comboClicks, 0);
    // The first item of an empty list reads as "": the serial link choice
    // sets the port list's text to it.
    w.Combo1.clear();
    w.Combo1.setText(w.Combo1.list(0));
    EXPECT_EQ(w.Combo1.listIndex(), -1);
    EXPECT_EQ(w.Combo1.text(), "");
}

TEST_F(ControlsTest, ComboItemsKeepTheSelectionOnTheSameItem) {
    // Setting items 0..2 of an empty list gives exactly those three items.
    w.Combo1.setList(0, "电压输出");
    w.Combo1.setList(1, "电流输出");
    w.Combo1.setList(2, "开关量输出");
    EXPECT_EQ(w.Combo1.listCount(), 3);
    EXPECT_EQ(w.Combo1.list(2), "开关量输出");
    EXPECT_EQ(w.Combo1.list(3), "");
    EXPECT_EQ(w.Combo1.list(-1), "");
    EXPECT_EQ(failureOf([&] { w.Combo1.setList(-1, "x"); }).number(), 381);

    // Inserting at 0 moves the selected item from index 1 to 2, removing item 0 moves it back to
    // 1, and removing the selected item clears the selection.
    w.Combo1.setListIndex(1);
    w.Combo1.addItem("first", 0);
    EXPECT_EQ(w.Combo1.listIndex(), 2);
    EXPECT_EQ(w.Combo1.text(), "电流输出");
    w.Combo1.removeItem(0);
    EXPECT_EQ(w.Combo1.listIndex(), 1);
    w.Combo1.removeItem(1);  // the selected one
    EXPECT_EQ(w.Combo1.listIndex(), -1);
    EXPECT_EQ(w.Combo1.text(), "");
    EXPECT_EQ(w.Combo1.listCount(), 2);

    // Two items are left, so index 2 is past the end for removal and 3 for insertion; both are
    // refused with number 5, the list is unchanged, and the single setListIndex is the only Click
    // raised.
    EXPECT_EQ(failureOf([&] { w.Combo1.removeItem(2); }).number(), 5);
    EXPECT_EQ(failureOf([&] { w.Combo1.addItem("x", 3); }).number(), 5);
    EXPECT_EQ(w.Combo1.listCount(), 2);
    EXPECT_EQ(w.comboClicks, 1);
}

TEST_F(ControlsTest, SelectingAnOptionClearsItsGroupOnly) {
    w.optA.setValue(true);
    w.optLink[0].setValue(true);
    EXPECT_EQ(w.linkClicks, (std::vector<int>{0}));
    w.optLink[1].setValue(true);
    EXPECT_EQ(w.linkClicks, (std::vector<int>{0, 1}));
    EXPECT_FALSE(w.optLink[0].value());
    // Other containers keep their selection.
    EXPECT_TRUE(w.optA.value());
    EXPECT_TRUE(w.Option1.value());

    w.Option2.setValue(true);
    EXPECT_EQ(w.option2Clicks, 1);
    EXPECT_FALSE(w.Option1.value());
    EXPECT_TRUE(w.optLink[1].value());

    // Selecting the selected one, or clearing one, raises nothing.
    w.Option2.setValue(true);
    w.optLink[1].setValue(false);
    EXPECT_EQ(w.option2Clicks, 1);
    EXPECT_EQ(w.linkClicks.size(), 2u);
    EXPECT_FALSE(w.optLink[1].value());
}

// The direct call selects Option1, which raises Click and so runs Option1_Click a second time;
// that inner selection finds Option1 already selected and raises nothing, which stops the count at
// 2.
TEST_F(ControlsTest, OptionHandlerSelectingItsOwnOptionRunsOnce) {
    w.Option2.setValue(true);
    w.Option1_Click();  // called directly, as the key map does
    EXPECT_EQ(w.option1Clicks, 2);  // the direct call and the one it raised
    EXPECT_TRUE(w.Option1.value());
    EXPECT_FALSE(w.Option2.value());
}

TEST_F(ControlsTest, UserPressOnOptionSelectsIt) {
    // A press returns true when it reached the option even if nothing changed: the second press
    // finds optA selected and raises no Click.
    EXPECT_TRUE(w.optA.press());
    EXPECT_TRUE(w.optA.value());
    EXPECT_EQ(w.optAClicks, 1);
    EXPECT_TRUE(w.optA.press());
    EXPECT_EQ(w.optAClicks, 1);
}

TEST_F(ControlsTest, CheckBoxClickOnChangeAndRefusesOtherValues) {
    // Accepted values are 0, 1 and 2; a press turns 1 into 0 and 2 into 1. Clicks: the first
    // setValue 1, the press 2, setValue 2 gives 3, the last press 4; the repeated setValue(1) adds
    // none.
    w.Check1.setValue(1);
    w.Check1.setValue(1);
    EXPECT_EQ(w.checkClicks, 1);
    for (int bad : {3, -1}) {
        EXPECT_EQ(failureOf([&] { w.Check1.setValue(bad); }).number(), 380);
        EXPECT_EQ(w.Check1.value(), 1);
    }
    EXPECT_TRUE(w.Check1.press());
    EXPECT_EQ(w.Check1.value(), 0);
    w.Check1.setValue(2);
    EXPECT_TRUE(w.Check1.press());
    EXPECT_EQ(w.Check1.value(), 1);
    EXPECT_EQ(w.checkClicks, 4);
}

TEST_F(ControlsTest, UserPressReachesOnlyAReachableButton) {
    // A press reaches a button only while the button is enabled and visible and its form is
    // enabled and shown; it also moves the focus to the button.
    EXPECT_TRUE(w.cmdGo.press());
    EXPECT_EQ(w.goClicks, 1);
    EXPECT_TRUE(w.cmdGo.hasFocus());

    w.cmdGo.setEnabled(false);
    EXPECT_FALSE(w.cmdGo.press());
    w.cmdGo.setEnabled(true);
    w.cmdGo.setVisible(false);
    EXPECT_FALSE(w.cmdGo.press());
    w.cmdGo.setVisible(true);
    w.setEnabled(false);
    EXPECT_FALSE(w.cmdGo.press());
    w.setEnabled(true);
    w.hide();
    EXPECT_FALSE(w.cmdGo.press());
    EXPECT_EQ(w.goClicks, 1);

    // The same goes for the other user actions.
    w.show();
    w.Text1.setEnabled(false);
    EXPECT_FALSE(w.Text1.typeText("typed"));
    EXPECT_EQ(w.Text1.text(), "design");
    // A disabled container blocks the options inside it as well, although the option itself is
    // still enabled.
    w.fraLink.setEnabled(false);
    EXPECT_FALSE(w.optLink[0].press());
    EXPECT_FALSE(w.optLink[0].value());
}

TEST_F(ControlsTest, DatePickerRefusesImpossibleDatesAndKeepsItsValue) {
    w.clkDate.setDate(2024, 3, 5);
    w.clkDate.setTime(14, 7, 9);
    EXPECT_EQ(w.dateChanges, 2);
    const DateTime before = w.clkDate.value();

    struct Bad {
        int y, m, d;
    };
    // Refused are days past the month's end (including 29 February in a non-leap year), months
    // outside 1..12, day 0, and years 1600 and 10000; each refusal keeps the earlier date and
    // raises no Change.
    for (Bad b : {Bad{2024, 2, 30}, Bad{2023, 2, 29}, Bad{2024, 13, 1}, Bad{2024, 0, 1},
                  Bad{2024, 4, 31}, Bad{2024, 1, 0}, Bad{1600, 12, 31}, Bad{10000, 1, 1}}) {
        Failure f = failureOf([&] { w.clkDate.setDate(b.y, b.m, b.d); });
        EXPECT_STREQ(f.what(), "无效属性值") << b.y << "-" << b.m << "-" << b.d;
        EXPECT_EQ(w.clkDate.value(), before);
    }
    for (int h : {24, -1}) {
        EXPECT_EQ(failureOf([&] { w.clkDate.setTime(h, 0, 0); }).number(), 380);
    }
    EXPECT_EQ(failureOf([&] { w.clkDate.setTime(0, 60, 0); }).number(), 380);
    EXPECT_EQ(failureOf([&] { w.clkDate.setTime(0, 0, 60); }).number(), 380);
    EXPECT_EQ(w.clkDate.value(), before);
    EXPECT_EQ(w.dateChanges, 2);

    // The first leap-day call changes the date and raises Change, the repeat raises nothing (3 in
    // all), and the earlier setTime's 14 hours survive a change of date.
    w.clkDate.setDate(2024, 2, 29);  // a leap day
    w.clkDate.setDate(2024, 2, 29);
    EXPECT_EQ(w.dateChanges, 3);
    EXPECT_EQ(w.clkDate.hour(), 14);  // the time part is kept
}

// Weekdays run from 1 for Sunday to 7 for Saturday, so Monday 4 March 2024 gives 2.
TEST(DatePicker, WeekdayCountsSundayAsOne) {
    struct Case {
        int y, m, d, weekday;
    };
    // 5 March 2024 is a Tuesday, 24 June 2016 a Friday, 1 January 2000 a
    // Saturday, 3 March 2024 a Sunday.
    for (Case c : {Case{2024, 3, 5, 3}, Case{2016, 6, 24, 6}, Case{2000, 1, 1, 7}, Case{2024, 3, 3, 1},
                   Case{2024, 3, 4, 2}}) {
        EXPECT_EQ(DTPicker::weekdayOf(c.y, c.m, c.d), c.weekday) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST_F(ControlsTest, ProgressBarKeepsValueWithinRange) {
    w.ProgressBar1.setMax(9);
    w.ProgressBar1.setValue(1);
    EXPECT_EQ(failureOf([&] { w.ProgressBar1.setValue(10); }).number(), 380);
    EXPECT_EQ(failureOf([&] { w.ProgressBar1.setValue(-1); }).number(), 380);
    EXPECT_EQ(w.ProgressBar1.value(), 1);
    // A maximum of 0 is refused and the old maximum 9 stays.
    EXPECT_EQ(failureOf([&] { w.ProgressBar1.setMax(0); }).number(), 380);
    EXPECT_EQ(w.ProgressBar1.max(), 9);
    w.ProgressBar1.setValue(9);
    // Lowering the maximum below the value takes the value down with it.
    w.ProgressBar1.setMax(1);
    EXPECT_EQ(w.ProgressBar1.value(), 1);
    w.ProgressBar1.setValue(0);
    EXPECT_EQ(w.ProgressBar1.value(), 0);
}

TEST(Colors, PaletteSystemAndEquality) {
    // Palette indices run 0..15 and 16 is refused with number 5.
    EXPECT_EQ(Color::palette(9), Color::rgb(0, 0, 255));
    EXPECT_EQ(Color::palette(10), Color::rgb(0, 255, 0));
    EXPECT_EQ(Color::palette(15), colors::White);
    EXPECT_EQ(Color::palette(0), colors::Black);
    EXPECT_EQ(Color::palette(7), Color::rgb(192, 192, 192));
    EXPECT_EQ(failureOf([] { Color::palette(16); }).number(), 5);
    // A system colour equals only itself.
    EXPECT_NE(colors::ButtonFace, Color::rgb(212, 208, 200));
    EXPECT_NE(colors::ButtonFace, colors::ButtonText);
    EXPECT_EQ(colors::ButtonFace, Color::system(SystemColor::ButtonFace));
    EXPECT_EQ(Color::system(SystemColor::ScrollBar).toString(), "System(ScrollBar)");
    EXPECT_EQ(Color::rgb(0, 255, 0).toString(), "RGB(0,255,0)");
}

}  // namespace
}  // namespace qmx::ui
