// The engineering calibration values of AI channels 0 to 10: the write and
// its read-back on both links, the checks of the boxes with their
// messages, and the pump while a message is open.
#include <gtest/gtest.h>

#include <optional>

#include "calibration_rig.h"

namespace qmx::channels::testing {
namespace {

using link::testing::RawRig;

void fillBoxes(app::Form1Controls& f, const char* text) {
    for (int i = 0; i < 11; ++i) f.prjTxt[i].setText(text);
}

TEST(EngineeringValues, OnlyAReadEnablesTheButtonWhichWritesThenReadsBack) {
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "serial");
        CalibrationRig r;
        r.start(network);
        auto& d = r.dev.state();
        d.prjval[0] = 0;  // all zero: the read enables the button all the same
        r.f.cmdWriteprj.setEnabled(false);  // as the start-up leaves it
        r.st.MainChannel.push(network ? NET_JOB_READ_PRJVAL : JOB_READ_PRJVAL);
        ASSERT_TRUE(r.runUntil([&] { return r.f.cmdWriteprj.enabled(); }, 3000));
        EXPECT_EQ(r.f.prjTxt[10].text(), "0");
        r.dev.clearLog();

        const char* texts[11] = {"-1", "-32768", "32767", "1.2e1", "-0", " 7 ", "1e3", "+14", "0", "2", "-3"};
        for (int i = 0; i < 11; ++i) r.f.prjTxt[i].setText(texts[i]);
        ASSERT_TRUE(r.f.cmdWriteprj.press());
        ASSERT_TRUE(r.settleJobs());
        r.run(300);
        EXPECT_EQ(r.requests(), network ? (std::vector<std::string>{"W8", "R4"})
                                        : (std::vector<std::string>{"S17", "S18"}));
        const std::array<std::int16_t, 11> want{-1, -32768, 32767, 12, 0, 7, 1000, 14, 0, 2, -3};
        EXPECT_EQ(d.prjval, want);
        // -1 travels as FF FF; the offset of the network write is 0.
        const Bytes w = r.lastRequest(network ? "W8" : "S17");
        const std::size_t at = network ? 18 : 3;
        ASSERT_GE(w.size(), at + 22);
        EXPECT_EQ(w[at], 0xFF);
        EXPECT_EQ(w[at + 1], 0xFF);
        EXPECT_EQ(w[at + 3], 0x80);
        if (network) {
            EXPECT_EQ(common::u16le(w, 14), 0);
        }
        EXPECT_EQ(r.f.prjTxt[3].text(), "12");
        EXPECT_EQ(r.f.prjTxt[1].text(), "-32768");
        EXPECT_TRUE(r.f.cmdWriteprj.enabled());
        EXPECT_TRUE(r.dialogs.shown().empty());
        EXPECT_TRUE(r.logTags().empty());
    }
}

// The check stops at the lowest channel that fails it, with that
// channel's message; a value beyond 32 bits is a logged failure instead.
// Either way nothing goes out and the write's wait runs out.
TEST(EngineeringValues, RefusedBoxes) {
    struct Case {
        std::vector<std::pair<int, const char*>> boxes;
        const char* message;  // nullptr: no box, a log line
    };
    const Case cases[] = {
        {{{3, ""}}, "工程校准值错误!"},
        {{{3, "abc"}, {7, "40000"}}, "工程校准值错误!"},
        {{{2, "12,5"}}, "工程校准值错误!"},
        {{{2, "32768"}}, "工程校准值超出范围!"},
        {{{2, "-32769"}, {5, "abc"}}, "工程校准值超出范围!"},
        // A fraction is refused, never rounded into the field.
        {{{0, "32767.5"}}, "工程校准值错误!"},
        {{{2, "12.5"}}, "工程校准值错误!"},
        {{{2, "1OO"}}, "工程校准值错误!"},
        {{{9, "1e5"}}, "工程校准值超出范围!"},
        {{{4, "1e12"}}, nullptr},
    };
    for (bool network : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(network ? "network " : "serial ") + c.boxes[0].second);
            CalibrationRig r;
            r.start(network);
            fillBoxes(r.f, "1");
            for (const auto& [i, text] : c.boxes) r.f.prjTxt[i].setText(text);
            r.st.MainChannel.push(network ? NET_JOB_WRITE_PRJVAL : JOB_WRITE_PRJVAL);
            r.run(300);
            EXPECT_EQ(r.f.Text2.text(), "写工程校准值");
            EXPECT_TRUE(r.f.Timer2.enabled());
            EXPECT_EQ(r.f.Timer2.interval(), 1000);
            EXPECT_EQ(r.st.MainChannel.JobTop, 0);
            if (c.message) {
                ASSERT_EQ(r.dialogs.messages().size(), 1u);
                const auto box = r.dialogs.messages()[0];
                EXPECT_EQ(box.text, c.message);
                EXPECT_EQ(box.title, "提示");
                EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
                EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
                EXPECT_TRUE(r.logTags().empty());
            } else {
                EXPECT_TRUE(r.dialogs.shown().empty());
                EXPECT_EQ(r.logTags(), (std::vector<std::string>{network ? "StorPrj(Form1)" : "SetPrjval(Form1)"}));
            }
            r.run(1000);
            EXPECT_EQ(r.f.Text2.text(), "通讯超时");
            EXPECT_TRUE(r.requests().empty());
            EXPECT_EQ(r.f.prjTxt[c.boxes[0].first].text(), c.boxes[0].second);
        }
    }
}

// The button checked the boxes; one edited before the write is dispatched
// meets the builder's own check. Its message opens inside the pump's
// tick: the write is already off the stack, nothing is dispatched or sent
// while it is open, however long, and after OK the write waits its
// second; then the read-back puts the device's values over the edits.
TEST(EngineeringValues, ABoxEditedAfterTheClickStopsTheWriteAndNothingRunsWhileItsMessageIsOpen) {
    CalibrationRig r;
    r.startSerial();
    r.dev.state().prjval[6] = 66;
    fillBoxes(r.f, "5");
    r.f.cmdWriteprj.setEnabled(true);
    ASSERT_TRUE(r.f.cmdWriteprj.press());
    ASSERT_EQ(r.st.MainChannel.JobTop, 2);
    r.f.prjTxt[6].setText("x");
    const platform::Millis pressed = r.loop.now();
    platform::Millis answered = 0;
    r.dialogs.pushAnswer([&](const platform::MessageBox&) {
        EXPECT_EQ(r.st.MainChannel.JobTop, 1);
        EXPECT_EQ(r.st.MainChannel.JobStack[1], JOB_READ_PRJVAL);
        const auto before = r.dev.log().size();
        r.loop.advance(10000);
        EXPECT_EQ(r.dev.log().size(), before);
        EXPECT_EQ(r.st.MainChannel.JobTop, 1);
        EXPECT_EQ(r.f.Text2.text(), "写工程校准值");
        answered = r.loop.now();
        return platform::Answer::Ok;
    });
    ASSERT_TRUE(r.runUntil([&] { return answered != 0; }, 1000));
    EXPECT_GE(answered - pressed, 10000);
    EXPECT_TRUE(r.f.Timer2.enabled());
    EXPECT_FALSE(r.f.Timer1.enabled());
    r.run(999);
    EXPECT_EQ(r.f.Text2.text(), "写工程校准值");
    EXPECT_TRUE(r.requests().empty());
    r.run(1);
    EXPECT_EQ(r.f.Text2.text(), "通讯超时");
    ASSERT_TRUE(r.settleJobs());
    r.run(300);
    EXPECT_EQ(r.requests(), (std::vector<std::string>{"S18"}));
    EXPECT_EQ(r.f.prjTxt[6].text(), "66");
    EXPECT_EQ(r.f.prjTxt[0].text(), "0");
    EXPECT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_TRUE(r.logTags().empty());
}

// A read too short for the eleven values fills the boxes of the values it
// holds whole, logs once and leaves the button as it was.
TEST(EngineeringValues, ShortReadFillsTheValuesItHoldsWhole) {
    // Serial: values 0 to 8 and one byte of value 9.
    {
        RawRig r;
        fillBoxes(r.f, "old");
        r.f.cmdWriteprj.setEnabled(false);
        Bytes payload;
        for (int i = 0; i < 9; ++i) payload.insert(payload.end(), {static_cast<std::uint8_t>(246 - i), 0xFF});
        payload.push_back(0xED);
        r.reply(18, payload);
        EXPECT_EQ(r.f.prjTxt[0].text(), "-10");
        EXPECT_EQ(r.f.prjTxt[8].text(), "-18");
        EXPECT_EQ(r.f.prjTxt[9].text(), "old");
        EXPECT_FALSE(r.f.cmdWriteprj.enabled());
        EXPECT_EQ(r.logTags().size(), 1u);
    }
    // Network: the datagram three bytes short, value 9 lacks a byte.
    {
        CalibrationRig r;
        r.startNetwork();
        for (std::size_t i = 0; i < 11; ++i)
            r.dev.state().prjval[i] = static_cast<std::int16_t>(-10 - static_cast<int>(i));
        fillBoxes(r.f, "old");
        r.f.cmdWriteprj.setEnabled(false);
        r.dev.faults().setUdp(10003, 4, sim::Fault::shortReply(3).once());
        r.st.MainChannel.push(NET_JOB_READ_PRJVAL);
        r.run(600);
        EXPECT_EQ(r.requests(), (std::vector<std::string>{"R4"}));
        EXPECT_EQ(r.f.prjTxt[8].text(), "-18");
        EXPECT_EQ(r.f.prjTxt[9].text(), "old");
        EXPECT_FALSE(r.f.cmdWriteprj.enabled());
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{"DistriPrj(Form1)"}));
    }
}

}  // namespace
}  // namespace qmx::channels::testing
