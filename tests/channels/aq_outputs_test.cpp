// The analog outputs on the serial link, against a bare pty: the frames
// each request puts on the line, what the replies do to the window and the
// stack, the checks of the boxes, and replies cut short.
#include <gtest/gtest.h>

#include "aq_rig.h"

namespace qmx::channels::testing {
namespace {

using ::testing::ElementsAre;

// The colour a switch button takes after a reply: green for a channel whose state is 1, as the
// mask tests show. The grey is the one the other buttons keep.
const ui::Color kGreen = ui::Color::rgb(0, 255, 0);
const ui::Color kGrey = ui::Color::rgb(212, 208, 200);

// ---------------------------------------------------------------- kinds

TEST(AqKinds, ReadReplySetsKindsUnitsSwitchButtonsAndQueuesTheReads) {
    // The reply's bytes become list indexes. The 0x03 for channel 3 and the 0xFF for channel 4
    // both come out as 0, so bytes above 2 here read as the first kind.
    AqSerialRig r;
    r.reply(39, {0x00, 0x01, 0x02, 0x03, 0xFF, 0x02, 0x01, 0x00});
    EXPECT_EQ(r.f.Text2.text(), "读AQ通道类型成功");
    const int kind[8] = {0, 1, 2, 0, 0, 2, 1, 0};
    const char* unit[8] = {"V", "mA", "", "V", "V", "", "mA", "V"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.f.ComboType2[i].listIndex(), kind[i]);
        // A channel's unit shows on both its zero row (i) and its full row (i + 8). A switch
        // channel (kind 2) shows no unit.
        EXPECT_EQ(r.f.lbl_unit0[i].caption(), unit[i]);
        EXPECT_EQ(r.f.lbl_unit0[i + 8].caption(), unit[i]);
        EXPECT_EQ(r.f.cmdDQ3[i].enabled(), kind[i] == 2);
        if (kind[i] != 2) {
            // The box pair of the channel's kind is shown, the other hidden.
            EXPECT_EQ(r.f.txt_AQV[i].visible(), kind[i] == 0);
            EXPECT_EQ(r.f.txt_AQV[i + 8].visible(), kind[i] == 0);
            EXPECT_EQ(r.f.txt_AQM[i].visible(), kind[i] == 1);
            EXPECT_EQ(r.f.txt_AQM[i + 8].visible(), kind[i] == 1);
        }
        // After a read, the zero/full boxes stay disabled whatever the kind.
        EXPECT_FALSE(r.f.txt_AQV[i].enabled());
        EXPECT_FALSE(r.f.txt_AQM[i].enabled());
    }
    // The zero/full read above the switch-state read: it runs first.
    EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_AQDQ, JOB_READ_AQ_ZEROFULL));
    // The read button is on because some channel here is not a switch output. The all-switch case
    // below turns it off.
    EXPECT_TRUE(r.f.bt_ReadAQZeroFull.enabled());
    EXPECT_FALSE(r.f.bt_FreshDQ.enabled());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(r.f.bt_WriteOrOut[i].enabled());
    EXPECT_TRUE(r.logTags().empty());
}

TEST(AqKinds, AllOrNoSwitchOutputs) {
    {
        AqSerialRig r;
        r.reply(39, Bytes(8, 0x02));
        EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_AQDQ));  // no zero/full read
        EXPECT_FALSE(r.f.bt_ReadAQZeroFull.enabled());
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(r.f.cmdDQ3[i].enabled());
    }
    {
        AqSerialRig r;
        // With voltage and current channels alternating, both reads are queued and no switch
        // button is enabled.
        r.reply(39, Bytes{0, 1, 0, 1, 0, 1, 0, 1});
        EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_AQDQ, JOB_READ_AQ_ZEROFULL));
        EXPECT_TRUE(r.f.bt_ReadAQZeroFull.enabled());
        for (int i = 0; i < 8; ++i) EXPECT_FALSE(r.f.cmdDQ3[i].enabled());
    }
}

TEST(AqKinds, AKindListWithoutSelectionShowsTheCurrentBoxes) {
    AqSerialRig r;
    r.reply(39, Bytes(8, 0x00));
    // Channel 3's selection is cleared after an all-voltage read and SetAQDQChange runs again. A
    // list with no selection is treated as current, so the unit turns to mA and the mA box
    // replaces the V box.
    r.f.ComboType2[3].setListIndex(-1);
    r.aq.SetAQDQChange();
    EXPECT_EQ(r.f.lbl_unit0[3].caption(), "mA");
    EXPECT_TRUE(r.f.txt_AQM[3].visible());
    EXPECT_FALSE(r.f.txt_AQV[3].visible());
    EXPECT_FALSE(r.f.cmdDQ3[3].enabled());
}

TEST(AqKinds, ReadRequestFrame) {
    AqSerialRig r;
    // The request carries 0x27, which is 39, the code the kind replies arrive with in these tests.
    // The threshold of 15 is the eight kind bytes plus the seven framing bytes around the data:
    // two 0x55, the code, two bytes before the tail, two 0xAA.
    EXPECT_EQ(r.dispatch(JOB_READ_AQ_TYPE), (Bytes{0x55, 0x55, 0x27, 0xFF, 0x5A, 0xAA, 0xAA}));
    EXPECT_EQ(r.comm1.rThreshold(), 15);
    EXPECT_EQ(r.f.Text2.text(), "正在读AQ通道类型");
}

TEST(AqKinds, UnionWriteSendsOneKindForAllAndReturnsToSingleMode) {
    AqSerialRig r;
    r.f.OpAqUnion.setValue(true);
    // In union mode only list 0 can be changed.
    for (int i = 1; i < 8; ++i) EXPECT_FALSE(r.f.ComboType2[i].enabled());
    r.f.ComboType2[0].setListIndex(1);
    r.f.ComboType2[1].setListIndex(0);
    r.f.bt_WriteAQType.onClick();
    // The press itself puts the options back to single mode and re-enables every list.
    EXPECT_TRUE(r.f.OpAqSingle.value());
    EXPECT_FALSE(r.f.OpAqUnion.value());
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(r.f.ComboType2[i].enabled());
    // The write on top, its read-back beneath.
    EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_AQ_TYPE, JOB_WRITE_AQ_TYPE));
    // List 0's kind 1 fills all eight kind bytes, and list 1's 0 is ignored.
    EXPECT_EQ(r.tick(), (Bytes{0x55, 0x55, 0x26, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xC5, 0xE0, 0xAA,
                               0xAA}));
    EXPECT_EQ(r.f.Text2.text(), "正在写AQ通道类型");
    EXPECT_EQ(r.f.Timer2.interval(), 5000);
}

// A list without a kind is never sent as a kind: a write that would send
// it is refused by name and changes nothing. The write waits, silently,
// while channel 0 or 1 has no kind yet.
TEST(AqKinds, WhatAWritePressSends) {
    // Each case gives the eight selections and what one press should leave: the kinds buffer,
    // whether a write was queued, and the refusal text if there is one.
    struct Case {
        const char* what;
        bool unionMode;
        std::vector<int> lists;  // selection of each kind list, -1 none
        bool pushed;
        Bytes kinds;
        const char* refusal = nullptr;
    };
    const Case cases[] = {
        {"single, every channel chosen", false, {2, 1, 0, 1, 2, 2, 0, 1}, true, {2, 1, 0, 1, 2, 2, 0, 1}},
        {"union, the later lists unchosen", true, {1, 0, -1, -1, -1, -1, -1, -1}, true, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"single, channel 5 unchosen", false, {2, 1, 0, 1, 2, -1, 0, 1}, false, Bytes(8, 7),
         "通道类型 AQ5未选择，参数未写入！请核查后再操作"},
        {"union without channel 1's selection", true, {1, -1, 2, 2, 2, 2, 2, 2}, false, Bytes(8, 7)},
        {"single without channel 0's selection", false, {-1, 1, 1, 1, 1, 1, 1, 1}, false, Bytes(8, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AqSerialRig r;
        r.f.show();
        // 7 lies outside the list indexes 0 to 2, so a buffer still full of 7 shows the press took
        // no kinds.
        r.st.AQTypeBuf.fill(7);
        if (c.unionMode) r.f.OpAqUnion.setValue(true);
        for (int i = 0; i < 8; ++i) r.f.ComboType2[i].setListIndex(c.lists[static_cast<std::size_t>(i)]);
        r.aq.bt_WriteAQType_Click();
        EXPECT_EQ(Bytes(r.st.AQTypeBuf.begin(), r.st.AQTypeBuf.end()), c.kinds);
        if (c.refusal) {
            ASSERT_EQ(r.dialogs.messages().size(), 1u);
            EXPECT_EQ(r.dialogs.messages()[0].text, c.refusal);
            // Only the refusal case names channel 5, so the focus goes to that list.
            EXPECT_EQ(r.f.activeControl(), &r.f.ComboType2[5]);
            // Nothing changed: the mode stays the engineer's.
            EXPECT_EQ(r.f.OpAqUnion.value(), c.unionMode);
        } else {
            EXPECT_TRUE(r.dialogs.messages().empty());
        }
        if (!c.pushed) {
            EXPECT_TRUE(r.jobs().empty());
            continue;
        }
        const Bytes fr = r.tick();
        ASSERT_EQ(fr.size(), 15u);
        // Bytes 3 to 10 of the 15-byte frame are the eight kinds, after the two 0x55 and the code.
        EXPECT_EQ(Bytes(fr.begin() + 3, fr.begin() + 11), c.kinds);
    }
}

TEST(AqKinds, WriteWithTheOptionsDisabledPushesNothing) {
    // Before any link start neither option is chosen: nothing at all.
    {
        AqSerialRig r;
        // With neither option chosen the press does nothing: the 7s stay, and there is no job and
        // no log line.
        r.f.OpAqSingle.setValue(false);
        r.st.AQTypeBuf.fill(7);
        r.aq.bt_WriteAQType_Click();
        EXPECT_EQ(r.st.AQTypeBuf[0], 7);
        EXPECT_TRUE(r.jobs().empty());
        EXPECT_TRUE(r.logTags().empty());
    }
    // After a stop the option stays chosen but is disabled: the kinds are
    // taken, the write ends there with one line, nothing is pushed.
    {
        AqSerialRig r;
        for (int i = 0; i < 8; ++i) r.f.ComboType2[i].setListIndex(1);
        r.f.OpAqSingle.setEnabled(false);
        r.f.OpAqUnion.setEnabled(false);
        r.aq.bt_WriteAQType_Click();
        // The kinds are copied from the lists, all 1, even though no job follows.
        EXPECT_EQ(r.st.AQTypeBuf, (std::array<std::uint8_t, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
        EXPECT_TRUE(r.jobs().empty());
        EXPECT_EQ(r.logTags(), std::vector<std::string>{"bt_WriteAQType_Click(Form1)"});
    }
}

TEST(AqKinds, WriteReplyUpdatesTheViewsUnlessTheDownloadSkipsIt) {
    AqSerialRig r;
    for (int i = 0; i < 8; ++i) r.f.ComboType2[i].setListIndex(2);
    // The skip is consumed by the first write reply. That reply clears it and leaves the views
    // alone, so cmdDQ3[0] stays disabled although every list says switch. The second reply
    // refreshes the views, and with every channel a switch output only the mask read is queued.
    r.channels.skipNextAqViewRefresh();
    r.reply(38, Bytes(8, 2));
    EXPECT_EQ(r.f.Text2.text(), "写AQ通道类型成功");
    EXPECT_EQ(r.st.SkipAQViewRefresh, 0);
    EXPECT_TRUE(r.jobs().empty());
    EXPECT_FALSE(r.f.cmdDQ3[0].enabled());
    r.reply(38, Bytes(8, 2));
    EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_AQDQ));
    EXPECT_TRUE(r.f.cmdDQ3[0].enabled());
}

// A kind block, or a switch mask, that is not whole changes nothing.
TEST(AqKinds, ShortKindAndMaskRepliesChangeNothing) {
    AqSerialRig r;
    // A four-byte kind block and an empty mask reply each log once under their own tag. The lists
    // keep their unset -1 and nothing is queued.
    r.reply(39, Bytes{0, 1, 2, 0});
    r.reply(42, {});
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.f.ComboType2[i].listIndex(), -1);
    EXPECT_TRUE(r.jobs().empty());
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"DistributeAQChnlType(Form1)", "DistributeAQDQ(Form1)"}));
}

// ---------------------------------------------------------- switch outputs

TEST(AqSwitch, PressWritesAllStatesAndTheReplyColoursThem) {
    AqSerialRig r;
    // Making every channel a switch output enables the switch buttons. The jobs that reply queued
    // are cleared, so tick sends the press's write.
    r.reply(39, Bytes(8, 2));
    r.st.MainChannel.clear();
    r.f.cmdDQ3[3].onClick();
    // 0x29 is 41, the code its reply comes back with. 0x08 is 1 << 3, the bit of the pressed
    // channel 3, the same layout as the network test, where channel 1 sends 0x02.
    EXPECT_EQ(r.tick(), (Bytes{0x55, 0x55, 0x29, 0x08, 0x1F, 0xE6, 0xAA, 0xAA}));
    EXPECT_EQ(r.f.Timer2.interval(), 4000);
    EXPECT_NE(r.f.cmdDQ3[3].backColor(), kGreen);  // not before the reply
    r.reply(41, {0x00});                            // its contents are not looked at
    EXPECT_EQ(r.f.Text2.text(), "写AQ转DQ状态成功");
    // The colours follow the states the write sent, not the reply's byte: only channel 3 turns
    // green.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.f.cmdDQ3[i].backColor(), i == 3 ? kGreen : kGrey) << i;
}

TEST(AqSwitch, ReadMaskCountsOnlyTheSwitchChannels) {
    AqSerialRig r;
    r.reply(39, Bytes{2, 2, 2, 0, 0, 1, 0, 1});
    // The read goes out as 0x2A, which is 42, the code its reply carries.
    EXPECT_EQ(r.dispatch(JOB_READ_AQDQ), (Bytes{0x55, 0x55, 0x2A, 0x3E, 0x9F, 0xAA, 0xAA}));
    r.reply(42, {0xA5});
    EXPECT_EQ(r.f.Text2.text(), "读取AQ转DQ状态成功");
    // 0xA5 sets bits 0, 2, 5 and 7, but only channels 0 to 2 are switch outputs here. Of those,
    // channels 0 and 2 come out 1, while channels 5 and 7 stay 0.
    EXPECT_EQ(r.st.AQDQState, (std::array<std::uint8_t, 8>{1, 0, 1, 0, 0, 0, 0, 0}));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.f.cmdDQ3[i].backColor(), i == 0 || i == 2 ? kGreen : kGrey) << i;
}

// ------------------------------------------------------- zero/full points

// Boxes of channel j: zero V j+1, zero mA 10+j, full V 16+j, full mA 24+j.
void fillZeroFullBoxes(AqSerialRig& r) {
    for (int j = 0; j < 8; ++j) {
        r.f.txt_AQV[j].setText(std::to_string(j + 1));
        r.f.txt_AQM[j].setText(std::to_string(10 + j));
        r.f.txt_AQV[j + 8].setText(std::to_string(16 + j));
        r.f.txt_AQM[j + 8].setText(std::to_string(24 + j));
    }
}

TEST(AqZeroFull, EachButtonSendsItsModeAndOnlyWriteFullSendsTheFullBoxes) {
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        AqSerialRig r;
        fillZeroFullBoxes(r);
        r.f.bt_WriteOrOut[mode].onClick();
        const Bytes fr = r.tick();
        // The 40 bytes are 33 data bytes plus seven framing bytes: the mode at byte 3, then four
        // bytes for each of the eight channels.
        ASSERT_EQ(fr.size(), 40u);
        EXPECT_EQ(fr[2], 34);
        EXPECT_EQ(fr[3], mode);
        const int volts = mode == 3 ? 16 : 1;
        const int milliamps = mode == 3 ? 24 : 10;
        for (std::size_t j = 0; j < 8; ++j) {
            // Each value goes as a little-endian int16 in thousandths, voltage at 4 + 4j and
            // current at 6 + 4j. For mode 0, channel 2 sends 3 × 1000 = 3000 at byte 12 and 12 ×
            // 1000 = 12000 at byte 14.
            EXPECT_EQ(common::i16le(fr, 4 + 4 * j), (volts + static_cast<int>(j)) * 1000);
            EXPECT_EQ(common::i16le(fr, 6 + 4 * j), (milliamps + static_cast<int>(j)) * 1000);
        }
        EXPECT_EQ(r.f.Text2.text(), "输出或写入AQ零点满度信息");
        // Every zero/full write waits 2000 ms on Timer2.
        EXPECT_EQ(r.f.Timer2.interval(), 2000);
    }
}

TEST(AqZeroFull, WriteZeroFrame) {
    AqSerialRig r;
    for (int j = 0; j < 8; ++j) {
        r.f.txt_AQV[j].setText("0.000");
        r.f.txt_AQM[j].setText("0.000");
    }
    r.f.txt_AQV[0].setText("1.000");
    r.f.txt_AQM[0].setText("4.000");
    r.aq.bt_WriteOrOut_Click(2);
    // For channel 0, "1.000" becomes 1000 (E8 03) and "4.000" becomes 4000 (A0 0F). The resize
    // pads the other seven channels with zeros up to byte 36, before the two bytes ahead of the
    // tail.
    Bytes want{0x55, 0x55, 0x22, 0x02, 0xE8, 0x03, 0xA0, 0x0F};
    want.resize(36, 0);
    want.insert(want.end(), {0x86, 0xAF, 0xAA, 0xAA});
    EXPECT_EQ(r.tick(), want);
}

TEST(AqZeroFull, ABoxThatCannotBeSentStopsTheRequestAndTheWaitRunsOut) {
    // Each text goes in channel 5's mA box. "40" gives 40000, beyond an int16. The empty box and
    // the comma are refused. "-32.769" gives -32769, below the range. Nothing is sent, but Timer2
    // is already running, so the wait times out and Timer1 comes back on.
    for (const char* bad : {"40", "", "1,5", "-32.769"}) {
        SCOPED_TRACE(bad);
        AqSerialRig r;
        fillZeroFullBoxes(r);
        r.f.txt_AQM[5].setText(bad);
        r.aq.bt_WriteOrOut_Click(0);
        EXPECT_TRUE(r.tick().empty());
        EXPECT_EQ(r.logTags(), std::vector<std::string>{"WriteOrOutAQ(Form1)"});
        EXPECT_TRUE(r.f.Timer2.enabled());
        r.loop.advance(2000);
        EXPECT_EQ(r.f.Text2.text(), "通讯超时");
        EXPECT_TRUE(r.f.Timer1.enabled());
    }
}

TEST(AqZeroFull, ReadReplyShowsThousandths) {
    AqSerialRig r;
    // The read request is seven bytes, and the threshold becomes 71: the 64 data bytes plus seven
    // framing bytes.
    EXPECT_EQ(r.dispatch(JOB_READ_AQ_ZEROFULL).size(), 7u);
    EXPECT_EQ(r.comm1.rThreshold(), 71);
    Bytes block(64, 0);
    const std::int16_t v[4] = {4000, -500, 0, 32767};
    // Each channel takes eight bytes: zero V, full V, zero mA, full mA. Offsets 0, 2, 4 and 6 fill
    // V[0], V[8], M[0] and M[8], and offset 8 is channel 1's zero V.
    for (std::size_t k = 0; k < 4; ++k) common::put16le(block, 2 * k, static_cast<std::uint16_t>(v[k]));
    common::put16le(block, 8, static_cast<std::uint16_t>(-32768));
    r.reply(35, block);
    EXPECT_EQ(r.f.Text2.text(), "读AQ零点满度成功");
    EXPECT_EQ(r.f.txt_AQV[0].text(), "4.000");
    EXPECT_EQ(r.f.txt_AQV[8].text(), "-0.500");
    EXPECT_EQ(r.f.txt_AQM[0].text(), "0.000");
    EXPECT_EQ(r.f.txt_AQM[8].text(), "32.767");
    // -32768 shows as "-32.768", so the whole int16 range is divided by 1000 and shown with three
    // decimals.
    EXPECT_EQ(r.f.txt_AQV[1].text(), "-32.768");
    EXPECT_TRUE(r.logTags().empty());
}

TEST(AqZeroFull, AShortReplyFillsTheWholeValuesAndLogsOnce) {
    AqSerialRig r;
    for (int i = 0; i < 16; ++i) r.f.txt_AQV[i].setText("kept");
    Bytes part(11, 0);  // channel 0 whole, channel 1's first value, half of its second
    common::put16le(part, 8, 1234);
    r.reply(35, part);
    EXPECT_EQ(r.f.txt_AQV[0].text(), "0.000");
    EXPECT_EQ(r.f.txt_AQV[1].text(), "1.234");
    // Offsets 0 to 9 are whole and are shown. Byte 10 is only half of V[9]'s pair, so that box
    // keeps its text, and the short reply logs once.
    EXPECT_EQ(r.f.txt_AQV[9].text(), "kept");
    EXPECT_EQ(r.logTags(), std::vector<std::string>{"DistributeAQZeroFullInfo(Form1)"});
}

// ------------------------------------------------------ engineering values

// Each box is a whole number as it stands, or the write is refused by
// name: a word, a number with letters after it or a fraction would reach
// the device as another value. An empty box is 0.
TEST(AqEngineering, BoxesAreWholeNumbersOrTheWriteIsRefusedByName) {
    struct Refused {
        const char* text;
        const char* message;
    };
    // Every refusal uses the same message except "12.5", which gets the one asking for a whole
    // number. "1OO" holds letters, and 40000 is above the int16 range.
    for (const Refused& c : {Refused{"abc", "AQ工程校准值 AQ3应为-32768到32767之间的数，参数未写入！请核查后再操作"},
                             Refused{"-7x", "AQ工程校准值 AQ3应为-32768到32767之间的数，参数未写入！请核查后再操作"},
                             Refused{"1OO", "AQ工程校准值 AQ3应为-32768到32767之间的数，参数未写入！请核查后再操作"},
                             Refused{"12.5", "AQ工程校准值 AQ3应为-32768到32767之间的整数，参数未写入！请核查后再操作"},
                             Refused{"40000", "AQ工程校准值 AQ3应为-32768到32767之间的数，参数未写入！请核查后再操作"}}) {
        SCOPED_TRACE(c.text);
        AqSerialRig r;
        // 99 marks the stored values, so an unchanged array shows that no box was taken.
        r.st.SysInfo.AQPrjval.fill(99);
        // The boxes as the system-information display leaves them.
        for (int i = 0; i < 8; ++i) {
            r.f.txt_AQjust[i].setEnabled(true);
            r.f.txt_AQjust[i].setText("5");
        }
        r.f.txt_AQjust[3].setText(c.text);
        r.f.show();
        r.f.bt_AQAdjust.onClick();
        // The box is named and selected; none of the values is taken and
        // nothing is written.
        EXPECT_EQ(r.st.SysInfo.AQPrjval, (std::array<std::int16_t, 8>{99, 99, 99, 99, 99, 99, 99, 99}));
        EXPECT_TRUE(r.jobs().empty());
        EXPECT_EQ(r.logTags(), std::vector<std::string>{"bt_AQAdjust_Click(Form1)"});
        ASSERT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_EQ(r.dialogs.messages()[0].text, c.message);
        EXPECT_EQ(r.f.activeControl(), &r.f.txt_AQjust[3]);
        // The whole rejected text is selected.
        EXPECT_EQ(r.f.txt_AQjust[3].selLength(), static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(r.f.txt_AQjust[3].text(), c.text);
    }

    AqSerialRig r;
    // Accepted forms: an empty box is 0, "1e1" is 10, and a leading plus and surrounding spaces
    // are allowed. The frame is 23 bytes, the 16 data bytes plus seven.
    const char* texts[8] = {"", "1e1", "+14", " -7 ", "5", "6", "7", "8"};
    for (int i = 0; i < 8; ++i) {
        r.f.txt_AQjust[i].setEnabled(true);
        r.f.txt_AQjust[i].setText(texts[i]);
    }
    r.f.bt_AQAdjust.onClick();
    EXPECT_THAT(r.jobs(), ElementsAre(JOB_WRITE_AQ_PRJVAL));
    const Bytes fr = r.tick();
    ASSERT_EQ(fr.size(), 23u);
    EXPECT_EQ(fr[2], 10);
    const std::int16_t want[8] = {0, 10, 14, -7, 5, 6, 7, 8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(common::i16le(fr, 3 + 2 * static_cast<std::size_t>(i)), want[i]);
    // This write's wait runs on timMscon for 5000 ms.
    EXPECT_EQ(r.f.timMscon.interval(), 5000);
    r.reply(10, Bytes(16, 0));
    EXPECT_EQ(r.f.Text2.text(), "写AQ工程校准值成功");
}

// ----------------------------------------------------------- output values

TEST(AqValues, PerChannelWriteThenReadBack) {
    AqSerialRig r;
    r.f.show();
    for (int i = 0; i < 8; ++i) r.f.txtAQ_Set[i].setText("0");
    r.f.txtAQ_Set[0].setText("12.5");
    r.f.cmdSetAO.onClick();
    // The write sits on top, with a DIDO read queued beneath it.
    EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_DIDO, JOB_WRITE_AO));
    // 0xD4 0x30 is 0x30D4 = 12500, that is "12.5" in thousandths. The other seven channels are
    // zeros up to byte 19.
    Bytes want{0x55, 0x55, 0x10, 0xD4, 0x30};
    want.resize(19, 0);
    want.insert(want.end(), {0x12, 0xFE, 0xAA, 0xAA});
    EXPECT_EQ(r.tick(), want);
    EXPECT_EQ(r.f.Text2.text(), "正在写入AO数据，请等待");
    EXPECT_EQ(r.st.AOValue[0], 12500);
    r.reply(16, Bytes(16, 0));
    EXPECT_EQ(r.f.Text2.text(), "设置AQ通道工程校准值成功");
    // After the reply, only the DIDO read that was beneath the write is left.
    EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_DIDO));
}

// A text that is no number is refused as a value out of the range is.
TEST(AqValues, TheRangeIsZeroToTwentyAndAnEmptyBoxOrAWordIsRefusedToo) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // The accepted range is 0 to 20 inclusive, with spaces trimmed and "2e1" read as 20. One
    // thousandth past either end is refused, and so are empty or blank boxes and texts with
    // letters.
    const Case cases[] = {{"0", true},       {"20", true},  {" 19.999 ", true}, {"2e1", true},  {"-0.001", false},
                          {"20.001", false}, {"", false},   {"  ", false},      {"abc", false}, {"2x", false},
                          {"1OO", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        AqSerialRig r;
        r.f.show();
        // 3 marks the last write's values.
        r.st.AOSet.fill(3);
        for (int i = 0; i < 8; ++i) r.f.txtAQ_Set[i].setText("1");
        r.f.txtAQ_Set[4].setText(c.text);
        r.f.cmdSetAO.onClick();
        if (c.accepted) {
            EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_DIDO, JOB_WRITE_AO));
            EXPECT_TRUE(r.dialogs.messages().empty());
            continue;
        }
        EXPECT_TRUE(r.jobs().empty());
        ASSERT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_EQ(r.dialogs.messages()[0].text, kAORangeText);
        EXPECT_EQ(r.dialogs.messages()[0].buttons, platform::MessageButtons::Ok);
        // The refusal is an OK-only message, and it puts the focus on the refused box.
        EXPECT_TRUE(r.f.txtAQ_Set[4].hasFocus());
        // A refused press takes none of the values: the channels before
        // the refused one keep those of the last write too.
        EXPECT_EQ(r.st.AOSet, (std::array<double, 8>{3, 3, 3, 3, 3, 3, 3, 3}));
        EXPECT_TRUE(r.logTags().empty());
    }
}

TEST(AqValues, OneValueForAllShowsItsShortestForm) {
    AqSerialRig r;
    r.f.txtAQ_Set[0].setText("7.50");
    // Channel 0's value is copied to all eight boxes, rewritten as "7.5", and the same write as
    // cmdSetAO is queued, so each channel sends 7500.
    r.f.Cmd_AQ_Unit.onClick();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.f.txtAQ_Set[i].text(), "7.5");
    EXPECT_THAT(r.jobs(), ElementsAre(JOB_READ_DIDO, JOB_WRITE_AO));
    const Bytes fr = r.tick();
    ASSERT_EQ(fr.size(), 23u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(common::i16le(fr, 3 + 2 * i), 7500);
}

}  // namespace
}  // namespace qmx::channels::testing
