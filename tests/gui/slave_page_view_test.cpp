// The parameter pages' controls as the user reaches them in the Qt
// windows, with the simulated device behind COM1: the space bar on the
// Profibus box, and the slave-device table in a window of its own.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "main_window_rig.h"
#include "pages/pages.h"

namespace qmx::app {
namespace {

// Counts the serial entries in the simulated device's log with command 80; the tests take each one
// as a single Profibus write, so the count must rise by exactly one per toggle.
int profibusWrites(const sim::SimDevice& dev) {
    int n = 0;
    // The bool adds 1 for each matching entry and 0 for any other.
    for (const auto& e : dev.log()) n += e.link == sim::Link::Serial && e.command == 80;
    return n;
}

TEST_F(MainWindowTest, TheSpaceBarOnTheProfibusBoxWritesAsAClickDoes) {
    program->show();
    ASSERT_TRUE(startSerialLink());
    auto& f = program->form1().controls;
    auto* box = qt<QCheckBox>("ckProfibus");
    ASSERT_NE(box, nullptr);
    // The read-back done, the Profibus read among it.
    ASSERT_TRUE(program->loop().runUntil(
        [&] { return program->form1().link.state().MainChannel.JobTop == 0 && !f.Timer2.enabled(); }, 20000));
    // The test waits for the read-back first, so the box starts at 0 as read from the device and
    // the key press is the first write counted.
    ASSERT_EQ(f.ckProfibus.value(), 0);
    // The box needs focus for the space key to reach it; the key alone must set the value to 1 and
    // the caption to "开启" in both the model and the widget.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(f.ckProfibus.value(), 1);
    EXPECT_EQ(f.ckProfibus.caption(), "开启");
    EXPECT_EQ(box->text().toStdString(), "开启");
    ASSERT_TRUE(program->loop().runUntil([&] { return sim->state().profibus == 1; }, 5000));
    EXPECT_EQ(profibusWrites(*sim), 1);
    // After one write from the key, the mouse click turns Profibus off again, and the count of 2
    // shows that a key and a click each send exactly one write.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(program->loop().runUntil([&] { return sim->state().profibus == 0; }, 5000));
    EXPECT_EQ(profibusWrites(*sim), 2);
}

TEST_F(MainWindowTest, TheSlaveTableOpensInItsOwnWindowAndTakesTheUsersEdits) {
    program->show();
    ASSERT_TRUE(startSerialLink());
    auto* open = qt<QPushButton>("btSlaveShow");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(program->loop().runUntil([&] { return open->isEnabled(); }, 20000));
    QTest::mouseClick(open, Qt::LeftButton);

    auto& page = program->form1().pages.slaves.page();
    gui::FormView* view = program->viewOf(page.name());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle().toStdString(), "从设备基本信息");
    // The slave window opens disabled, and the test waits up to 20 s for it to become enabled
    // before it checks any values.
    EXPECT_FALSE(view->isEnabled());
    ASSERT_TRUE(program->loop().runUntil([&] { return view->isEnabled(); }, 20000));
    EXPECT_TRUE(view->unplaced().empty());

    // Index 1 picks the second row of each control array, which should read address 2 and type
    // KVR5000.
    auto* addr = qobject_cast<QLineEdit*>(view->widgetFor("txtAddr", 1));
    auto* type = qobject_cast<QComboBox*>(view->widgetFor("ComboSlave", 1));
    auto* write = qobject_cast<QPushButton*>(view->widgetFor("Command1"));
    ASSERT_TRUE(addr && type && write);
    EXPECT_EQ(addr->text().toStdString(), "2");
    EXPECT_EQ(type->currentText().toStdString(), "KVR5000");
    EXPECT_FALSE(write->isEnabled());

    // The user's typing marks the row; "写入" sends it.
    addr->setFocus();
    // end(false) puts the cursor after the "2" with nothing selected, so typing "0" appends to
    // give "20" instead of replacing the text.
    addr->end(false);
    QTest::keyClicks(addr, "0");
    EXPECT_EQ(page.txtAddr[1].text(), "20");
    EXPECT_EQ(page.Label6[1].backColor(), pages::kRowChanged);
    ASSERT_TRUE(write->isEnabled());
    QTest::mouseClick(write, Qt::LeftButton);
    ASSERT_TRUE(program->loop().runUntil([&] { return sim->state().slaveRows[1][4] == 20; }, 10000));
    // Once the write lands, the window must be enabled again and the write button disabled, and
    // the row's label must go back to the unchanged colour.
    ASSERT_TRUE(program->loop().runUntil([&] { return view->isEnabled() && !write->isEnabled(); }, 5000));
    EXPECT_EQ(page.Label6[1].backColor(), pages::kRowUnchanged);
    // No message shown during the whole run may contain the internal-error text.
    for (const auto& m : dialogs->messages()) EXPECT_EQ(m.text.find("程序内部错误"), std::string::npos) << m.text;
}

}  // namespace
}  // namespace qmx::app
