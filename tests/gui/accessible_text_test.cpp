// Texts given to the Qt window's boxes through Qt's accessibility
// interface, as an assistive tool or a test robot gives them over AT-SPI
// (EditableText.SetTextContents replaces the whole text; no key is
// pressed), with the simulated device behind the serial line or on UDP:
// the program takes them as typed, writes them and refuses them by name,
// and a box the user may not edit shows the program's text again.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

#include "main_window_rig.h"

namespace qmx::app {
namespace {

enum class Link { Serial, Network };

// AT-SPI's SetTextContents as Qt's bridge carries it out: the whole text
// replaced through the widget's editable-text interface.
void setThroughAccessibility(QWidget* w, const QString& text) {
    ASSERT_NE(w, nullptr);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->editableTextInterface(), nullptr);
    ASSERT_NE(a->textInterface(), nullptr);
    a->editableTextInterface()->replaceText(0, a->textInterface()->characterCount(), text);
}

class AccessibleTextTest : public MainWindowTest {
protected:
    // The link started as the engineer starts it, the read-back over.
    void start(Link link) {
        program->show();
        auto& f = program->form1().controls;
        if (link == Link::Serial) {
            ASSERT_TRUE(startSerialLink()) << "status line: " << qtText("Text2");
        } else {
            QTest::mouseClick(qt<QRadioButton>("optComm", 1), Qt::LeftButton);
            ASSERT_TRUE(startNetworkUntilListed());
            f.cmbDevice.setListIndex(0);
            ASSERT_TRUE(program->loop().runUntil([&] { return !qtText("txtDeviceType").empty(); }, 20000))
                << "status line: " << qtText("Text2");
        }
        ASSERT_TRUE(linkIdle(20000));
    }
    bool linkIdle(int ms) {
        auto& f = program->form1().controls;
        return program->loop().runUntil(
            [&] { return program->form1().link.state().MainChannel.JobTop == 0 && !f.Timer2.enabled(); }, ms);
    }

    // F7 where the keyboard is in the main window.
    void pressF7() {
        gui::FormView& view = program->mainView();
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f && f->window() == &view ? f : &view, Qt::Key_F7);
    }

    // Whether the device is asked anything besides the idle poll within
    // three seconds (a queued write goes out at the next turn of the pump).
    bool askedBesidesThePoll(std::size_t from) {
        const bool asked = program->loop().runUntil([&] { return !requestsBesidesThePoll(from).empty(); }, 3000);
        EXPECT_EQ(requestsBesidesThePoll(from), std::vector<std::string>{});
        return asked;
    }

    // "软地址" given 9, then F7: the device takes address 9, and "取参数"
    // reads it back into the box.
    void moduleAddressWritten(Link link) {
        start(link);
        if (HasFatalFailure()) return;
        QLineEdit* addr = qt<QLineEdit>("txtModuleAddr");
        ASSERT_NE(addr, nullptr);
        ASSERT_EQ(addr->text().toStdString(), "1");
        ASSERT_EQ(sim->state().sys.moduleAddr, 1);

        setThroughAccessibility(addr, "9");
        pressF7();
        EXPECT_TRUE(program->loop().runUntil([&] { return sim->state().sys.moduleAddr == 9; }, 20000))
            << "status line: " << qtText("Text2");
        ASSERT_TRUE(linkIdle(20000));
        QTest::mouseClick(qt<QPushButton>("cmdGetSys"), Qt::LeftButton);
        ASSERT_TRUE(linkIdle(20000));
        EXPECT_EQ(addr->text().toStdString(), "9");
        for (const auto& m : dialogs->messages()) ADD_FAILURE() << "message: " << m.text;
    }

    // "软地址" given 300, then F7: refused by name, nothing sent, the box
    // keeps what it was given.
    void moduleAddressRefused(Link link) {
        start(link);
        if (HasFatalFailure()) return;
        QLineEdit* addr = qt<QLineEdit>("txtModuleAddr");
        ASSERT_NE(addr, nullptr);
        setThroughAccessibility(addr, "300");

        const std::size_t from = sim->log().size();
        const std::size_t shown = dialogs->messages().size();
        pressF7();
        ASSERT_EQ(dialogs->messages().size(), shown + 1);
        EXPECT_EQ(dialogs->messages().back().text, "软地址应为0到255之间的数，参数未写入！请核查后再操作");
        EXPECT_EQ(dialogs->messages().back().title, "提示");
        EXPECT_FALSE(askedBesidesThePoll(from));
        EXPECT_EQ(sim->state().sys.moduleAddr, 1);
        EXPECT_EQ(addr->text().toStdString(), "300");
    }

    // The zero and full cells are the program's: a text given to one shows
    // the device's value again at once.
    void zeroFullCellsKeepTheirText(Link link) {
        sim->state().zero = {-120, 7, 340, 0, 12, -9, 2048, 15, 16, 170, 99999};
        sim->state().full = {31000, 31001, -2, 65536, 30004, 30005, 30006, 30007, 30008, 30009, 2147483647};
        start(link);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(program->loop().runUntil(
            [&] { return qtText("ChnlDis", 12) == "7" && qtText("ChnlDis", 24) == "-2"; }, 20000));
        struct Cell {
            int index;
            const char* device;
        };
        for (const Cell& c : {Cell{12, "7"}, Cell{24, "-2"}, Cell{11, "-120"}}) {
            QLineEdit* cell = qt<QLineEdit>("ChnlDis", c.index);
            ASSERT_NE(cell, nullptr);
            ASSERT_FALSE(cell->isEnabled()) << c.index;
            setThroughAccessibility(cell, "123");
            EXPECT_EQ(cell->text().toStdString(), c.device) << "cell " << c.index;
            EXPECT_EQ(program->form1().controls.ChnlDis[c.index].text(), c.device) << "cell " << c.index;
        }
    }

    // The ZigBee window's "网络类型", a list the user may also type into:
    // "链2" given to its edit part is written as item 2; a text that no item
    // carries is no list index, and nothing is written.
    void editableListWritten(Link link) {
        start(link);
        if (HasFatalFailure()) return;
        auto& zigbee = program->form1().pages.windows.zigbee;
        QTest::mouseClick(qt<QPushButton>("btShowZigBee"), Qt::LeftButton);
        ASSERT_TRUE(program->loop().runUntil([&] { return zigbee.Cmd_WritezParam.enabled(); }, 20000));
        ASSERT_TRUE(linkIdle(20000));
        // Something the write takes: one channel, a MAC and an EXPANID.
        zigbee.Check1[0].setValue(1);
        zigbee.txt_AC[0].setText("1");
        zigbee.txt_EXPAN[0].setText("2");
        gui::FormView* page = program->viewOf("ZigBee");
        ASSERT_NE(page, nullptr);
        auto* list = qobject_cast<QComboBox*>(page->widgetFor("Combo_Nettype"));
        auto* write = qobject_cast<QPushButton*>(page->widgetFor("Cmd_WritezParam"));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(write, nullptr);
        ASSERT_TRUE(list->isEditable());
        ASSERT_EQ(list->currentText().toStdString(), "星型");
        ASSERT_EQ(sim->state().zigbee.at(1), 0);

        setThroughAccessibility(list->lineEdit(), "链2");
        QTest::mouseClick(write, Qt::LeftButton);
        EXPECT_TRUE(program->loop().runUntil([&] { return qtText("Text2") == "写入zigbee参数成功"; }, 20000))
            << "status line: " << qtText("Text2");
        EXPECT_EQ(sim->state().zigbee.at(1), 2);
        EXPECT_EQ(list->currentText().toStdString(), "链2");
        ASSERT_TRUE(linkIdle(20000));

        setThroughAccessibility(list->lineEdit(), "链9");
        const std::size_t from = sim->log().size();
        QTest::mouseClick(write, Qt::LeftButton);
        EXPECT_FALSE(askedBesidesThePoll(from));
        EXPECT_EQ(sim->state().zigbee.at(1), 2);
        EXPECT_EQ(list->currentText().toStdString(), "链9");
    }
};

TEST_F(AccessibleTextTest, AModuleAddressGivenThroughAccessibilityIsWrittenWithF7OnTheSerialLink) {
    moduleAddressWritten(Link::Serial);
}
TEST_F(AccessibleTextTest, AModuleAddressGivenThroughAccessibilityIsWrittenWithF7OnTheNetworkLink) {
    moduleAddressWritten(Link::Network);
}
TEST_F(AccessibleTextTest, AModuleAddressBeyondAByteGivenThroughAccessibilityIsRefusedOnTheSerialLink) {
    moduleAddressRefused(Link::Serial);
}
TEST_F(AccessibleTextTest, AModuleAddressBeyondAByteGivenThroughAccessibilityIsRefusedOnTheNetworkLink) {
    moduleAddressRefused(Link::Network);
}
TEST_F(AccessibleTextTest, AZeroOrFullCellShowsTheProgramsTextAgainOnTheSerialLink) {
    zeroFullCellsKeepTheirText(Link::Serial);
}
TEST_F(AccessibleTextTest, AZeroOrFullCellShowsTheProgramsTextAgainOnTheNetworkLink) {
    zeroFullCellsKeepTheirText(Link::Network);
}
TEST_F(AccessibleTextTest, AnEditableListGivenATextThroughAccessibilityIsWrittenOnTheSerialLink) {
    editableListWritten(Link::Serial);
}
TEST_F(AccessibleTextTest, AnEditableListGivenATextThroughAccessibilityIsWrittenOnTheNetworkLink) {
    editableListWritten(Link::Network);
}

}  // namespace
}  // namespace qmx::app
