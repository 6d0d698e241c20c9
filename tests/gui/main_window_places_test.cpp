// The main window as the engineer works it: start, read, change an output's
// type, stop, on either link. Whatever the program hides, shows or
// relabels, every control that is shown stands where it stood before, and
// every list shows the text the program holds for it, nothing else.
// Everything here is read from the Qt widgets.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <map>
#include <string>
#include <vector>

#include "link_start.h"
#include "main_window_rig.h"

namespace qmx::app {
namespace {

// What a list shows in its edit part: the current item, or, with none,
// the text Qt draws in the item's place.
std::string shownText(const QComboBox* c) {
    if (c->isEditable()) return c->currentText().toStdString();
    return (c->currentIndex() >= 0 ? c->itemText(c->currentIndex()) : c->placeholderText()).toStdString();
}

std::string describe(const QRect& r) {
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + ")";
}

// Where each shown control (and each group box, by its title) stands in
// the window, page by page, laid out as drawn.
std::map<std::string, QRect> shownPlaces(gui::FormView& view) {
    std::map<std::string, QRect> out;
    eachPage(view, 8, [&](QWidget*, const std::string& page) {
        for (auto* l : view.findChildren<QLayout*>()) l->activate();
        auto note = [&](const std::string& key, QWidget* w) {
            if (w->isVisibleTo(&view)) out[key] = QRect(w->mapTo(&view, QPoint(0, 0)), w->size());
        };
        for (ui::Control* c : view.form().controls())
            if (QWidget* w = view.widgetFor(*c)) note(w->objectName().toStdString(), w);
        for (QGroupBox* g : view.findChildren<QGroupBox*>())
            if (g->objectName().isEmpty()) note(page + " box " + g->title().toStdString(), g);
    });
    return out;
}

class MainWindowPlacesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        program->show();
        // The size the window opens at on a 1366x768 screen, less its
        // title bar and a desktop panel.
        program->mainView().resize(1360, 768 - 30 - 38);
    }

    // Every list shows the model's text; the places of the shown controls
    // are noted under `state`.
    void look(const std::string& state) {
        gui::FormView& view = program->mainView();
        for (ui::Control* c : view.form().controls()) {
            auto* list = dynamic_cast<ui::ComboBox*>(c);
            if (!list) continue;
            auto* w = qobject_cast<QComboBox*>(view.widgetFor(*c));
            ASSERT_NE(w, nullptr) << c->displayName();
            EXPECT_EQ(shownText(w), list->text()) << state << ": " << c->displayName() << " shows item "
                                                  << w->currentIndex();
        }
        // What takes no room must never show: it would push the rest aside.
        for (ui::Control* c : view.form().controls()) {
            QWidget* w = view.widgetFor(*c);
            if (w && !w->sizePolicy().retainSizeWhenHidden()) {
                EXPECT_TRUE(w->isHidden()) << state << ": " << c->displayName() << " shows, and has no place";
            }
        }
        for (const auto& [name, rect] : shownPlaces(view)) {
            auto [first, fresh] = first_.emplace(name, std::make_pair(state, rect));
            if (!fresh && first->second.second != rect)
                ADD_FAILURE() << name << " stands at " << describe(rect) << " " << state << ", at "
                              << describe(first->second.second) << " " << first->second.first;
        }
    }

    bool idle() { return testsupport::readBackDone(program->form1()); }

    // On "AQ通道": channel 2 made a current output, the kinds written, and
    // what the write reads back is in.
    void changeAnOutputsType() {
        auto& f = program->form1().controls;
        ASSERT_TRUE(f.ComboType2[2].pickItem(1));
        ASSERT_EQ(f.ComboType2[2].text(), "电流输出");
        QTest::mouseClick(qt<QPushButton>("bt_WriteAQType"), Qt::LeftButton);
        ASSERT_TRUE(program->loop().runUntil(
            [&] { return qt<QLabel>("lbl_unit0", 2)->text() == "mA" && idle(); }, 20000))
            << "status line: " << qtText("Text2");
    }

    void stop() {
        QTest::mouseClick(qt<QPushButton>("cmdStop"), Qt::LeftButton);
        ASSERT_TRUE(program->form1().controls.StartRun.enabled());
        QApplication::processEvents();
    }

    // The lists the link's reset empties: after a stop each shows nothing.
    void expectStoppedListsBlank(const std::string& link) {
        std::vector<std::pair<const char*, int>> lists = {{"ComboCold", -1}, {"ComboADFilter", -1},
                                                          {"ComboADRate", -1}, {"ComboADRate1", -1}};
        for (const char* name : {"ComboMS", "Combo6", "Combo7", "Combo8", "Combo9", "Combo10"})
            for (int p = 0; p < 2; ++p) lists.emplace_back(name, p);
        for (int i = 0; i < 11; ++i) lists.emplace_back("ChnlSensor", i);
        for (int i = 0; i < 8; ++i) lists.emplace_back("ComboType2", i);
        for (const auto& [name, index] : lists) {
            auto* w = qt<QComboBox>(name, index);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_EQ(shownText(w), "") << link << ", after the stop: " << name << "(" << index << ") shows item "
                                        << w->currentIndex();
        }
    }

    std::map<std::string, std::pair<std::string, QRect>> first_;
};

TEST_F(MainWindowPlacesTest, NothingMovesAndEveryListShowsTheProgramsTextOnEitherLinkFromStartToStop) {
    auto& f = program->form1().controls;
    // The device has outputs of every kind but current ones, so that the
    // type change relabels a unit.
    sim->state().aqType = {0, 0, 0, 2, 0, 0, 0, 0};

    look("serial, before the start");
    ASSERT_TRUE(startSerialLink()) << "status line: " << qtText("Text2");
    ASSERT_TRUE(program->loop().runUntil([&] { return idle(); }, 20000));
    look("serial, the device shown");
    changeAnOutputsType();
    look("serial, an output's type changed");
    stop();
    look("serial, after the stop");
    expectStoppedListsBlank("serial");

    QTest::mouseClick(qt<QRadioButton>("optComm", 1), Qt::LeftButton);
    ASSERT_TRUE(f.optComm[1].value());
    look("network, before the start");
    sim->state().aqType = {0, 0, 0, 2, 0, 0, 0, 0};
    ASSERT_TRUE(startNetworkUntilListed());
    look("network, the device listed");
    f.cmbDevice.setListIndex(0);
    ASSERT_TRUE(program->loop().runUntil([&] { return !qtText("txtDeviceType").empty() && idle(); }, 20000))
        << "status line: " << qtText("Text2");
    look("network, the device shown");
    changeAnOutputsType();
    look("network, an output's type changed");
    stop();
    sim->stopAnnouncements();
    look("network, after the stop");
    expectStoppedListsBlank("network");
}

}  // namespace
}  // namespace qmx::app
