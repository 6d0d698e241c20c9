// What a change in the model repaints: the idle poll changes a status text
// a few times a second, and each repaint costs the tool's CPU. A text box
// whose text changes repaints itself only, not the frame around it; a text
// set to what the box already shows repaints nothing.
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

#include "gui/form_view.h"
#include "test_app.h"
#include "ui/controls.h"

namespace qmx::gui {
namespace {

class StatusForm : public ui::Form {
public:
    StatusForm() : Form("Form_Status") {
        fra.setCaption("通讯");
        txtState.setText("读入AO/DI/DO数值");
        endDesign();
    }
    ui::Frame fra{*this, "fra"};
    ui::TextBox txtState{fra, "txtState"};
    ui::TextBox txtCount{fra, "txtCount"};
};

// Counts the paint events each watched widget receives.
class PaintCounter : public QObject {
public:
    void watch(QWidget* w) { w->installEventFilter(this); }
    int operator[](QWidget* w) const {
        auto it = counts_.find(w);
        return it == counts_.end() ? 0 : it->second;
    }
    void reset() { counts_.clear(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++counts_[o];
        return false;
    }

private:
    std::map<QObject*, int> counts_;
};

TEST(Repaint, AChangedTextRepaintsItsBoxAloneAndAnUnchangedOneNothing) {
    test::app();
    StatusForm form;
    FormView view(form, nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* frame = qobject_cast<QGroupBox*>(view.widgetFor("fra"));
    auto* state = qobject_cast<QLineEdit*>(view.widgetFor("txtState"));
    auto* count = qobject_cast<QLineEdit*>(view.widgetFor("txtCount"));
    ASSERT_TRUE(frame && state && count);
    ASSERT_TRUE(frame->isAncestorOf(state));
    PaintCounter paints;
    for (QWidget* w : {static_cast<QWidget*>(&view), static_cast<QWidget*>(frame), static_cast<QWidget*>(state),
                       static_cast<QWidget*>(count)})
        paints.watch(w);
    QApplication::processEvents();
    paints.reset();

    form.txtState.setText("读Profibus状态成功");
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints[state] > 0; }, 2000));
    QApplication::processEvents();
    EXPECT_EQ(state->text(), QString("读Profibus状态成功"));
    EXPECT_EQ(paints[frame], 0) << "the frame around the box is not repainted";
    EXPECT_EQ(paints[&view], 0);
    EXPECT_EQ(paints[count], 0) << "nor the box beside it";

    paints.reset();
    form.txtState.setText("读Profibus状态成功");
    QTest::qWait(50);
    EXPECT_EQ(paints[state], 0) << "the same text again";
}

}  // namespace
}  // namespace qmx::gui
