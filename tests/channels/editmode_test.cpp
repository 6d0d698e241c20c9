// The zero/full edit mode from the keyboard: the states and colours of its
// cursor, the copy of the live value, the save with its question and its
// jobs, the cancel, and a saved row reaching the device on both links.
#include <gtest/gtest.h>

#include "common/bytes.h"
#include "dual_link_rig.h"
#include "sim/device_state.h"
#include "ui/keys.h"

namespace qmx::channels::testing {
namespace {

using link::testing::RawRig;

const ui::Color kBlue = ui::Color::palette(9);
const ui::Color kWhite = ui::Color::palette(15);
const ui::Color kBlack = ui::Color::palette(0);

std::vector<int> blueCells(const app::Form1Controls& f) {
    std::vector<int> out;
    for (int c = 0; c <= 32; ++c)
        if (f.ChnlDis[c].backColor() == kBlue) out.push_back(c);
    return out;
}

void expectNormal(const app::Form1Controls& f, int cell) {
    EXPECT_EQ(f.ChnlDis[cell].backColor(), kWhite) << cell;
    EXPECT_EQ(f.ChnlDis[cell].foreColor(), kBlack) << cell;
    EXPECT_EQ(f.ChnlDis[cell].selLength(), 0) << cell;
}

bool editButtonsEnabled(const app::Form1Controls& f) {
    return f.cmdZFSave.enabled() && f.cmdZFCancel.enabled() && f.cmdLeft.enabled() && f.cmdRight.enabled() &&
           f.cmdEnter.enabled();
}
bool editButtonsDisabled(const app::Form1Controls& f) {
    return !f.cmdZFSave.enabled() && !f.cmdZFCancel.enabled() && !f.cmdLeft.enabled() && !f.cmdRight.enabled() &&
           !f.cmdEnter.enabled();
}

// The window shown, every cell of the table holding its own number.
struct EditRig : RawRig {
    EditRig() {
        f.show();
        for (int c = 0; c <= 32; ++c) f.ChnlDis[c].setText(std::to_string(1000 + c));
    }
    void key(int code) { window.w.shell.Form_KeyUp(code, 0); }
};

// The keys through the states of the mode, with the cursor's cell and its
// colours after each.
TEST(EditMode, KeysWalkTheCursorAndPaintOneCell) {
    struct Step {
        int key;
        int mode, cursor;
        std::vector<int> blue;
        std::vector<int> normal;  // cells given back their colours
    };
    const Step steps[] = {
        {ui::KeyF8, 1, 0, {11}, {}},
        {ui::KeyLeft, 1, 10, {21}, {11}},     // wraps from 0 to 10
        {ui::KeyRight, 1, 0, {11}, {21}},     // and from 10 to 0
        {ui::KeyRight, 1, 1, {12}, {11}},
        {ui::KeyRight, 1, 2, {13}, {12}},
        {ui::KeyRight, 1, 3, {14}, {13}},
        {ui::KeyF9, 2, 0, {22}, {14, 25}},    // the other row, channel 0
        {ui::KeyRight, 2, 1, {23}, {22}},
        {ui::KeyF8, 1, 0, {11}, {12, 23}},
        {ui::KeyEscape, 0, 0, {}, {11, 22}},
        {ui::KeyLeft, 0, 0, {}, {}},          // nothing in mode 0
        {ui::KeyRight, 0, 0, {}, {}},
    };
    EditRig r;
    for (const auto& s : steps) {
        SCOPED_TRACE("key " + std::to_string(s.key));
        r.key(s.key);
        EXPECT_EQ(r.st.ZFMode, s.mode);
        EXPECT_EQ(r.st.ZFCursor, s.cursor);
        EXPECT_EQ(blueCells(r.f), s.blue);
        for (int c : s.blue) EXPECT_EQ(r.f.ChnlDis[c].foreColor(), kWhite);
        for (int c : s.blue) EXPECT_EQ(r.f.ChnlDis[c].selLength(), 4);
        for (int c : s.normal) expectNormal(r.f, c);
        if (s.mode != 0) {
            EXPECT_EQ(r.st.MeasMode, 1);
            EXPECT_TRUE(r.f.Option2.value());
            EXPECT_TRUE(editButtonsEnabled(r.f));
            EXPECT_FALSE((s.mode == 1 ? r.f.cmdSetFull : r.f.cmdSetZero).enabled());
        } else {
            EXPECT_EQ(r.st.MeasMode, 0);
            EXPECT_TRUE(r.f.Option1.value());
            EXPECT_TRUE(editButtonsDisabled(r.f));
        }
    }
    EXPECT_TRUE(r.logTags().empty());
    EXPECT_TRUE(r.wire().empty());
}

// Enter copies the live text into the cell under the cursor, as it stands,
// and so does the button; cancel takes the copies out of the rows again,
// a cell copied into twice back to what it showed before the first, and
// leaves the values as they were.
TEST(EditMode, EnterCopiesTheLiveTextAndCancelTakesTheCopiesBack) {
    EditRig r;
    r.f.ChnlDis[3].setText("-2147483648");
    r.key(ui::KeyF8);
    r.key(ui::KeyReturn);  // channel 0
    for (int i = 0; i < 3; ++i) r.key(ui::KeyRight);
    r.key(ui::KeyReturn);
    EXPECT_EQ(r.f.ChnlDis[11].text(), "1000");
    EXPECT_EQ(r.f.ChnlDis[14].text(), "-2147483648");
    EXPECT_EQ(r.st.ZFCursor, 3);
    r.key(ui::KeyF9);
    r.key(ui::KeyReturn);
    EXPECT_EQ(r.f.ChnlDis[22].text(), "1000");
    // The button does what the key does: the live cell reads another value
    // by now.
    r.f.ChnlDis[0].setText("-7");
    ASSERT_TRUE(r.f.cmdEnter.press());
    EXPECT_EQ(r.f.ChnlDis[22].text(), "-7");
    EXPECT_EQ(r.st.ZFCursor, 0);
    r.f.cmdZFCancel.onClick();
    EXPECT_EQ(r.st.ZFMode, 0);
    EXPECT_EQ(r.f.ChnlDis[11].text(), "1011");
    EXPECT_EQ(r.f.ChnlDis[14].text(), "1014");
    EXPECT_EQ(r.f.ChnlDis[22].text(), "1022");
    EXPECT_EQ(r.st.ZeroPoint, (std::array<std::int32_t, 11>{}));
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    // Mode 0: Enter and F2 do nothing.
    r.key(ui::KeyReturn);
    r.key(ui::KeyF2);
    EXPECT_EQ(r.f.ChnlDis[11].text(), "1011");
    EXPECT_TRUE(r.dialogs.shown().empty());
    EXPECT_TRUE(r.wire().empty());
}

TEST(EditMode, EscapeWithNoModeClosesTheWindow) {
    EditRig r;
    r.key(ui::KeyEscape);
    EXPECT_FALSE(r.f.loaded());
}

// The save asks first; Yes takes the row and pushes the read-back under the
// write, then leaves the mode with the temperatures shown again.
TEST(EditMode, SaveAsksThenPushesTheWriteOverItsReadBack) {
    struct Case {
        int key;
        const char* question;
        std::int16_t read, write;
    };
    for (const Case c : {Case{ui::KeyF8, "确实要保存零点？", JOB_READ_ZERO, JOB_WRITE_ZERO},
                         Case{ui::KeyF9, "确实要保存满度？", JOB_READ_FULL, JOB_WRITE_FULL}}) {
        SCOPED_TRACE(c.question);
        const bool full = c.key == ui::KeyF9;
        EditRig r;
        r.st.SysInfo.SensorCode[2] = 25;
        r.key(c.key);
        r.key(ui::KeyRight);
        r.dialogs.pushAnswer(platform::Answer::No);
        r.key(ui::KeyF2);
        ASSERT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_EQ(r.dialogs.messages()[0].text, c.question);
        EXPECT_EQ(r.dialogs.messages()[0].buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(r.st.ZFMode, full ? 2 : 1);
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);

        r.dialogs.pushAnswer(platform::Answer::Yes);
        r.key(ui::KeyF2);
        const auto& ch = r.st.MainChannel;
        ASSERT_EQ(ch.JobTop, 2);
        EXPECT_EQ(ch.JobStack[1], c.read);
        EXPECT_EQ(ch.JobStack[2], c.write);
        const auto& values = full ? r.st.FullPoint : r.st.ZeroPoint;
        const int row = full ? 22 : 11;
        for (int i = 0; i < 11; ++i) EXPECT_EQ(values[static_cast<std::size_t>(i)], 1000 + row + i);
        EXPECT_EQ((full ? r.st.IFull : r.st.IZero)[2], 1000 + row + 2);
        EXPECT_EQ(r.st.ZFMode, 0);
        EXPECT_EQ(r.st.MeasMode, 0);
        EXPECT_TRUE(r.f.Option1.value());
        EXPECT_TRUE(blueCells(r.f).empty());
        expectNormal(r.f, row + 1);
        EXPECT_TRUE(editButtonsDisabled(r.f));
        EXPECT_TRUE(r.logTags().empty());
    }
}

// After the link has stopped the cells are empty: the save refuses the
// cell of channel 0 with its message, takes nothing, pushes nothing and
// leaves the mode on.
TEST(EditMode, SaveAfterLinkStopPushesNothing) {
    DualLinkRig r(Via::Serial);
    r.f.show();
    r.window.w.shell.Form_KeyUp(ui::KeyF8, 0);
    r.st.ZeroPoint[0] = 9;
    r.link.cmdStop_Click();
    EXPECT_EQ(r.f.ChnlDis[11].text(), "");
    r.dialogs.pushAnswer(platform::Answer::Yes);
    r.window.w.shell.Form_KeyUp(ui::KeyF2, 0);
    ASSERT_EQ(r.dialogs.messages().size(), 2u);
    EXPECT_EQ(r.dialogs.messages()[1].text,
              "零点数据 通道0应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作");
    EXPECT_EQ(r.st.ZeroPoint[0], 9);
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    EXPECT_EQ(r.st.ZFMode, 1);
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"cmdZFSave_Click(Form1)"}));
}

// End to end: the live A/D code copied into the zero row reaches the device
// with the save, and the row is read back after the write.
TEST(EditMode, SavedRowReachesTheDeviceAndIsReadBack) {
    for (Via via : {Via::Serial, Via::Network}) {
        SCOPED_TRACE(name(via));
        DualLinkRig r(via);
        r.f.show();
        r.dev.state().adCode = {523, 524, 525};
        r.window.w.shell.Form_KeyUp(ui::KeyF8, 0);
        ASSERT_TRUE(r.runUntil([&] { return r.f.ChnlDis[0].text() == "523"; }, 3000));
        r.window.w.shell.Form_KeyUp(ui::KeyReturn, 0);
        for (int i = 1; i < 11; ++i) r.f.ChnlDis[11 + i].setText(std::to_string(-i));
        r.dialogs.pushAnswer(platform::Answer::Yes);
        r.window.w.shell.Form_KeyUp(ui::KeyF2, 0);
        ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == (r.serial() ? "读入零点数据" : "读零点数据成功"); },
                               3000));
        EXPECT_EQ(r.dev.state().zero, (std::array<std::int32_t, 11>{523, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10}));
        // The write, then at once the read of the same row.
        const auto req = r.requests();
        std::size_t write = req.size();
        for (std::size_t k = 0; k < req.size(); ++k)
            if (req[k].code == 6) write = k;
        ASSERT_LT(write + 1, req.size());
        EXPECT_EQ(req[write + 1].code, 2);
        EXPECT_FALSE(req[write + 1].write);
        EXPECT_EQ(r.f.ChnlDis[11].text(), "523");
        EXPECT_EQ(r.f.ChnlDis[21].text(), "-10");
        EXPECT_EQ(r.st.MeasMode, 0);
        EXPECT_TRUE(r.logLines().empty());
    }
}

// ---- the cancel against the simulated device

// What the device holds in the tests of the cancel, and the texts its
// rows show for it: the zero row's eleven cells, then the full row's.
const std::array<std::int32_t, 11> kDevZero{-120, 7, 340, 0, 12, -9, 2048, 15, 16, 170, 99999};
const std::array<std::int32_t, 11> kDevFull{31000, 31001, -2, 65536, 30004, 30005,
                                            30006, 30007, 30008, 30009, 2147483647};
using Rows = std::array<std::string, 22>;
const Rows kDevRows{"-120",  "7",     "340",   "0",     "12",    "-9",    "2048",  "15",    "16",    "170",   "99999",
                    "31000", "31001", "-2",    "65536", "30004", "30005", "30006", "30007", "30008", "30009", "2147483647"};
// The live A/D codes: channel i reads 4410 + i.
const std::array<std::int32_t, 11> kCodes{4410, 4411, 4412, 4413, 4414, 4415, 4416, 4417, 4418, 4419, 4420};

// The window shown and linked to a device that holds kDevZero and kDevFull
// (and whatever `more` sets), its read-back done.
struct HeldRowsRig : DualLinkRig {
    explicit HeldRowsRig(Via v, const std::function<void(sim::DeviceState&)>& more = {})
        : DualLinkRig(v, [&more](sim::DeviceState& d) {
              d.zero = kDevZero;
              d.full = kDevFull;
              d.adCode = kCodes;
              if (more) more(d);
          }) {
        f.show();
    }
    void key(int code) { window.w.shell.Form_KeyUp(code, 0); }
    // The texts of the zero row, then the full row.
    Rows rows() const {
        Rows out;
        for (std::size_t k = 0; k < out.size(); ++k) out[k] = f.ChnlDis[static_cast<int>(11 + k)].text();
        return out;
    }
    // A mode entered by its key, once the live cells show the A/D codes.
    bool enter(int modeKey) {
        key(modeKey);
        return runUntil([&] { return f.ChnlDis[0].text() == "4410" && f.ChnlDis[10].text() == "4420"; }, 3000);
    }
    // Whether a zero or full row reached the device.
    bool rowWritten() const {
        for (const auto& q : requests())
            if ((q.code == 6 || q.code == 7) && (serial() || q.write)) return true;
        return false;
    }
};

// The readings copied into both rows (F9 switching rows on the way) go
// with the cancel: both rows show what they showed before the mode, which
// is what the device holds, and nothing is written. By Esc and by the
// button, on both links.
TEST(EditModeCancel, GivesBothRowsBackWhatTheDeviceHolds) {
    for (Via via : {Via::Serial, Via::Network}) {
        for (bool byKey : {true, false}) {
            SCOPED_TRACE(std::string(name(via)) + (byKey ? ", Esc" : ", 取消ESC"));
            HeldRowsRig r(via);
            ASSERT_EQ(r.rows(), kDevRows);
            ASSERT_TRUE(r.enter(ui::KeyF8));
            r.key(ui::KeyReturn);  // channel 0
            r.key(ui::KeyRight);
            r.key(ui::KeyRight);
            r.key(ui::KeyReturn);  // channel 2
            // The cells take no typing; a text the program sets is no copy.
            EXPECT_FALSE(r.f.ChnlDis[16].typeText("77"));
            r.f.ChnlDis[16].setText("77");
            r.key(ui::KeyF9);      // the full row, channel 0
            r.key(ui::KeyReturn);
            r.key(ui::KeyLeft);    // channel 10
            r.key(ui::KeyReturn);
            Rows edited = kDevRows;
            edited[0] = "4410";
            edited[2] = "4412";
            edited[5] = "77";
            edited[11] = "4410";
            edited[21] = "4420";
            ASSERT_EQ(r.rows(), edited);

            if (byKey) r.key(ui::KeyEscape);
            else ASSERT_TRUE(r.f.cmdZFCancel.press());
            Rows given = kDevRows;
            given[5] = "77";
            EXPECT_EQ(r.st.ZFMode, 0);
            EXPECT_TRUE(r.f.loaded());
            EXPECT_EQ(r.rows(), given);
            EXPECT_TRUE(blueCells(r.f).empty());
            EXPECT_EQ(r.st.ZeroPoint, kDevZero);
            EXPECT_EQ(r.st.FullPoint, kDevFull);
            r.run(3000);
            EXPECT_EQ(r.rows(), given);
            EXPECT_FALSE(r.rowWritten());
            EXPECT_TRUE(r.logLines().empty());
        }
    }
}

// A save refused for a cell that does not convert stays in the mode with
// the cursor on that cell; the cancel after it still gives the rows back,
// the copy the save refused too.
TEST(EditModeCancel, AfterARefusedSaveGivesTheRowsBack) {
    HeldRowsRig r(Via::Serial);
    ASSERT_TRUE(r.enter(ui::KeyF9));
    r.key(ui::KeyReturn);  // channel 0
    // Channel 7 reads no number at the moment of its copy.
    r.f.ChnlDis[7].setText("x");
    for (int i = 0; i < 7; ++i) r.key(ui::KeyRight);
    r.key(ui::KeyReturn);
    ASSERT_EQ(r.f.ChnlDis[29].text(), "x");
    for (int i = 0; i < 3; ++i) r.key(ui::KeyLeft);
    r.key(ui::KeyReturn);  // channel 4
    r.dialogs.pushAnswer(platform::Answer::Yes);
    r.key(ui::KeyF2);
    ASSERT_EQ(r.dialogs.messages().size(), 2u);
    EXPECT_EQ(r.dialogs.messages()[1].text,
              "满度数据 通道7应为-2147483648到2147483647之间的数，参数未写入！请核查后再操作");
    EXPECT_EQ(r.st.ZFMode, 2);
    EXPECT_EQ(r.st.ZFCursor, 7);
    EXPECT_EQ(r.f.ChnlDis[26].text(), "4414");

    r.key(ui::KeyEscape);
    EXPECT_EQ(r.st.ZFMode, 0);
    EXPECT_EQ(r.rows(), kDevRows);
    r.run(3000);
    EXPECT_FALSE(r.rowWritten());
    EXPECT_EQ(r.dev.state().full, kDevFull);
}

// While the mode is on, what the program itself shows in the rows (a read
// of the device, a sensor group's values, the emptying when the link
// stops, any text it sets) is what the cancel gives back, not the rows as
// the mode found them; the readings copied before and after it go. A read
// that shows the very text copied into a cell is the device's word on it
// and stays too.
TEST(EditModeCancel, GivesBackWhatTheProgramShowedInTheMode) {
    const std::array<std::int32_t, 11> newZero{-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11};
    const std::array<std::int32_t, 11> newFull{700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710};
    const Rows newZeroRows{"-1",    "-2",    "-3",    "-4",    "-5",    "-6",    "-7",    "-8",    "-9",    "-10",   "-11",
                           "31000", "31001", "-2",    "65536", "30004", "30005", "30006", "30007", "30008", "30009", "2147483647"};
    const Rows newFullRows{"-120", "7",   "340", "0",   "12",  "-9",  "2048", "15",  "16",  "170", "99999",
                           "700",  "701", "702", "703", "704", "705", "706",  "707", "708", "709", "710"};
    const Rows newRows{"-1",  "-2",  "-3",  "-4",  "-5",  "-6",  "-7",  "-8",  "-9",  "-10", "-11",
                       "700", "701", "702", "703", "704", "705", "706", "707", "708", "709", "710"};
    Rows voltageOn2 = kDevRows;  // channel 2 shows its voltage group's pair
    voltageOn2[2] = "1234";
    voltageOn2[13] = "5678";
    Rows setTexts = kDevRows;  // over a copy and over a cell with none
    setTexts[11] = "-55";
    setTexts[19] = "66";
    std::array<std::int32_t, 11> zeroAsCopied = kDevZero;
    zeroAsCopied[0] = kCodes[0];
    Rows readAsCopied = kDevRows;
    readAsCopied[0] = "4410";

    struct Case {
        const char* what;
        Via via;
        std::function<void(sim::DeviceState&)> more;
        std::function<void(HeldRowsRig&)> meanwhile;
        Rows after;
    };
    const Case cases[] = {
        {"a zero read", Via::Serial, {},
         [&](HeldRowsRig& r) {
             r.dev.state().zero = newZero;
             r.link.push(link::JobPair{JOB_READ_ZERO, NET_JOB_READ_ZERO});
             ASSERT_TRUE(r.runUntil([&] { return r.f.ChnlDis[11].text() == "-1"; }, 3000));
         },
         newZeroRows},
        {"a full read", Via::Network, {},
         [&](HeldRowsRig& r) {
             r.dev.state().full = newFull;
             r.link.push(link::JobPair{JOB_READ_FULL, NET_JOB_READ_FULL});
             ASSERT_TRUE(r.runUntil([&] { return r.f.ChnlDis[22].text() == "700"; }, 3000));
         },
         newFullRows},
        // Channel 2 of the current group, its voltage pair in the device's
        // mixed block: the voltage type picked shows that pair.
        {"a sensor type picked", Via::Serial,
         [](sim::DeviceState& d) {
             d.sys.sensorCode[2] = 25;
             common::put32le(d.aiMix, 4 * 2, 1234);
             common::put32le(d.aiMix, 64 + 4 * 2, 5678);
         },
         [](HeldRowsRig& r) { r.f.ChnlSensor[2].setListIndex(1); }, voltageOn2},
        {"texts the program sets", Via::Serial, {},
         [](HeldRowsRig& r) {
             r.f.ChnlDis[22].setText("-55");
             r.f.ChnlDis[30].setText("66");
         },
         setTexts},
        {"a zero read that shows the copied text", Via::Network, {},
         [&](HeldRowsRig& r) {
             r.dev.state().zero = zeroAsCopied;
             r.link.push(link::JobPair{JOB_READ_ZERO, NET_JOB_READ_ZERO});
             ASSERT_TRUE(r.runUntil([&] { return r.st.ZeroPoint[0] == kCodes[0]; }, 3000));
             ASSERT_EQ(r.f.ChnlDis[11].text(), "4410");
         },
         readAsCopied},
        // The cells stay empty: the values the mode found are not put back
        // over the stop.
        {"a stop", Via::Serial, {}, [](HeldRowsRig& r) { r.link.cmdStop_Click(); }, Rows{}},
        {"a stop and a new start", Via::Serial, {},
         [&](HeldRowsRig& r) {
             r.link.cmdStop_Click();
             r.dev.state().zero = newZero;
             r.dev.state().full = newFull;
             r.startSerial();
         },
         newRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldRowsRig r(c.via, c.more);
        ASSERT_EQ(r.rows(), kDevRows);
        ASSERT_TRUE(r.enter(ui::KeyF8));
        r.key(ui::KeyReturn);  // the zero row, channel 0
        r.key(ui::KeyF9);
        r.key(ui::KeyReturn);  // the full row, channel 0
        c.meanwhile(r);
        if (::testing::Test::HasFatalFailure()) return;
        r.key(ui::KeyReturn);  // once more after it
        EXPECT_EQ(r.st.ZFMode, 2);
        r.key(ui::KeyEscape);
        EXPECT_EQ(r.st.ZFMode, 0);
        EXPECT_TRUE(r.f.loaded());
        EXPECT_EQ(r.rows(), c.after);
        r.run(3000);
        EXPECT_EQ(r.rows(), c.after);
        EXPECT_FALSE(r.rowWritten());
    }
}

}  // namespace
}  // namespace qmx::channels::testing
