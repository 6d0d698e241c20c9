// The window view against a small window of every kind of control: model
// changes reach the widgets, user input on the widgets reaches the model
// once, and nothing echoes between them.
#include "gui/form_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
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
        {"乙", {Box::titled("其他", {{"lamp", "bar"}, {"date"}})}},
    };
    l.hints.dateOnly = {"date"};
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

TEST_F(FormViewTest, FocusSetByTheProgramBringsUpItsPage) {
    ASSERT_EQ(view_->tabs()->currentIndex(), 0);
    form.txtSpare.setFocus();  // placed on the last page
    EXPECT_EQ(view_->tabs()->currentIndex(), 1);
    EXPECT_TRUE(view_->widgetFor("txtSpare")->hasFocus());
    // The focus the Qt window reports back does not bounce into the model.
    QApplication::processEvents();
    EXPECT_EQ(form.activeControl(), &form.txtSpare);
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
