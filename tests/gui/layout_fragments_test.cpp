// Each panel lays out its own controls: its fragment of the main window's
// layout names controls of that panel only, and the window's layout puts
// the fragments together without naming any control of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "aqstation/station_panel.h"
#include "channels/channels_panel.h"
#include "gui/aqstation_layout.h"
#include "gui/channels_layout.h"
#include "gui/form1_layout.h"
#include "gui/images_layout.h"
#include "gui/link_layout.h"
#include "gui/mainwin_layout.h"
#include "gui/pages_layout.h"
#include "images/images_panel.h"
#include "link/link_panel.h"
#include "mainwin/shell_panel.h"
#include "mainwin/sysinfo_panel.h"
#include "pages/pages_panel.h"
#include "platform/virtual_loop.h"
#include "ui/form.h"

namespace qmx::gui {
namespace {

// A control as a layout names it: name and element (-1: none, or the whole
// array, as the hints name it).
using Ref = std::pair<std::string, int>;

// Gathers every control a layout piece names as (name, element) pairs, walking cells, rows, boxes,
// pages, hints and key pages; each add returns *this so calls chain.
struct Refs {
    std::vector<Ref> all;

    // Each parsed reference adds its note text as a whole-array name and every control it names;
    // alternative runs are walked recursively, so a control named only in an alternative still
    // counts.
    Refs& add(const layout::Cell& c) {
        for (const auto& ref : layout::parseCell(c.ref)) {
            if (ref.kind == layout::CellRef::Kind::Note) all.emplace_back(ref.text, -1);
            for (const auto& named : ref.controls) all.push_back(named);
        }
        for (const auto& run : c.alternatives)
            for (const auto& alt : run) add(alt);
        return *this;
    }
    Refs& add(const std::vector<layout::Cell>& cells) {
        for (const auto& c : cells) add(c);
        return *this;
    }
    Refs& add(const layout::Row& r) { return add(r.cells); }
    Refs& add(const layout::Box& b) {
        // A box's frame is named the way a cell names a control, and only when the box has one; an
        // empty frame adds nothing.
        if (!b.frame.empty()) add(layout::Cell(b.frame));
        for (const auto& r : b.rows) add(r);
        return *this;
    }
    Refs& add(const std::vector<layout::Box>& boxes) {
        for (const auto& b : boxes) add(b);
        return *this;
    }
    Refs& add(const layout::Page& p) { return add(p.boxes); }
    Refs& add(const layout::Hints& h) {
        // Hint lists name whole controls, so every entry gets element -1; for longest and annotate
        // only the map keys count, and noRoom entries are parsed as cells.
        for (const auto* names : {&h.dateOnly, &h.timeOnly, &h.backColorLamps, &h.editable})
            for (const auto& n : *names) all.emplace_back(n, -1);
        for (const auto& [n, texts] : h.longest) all.emplace_back(n, -1);
        for (const auto& [n, note] : h.annotate) all.emplace_back(n, -1);
        for (const auto& cell : h.noRoom) add(layout::Cell(cell));
        return *this;
    }
    Refs& add(const std::vector<layout::KeyPage>& keys) {
        // A key page names a control only through whileEnabled; one without it adds nothing.
        for (const auto& k : keys)
            if (!k.whileEnabled.empty()) all.emplace_back(k.whileEnabled, -1);
        return *this;
    }
    Refs& add(const Refs& other) {
        all.insert(all.end(), other.all.begin(), other.all.end());
        return *this;
    }
    // Sorting a copy lets two collections compare regardless of order while keeping duplicates, so
    // a control named twice must be named twice on both sides.
    std::vector<Ref> sorted() const {
        auto out = all;
        std::sort(out.begin(), out.end());
        return out;
    }
};

// What each subsystem's fragment names, with no guests in its boxes.
Refs linkRefs() {
    // The empty arguments and the null pointer leave the boxes with no guests, so only the
    // fragment's own controls are collected.
    return Refs().add(link_layout::choiceBox()).add(link_layout::commBox({}, {})).add(link_layout::hints(nullptr));
}
Refs mainwinRefs() {
    namespace m = mainwin_layout;
    return Refs()
        .add(m::clockLabel())
        .add(m::progress())
        .add(m::measureMode())
        .add(m::readWrite())
        .add(m::deviceBox())
        .add(m::networkBox())
        .add(m::adBox())
        .add(m::portBox(0))
        .add(m::portBox(1))
        .add(m::flashBox({}))
        .add(m::hints());
}
Refs channelsRefs() {
    namespace c = channels_layout;
    return Refs().add(c::aiPage("")).add(c::aqPage()).add(c::ioPage()).add(c::hints()).add(c::keyPages());
}
Refs imagesRefs() { return Refs().add(images_layout::imageBox({})).add(images_layout::hints()); }
Refs pagesRefs() {
    return Refs()
        .add(pages_layout::paramBox())
        .add(pages_layout::restoreBox())
        .add(pages_layout::blockOpeners())
        .add(pages_layout::hints());
}
Refs aqstationRefs() { return Refs().add(aqstation_layout::opener()).add(aqstation_layout::hints()); }

// A control of that name (of any element when none is given) on `form`.
bool onForm(const ui::Form& form, const Ref& r) {
    // With an element given, findControl must find exactly that element; with -1 any control of
    // that name counts, so ("txtIp", -1) passes if any txtIp element is on the form.
    if (r.second >= 0) return form.findControl(r.first, r.second) != nullptr;
    return std::any_of(form.controls().begin(), form.controls().end(),
                       [&](const ui::Control* c) { return c->name() == r.first; });
}

// For example ("txtIp", 3) prints as "txtIp(3)" and ("Text2", -1) as "Text2".
std::string text(const Ref& r) { return r.second < 0 ? r.first : r.first + "(" + std::to_string(r.second) + ")"; }

TEST(LayoutFragments, EachNamesControlsOfItsOwnSubsystemsPanelsOnly) {
    platform::VirtualLoop loop;
    // Each subsystem's panels alone on a window of their own.
    ui::Form linkWindow("Form1");
    link::LinkPanel linkPanel(linkWindow, loop);
    ui::Form mainwinWindow("Form1");
    mainwin::ShellPanel shellPanel(mainwinWindow, loop);
    mainwin::SysInfoPanel sysInfoPanel(mainwinWindow);
    ui::Form channelsWindow("Form1");
    channels::ChannelsPanel channelsPanel(channelsWindow);
    ui::Form imagesWindow("Form1");
    images::ImagesPanel imagesPanel(imagesWindow);
    ui::Form pagesWindow("Form1");
    pages::PagesPanel pagesPanel(pagesWindow);
    ui::Form stationWindow("Form1");
    aqstation::StationPanel stationPanel(stationWindow);

    // Each entry pairs a subsystem's collected names with the form its panels were built on.
    const std::pair<const char*, std::pair<Refs, const ui::Form*>> fragments[] = {
        {"link", {linkRefs(), &linkWindow}},         {"mainwin", {mainwinRefs(), &mainwinWindow}},
        {"channels", {channelsRefs(), &channelsWindow}}, {"images", {imagesRefs(), &imagesWindow}},
        {"pages", {pagesRefs(), &pagesWindow}},      {"aqstation", {aqstationRefs(), &stationWindow}},
    };
    for (const auto& [subsystem, fragment] : fragments) {
        const auto& [refs, window] = fragment;
        // An empty fragment would pass the loop below without checking anything, so each must name
        // at least one control.
        EXPECT_FALSE(refs.all.empty()) << subsystem;
        for (const Ref& r : refs.all)
            EXPECT_TRUE(onForm(*window, r)) << subsystem << "'s layout names " << text(r) << ", not its own";
    }
}

TEST(LayoutFragments, TheMainWindowsLayoutNamesExactlyTheControlsItsFragmentsName) {
    // The window layout is walked with the same Refs as the fragments; equal sorted lists mean the
    // window adds no name of its own and drops none.
    const layout::WindowLayout l = form1Layout(nullptr);
    Refs window;
    window.add(l.header).add(l.footer).add(l.hints).add(l.keyPages);
    for (const auto& p : l.pages) window.add(p);
    Refs fragments;
    // Concatenated in a fixed order, but only the sorted result is compared.
    for (const Refs& part : {linkRefs(), mainwinRefs(), channelsRefs(), imagesRefs(), pagesRefs(), aqstationRefs()})
        fragments.add(part);
    EXPECT_EQ(window.sorted(), fragments.sorted());
}

// merge throws std::logic_error when a hint is given to a control that already has one.
TEST(LayoutFragments, AControlGivenHintsByTwoPanelsIsRefused) {
    layout::Hints window;
    layout::merge(window, link_layout::hints(nullptr));
    layout::merge(window, mainwin_layout::hints());
    // Two different fragments merge cleanly, each of these names appearing once.
    EXPECT_EQ(window.longest.count("Text2"), 1u);
    EXPECT_EQ(window.longest.count("lblNUM"), 1u);
    EXPECT_EQ(window.annotate.count("ComPort"), 1u);
    // Merging the mainwin hints a second time gives their controls hints twice, which must throw.
    EXPECT_THROW(layout::merge(window, mainwin_layout::hints()), std::logic_error);
    layout::Hints lamp;
    // A lamp hint for sapAI is merged first; merging the channels hints afterwards is expected to
    // throw.
    lamp.backColorLamps = {"sapAI"};
    layout::merge(window, lamp);
    EXPECT_THROW(layout::merge(window, channels_layout::hints()), std::logic_error);
}

}  // namespace
}  // namespace qmx::gui
