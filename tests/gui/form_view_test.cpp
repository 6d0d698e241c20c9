// The window view against a small window of every kind of control: model
// changes reach the widgets, user input on the widgets reaches the model
// once, and nothing echoes between them.
#include "gui/form_view.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "test_app.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/date_picker.h"
#include "ui/keys.h"

namespace qmx::gui {
namespace {

class DemoForm : public ui::Form {
public:
    DemoForm() : Form("Form_Demo") {
        setCaption("演示窗口");
        fraLink.setCaption("通信方式");
        opt[0].setCaption("串行通信");
        opt[1].setCaption("网络通信");
        cmdGo.setCaption("通讯开始");
        chk.setCaption("关闭");
        lbl.setCaption("0.0%");
        cmb.addItem("COM1");
        cmb.addItem("COM2");
        cmb.addItem("COM3");
        txt.onChange = [this] { log.push_back("txt.Change=" + txt.text()); };
        cmb.onClick = [this] { log.push_back("cmb.Click=" + std::to_string(cmb.listIndex())); };
        opt.wire(&ui::OptionButton::onClick, [this](int i) { log.push_back("opt.Click=" + std::to_string(i)); });
        chk.onClick = [this] { log.push_back("chk.Click=" + std::to_string(chk.value())); };
        cmdGo.onClick = [this] { log.push_back("cmdGo.Click"); };
        date.onChange = [this] { log.push_back("date.Change"); };
        onKeyUp = [this](int k, int) { log.push_back("Form.KeyUp=" + std::to_string(k)); };
        txt.onKeyUp = [this](int k, int) { log.push_back("txt.KeyUp=" + std::to_string(k)); };
        onUnload = [this](int& cancel) { cancel = refuseClose ? 1 : 0; };
        endDesign();
    }
    std::vector<std::string> log;
    bool refuseClose = false;

    ui::Frame fraLink{*this, "fraLink"};
    ui::ControlArray<ui::OptionButton> opt{fraLink, "opt", 2};
    ui::TextBox txt{*this, "txt"};
    ui::Label lbl{*this, "lbl"};
    ui::ComboBox cmb{*this, "cmb"};
    ui::CheckBox chk{*this, "chk"};
    ui::CommandButton cmdGo{*this, "cmdGo"};
    ui::Shape lamp{*this, "lamp"};
    ui::Shape backLamp{*this, "backLamp"};  // painted through its back colour
    ui::ProgressBar bar{*this, "bar"};
    ui::DTPicker date{*this, "date"};
    ui::TextBox txtSpare{*this, "txtSpare"};  // no layout cell names it
};

layout::WindowLayout demoLayout() {
    layout::WindowLayout l;
    using layout::Box;
    l.header = {Box::ofFrame("fraLink", {{"opt(0..1)"}})};
    l.pages = {
        {"甲", {Box::titled("参数", {{"=状态", "txt", "lbl"}, {"=端口", "cmb", "&cmb"}, {"chk", "cmdGo"}})}},
        {"乙", {Box::titled("其他", {{"lamp", "backLamp", "bar"}, {"date"}})}},
    };
    l.hints.dateOnly = {"date"};
    l.hints.backColorLamps = {"backLamp"};
    l.hints.annotate["cmb"] = [](const std::string& item) { return "/dev/tty-" + item; };
    return l;
}

class FormViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::app();
        layout_ = demoLayout();
        view_ = std::make_unique<FormView>(form, &layout_);
        form.show();
        view_->activateWindow();
        QApplication::processEvents();
    }
    template <class W>
    W* w(const char* name, int index = -1) {
        auto* widget = qobject_cast<W*>(view_->widgetFor(name, index));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    DemoForm form;
    layout::WindowLayout layout_;
    std::unique_ptr<FormView> view_;
};

TEST_F(FormViewTest, ModelPropertiesReachTheWidgets) {
    EXPECT_TRUE(view_->isVisible());
    EXPECT_EQ(view_->windowTitle(), QString("演示窗口"));
    EXPECT_EQ(qobject_cast<QGroupBox*>(view_->widgetFor("fraLink"))->title(), QString("通信方式"));
    EXPECT_EQ(w<QRadioButton>("opt", 1)->text(), QString("网络通信"));

    form.txt.setText("确保接线无误");
    form.lbl.setCaption(" 22.2%");
    form.cmdGo.setEnabled(false);
    form.chk.setVisible(false);
    form.txt.setFontBold(true);
    form.txt.setBackColor(ui::colors::Red);
    form.cmdGo.setBackColor(ui::colors::Green);
    form.lbl.setForeColor(ui::colors::Highlight);
    form.lbl.setToolTipText("进度");
    form.cmb.setListIndex(2);
    form.opt[1].setValue(true);
    form.chk.setValue(2);
    form.bar.setMax(4);
    form.bar.setValue(1);
    form.lamp.setFillColor(ui::colors::Green);
    form.date.setDate(2016, 6, 24);

    EXPECT_EQ(w<QLineEdit>("txt")->text(), QString("确保接线无误"));
    EXPECT_EQ(w<QLabel>("lbl")->text(), QString(" 22.2%"));
    EXPECT_FALSE(w<QPushButton>("cmdGo")->isEnabled());
    EXPECT_TRUE(w<QCheckBox>("chk")->isHidden());
    EXPECT_TRUE(w<QLineEdit>("txt")->font().bold());
    EXPECT_EQ(w<QLineEdit>("txt")->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(w<QPushButton>("cmdGo")->palette().color(QPalette::Button), QColor(0, 255, 0));
    EXPECT_EQ(w<QLabel>("lbl")->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(w<QLabel>("lbl")->toolTip(), QString("进度"));
    EXPECT_EQ(w<QComboBox>("cmb")->currentIndex(), 2);
    EXPECT_TRUE(w<QRadioButton>("opt", 1)->isChecked());
    EXPECT_FALSE(w<QRadioButton>("opt", 0)->isChecked());
    EXPECT_EQ(w<QCheckBox>("chk")->checkState(), Qt::PartiallyChecked);
    auto* bar = w<QProgressBar>("bar");
    EXPECT_EQ(bar->value() - bar->minimum(), (bar->maximum() - bar->minimum()) / 4);
    EXPECT_EQ(w<QDateTimeEdit>("date")->date(), QDate(2016, 6, 24));

    // What the model raised: its own events, once each, nothing from the
    // widgets being written.
    EXPECT_EQ(form.log, (std::vector<std::string>{"txt.Change=确保接线无误", "cmb.Click=2", "opt.Click=1",
                                                  "chk.Click=2", "date.Change"}));
}

// A list shows the text the program holds for it: the chosen item, a text
// that no item carries, or nothing; never an item the program did not
// choose. Read from the Qt list: its item, or with none the text it draws
// in the item's place.
TEST_F(FormViewTest, AListShowsExactlyTheProgramsTextAndNothingOnceTheProgramEmptiesIt) {
    auto* list = w<QComboBox>("cmb");
    auto shown = [&] {
        return (list->currentIndex() >= 0 ? list->itemText(list->currentIndex()) : list->placeholderText())
            .toStdString();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string shows;
    };
    const Step steps[] = {
        {"an item chosen", [&] { form.cmb.setListIndex(2); }, "COM3"},
        {"emptied as a reset does: no selection, then no text",
         [&] {
             form.cmb.setListIndex(-1);
             form.cmb.setText("");
         },
         ""},
        {"a text no item carries", [&] { form.cmb.setText("COM9"); }, "COM9"},
        {"that text emptied", [&] { form.cmb.setText(""); }, ""},
        {"an item's text", [&] { form.cmb.setText("COM2"); }, "COM2"},
        {"the items gone", [&] { form.cmb.clear(); }, ""},
    };
    for (const Step& s : steps) {
        s.act();
        QApplication::processEvents();
        ASSERT_EQ(form.cmb.text(), s.shows) << s.what;
        EXPECT_EQ(shown(), s.shows) << s.what << ": Qt's list is at item " << list->currentIndex();
        EXPECT_EQ(list->currentIndex(), s.shows.empty() || s.shows == "COM9" ? -1 : list->findText(QString::fromStdString(s.shows)))
            << s.what;
    }
    // The program's text is the list's value, not a hint: it is drawn as
    // an item is.
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::PlaceholderText),
              list->palette().color(QPalette::Active, QPalette::ButtonText));
}

// A control with colours of its own still greys its text when it is
// disabled (alone or with its window), and keeps its face.
TEST_F(FormViewTest, ADisabledColouredControlGreysItsTextAndKeepsItsFace) {
    form.lbl.setForeColor(ui::colors::Highlight);
    form.lbl.setBackColor(ui::colors::Green);
    form.cmdGo.setBackColor(ui::colors::Green);
    const QPalette app = QApplication::palette();
    const QPalette lbl = w<QLabel>("lbl")->palette();
    ASSERT_NE(app.color(QPalette::Disabled, QPalette::WindowText), app.color(QPalette::Highlight));
    EXPECT_EQ(lbl.color(QPalette::Active, QPalette::WindowText), app.color(QPalette::Highlight));
    EXPECT_EQ(lbl.color(QPalette::Disabled, QPalette::WindowText), app.color(QPalette::Disabled, QPalette::WindowText));
    EXPECT_EQ(lbl.color(QPalette::Disabled, QPalette::Window), QColor(0, 255, 0));
    const QPalette go = w<QPushButton>("cmdGo")->palette();
    EXPECT_EQ(go.color(QPalette::Disabled, QPalette::ButtonText), app.color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_EQ(go.color(QPalette::Disabled, QPalette::Button), QColor(0, 255, 0));
}

// A lamp is drawn in its fill colour; one whose fill is transparent in its
// back colour, whatever its fill holds.
TEST_F(FormViewTest, LampsShowTheirFillOrTheirBackColour) {
    auto centre = [&](const char* name) {
        const QImage image = view_->widgetFor(name)->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    for (ui::Shape* s : {&form.lamp, &form.backLamp}) {
        s->setFillColor(ui::colors::Green);
        s->setBackColor(ui::colors::Red);
    }
    EXPECT_EQ(centre("lamp"), QColor(0, 255, 0));
    EXPECT_EQ(centre("backLamp"), QColor(255, 0, 0));
    form.backLamp.setBackColor(ui::colors::White);
    form.lamp.setBackColor(ui::colors::White);
    EXPECT_EQ(centre("backLamp"), QColor(255, 255, 255));
    EXPECT_EQ(centre("lamp"), QColor(0, 255, 0));
}

TEST_F(FormViewTest, TypingIntoTheQtBoxChangesTheModelTextWithOneChangePerEdit) {
    auto* edit = w<QLineEdit>("txt");
    QTest::keyClicks(edit, "12");
    EXPECT_EQ(form.txt.text(), "12");
    EXPECT_EQ(edit->text(), QString("12"));
    // The caret stays where the user typed.
    EXPECT_EQ(edit->cursorPosition(), 2);
    std::vector<std::string> changes;
    for (const auto& e : form.log)
        if (e.rfind("txt.Change", 0) == 0) changes.push_back(e);
    EXPECT_EQ(changes, (std::vector<std::string>{"txt.Change=1", "txt.Change=12"}));

    // A handler that rewrites the text: the box shows the model's text.
    form.txt.onChange = [this] {
        if (form.txt.text() == "123") form.txt.setText("9");
    };
    QTest::keyClick(edit, '3');
    EXPECT_EQ(form.txt.text(), "9");
    EXPECT_EQ(edit->text(), QString("9"));
}

// What an assistive tool or a test robot does through AT-SPI: the text
// set, replaced, added to or cut through the widget's accessibility
// interface, no key pressed.
void replaceThroughAccessibility(QWidget* w, int from, int to, const QString& text) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->editableTextInterface(), nullptr);
    if (to < 0) to = a->textInterface()->characterCount();
    a->editableTextInterface()->replaceText(from, to, text);
}
void setThroughAccessibility(QWidget* w, const QString& text) { replaceThroughAccessibility(w, 0, -1, text); }

TEST_F(FormViewTest, ATextGivenThroughTheAccessibilityInterfaceIsTakenOrPutBack) {
    auto* edit = w<QLineEdit>("txt");
    form.txt.setText("1");
    form.log.clear();
    setThroughAccessibility(edit, "77");
    EXPECT_EQ(form.txt.text(), "77");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edit);
    a->editableTextInterface()->insertText(2, "8");
    EXPECT_EQ(form.txt.text(), "778");
    a->editableTextInterface()->deleteText(0, 1);
    EXPECT_EQ(form.txt.text(), "78");
    EXPECT_EQ(edit->text().toStdString(), "78");
    EXPECT_EQ(form.log, (std::vector<std::string>{"txt.Change=77", "txt.Change=778", "txt.Change=78"}));

    // A box the user may not edit: the program's text again, the control
    // untouched, no Change.
    form.log.clear();
    form.txt.setEnabled(false);
    setThroughAccessibility(edit, "300");
    EXPECT_EQ(edit->text().toStdString(), "78");
    EXPECT_EQ(form.txt.text(), "78");
    EXPECT_TRUE(form.log.empty());
    form.txt.setEnabled(true);

    // A date picker: a date is taken; the picker the user may not edit
    // shows the program's date again, whatever the text was.
    auto* date = w<QDateTimeEdit>("date");
    form.date.setDate(2016, 6, 24);
    form.log.clear();
    setThroughAccessibility(date, "2001-02-03");
    EXPECT_EQ(form.date.year(), 2001);
    EXPECT_EQ(form.date.month(), 2);
    EXPECT_EQ(form.date.day(), 3);
    EXPECT_EQ(form.log, (std::vector<std::string>{"date.Change"}));
    form.log.clear();
    form.date.setEnabled(false);
    for (const char* text : {"2010-10-10", "zz", ""}) {
        setThroughAccessibility(date, text);
        EXPECT_EQ(date->text().toStdString(), "2001-02-03") << text;
        EXPECT_EQ(date->date(), QDate(2001, 2, 3)) << text;
    }
    EXPECT_EQ(form.date.year(), 2001);
    EXPECT_TRUE(form.log.empty());
}

// A list the user may also type into: a text given to its edit part, by
// keys or through the accessibility interface, is the list's text
// (Change); a pick from the list stays a pick (Click), though Qt shows the
// item's text before it says which item was picked.
TEST(FormViewEditableList, ATextIsTheListsTextAndAPickStaysAPick) {
    test::app();
    DemoForm form;
    layout::WindowLayout l = demoLayout();
    l.hints.editable = {"cmb"};
    FormView view(form, &l);
    form.show();
    form.cmb.onChange = [&] { form.log.push_back("cmb.Change=" + form.cmb.text()); };
    auto* list = qobject_cast<QComboBox*>(view.widgetFor("cmb"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEditable());
    form.cmb.setListIndex(0);
    form.log.clear();

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(form.cmb.listIndex(), 1);
    EXPECT_EQ(form.cmb.text(), "COM2");
    EXPECT_EQ(form.log, (std::vector<std::string>{"cmb.Click=1"}));

    form.log.clear();
    setThroughAccessibility(list->lineEdit(), "COM9");
    EXPECT_EQ(form.cmb.text(), "COM9");
    EXPECT_EQ(form.cmb.listIndex(), -1);
    setThroughAccessibility(list->lineEdit(), "COM3");
    EXPECT_EQ(form.cmb.listIndex(), 2);
    EXPECT_EQ(form.log, (std::vector<std::string>{"cmb.Change=COM9", "cmb.Change=COM3"}));

    // The list the user may not edit shows the program's text again.
    form.log.clear();
    form.cmb.setEnabled(false);
    setThroughAccessibility(list->lineEdit(), "COM7");
    EXPECT_EQ(list->currentText().toStdString(), "COM3");
    EXPECT_EQ(form.cmb.text(), "COM3");
    EXPECT_TRUE(form.log.empty());
}

TEST_F(FormViewTest, ClicksOnQtWidgetsRaiseTheModelEventsOnce) {
    QTest::mouseClick(w<QRadioButton>("opt", 1), Qt::LeftButton);
    EXPECT_TRUE(form.opt[1].value());
    EXPECT_FALSE(form.opt[0].value());
    // Clicking the selected one again changes nothing.
    QTest::mouseClick(w<QRadioButton>("opt", 1), Qt::LeftButton);
    EXPECT_TRUE(w<QRadioButton>("opt", 1)->isChecked());

    QTest::mouseClick(w<QCheckBox>("chk"), Qt::LeftButton);
    EXPECT_EQ(form.chk.value(), 1);
    QTest::mouseClick(w<QPushButton>("cmdGo"), Qt::LeftButton);

    auto* combo = w<QComboBox>("cmb");
    emit combo->activated(1);  // the user picks COM2 from the list
    EXPECT_EQ(form.cmb.listIndex(), 1);
    EXPECT_EQ(combo->currentIndex(), 1);

    w<QDateTimeEdit>("date")->setDate(QDate(2020, 2, 29));
    EXPECT_EQ(form.date.year(), 2020);
    EXPECT_EQ(form.date.day(), 29);

    EXPECT_EQ(form.log, (std::vector<std::string>{"opt.Click=1", "chk.Click=1", "cmdGo.Click", "cmb.Click=1",
                                                  "date.Change"}));

    // A disabled control refuses the user; the widget goes back to the
    // model's state.
    form.log.clear();
    form.chk.setEnabled(false);
    form.chk.setEnabled(true);
    form.fraLink.setEnabled(false);
    EXPECT_FALSE(w<QRadioButton>("opt", 0)->isEnabled());
    emit w<QRadioButton>("opt", 0)->clicked();
    EXPECT_FALSE(form.opt[0].value());
    EXPECT_FALSE(w<QRadioButton>("opt", 0)->isChecked());
    EXPECT_TRUE(form.log.empty());
}

// The user's own toggle of a check box, by mouse or by the space bar, is
// an event of its own; the program setting the value is not.
TEST_F(FormViewTest, ACheckBoxTellsTheUsersTogglesFromTheProgramsSets) {
    int userClicks = 0;
    form.chk.onUserClick = [&] { ++userClicks; };
    auto* box = w<QCheckBox>("chk");
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(userClicks, 1);
    EXPECT_EQ(form.chk.value(), 1);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(userClicks, 2);
    EXPECT_EQ(form.chk.value(), 0);
    form.chk.setValue(1);
    EXPECT_EQ(userClicks, 2);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(FormViewTest, ListItemsCarryTheirAnnotationAndTheNoteFollowsTheChoice) {
    form.cmb.setListIndex(0);
    auto* combo = w<QComboBox>("cmb");
    EXPECT_EQ(combo->itemData(1, Qt::ToolTipRole).toString(), QString("/dev/tty-COM2"));
    EXPECT_EQ(combo->toolTip(), QString("/dev/tty-COM1"));
    bool noteFound = false;
    for (auto* l : view_->findChildren<QLabel*>())
        if (l->text() == QString("/dev/tty-COM1")) noteFound = true;
    EXPECT_TRUE(noteFound);
    form.cmb.setListIndex(2);
    EXPECT_EQ(combo->toolTip(), QString("/dev/tty-COM3"));
    // A tooltip of the program's own wins over the note, until cleared.
    form.cmb.setToolTipText("端口");
    EXPECT_EQ(combo->toolTip(), QString("端口"));
    form.cmb.setToolTipText("");
    EXPECT_EQ(combo->toolTip(), QString("/dev/tty-COM3"));
}

TEST_F(FormViewTest, LayoutPlacesControlsInBoxesAndPagesAndKeepsTheRest) {
    ASSERT_NE(view_->tabs(), nullptr);
    EXPECT_EQ(view_->tabs()->count(), 2);
    EXPECT_EQ(view_->tabs()->tabText(1), QString("乙"));
    EXPECT_EQ(view_->unplaced(), std::vector<std::string>{"txtSpare"});
    EXPECT_NE(view_->widgetFor("txtSpare"), nullptr);
    EXPECT_TRUE(view_->widgetFor("txtSpare")->isVisibleTo(view_.get()) ||
                view_->tabs()->currentIndex() != 1);
    // The options sit inside their frame's box.
    EXPECT_TRUE(view_->widgetFor("fraLink")->isAncestorOf(view_->widgetFor("opt", 0)));
    // A fixed text hides with the control it describes.
    form.txt.setVisible(false);
    int fixedTexts = 0;
    for (auto* l : view_->findChildren<QLabel*>()) {
        if (l->text() != QString("状态")) continue;
        ++fixedTexts;
        EXPECT_TRUE(l->isHidden());
    }
    EXPECT_EQ(fixedTexts, 1);
}

TEST_F(FormViewTest, KeysReachTheWindowFirstWithKeyPreview) {
    form.setKeyPreview(true);
    auto* edit = w<QLineEdit>("txt");
    edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(form.activeControl(), &form.txt);
    form.log.clear();
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(form.log, (std::vector<std::string>{"Form.KeyUp=115", "txt.KeyUp=115"}));
}

// Esc or Enter closes a message box on its press; its release then lands
// on the window under the box, which must not take it for a key of its own
// (on the main window Esc would close the program, Enter copy a reading
// into the cell the message named).
TEST_F(FormViewTest, AKeyWhosePressClosedAMessageBoxIsNotReleasedOnTheWindowUnderIt) {
    form.setKeyPreview(true);
    auto* edit = w<QLineEdit>("txt");
    edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (const auto& [key, code] : {std::pair{Qt::Key_Escape, 27}, std::pair{Qt::Key_Return, 13}}) {
        SCOPED_TRACE(code);
        // The key pressed on the box once it is open.
        std::function<void()> pressOnBox = [&, k = key] {
            if (QWidget* box = QApplication::activeModalWidget())
                QTest::keyPress(box, k);
            else
                QTimer::singleShot(10, pressOnBox);
        };
        QTimer::singleShot(0, pressOnBox);
        QMessageBox::information(view_.get(), QStringLiteral("提示"), QStringLiteral("参数未写入"));
        // The keyboard back where it was, as the desktop gives it back.
        view_->activateWindow();
        edit->setFocus(Qt::ActiveWindowFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), edit);
        form.log.clear();
        QTest::keyRelease(edit, key);
        EXPECT_TRUE(form.log.empty()) << ::testing::PrintToString(form.log);
        // Pressed and released on the window, it is the window's.
        QTest::keyClick(edit, key);
        const std::string up = std::to_string(code);
        EXPECT_EQ(form.log, (std::vector<std::string>{"Form.KeyUp=" + up, "txt.KeyUp=" + up}));
    }
}

TEST_F(FormViewTest, AProceduresFocusMoveLeavesThePageAndTypingFollowsOnceItIsShown) {
    QTabWidget* tabs = view_->tabs();
    ASSERT_EQ(tabs->currentIndex(), 0);
    form.txtSpare.setFocus();  // placed on the last page
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(form.activeControl(), &form.txtSpare);
    EXPECT_FALSE(view_->widgetFor("txtSpare")->hasFocus());

    // The user turns to the page: the box has the keyboard.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    ASSERT_EQ(tabs->currentIndex(), 1);
    ASSERT_TRUE(view_->widgetFor("txtSpare")->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "7");
    EXPECT_EQ(form.txtSpare.text(), "7");
    EXPECT_EQ(form.activeControl(), &form.txtSpare);

    // Back on the first page, a focus move made from a button's handler
    // stays off screen too.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    form.cmdGo.onClick = [this] { form.txtSpare.setFocus(); };
    QTest::mouseClick(w<QPushButton>("cmdGo"), Qt::LeftButton);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(FormViewTest, TheUsersKeyBringsUpThePageItWorksOn) {
    QTabWidget* tabs = view_->tabs();
    form.setKeyPreview(true);
    // A key whose handler moves the focus to the other page.
    form.onKeyUp = [this](int k, int) {
        if (k == ui::KeyF3) form.txtSpare.setFocus();
    };
    auto* edit = w<QLineEdit>("txt");
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(view_->widgetFor("txtSpare")->hasFocus());
    // The focus the Qt window reports back does not bounce into the model.
    QApplication::processEvents();
    EXPECT_EQ(form.activeControl(), &form.txtSpare);
}

TEST(FormViewKeyPages, AKeyPageComesUpAtOnceOrOnlyWhileItsControlIsEnabled) {
    test::app();
    DemoForm form;
    layout::WindowLayout l = demoLayout();
    l.keyPages = {{ui::KeyF8, "乙", ""}, {ui::KeyF2, "乙", "cmdGo"}};
    FormView view(form, &l);
    form.show();
    view.activateWindow();
    QApplication::processEvents();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &view;

    form.cmdGo.setEnabled(false);
    QTest::keyClick(target, Qt::Key_F2);
    EXPECT_EQ(view.tabs()->currentIndex(), 0);
    form.setKeyPreview(true);
    form.log.clear();
    QTest::keyClick(target, Qt::Key_F8);
    EXPECT_EQ(view.tabs()->currentIndex(), 1);
    // The key still reaches the window, on its new page.
    EXPECT_EQ(form.log.at(0), "Form.KeyUp=119");

    view.tabs()->setCurrentIndex(0);
    form.cmdGo.setEnabled(true);
    target = QApplication::focusWidget() ? QApplication::focusWidget() : &view;
    QTest::keyClick(target, Qt::Key_F2);
    EXPECT_EQ(view.tabs()->currentIndex(), 1);
}

TEST_F(FormViewTest, FocusMovedByQtOrByTabNeverSelectsAnOption) {
    form.log.clear();
    // Qt passes the focus on when the program disables the focused
    // button; here it wraps round to the first option button.
    w<QPushButton>("cmdGo")->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(form.activeControl(), &form.cmdGo);
    form.cmdGo.setEnabled(false);
    // Shift+Tab from the text box lands on an option button too.
    w<QLineEdit>("txt")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w<QLineEdit>("txt"), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(form.opt[0].value());
    EXPECT_FALSE(form.opt[1].value());
    EXPECT_TRUE(form.log.empty()) << form.log.front();
}

TEST_F(FormViewTest, ClosingTheQtWindowUnloadsTheModelUnlessItRefuses) {
    form.refuseClose = true;
    EXPECT_FALSE(view_->close());
    EXPECT_TRUE(form.loaded());
    EXPECT_TRUE(view_->isVisible());

    bool unloaded = false;
    QObject::connect(view_.get(), &FormView::unloaded, [&] { unloaded = true; });
    form.refuseClose = false;
    EXPECT_TRUE(view_->close());
    EXPECT_FALSE(form.loaded());
    EXPECT_TRUE(unloaded);
    EXPECT_FALSE(view_->isVisible());
}

// A window laid out as a form, a table, a strip and a frame of options,
// for the names and the room of hidden controls.
class PlacesForm : public ui::Form {
public:
    PlacesForm() : Form("Form_Places") {
        lblRow.setCaption("AI0");
        fraMode.setCaption("显示");
        optMode[0].setCaption("温度");
        optMode[1].setCaption("电压");
        cmdX.setCaption("读取");
        cmdY.setCaption("写入");
        cmdZ.setCaption("");
        cmdGone.setCaption("测试");
        cmdGone.setVisible(false);
        endDesign();
    }
    ui::ControlArray<ui::TextBox> txtIp{*this, "txtIp", 3};
    ui::TextBox txtA{*this, "txtA"};
    ui::TextBox txtB{*this, "txtB"};
    ui::Label lblRow{*this, "lblRow"};
    ui::ControlArray<ui::TextBox> up{*this, "up", 2};
    ui::ControlArray<ui::TextBox> down{*this, "down", 2};
    ui::Shape lamp{*this, "lamp"};
    ui::CommandButton cmdX{*this, "cmdX"};
    ui::TextBox txtC{*this, "txtC"};
    ui::CommandButton cmdY{*this, "cmdY"};
    ui::CommandButton cmdZ{*this, "cmdZ"};
    ui::CommandButton cmdGone{*this, "cmdGone"};  // kept hidden for good
    ui::Label lblUnit{*this, "lblUnit"};
    ui::TextBox txtD{*this, "txtD"};
    ui::TextBox txtE{*this, "txtE"};
    ui::Frame fraMode{*this, "fraMode"};
    ui::ControlArray<ui::OptionButton> optMode{fraMode, "optMode", 2};
};

class FormViewPlacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::app();
        using layout::Box;
        layout_.pages = {{"甲",
                          {
                              Box::titled("表单", {{"=地址", "txtIp(0..2)"},
                                                   {"=甲", "txtA", "txtB"},
                                                   layout::strip({"=值", "txtD", "lblUnit", "txtE"})})
                                  .at(0, 0),
                              Box::titled("表格", {{"", "=上限", "=下限"},
                                                   {"lblRow", "up(0)", "down(0)"},
                                                   {"=AI1", "up(1)", "down(1)", "lamp"}})
                                  .at(1, 0),
                              Box::titled("条", {layout::strip({"cmdX", "=乙", "txtC", "cmdY"}), {"cmdZ"}, {"cmdGone"}})
                                  .at(0, 1),
                              Box::ofFrame("fraMode", {{"optMode(0..1)"}}).at(1, 1),
                          }}};
        layout_.hints.longest["lblUnit"] = {"V", "mA"};
        layout_.hints.noRoom = {"cmdGone"};
        view_ = std::make_unique<FormView>(form, &layout_);
        form.show();
        QApplication::processEvents();
    }
    QWidget* w(const char* name, int index = -1) {
        QWidget* widget = view_->widgetFor(name, index);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The group box a control sits in.
    QGroupBox* boxOf(const char* name) {
        for (QWidget* p = w(name)->parentWidget(); p; p = p->parentWidget())
            if (auto* g = qobject_cast<QGroupBox*>(p)) return g;
        return nullptr;
    }
    void settle() {
        QApplication::processEvents();
        for (auto* l : view_->findChildren<QLayout*>()) l->activate();
    }

    PlacesForm form;
    layout::WindowLayout layout_;
    std::unique_ptr<FormView> view_;
};

TEST_F(FormViewPlacesTest, EveryWidgetIsNamedAfterItsControlAndItsCaptionOrPlace) {
    const std::vector<std::tuple<const char*, int, const char*, const char*>> cases = {
        // control, index, object name, accessible name
        {"txtIp", 0, "txtIp_0", "地址"},        // the fixed text before it
        {"txtIp", 2, "txtIp_2", "地址"},        // its array's own elements between
        {"txtA", -1, "txtA", "甲"},
        {"txtB", -1, "txtB", "表单"},           // another box between: its box
        {"lblRow", -1, "lblRow", "AI0"},        // a label starting a table row: its caption
        {"up", 0, "up_0", "AI0 上限"},          // table: what starts the row, the heading
        {"down", 1, "down_1", "AI1 下限"},
        {"lamp", -1, "lamp", "AI1"},            // a column without a heading
        {"cmdX", -1, "cmdX", "读取"},           // a button: its caption
        {"txtC", -1, "txtC", "乙"},
        {"cmdZ", -1, "cmdZ", "条"},             // no caption, no place: its box
        {"fraMode", -1, "fraMode", "显示"},
        {"optMode", 1, "optMode_1", "电压"},
    };
    for (const auto& [name, index, objectName, accessible] : cases) {
        QWidget* widget = w(name, index);
        if (!widget) continue;
        EXPECT_EQ(widget->objectName().toStdString(), objectName) << name;
        EXPECT_EQ(widget->accessibleName().toStdString(), accessible) << name << "(" << index << ")";
    }
    // Names follow the captions they come from.
    form.lblRow.setCaption("AI9");
    EXPECT_EQ(w("up", 0)->accessibleName().toStdString(), "AI9 上限");
    form.cmdZ.setCaption("清除");
    EXPECT_EQ(w("cmdZ")->accessibleName().toStdString(), "清除");
}

// As on a form whose controls stand at fixed positions: a control the
// program hides leaves its place empty, so nothing the user reaches for
// moves under the hand.
TEST_F(FormViewPlacesTest, AHiddenControlKeepsItsPlaceAndOnlyWhatTheWindowKeepsHiddenTakesNone) {
    settle();
    // In a strip nothing right of a hidden control moves; its fixed text
    // hides with it.
    const QPoint cAt = w("txtC")->pos(), yAt = w("cmdY")->pos();
    form.cmdX.setVisible(false);
    settle();
    EXPECT_EQ(w("txtC")->pos(), cAt);
    form.txtC.setVisible(false);
    settle();
    EXPECT_EQ(w("cmdY")->pos(), yAt);
    QLabel* fixedText = nullptr;
    for (auto* l : view_->findChildren<QLabel*>())
        if (l->text() == QString("乙")) fixedText = l;
    ASSERT_NE(fixedText, nullptr);
    EXPECT_TRUE(fixedText->isHidden());

    // A row whose controls are all hidden keeps its height.
    const int formHeight = boxOf("txtA")->height();
    form.txtA.setVisible(false);
    form.txtB.setVisible(false);
    settle();
    EXPECT_EQ(boxOf("txtA")->height(), formHeight);

    // A box whose controls are all hidden goes, and the box under it stays.
    QGroupBox* formBox = boxOf("txtA");
    const QPoint tableAt = boxOf("lblRow")->pos();
    for (int i = 0; i < 3; ++i) form.txtIp[i].setVisible(false);
    for (ui::Widget* c : std::initializer_list<ui::Widget*>{&form.txtD, &form.lblUnit, &form.txtE})
        c->setVisible(false);
    settle();
    EXPECT_TRUE(formBox->isHidden());
    EXPECT_EQ(boxOf("lblRow")->pos(), tableAt);

    // A frame whose options are all hidden is hidden; one option back
    // brings it back.
    form.optMode[0].setVisible(false);
    form.optMode[1].setVisible(false);
    EXPECT_TRUE(w("fraMode")->isHidden());
    form.optMode[1].setVisible(true);
    EXPECT_FALSE(w("fraMode")->isHidden());
    // A frame the program hides stays hidden whatever its options do.
    form.fraMode.setVisible(false);
    form.optMode[0].setVisible(true);
    EXPECT_TRUE(w("fraMode")->isHidden());

    // The control the window keeps hidden for good takes no room: shown,
    // it would make its box taller.
    QGroupBox* strip = boxOf("cmdZ");
    const int stripHeight = strip->height();
    form.cmdGone.setVisible(true);
    settle();
    EXPECT_GT(strip->height(), stripHeight);
    form.cmdGone.setVisible(false);
    settle();
    EXPECT_EQ(strip->height(), stripHeight);

    // A box of the layout goes when all of its controls are hidden.
    for (ui::CommandButton* b : {&form.cmdX, &form.cmdY, &form.cmdZ}) b->setVisible(false);
    EXPECT_TRUE(strip->isHidden());
    form.cmdZ.setVisible(true);
    EXPECT_FALSE(strip->isHidden());
}

// A caption the program changes keeps the room of the widest text the
// layout gives it from the start, and never gives back room it took.
TEST_F(FormViewPlacesTest, ACaptionKeepsItsRoomSoNothingBesideItMovesWhenItChanges) {
    settle();
    const QPoint eAt = w("txtE")->pos();
    for (const char* unit : {"V", "mA", "", "V"}) {
        form.lblUnit.setCaption(unit);
        settle();
        EXPECT_EQ(w("txtE")->pos(), eAt) << "unit \"" << unit << "\"";
    }
    // In bold, as the program emboldens captions, it takes its new room
    // at once.
    form.lblUnit.setFontBold(true);
    settle();
    const QPoint boldAt = w("txtE")->pos();
    form.lblUnit.setCaption("mA");
    settle();
    EXPECT_EQ(w("txtE")->pos(), boldAt);

    // A button given no texts: once it has been wider, it stays so.
    form.cmdX.setCaption("读取全部参数");
    settle();
    const QPoint cAt = w("txtC")->pos();
    form.cmdX.setCaption("读取");
    settle();
    EXPECT_EQ(w("txtC")->pos(), cAt);
}

TEST(FormViewAutoLayout, AWindowWithoutALayoutShowsEveryControlInsideItsFrames) {
    test::app();
    DemoForm form;
    FormView view(form, nullptr);
    form.show();
    for (ui::Control* c : form.controls()) {
        QWidget* widget = view.widgetFor(*c);
        ASSERT_NE(widget, nullptr) << c->displayName();
        EXPECT_TRUE(view.isAncestorOf(widget)) << c->displayName();
    }
    EXPECT_TRUE(view.widgetFor("fraLink")->isAncestorOf(view.widgetFor("opt", 1)));
    EXPECT_EQ(view.tabs(), nullptr);
}

}  // namespace
}  // namespace qmx::gui

namespace qmx::gui {
namespace {

std::string show(const std::vector<layout::CellRef>& refs) {
    std::string out;
    for (const auto& r : refs) {
        if (!out.empty()) out += " | ";
        switch (r.kind) {
            case layout::CellRef::Kind::Empty: out += "empty"; break;
            case layout::CellRef::Kind::Text: out += "text:" + r.text; break;
            case layout::CellRef::Kind::Note: out += "note:" + r.text; break;
            case layout::CellRef::Kind::Controls:
                for (size_t i = 0; i < r.controls.size(); ++i)
                    out += (i ? "+" : "") + r.controls[i].first + "#" + std::to_string(r.controls[i].second);
                break;
        }
    }
    return out;
}

TEST(LayoutCells, ReferencesParse) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"txtDevID", "txtDevID#-1"},
        {"txtIp(2)", "txtIp#2"},
        {"txtIp(0..2)", "txtIp#0 | txtIp#1 | txtIp#2"},
        {"ComboADRate/ComboADRate1", "ComboADRate#-1+ComboADRate1#-1"},
        {"=串口1设置", "text:串口1设置"},
        {"&ComPort", "note:ComPort"},
        {"", "empty"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(show(layout::parseCell(in)), out) << in;
    for (const char* bad : {"txtIp(x)", "txtIp(3..1)", "txtIp(0..)", "a//b", "(3)", "&"})
        EXPECT_THROW(layout::parseCell(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace qmx::gui
