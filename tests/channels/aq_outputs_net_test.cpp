// The analog outputs on the network link, against a stand-in device: the
// requests and their offsets, the zero/full pairs whose entries carry their
// own requests, and what a lost reply leaves behind.
#include <gtest/gtest.h>

#include "aq_rig.h"

namespace qmx::channels::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Zero boxes V j+1, mA 10+j; full boxes V 16+j, mA 24+j.
void fillZeroFullBoxes(AqNetRig& r) {
    for (int j = 0; j < 8; ++j) {
        r.f.txt_AQV[j].setText(std::to_string(j + 1));
        r.f.txt_AQM[j].setText(std::to_string(10 + j));
        r.f.txt_AQV[j + 8].setText(std::to_string(16 + j));
        r.f.txt_AQM[j + 8].setText(std::to_string(24 + j));
    }
}

// What one zero/full write sent: its offset, its mode, and whether it
// carried the full boxes (else the zero boxes).
struct ZeroFullSent {
    int offset, mode;
    bool full;
    bool operator==(const ZeroFullSent&) const = default;
};
void PrintTo(const ZeroFullSent& z, std::ostream* os) {
    *os << "{offset " << z.offset << ", mode " << z.mode << (z.full ? ", full" : ", zero") << "}";
}

ZeroFullSent zeroFullSent(const Bytes& d) {
    EXPECT_EQ(d[0], 0x0D);
    EXPECT_EQ(link::testing::u16(d, 10), 10003);
    EXPECT_EQ(link::testing::u16(d, 12), 18);
    const Bytes p = payloadOf(d);
    EXPECT_EQ(p.size(), 33u);
    if (p.size() < 33) return {-1, -1, false};
    return {offsetOf(d), p[0], common::i16le(p, 1) == 16000};
}

TEST(AqNetZeroFull, AButtonSendsItsIndexAsModeAndOffset) {
    for (int mode = 0; mode < 4; ++mode) {
        AqNetRig r;
        fillZeroFullBoxes(r);
        r.f.bt_WriteOrOut[mode].onClick();
        EXPECT_EQ(zeroFullSent(r.tick()), (ZeroFullSent{mode, mode, mode == 3}));
        EXPECT_EQ(r.f.Timer2.interval(), 2000);
    }
}

// A pair queued as the system write and the downloads queue it: through
// the analog outputs' port, the one route to the pair and its flag.
void queuePair(AqNetRig& r, AQZeroFullPair pair) { static_cast<AqPairPort&>(r.aq).pushAQZeroFullPair(false, pair); }

TEST(AqNetZeroFull, DownloadPairSendsZeroAtNineThenFullAtZeroWhateverRunsBetween) {
    AqNetRig r;
    fillZeroFullBoxes(r);
    queuePair(r, AQZeroFullPair::Download);
    EXPECT_EQ(r.st.AQPairWrite, 0);
    // A job pushed after the pair runs first and sets its own offset.
    r.f.bt_WriteOrOut[1].onClick();
    std::vector<ZeroFullSent> sent;
    for (int k = 0; k < 3; ++k) {
        const Bytes d = r.tick();
        sent.push_back(zeroFullSent(d));
        r.ack(d);
        EXPECT_EQ(r.f.Text2.text(), "写AO值成功");
    }
    EXPECT_THAT(sent, ElementsAre(ZeroFullSent{1, 1, false}, ZeroFullSent{9, 2, false}, ZeroFullSent{0, 3, true}));
}

TEST(AqNetZeroFull, WriteCommandPairSendsZeroAtTwoThenFullAtThree) {
    AqNetRig r;
    fillZeroFullBoxes(r);
    queuePair(r, AQZeroFullPair::WriteCommand);
    EXPECT_EQ(r.st.AQPairWrite, -1);
    const Bytes first = r.tick();
    EXPECT_EQ(zeroFullSent(first), (ZeroFullSent{2, 2, false}));
    r.ack(first);
    EXPECT_EQ(r.st.AQPairWrite, 0);
    EXPECT_EQ(r.st.JobArg, 3);
    EXPECT_EQ(zeroFullSent(r.tick()), (ZeroFullSent{3, 3, true}));
}

// While the pair's flag is set every zero/full request writes the zero
// points; a flagged write that gets no answer must not leave it set.
TEST(AqNetZeroFull, AFlaggedWriteThatTimesOutClearsTheFlag) {
    AqNetRig r;
    fillZeroFullBoxes(r);
    queuePair(r, AQZeroFullPair::WriteCommand);
    EXPECT_EQ(zeroFullSent(r.tick()), (ZeroFullSent{2, 2, false}));
    r.loop.advance(2000);
    EXPECT_EQ(r.f.Text2.text(), "通讯超时");
    EXPECT_EQ(r.st.AQPairWrite, 0);
    const Bytes second = r.tick();
    EXPECT_EQ(zeroFullSent(second), (ZeroFullSent{3, 3, true}));
    r.ack(second);
    r.f.bt_WriteOrOut[0].onClick();
    EXPECT_EQ(zeroFullSent(r.tick()), (ZeroFullSent{0, 0, false}));
}

TEST(AqNetKinds, AKindWriteEndsTheSkipOfTheViewsAnsweredOrNot) {
    {
        // Answered while the download skips the views: nothing queued.
        AqNetRig r;
        r.channels.skipNextAqViewRefresh();
        r.st.MainChannel.push(NET_JOB_WRITE_AQ_TYPE);
        const Bytes d = r.tick();
        EXPECT_EQ(link::testing::u16(d, 12), 20);
        EXPECT_EQ(offsetOf(d), 0);
        EXPECT_EQ(payloadOf(d), Bytes(8, 0));
        r.ack(d);
        EXPECT_EQ(r.f.Text2.text(), "写AQ通道类型成功");
        EXPECT_EQ(r.st.SkipAQViewRefresh, 0);
        EXPECT_THAT(r.jobs(), IsEmpty());
        // The next answer updates the views (the lists show no kind: read
        // as current outputs, so the zero/full read comes too).
        r.st.MainChannel.push(NET_JOB_WRITE_AQ_TYPE);
        r.ack(r.tick());
        EXPECT_THAT(r.jobs(), ElementsAre(NET_JOB_READ_AQDQ, NET_JOB_READ_AQ_ZEROFULL));
    }
    {
        AqNetRig r;
        r.channels.skipNextAqViewRefresh();
        r.st.MainChannel.push(NET_JOB_WRITE_AQ_TYPE);
        EXPECT_FALSE(r.tick().empty());
        r.loop.advance(5000);
        EXPECT_EQ(r.f.Text2.text(), "通讯超时");
        EXPECT_EQ(r.st.SkipAQViewRefresh, 0);
        EXPECT_THAT(r.jobs(), IsEmpty());
    }
}

TEST(AqNetKinds, UnionWriteAndTheReadReply) {
    AqNetRig r;
    r.f.OpAqUnion.setValue(true);
    r.f.ComboType2[0].setListIndex(1);
    r.f.ComboType2[1].setListIndex(2);
    r.aq.bt_WriteAQType_Click();
    EXPECT_THAT(r.jobs(), ElementsAre(NET_JOB_READ_AQ_TYPE, NET_JOB_WRITE_AQ_TYPE));
    const Bytes w = r.tick();
    EXPECT_EQ(payloadOf(w), Bytes(8, 0x01));
    r.ack(w);
    r.st.MainChannel.clear();
    r.st.MainChannel.push(NET_JOB_READ_AQ_TYPE);
    const Bytes read = r.tick();
    EXPECT_EQ(link::testing::u16(read, 12), 17);
    EXPECT_TRUE(r.f.Timer1.enabled());  // the read does not wait
    r.ack(read, Bytes{2, 0, 1, 9, 2, 2, 2, 2});
    EXPECT_EQ(r.f.Text2.text(), "读AQ通道类型成功");
    const int kind[8] = {2, 0, 1, 0, 2, 2, 2, 2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.f.ComboType2[i].listIndex(), kind[i]) << i;
    EXPECT_THAT(r.jobs(), ElementsAre(NET_JOB_READ_AQDQ, NET_JOB_READ_AQ_ZEROFULL));
    // Seven data bytes are not a kind block: nothing changes.
    r.st.MainChannel.clear();
    r.st.MainChannel.push(NET_JOB_READ_AQ_TYPE);
    r.ack(r.tick(), Bytes{1, 1, 1, 1, 1, 1, 1});
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.f.ComboType2[i].listIndex(), kind[i]) << i;
    EXPECT_THAT(r.jobs(), IsEmpty());
    EXPECT_EQ(r.logTags(), std::vector<std::string>{"DistributeAQChnlType(Form1)"});
}

TEST(AqNetSwitch, WriteAndReadOfTheMask) {
    AqNetRig r;
    for (int i = 0; i < 8; ++i) r.f.ComboType2[i].setListIndex(i < 3 ? 2 : 0);
    r.aq.SetAQDQChange();
    r.st.MainChannel.clear();
    r.f.cmdDQ3[1].onClick();
    const Bytes w = r.tick();
    EXPECT_EQ(link::testing::u16(w, 12), 21);
    EXPECT_EQ(offsetOf(w), 0);
    EXPECT_EQ(payloadOf(w), Bytes{0x02});
    EXPECT_EQ(r.f.Timer2.interval(), 3000);
    r.ack(w);
    EXPECT_EQ(r.f.Text2.text(), "写AQ转DQ状态成功");
    EXPECT_EQ(r.f.cmdDQ3[1].backColor(), ui::colors::Green);

    r.st.MainChannel.push(NET_JOB_READ_AQDQ);
    r.ack(r.tick(), Bytes{0xA5});
    EXPECT_EQ(r.st.AQDQState, (std::array<std::uint8_t, 8>{1, 0, 1, 0, 0, 0, 0, 0}));
}

TEST(AqNetZeroFull, ReadAtTheEntrysOffsetAndItsReply) {
    AqNetRig r;
    r.f.bt_ReadAQZeroFull.onClick();
    const Bytes d = r.tick();
    EXPECT_EQ(link::testing::u16(d, 12), 15);
    EXPECT_EQ(offsetOf(d), 0);
    EXPECT_EQ(r.f.Text2.text(), "读取AQ零点满度信息");
    Bytes block(64, 0);
    common::put16le(block, 56, static_cast<std::uint16_t>(-1));  // channel 7's voltage zero
    common::put16le(block, 62, 20000);                           // its current full
    r.ack(d, block);
    EXPECT_EQ(r.f.Text2.text(), "读AQ零点满度信息成功");
    EXPECT_EQ(r.f.txt_AQV[7].text(), "-0.001");
    EXPECT_EQ(r.f.txt_AQM[15].text(), "20.000");
    EXPECT_EQ(r.f.txt_AQV[0].text(), "0.000");
}

TEST(AqNetValuesAndEngineering, PayloadsAtOffsetZero) {
    AqNetRig r;
    for (int i = 0; i < 8; ++i) r.f.txtAQ_Set[i].setText(std::to_string(i + 1));
    r.f.txtAQ_Set[7].setText("20");
    r.f.cmdSetAO.onClick();
    EXPECT_THAT(r.jobs(), ElementsAre(NET_JOB_READ_DIDO, NET_JOB_WRITE_AO));
    const Bytes ao = r.tick();
    EXPECT_EQ(link::testing::u16(ao, 12), 16);
    EXPECT_EQ(offsetOf(ao), 0);
    Bytes want;
    for (int i = 1; i <= 7; ++i) want.insert(want.end(), {static_cast<std::uint8_t>((i * 1000) & 0xFF),
                                                        static_cast<std::uint8_t>((i * 1000) >> 8)});
    want.insert(want.end(), {0x20, 0x4E});
    EXPECT_EQ(payloadOf(ao), want);
    r.ack(ao);
    EXPECT_EQ(r.f.Text2.text(), "写AO值成功");

    for (int i = 0; i < 8; ++i) r.f.txt_AQjust[i].setText(std::to_string(-i));
    r.st.MainChannel.clear();
    r.f.bt_AQAdjust.onClick();
    EXPECT_THAT(r.jobs(), ElementsAre(NET_JOB_WRITE_AQ_PRJVAL));
    const Bytes prj = r.tick();
    EXPECT_EQ(link::testing::u16(prj, 12), 10);
    EXPECT_EQ(offsetOf(prj), 0);
    const Bytes p = payloadOf(prj);
    ASSERT_EQ(p.size(), 16u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(common::i16le(p, 2 * i), -static_cast<int>(i));
    r.ack(prj);
    EXPECT_EQ(r.f.Text2.text(), "写AQ工程校准值成功");
}

}  // namespace
}  // namespace qmx::channels::testing
